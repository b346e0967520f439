/*
 * Both digit-entry dialogs run on one base: its constructor makes and limits the field, Enter
 * leads to accept, and accept copies the field into text_ before the dialog closes. The derived
 * classes add only a title, control ids, a length and an object name.
 */
#include "features/gui/digitinputdlg.h"

#include "common/langtable.h"
#include "features/accountcode.h"
#include "ui/skinbutton.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace {
constexpr int kInputWidth = 230;
constexpr int kInputHeight = 66;
constexpr int kAccountSubKind = 29;
constexpr int kNumberSubKind = 25;
} // namespace

CDigitInputDlg::CDigitInputDlg(int titleSubKind, int editId, int closeId, int maxLength,
                               QWidget* parent)
    : CFeatureDlg(titleSubKind, kInputWidth, kInputHeight, parent) {
    // Enter belongs to the dialog, never to the close button.
    CloseButton()->setObjectName(QString::number(closeId));
    CloseButton()->setAutoDefault(false);
    CloseButton()->setDefault(false);
    edit_ = new QLineEdit(this);
    edit_->setObjectName(QString::number(editId));
    edit_->setMaxLength(maxLength);
    // The pattern also matches an empty field, and Enter does not ask for content, so Text() can
    // be empty after OK.
    edit_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit_));
    edit_->setGeometry(14, 34, kInputWidth - 28, 22);
    edit_->setFocus();
}

void CDigitInputDlg::keyPressEvent(QKeyEvent* e) {
    // QDialog's own handler would look for a default button, so Enter is taken here first;
    // Key_Enter is the keypad's key.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    CFeatureDlg::keyPressEvent(e);
}

void CDigitInputDlg::accept() {
    // A cancel does not pass here and leaves text_ as it was.
    text_ = edit_->text();
    CFeatureDlg::accept();
}

CAccountCodeDlg::CAccountCodeDlg(QWidget* parent)
    : CDigitInputDlg(kAccountSubKind, kIdCode, kIdClose, accountcode::kMaxDigits, parent) {
    setObjectName(QStringLiteral("390"));
    setWindowTitle(TranslateKey(QStringLiteral("#:dlg_input_account_code")));
}

CNumberInputDlg::CNumberInputDlg(QWidget* parent)
    : CDigitInputDlg(kNumberSubKind, kIdNumber, kIdClose, kMaxDigits, parent) {
    setObjectName(QStringLiteral("377"));
    setWindowTitle(TranslateKey(QStringLiteral("#:dlg_input_phoneno_title")));
}
