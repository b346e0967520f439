#pragma once
// The console's small password dialogs on the feature dialogs' frame: a prompt, one masked
// edit, OK and Cancel. What was typed leaves the edit when the dialog closes (whatever closed
// it) and when it goes; whoever takes the text wipes it once used (common/secret.h).

#include "features/gui/featuredlg.h"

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

    void done(int result) override;

private:
    QLineEdit* edit_;
};
