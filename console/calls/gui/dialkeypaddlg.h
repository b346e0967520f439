#pragma once
// The dial keypad pop-up: a small skinned window beside the call information window with the
// twelve dial keys and Call, Redial, Clean and Cancel. Each key goes to the call information
// window as its command (through the main window); a dial character typed into the dial entry
// flashes its key here. Escape closes it (the keypad mode becomes "hidden" and the main window
// is told); every other key goes on to the main window. It is dragged by its face.
//
// The main frame makes it on demand and destroys it; one at most. GUI thread only.

#include <QChar>
#include <QDialog>

#include <memory>

class CKeypadKeys;
class IInformHost;

class CDialKeypadDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int kDialogId = 284;
    static constexpr int kFaceBitmap = 288;

    CDialKeypadDlg(IInformHost& host, QWidget* mainWindow);
    ~CDialKeypadDlg() override;

    // Beside the call information pane: its right edge plus 2, its top plus 1.
    void PlaceBesideInformPane();
    // The key of a dial character flashes; its command, -1 for a character without a key.
    int FlashKey(QChar ch);
    CKeypadKeys& Keys() const { return *keys_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    IInformHost& host_;
    std::unique_ptr<CKeypadKeys> keys_;
};
