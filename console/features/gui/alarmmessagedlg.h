#pragma once
// The PBX alarm window: modeless, one at a time, it shows the last alarm the PBX reported.
// Closing it (its close buttons or Esc) acknowledges that alarm to the PBX once and asks the
// main frame to delete it.

#include "features/gui/featuredlg.h"

#include <cstdint>

class CWndRegistry;
class IRequestContext;
class QPlainTextEdit;

namespace msg {
class MessageTarget;
}

class CAlarmMessageDlg : public CFeatureDlg {
    Q_OBJECT
public:
    static constexpr int kIdText = 1004;

    // Registered as pop-up 12 of `registry` while it exists; `frame` gets WM_ALARM_CLOSED.
    CAlarmMessageDlg(IRequestContext& requests, msg::MessageTarget* frame, CWndRegistry& registry,
                     QWidget* parent = nullptr);
    ~CAlarmMessageDlg() override;

    // An alarm: `wParam` holds (code << 16 | slot); the text is shown in place of the last one.
    void ShowAlarm(int code, uintptr_t wParam, const QString& text);
    QString AlarmText() const;
    uint16_t Code() const { return code_; }

    void reject() override;

private:
    IRequestContext& requests_;
    msg::MessageTarget* frame_;
    CPopupSlotGuard slot_;
    QPlainTextEdit* text_;
    uint16_t code_ = 0;
    uint8_t slotNumber_ = 0;
    bool acknowledged_ = false;
};
