/*
 * Edits one button and writes it to a range of stations. SetValues has to run before the first
 * apply, as it brings the range and the button number that ApplyButton sends. The type governs the
 * other controls: it decides which of them are enabled and which access choices exist. A stored
 * row is shown by SetValues with its own ring and access, while a type picked by the operator goes
 * through OnTypeChanged, which selects the first choices. Apply leaves the dialog open; OK closes
 * it once the write went out.
 */
#include "features/gui/zqflexbtnsetdlg.h"

#include "common/langtable.h"
#include "common/msgbox.h"
#include "pbxlink/requests/msgpacket.h"
#include "ui/skinbutton.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace zqflexset {
constexpr int kWidth = 390;
constexpr int kHeight = 296;
constexpr int kTitleSubKind = 17;

QComboBox* List(QWidget* parent, int id) {
    auto* list = new QComboBox(parent);
    list->setObjectName(QString::number(id));
    return list;
}

QLineEdit* Edit(QWidget* parent, int id) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    return edit;
}
} // namespace zqflexset

CZqFlexBtnSetDlg::CZqFlexBtnSetDlg(IRequestContext& requests, QWidget* parent)
    : CFeatureDlg(zqflexset::kTitleSubKind, zqflexset::kWidth, zqflexset::kHeight, parent),
      requests_(requests) {
    using namespace zqflexset;
    setObjectName(QStringLiteral("407"));
    setWindowTitle(TranslateKey(QStringLiteral("#:dlg_flex_title")));
    Group(1159, "#:dlg_flex_type_range")->setGeometry(12, 34, 366, 58);
    Label(1235, "#:dlg_flex_type_sta")->setGeometry(24, 58, 110, 20);
    first_ = Edit(this, kIdFirst);
    first_->setGeometry(140, 56, 96, 24);
    // The range is for display only, yet ApplyButton reads it back from these two edits, so they
    // are also where it is kept.
    first_->setEnabled(false);
    auto* dash = new QLabel(QStringLiteral("-"), this);
    dash->setObjectName(QStringLiteral("1221"));
    dash->setAlignment(Qt::AlignCenter);
    dash->setGeometry(238, 58, 22, 20);
    last_ = Edit(this, kIdLast);
    last_->setGeometry(262, 56, 96, 24);
    last_->setEnabled(false);

    Group(1392, "#:dlg_flexbtn_zq_setfield_setting")->setGeometry(12, 100, 366, 146);
    Label(1393, "#:dlg_flexbtn_zq_setfield_type")->setGeometry(24, 124, 110, 20);
    type_ = List(this, kIdType);
    type_->setGeometry(140, 122, 218, 24);
    // Items are added in type order, so the list index is the type number; the ring list below
    // works the same way.
    for (int t = 0; t < zqflex::kTypeCount; ++t)
        type_->addItem(TranslateKey(zqflex::TypeKey(t)));
    // No type is chosen until a filled row is shown or the operator picks one, and ApplyButton
    // refuses to send without it.
    type_->setCurrentIndex(-1);
    Label(1394, "#:dlg_flexbtn_zq_setfield_value")->setGeometry(24, 154, 110, 20);
    value_ = Edit(this, kIdValue);
    value_->setGeometry(140, 152, 218, 24);
    // The value's length travels in one byte.
    value_->setMaxLength(CMsgPacket::kMaxCountedText);
    Label(1395, "#:dlg_flexbtn_zq_setfield_ringopt")->setGeometry(24, 184, 110, 20);
    ring_ = List(this, kIdRing);
    ring_->setGeometry(140, 182, 218, 24);
    for (int r = 0; r < zqflex::kRingCount; ++r)
        ring_->addItem(zqflex::RingText(r));
    ring_->setCurrentIndex(-1);
    Label(1396, "#:dlg_flexbtn_zq_setfield_access")->setGeometry(24, 214, 110, 20);
    access_ = List(this, kIdAccess);
    access_->setGeometry(140, 212, 218, 24);

    auto* apply = ApplyOkCancel(143, 258);
    if (auto* ok = findChild<QPushButton*>(QString::number(kIdOk)))
        ok->setDefault(true);
    connect(apply, &QPushButton::clicked, this, &CZqFlexBtnSetDlg::ApplyButton);
    // Connected last, so that filling the type list above does not run OnTypeChanged.
    connect(type_, &QComboBox::currentIndexChanged, this, &CZqFlexBtnSetDlg::OnTypeChanged);
}

