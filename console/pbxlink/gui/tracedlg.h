#pragma once
// The trace and test dialog: which categories the trace view lists, the trace options stored
// with them, showing the trace view, and test call events played into the reply handler as if
// the PBX had sent them (to exercise the call queue without a PBX).
//
// A modeless service dialog of the about box, reached only by its hidden code. Nothing is
// stored before OK; OK, Cancel and the close button ask the parent to destroy it
// (WM_TRACEDLG_CLOSE).

#include "pbxlink/replies/testcallevent.h"
#include "ui/dialogskin.h"

#include <QDialog>

#include <array>
#include <cstdint>

class CQVNReplyHandler;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace msg {
class MessageTarget;
}

// The trace settings the main frame keeps (all 16-bit, as the frame holds them).
struct TraceOptions {
    uint16_t mask = 0;
    uint16_t saveTrace = 0;   // "Save Trace" of the trace options
    uint16_t viewVisible = 0; // show the trace view; not stored in the profile
};

// What the dialog needs of the main frame.
class ITraceDlgHost {
public:
    virtual ~ITraceDlgHost() = default;
    // Reads the stored trace options into the frame and returns the frame's trace settings.
    virtual TraceOptions LoadTraceOptions() = 0;
    // Keeps them in the frame and writes "Trace Packet Options" and "Save Trace".
    virtual void SaveTraceOptions(const TraceOptions& options) = 0;
    virtual void ShowTraceView() = 0;
    virtual CQVNReplyHandler& ReplyHandler() = 0;
    // The layout and identifier the PBX would address this console with.
    virtual TestCallIdentity TestIdentity() const = 0;
    // The configured console number becomes the session's.
    virtual void UseConfiguredNumber() = 0;
    // The station set-up of "Init STAs"; it does nothing further.
    virtual void InitTestStations(int total, int start) = 0;
};

class CTraceDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 348;
    // Category boxes: send all, then the sent and the received categories with their bits.
    static constexpr int kSendAllId = 1068;
    struct CategoryBox {
        int id;
        uint16_t bit;
        const char* key;
    };
    static constexpr std::array<CategoryBox, 11> kCategoryBoxes{{
        {1069, 0x001, "#:dlg_trace_send_log"},
        {1070, 0x002, "#:dlg_trace_send_qvn"},
        {1071, 0x004, "#:dlg_trace_send_stn"},
        {1072, 0x008, "#:dlg_trace_send_co"},
        {1073, 0x010, "#:dlg_trace_send_sys"},
        {1074, 0x400, "#:dlg_trace_recv_status_stn"},
        {1075, 0x020, "#:dlg_trace_recv_log"},
        {1076, 0x040, "#:dlg_trace_recv_qvn"},
        {1077, 0x080, "#:dlg_trace_recv_stn"},
        {1078, 0x100, "#:dlg_trace_recv_co"},
        {1079, 0x200, "#:dlg_trace_recv_sys"},
    }};
    static constexpr uint16_t kAllSent = 0x01F;
    static constexpr int kSaveToFileId = 1272;
    static constexpr int kVisibleId = 1273;
    static constexpr int kMaxCoLine = 100;

    // `closeTarget` (the about box) receives WM_TRACEDLG_CLOSE.
    CTraceDlg(ITraceDlgHost& host, msg::MessageTarget* closeTarget, QWidget* parent = nullptr);

    void OnOK();
    void OnCancel();
    void OnMakeCall();
    void OnConnectCall();
    void OnDisconnectCall();
    void OnInitStations();

    // The mask the eleven category boxes and "send all" give.
    uint16_t MaskFromBoxes() const;
    QCheckBox* CategoryCheck(int id) const;
    QCheckBox* SendAllCheck() const { return sendAll_; }
    QCheckBox* SaveToFileCheck() const { return saveToFile_; }
    QCheckBox* VisibleCheck() const { return visible_; }
    QLineEdit* CallerEdit() const { return caller_; }
    QLineEdit* CalledEdit() const { return called_; }
    QRadioButton* IntercomRadio() const { return intercom_; }
    QRadioButton* CoLineRadio() const { return coCall_; }
    QSpinBox* CoLineSpin() const { return coLine_; }
    QCheckBox* IncomingCheck() const { return incoming_; }
    QLineEdit* StationTotalEdit() const { return staTotal_; }
    QLineEdit* StationStartEdit() const { return staStart_; }

    void reject() override; // Escape: as Cancel

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void BuildControls();
    void OnInitDialog();
    void PlayTestCall(TestCallEvent::Step step);
    void PostClose();

    ITraceDlgHost& host_;
    msg::MessageTarget* closeTarget_;
    QCheckBox* sendAll_ = nullptr;
    std::array<QCheckBox*, kCategoryBoxes.size()> categories_{};
    QCheckBox* saveToFile_ = nullptr;
    QCheckBox* visible_ = nullptr;
    QLineEdit* caller_ = nullptr;
    QLineEdit* called_ = nullptr;
    QRadioButton* intercom_ = nullptr;
    QRadioButton* coCall_ = nullptr;
    QSpinBox* coLine_ = nullptr;
    QCheckBox* incoming_ = nullptr;
    QLineEdit* staTotal_ = nullptr;
    QLineEdit* staStart_ = nullptr;
    int bandHeight_ = 26;
    dialogskin::ClientDrag drag_{this};
};
