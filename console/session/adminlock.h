#pragma once
// The administrator lock: while it is on, the commands reserved to the PBX's administrator
// (attendant cancel, change of class of service, temporary class of service, flexible buttons)
// ask for the administrator password before they run. The lock is the setting "Admin Lock"
// (section CUSTOMIZE, on unless set to 0), taken into the session when the program starts
// (CSession::ApplyAdminLock); the password is the one the PBX's identifier reply carried
// (CSysInfoManagerClass::GetAdminPassword). A PBX that sent none unlocks nothing: the command
// is refused with a message that says so. The typed text is compared in constant time.
//
// No widget here: the prompt is the windows' (features/gui/adminpassworddlg.h).

#include <QByteArray>
#include <QString>

#include <cstdint>

    class CSession;

// Asks the operator for the administrator password.
class IAdminPasswordPrompt {
public:
    virtual ~IAdminPasswordPrompt() = default;
    // At most `maxLength` digits; false when the operator cancelled.
    virtual bool AskAdminPassword(int maxLength, QString& password) = 0;
};

namespace adminlock {

enum class Result {
    Passed,     // the lock is off, or the password was right
    Cancelled,  // the operator cancelled the prompt (nothing is shown)
    NoPassword, // the PBX sent no administrator password: the command cannot be unlocked
    Mismatch,   // a wrong password
};

// Whether two byte strings are equal, in a time that depends on their lengths only.
bool ConstantTimeEquals(const QByteArray& a, const QByteArray& b);
// The password edit's limit: 12 digits on system families 1 and 2, else 4.
int MaxLength(uint16_t systemType);
// The lock's decision for one guarded command. The prompt is asked only when the lock is on
// and the PBX sent a password.
Result Check(bool lockOn, const QString& pbxPassword, int maxLength, IAdminPasswordPrompt& prompt);
// The message text key of a refusal; empty for Passed and Cancelled.
QString MessageKey(Result result);

} // namespace adminlock

// The gate of a guarded command: runs Check with the session's lock, password and system type
// and shows the refusal ("#:title_error" and the result's text); true when the command may run.
// With `always` the password is asked whether the lock is on or not (the commands reserved to
// the administrator in every case).
bool PassAdminLock(CSession& session, IAdminPasswordPrompt& prompt, bool always = false);
