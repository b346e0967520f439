#pragma once
// The speed-dial form (view 17): the speed-dial table of the configured system type as a list
// with a filter bar, the fields of one entry (name, dialled number and the outside-line choice,
// or for system types 103 and 104 the tenancy number and the toll-free flag), Apply and Delete,
// dialing by double-click and Enter, and the Upload and Download of the selected entries with
// the PBX (the session's speed-bin transfer drives the progress line).
//
// Made with the phone book window; making it provisions the speed-dial tables of the PBX
// models in the background (the list is read again when its own table was made).

#include "common/wndregistry.h"
#include "directory/phonebookdialer.h"
#include "directory/recordlistmodel.h"
#include "directory/speeddialtable.h"
#include "msg/msg.h"
#include "session/speedtransfer.h"

#include <QList>
#include <QWidget>

#include <array>
#include <functional>

class CReportListView;
class CSkinButton;
class IPhoneBookWindowHost;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

class CSpeedSubView : public QWidget, public msg::MessageTarget, public ISpeedTransferView {
    Q_OBJECT
public:
    // Control ids, kept as object names.
    static constexpr int kIdTabAll = 1015; // to 1018
    static constexpr int kSpeedTab = 3;    // the tab of this form, control 1018
    static constexpr int kIdUpload = 1173;
    static constexpr int kIdDownload = 1174;
    static constexpr int kIdList = 1153;
    static constexpr int kIdSpeedNo = 1165;
    static constexpr int kIdName = 1166;
    static constexpr int kIdNumber = 1170;
    static constexpr int kIdCoNo = 1164;
    static constexpr std::array<int, 4> kCoTypeIds{1047, 1050, 1346, 1051};
    static constexpr int kIdEdit = 1021;
    static constexpr int kIdApply = 1048;
    static constexpr int kIdDelete = 1022;
    static constexpr int kIdProgress = 1023;
    static constexpr int kIdTollFree = 1067;
    static constexpr int kIdTenancy = 1079;

    CSpeedSubView(IPhoneBookWindowHost& host, CWndRegistry& registry, QWidget* parent = nullptr);
    ~CSpeedSubView() override;

    // The container sets the phone book form's tab through this when a phone-book tab is
    // chosen here.
    void SetPhoneBookTabSink(std::function<void(int)> sink) { phoneBookTab_ = std::move(sink); }
    void SetTabChoice(int tab) { tabChoice_ = tab; }
    int TabChoice() const { return tabChoice_; }

    void SetupForSystemType();
    void SetupColumns();
    void ApplyTexts();
    void RefreshList();
    void LoadSelectedEntry();
    void SaveEntry();
    void ClearSelectedEntries();
    // Called by the container with the main pane's size.
    void Resize(int cx, int cy);
    void SelectSpeedTab();
    void SaveColumnOrder();
    void RestoreColumnOrder(const QList<int>& order, int count);
    void OnSystemTypeChanged(int wParam);
    void FocusList();

    // The Upload and Download buttons.
    void OnUpload();
    void OnDownload();
    void OnStopTransfer();
    void OnDblClkList(int row);
    void OnEnter();

    // ---- ISpeedTransferView ----
    void OnTransferNotice(const SpeedTransferNotice& notice) override;

    // ---- for tests ----
    CReportListView* List() const { return list_; }
    CRecordListModel& Model() { return model_; }
    QLineEdit* SpeedNoEdit() const { return speedNo_; }
    QLineEdit* NameEdit() const { return name_; }
    QLineEdit* NumberEdit() const { return number_; }
    QLineEdit* CoNoEdit() const { return coNo_; }
    int CoTypeChoice() const;
    void SetCoTypeChoice(int choice);
    QCheckBox* TollFree() const { return tollFree_; }
    QComboBox* Tenancy() const { return tenancy_; }
    CSkinButton* ProgressLine() const { return progress_; }
    QRadioButton* CoTypeRadio(int choice) const { return coTypes_[size_t(choice)]; }
    // The tab buttons All, Internal, External (never enabled here) and Speed.
    QRadioButton* TabButton(int tab) const { return tabs_[size_t(tab)]; }

    intptr_t onMessage(const msg::Message& m) override;

private:
    // The PBX allowed the transfer: the operator confirms, the selected entries go.
    void ContinueTransfer(int direction);
    // The progress line, shown while a transfer runs: `current` of `total` requests sent.
    void ShowTransferProgress(int direction, int current, int total);
    // Hides the progress line.
    void EndTransfer();
    void EnableControls(bool enable);
    // Queries the list again, the rows that were in view staying in view.
    void RefreshListKeepTop();
    // The entry panel as the table now holds its row: the selected row's values, or empty.
    void ReloadPanel();
    void Begin(int direction);
    void ClearFields(int coChoice);
    void KeepTop(int top);
    void LayoutControls();
    void Box(const QString& title, const QString& textKey);
    bool LongId() const;

    IPhoneBookWindowHost& host_;
    CWndRegistry& registry_;
    CRecordListModel model_;
    CSpeedDialTable table_;
    CPhoneBookDialer dialer_;
    std::function<void(int)> phoneBookTab_;

    QFrame* tabFrame_;
    std::array<QRadioButton*, 4> tabs_{};
    CSkinButton* upload_;
    CSkinButton* download_;
    CReportListView* list_;
    QGroupBox* group_;
    QLineEdit* speedNo_;
    QLineEdit* name_;
    QLineEdit* number_;
    QLineEdit* coNo_;
    QButtonGroup* coTypeGroup_;
    std::array<QRadioButton*, 4> coTypes_{};
    std::array<QLabel*, 5> labels_{};
    CSkinButton* edit_;
    CSkinButton* apply_;
    CSkinButton* delete_;
    CSkinButton* progress_;
    QCheckBox* tollFree_;
    QComboBox* tenancy_;
    QLabel* tenancyLabel_;

    QString loadedCoType_;
    // The PBX model offers the Net choice.
    bool netAllowed_ = true;
    int tabChoice_ = -1;
    int paneWidth_ = 0;
    int paneHeight_ = 0;
};
