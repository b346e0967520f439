/*
 * Lets the operator edit a fixed set of numbered message texts, one row each. The constructor
 * fills the edits from the caller's list, and Texts reads them back in the same row order. Nothing
 * is stored or sent here: the caller takes the texts after OK, which closes the dialog only while
 * the session is logged on.
 */
#include "features/gui/custommsgdlg.h"

#include "common/langtable.h"
#include "common/msgbox.h"
#include "common/sessionfacts.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSize>
#include <QValidator>

namespace custommsgdlg_detail {

constexpr int kWidth = 499;
constexpr int kHeight = 395;
constexpr int kRowTop = 74;
constexpr int kRowStep = 26;
constexpr int kRowHeight = 22;

// Whatever is typed or pasted becomes upper case.
class UpperCase : public QValidator {
public:
    using QValidator::QValidator;
    // The input is changed in place and reported as acceptable, so no typing is refused, only
    // converted.
    State validate(QString& input, int&) const override {
        input = input.toUpper();
        return Acceptable;
    }
};

} // namespace custommsgdlg_detail

namespace cmsg = custommsgdlg_detail;

CCustomMsgDlg::CCustomMsgDlg(const ISessionFacts& session, const QStringList& texts,
                             QWidget* parent)
    : CFeatureDlg(kTitleSubKind, cmsg::kWidth, cmsg::kHeight, parent), session_(session) {
    setObjectName(QStringLiteral("260"));
    setWindowTitle(TranslateKey(QStringLiteral("#:dlg_custom_title")));
    Group(1149, "#:dlg_custom_msgnoandmsg")->setGeometry(12, 34, 475, 310);
    Label(1150, "#:dlg_custom_msg_no")->setGeometry(26, 52, 50, 18);
    Label(1137, "#:dlg_custom_msg_cont")->setGeometry(80, 52, 260, 18);
    // One validator serves all rows; the dialog owns it, as an edit does not take ownership.
    auto* upper = new cmsg::UpperCase(this);
    for (int row = 0; row < custommsg::kCount; ++row) {
        // The last row, 9, starts at 74 + 9 * 26 = 308 and ends at 330, inside the group box that
        // ends at 344.
        const int top = cmsg::kRowTop + row * cmsg::kRowStep;
        auto* number = new QLabel(QString::number(custommsg::kFirst + row), this);
        number->setObjectName(QString::number(kNumberIds[size_t(row)]));
        number->setGeometry(30, top, 40, cmsg::kRowHeight);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::number(kFirstTextId + row));
        edit->setMaxLength(custommsg::kMaxLength);
        edit->setValidator(upper);
        // A list shorter than the rows is fine: value() gives an empty text for a missing entry.
        edit->setText(texts.value(row).left(custommsg::kMaxLength));
        edit->setGeometry(80, top, 393, cmsg::kRowHeight);
        edits_[size_t(row)] = edit;
    }
    // OK is the default button: Enter in a message field stores and registers the texts.
    OkCancel(318, 356, QSize(75, 26), 80);
    edits_[0]->setFocus();
}

QStringList CCustomMsgDlg::Texts() const {
    QStringList texts;
    for (const QLineEdit* edit : edits_)
        texts << edit->text();
    return texts;
}

void CCustomMsgDlg::accept() {
    if (!session_.IsLoggedOn()) {
        ShowMsgBoxKeys(QStringLiteral("#:warning_not_logon"), QStringLiteral("#:title_warning"),
                       kMsgBoxOk);
        return;
    }
    CFeatureDlg::accept();
}
