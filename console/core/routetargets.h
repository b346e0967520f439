#pragma once
// The operations the main frame's routing calls on windows of other subsystems. A window that
// offers one implements it; the frame finds the window in its registry slot and casts. A slot
// that is empty, or a window that does not offer the operation yet, gets nothing.

#include "common/paneviews.h"
#include "pbxlink/replies/replytargets.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

// Pop-up 3: the flexible-button list dialog.
class IFlexBtnListDlg {
public:
    virtual ~IFlexBtnListDlg() = default;
    virtual void SetButtonData(int index, int type, int value, const QString& text) = 0;
};

// Pop-up 11: the flexible-button list dialog of the long-identifier systems.
class IZqFlexBtnListDlg {
public:
    virtual ~IZqFlexBtnListDlg() = default;
    virtual void SetButtonRow(int number, int type, const QString& text, int option,
                              int access) = 0;
};

// Pop-up 7: the prepaid call dialog.
class IPrepaidCallDlg {
public:
    virtual ~IPrepaidCallDlg() = default;
    virtual void OnPrepaidInfo(int result, const QString& first, const QString& second,
                               const QString& amount) = 0;
};

// Pop-up 14: the authorization code dialog.
class IAuthCodeDlg {
public:
    virtual ~IAuthCodeDlg() = default;
    virtual void OnAuthCodeInfo(const AuthCodeInfoReply& reply) = 0;
    virtual void OnAuthCodeData(const AuthCodeSettingReply& code) = 0;
    virtual void ShowResult(const AuthCodeSetResult& result) = 0;
};

// Pop-up 13: the voice-mailbox greeting dialog.
class IVMIBGreetingDlg {
public:
    virtual ~IVMIBGreetingDlg() = default;
    virtual void SetSlotList(int count, const QByteArray& slotBytes) = 0;
    virtual void SetGreetingRow(int slot, int greeting, int flag1, int flag2, int flag3) = 0;
};

// Pop-up 12: the PBX alarm dialog; `wParam` is the alarm message's (code << 16 | slot).
class IAlarmMessageDlg {
public:
    virtual ~IAlarmMessageDlg() = default;
    virtual void FormatAlarmText(int code, uintptr_t wParam, const QString& text) = 0;
};

// The panes the layout keys F1 to F4 focus (the queue's, the call information window's, the
// station window's and the phone book's) are in common/paneviews.h.
