#pragma once
// The one-field entry dialogs: an account code for the PBX and a telephone number for a free CO
// line. Digits only, up to the field's length; there is no OK button: Enter closes with OK, the
// close button in the title band with cancel.

#include "features/gui/featuredlg.h"

class QLineEdit;

class CDigitInputDlg : public CFeatureDlg {
    Q_OBJECT
public:
    // The typed text, taken when the dialog closes with OK.
    QString Text() const { return text_; }
    QLineEdit* Edit() const { return edit_; }

    void accept() override;

protected:
    CDigitInputDlg(int titleSubKind, int editId, int closeId, int maxLength, QWidget* parent);
    void keyPressEvent(QKeyEvent* e) override;

private:
    QLineEdit* edit_;
    QString text_;
};

class CAccountCodeDlg : public CDigitInputDlg {
    Q_OBJECT
public:
    static constexpr int kIdClose = 1004;
    static constexpr int kIdCode = 1005;
    explicit CAccountCodeDlg(QWidget* parent = nullptr);
};

class CNumberInputDlg : public CDigitInputDlg {
    Q_OBJECT
public:
    static constexpr int kIdNumber = 1004;
    static constexpr int kMaxDigits = 32;
    explicit CNumberInputDlg(QWidget* parent = nullptr);
};
