#pragma once
// The option dialog: the console's main settings on two pages, switched by the two tabs at its
// top (the main frame hands their clicks on as WM_OPTION_PAGE, the dialog being pop-up 2 while
// it exists). Apply and OK store the pages into the frame settings, show the change in the
// windows and save the profile (core/optionmodel.h); a refused PBX address, port, forward
// number or SMS master address keeps the dialog open on OK. Cancel, Escape and the close button
// end it without applying (what Apply or the start-with-the-session box already did stays).

#include "core/optionmodel.h"
#include "msg/msg.h"
#include "ui/dialogskin.h"

#include <QDialog>

#include <functional>
#include <vector>

class CCaptionBar;
class CMainFrame;
class CSkinButton;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

class COptionDlg : public QDialog, public msg::MessageTarget, public options::IOptionDialogSide {
    Q_OBJECT
public:
    static constexpr int IDD = 354;
    static constexpr int kDisplayPage = 0;
    static constexpr int kConnectionPage = 1;

    // What the dialog works on.
    struct Context {
        CFrameSettings* settings = nullptr;
        options::IOptionHost* host = nullptr;
        std::vector<NetAdapter> adapters;
        bool partner = false; // the partner user type: its system type names
        // The SMS outlet's settings dialogs; none: the SMS settings button stays disabled.
        ISmsSettingsDialogs* smsDialogs = nullptr;
        // Keeps the dialog in (and takes it out of) the main frame's pop-up slot 2.
        std::function<void(COptionDlg*)> registerPopup;
    };

    explicit COptionDlg(Context context, QWidget* parent = nullptr);
    ~COptionDlg() override;

    // The whole apply; true when every value was accepted.
    bool ApplySettings();
    // WM_OPTION_PAGE: 0 the display page, 1 the connection page; other values change nothing.
    void OnPageChange(int page);
    int CurrentPage() const { return page_; }
    // The send-type list's selection, the master and client boxes and the settings button.
    void OnSystemTypeChange();
    void OnAdapterChange();
    void OnSmsSettings();

    // The values as the controls hold them (an exchange from the controls).
    const options::DisplayChoices& Display() const { return display_; }
    const options::ConnectionValues& Connection() const { return connection_; }

    // Controls by id (tests and the layout).
    template <class T> T* Control(int id) const { return findChild<T*>(QString::number(id)); }
    CSkinButton* ApplyButton() const { return apply_; }
    CSkinButton* OkButton() const { return ok_; }
    CSkinButton* CancelButton() const { return cancel_; }
    CSkinButton* CloseButton() const { return close_; }
    CSkinButton* SmsSettingsButton() const { return smsSettings_; }
    CCaptionBar* DisplayTab() const { return displayTab_; }
    CCaptionBar* ConnectionTab() const { return connectionTab_; }

    // IOptionDialogSide
    void TranslateButtons() override;
    void TranslateAll() override;

    intptr_t onMessage(const msg::Message& m) override;

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void MakeDisplayPage();
    void MakeConnectionPage();
    void OnInitDialog();
    void ReadControls();
    void WriteControls();
    void ShowPage(bool display);
    void SetTabs(int subKind);
    void ApplyLayout();
    void LayoutDisplayPage();
    void LayoutConnectionPage();
    void FillSendTypes();
    void UpdateSmsControls();
    void UpdateSmsButton();
    void OnMasterClick();
    void OnClientClick();
    void OnStartWithSessionClick();
    void OnOk();
    QWidget* ToolbarGroup() const;
    std::vector<QWidget*> DisplayControls() const;
    std::vector<QWidget*> ConnectionControls() const;

    Context context_;
    CFrameSettings& settings_;
    options::IOptionHost& host_;
    options::DisplayChoices display_;
    options::ConnectionValues connection_;
    int page_ = kDisplayPage;
    bool toolbarShown_ = false;
    bool eightDigitShown_ = false;
    int bandHeight_ = 26;

    CCaptionBar* displayTab_ = nullptr;
    CCaptionBar* connectionTab_ = nullptr;
    CSkinButton* apply_ = nullptr;
    CSkinButton* ok_ = nullptr;
    CSkinButton* cancel_ = nullptr;
    CSkinButton* close_ = nullptr;
    CSkinButton* smsSettings_ = nullptr;
    dialogskin::ClientDrag drag_{this};
};

// The option command of the menu strip (32849): the dialog on the frame's settings, run modally.
void RunOptionDialog(CMainFrame& frame);
