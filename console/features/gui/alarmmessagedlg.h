#pragma once
// The PBX alarm window: modeless, one at a time, it shows the last alarm the PBX reported.
// Closing it (its close buttons or Esc) acknowledges that alarm to the PBX once and asks the
// main frame to delete it. Two buttons pass the alarm text on as a message to a key set or to a
// mobile phone.

#include "features/gui/featuredlg.h"
#include "msg/msg.h"

#include <cstdint>

class CWndRegistry;
class IRequestContext;
class QPlainTextEdit;

// Where the alarm window passes its text on: the SMS window's key-set and mobile dialogs, opened
// on their send page with the text and their recipient box focused. False when there is no SMS
// window to take it.
class IAlarmPassOn {
public:
    virtual ~IAlarmPassOn() = default;
    virtual bool ToKeyset(const QString& text) = 0;
    virtual bool ToMobile(const QString& text) = 0;
};

class CAlarmMessageDlg : public CFeatureDlg, public msg::MessageTarget {
    Q_OBJECT
public:
    static constexpr int kIdText = 1004;
    static constexpr int kIdToKeyset = 1322;
    static constexpr int kIdToMobile = 1005;

    // Registered as pop-up 12 of `registry` while it exists; `frame` gets WM_ALARM_CLOSED.
    CAlarmMessageDlg(IRequestContext& requests, msg::MessageTarget* frame, CWndRegistry& registry,
                     QWidget* parent = nullptr);
    ~CAlarmMessageDlg() override;

    // An alarm: `wParam` holds (code << 16 | slot); the text is shown in place of the last one.
    void ShowAlarm(int code, uintptr_t wParam, const QString& text);
    QString AlarmText() const;
    uint16_t Code() const { return code_; }

    void SetPassOn(IAlarmPassOn* passOn) { passOn_ = passOn; }
    // The pass-on buttons: the key-set road only while logged on; the mobile road always.
    void PassToKeyset();
    void PassToMobile();

    void reject() override;
    // WM_SETTINGS_CHANGED: the labels in the language now in use.
    intptr_t onMessage(const msg::Message& m) override;

private:
    void PassOnFailed();

    IRequestContext& requests_;
    IAlarmPassOn* passOn_ = nullptr;
    msg::MessageTarget* frame_;
    CPopupSlotGuard slot_;
    QPlainTextEdit* text_;
    uint16_t code_ = 0;
    uint8_t slotNumber_ = 0;
    bool acknowledged_ = false;
};
