#pragma once
// The console's small password dialogs on the feature dialogs' frame: a prompt, one masked
// edit, OK and Cancel. What was typed leaves the edit when the dialog closes (whatever closed
// it) and when it goes; the dialog's own copy is wiped when it goes, and whoever takes the text
// wipes theirs once used (common/secret.h).

#include "features/gui/featuredlg.h"

#include <QString>

class QLineEdit;

class CPasswordDlg : public CFeatureDlg {
    Q_OBJECT
public:
    static constexpr int kIdPassword = 1004;
    static constexpr int kIdPrompt = 1331;

    // `titleSubKind`: the title band's title; `promptKey`: the label before the edit.
    CPasswordDlg(int titleSubKind, const char* promptKey, QWidget* parent = nullptr);
    ~CPasswordDlg() override;

    QLineEdit* Edit() const { return edit_; }
    // Empties the edit (its undo history too).
    void ClearEdit();

    // The modal run, through the modal service: 1 (OK) or 0. After OK, Password() holds the
    // text, also when whoever answered the run did not press OK itself.
    int DoModal();
    // What was typed, as the dialog keeps it (see Keep), after OK; empty otherwise.
    QString Password() const { return password_; }

    void accept() override;
    void done(int result) override;

protected:
    // The password kept from what was typed: the text itself unless a dialog says otherwise.
    virtual QString Keep(const QString& typed) const { return typed; }

private:
    void Take();

    QLineEdit* edit_;
    QString password_;
    bool taken_ = false;
};