// An access without a key still gets an empty item, which keeps each list index equal to its
// access number. Refilling loses the selection and Qt then picks the first item by itself, so
// callers set the index afterwards.
void CZqFlexBtnSetDlg::FillAccess(int type) {
    access_->clear();
    for (int a = 0; a < zqflex::AccessCount(type); ++a) {
        const QString key = zqflex::AccessKey(type, a);
        access_->addItem(key.isEmpty() ? QString() : TranslateKey(key));
    }
}

void CZqFlexBtnSetDlg::SetValues(const QString& first, const QString& last,
                                 const zqflex::Row& row) {
    first_->setText(first);
    last_->setText(last);
    // Taken before the early return below, so a row without a report still programs the right
    // button.
    button_ = row.number;
    type_->setFocus();
    // A row no report has filled leaves the controls as they are.
    if (row.number < 1 || row.number > zqflex::kButtonCount || row.type < 0)
        return;
    // The steps below do the work of OnTypeChanged with the row's own values, so the signal that
    // would select the first choices is held back.
    const QSignalBlocker block(type_);
    // A type number beyond the known ones is shown as not assigned.
    type_->setCurrentIndex(row.type < zqflex::kTypeCount ? row.type : zqflex::kTypeNotAssigned);
    const int type = type_->currentIndex();
    const bool keeps = zqflex::KeepsValue(type);
    value_->setEnabled(keeps);
    if (keeps)
        value_->setText(row.value);
    ring_->setEnabled(zqflex::HasRing(type));
    // A ring number past the end of the list shows as no choice.
    ring_->setCurrentIndex(zqflex::HasRing(type) && row.ring < zqflex::kRingCount ? row.ring : -1);
    FillAccess(type);
    access_->setEnabled(type != zqflex::kTypeNotAssigned);
    // This must follow FillAccess, because the valid range depends on how many items the type has.
    access_->setCurrentIndex(
        type != zqflex::kTypeNotAssigned && row.access < access_->count() ? row.access : -1);
}

void CZqFlexBtnSetDlg::OnTypeChanged(int type) {
    // The value edit keeps its text whatever the type.
    value_->setEnabled(zqflex::KeepsValue(type));
    // The former ring and access may not fit the new type, so both go back to the first choice, or
    // to none where the type does not use them.
    const bool ring = zqflex::HasRing(type);
    ring_->setEnabled(ring);
    ring_->setCurrentIndex(ring ? 0 : -1);
    FillAccess(type);
    const bool access = type != zqflex::kTypeNotAssigned;
    access_->setEnabled(access);
    access_->setCurrentIndex(access ? 0 : -1);
}

bool CZqFlexBtnSetDlg::ApplyButton() {
    const int type = type_->currentIndex();
    if (type < 0) {
        ShowMsgBoxKeys(QStringLiteral("#:error_msg_flexbtn_not_sel_btntype"),
                       QStringLiteral("#:title_error"), kMsgBoxOk);
        return false;
    }
    zqflex::Write write;
    write.button = button_;
    write.first = first_->text();
    write.last = last_->text();
    write.type = type;
    write.ring = zqflex::HasRing(type) ? ring_->currentIndex() : zqflex::kNone;
    // The edit may still hold text from an earlier type; a type that keeps no value sends an empty
    // one.
    write.value = zqflex::KeepsValue(type) ? value_->text() : QString();
    // For the not assigned type this is -1, as SetValues and OnTypeChanged both leave that list
    // without a choice.
    write.access = access_->currentIndex();
    return zqflex::SendWrite(requests_, write);
}

void CZqFlexBtnSetDlg::accept() {
    if (ApplyButton())
        CFeatureDlg::accept();
}
