/*
 * Decides whether a guarded command may run. PassAdminLock reads the lock, the password and the
 * system type from the session and hands them to Check, which alone talks to the prompt and
 * returns a Result. MessageKey turns a refusal into a text key, which PassAdminLock shows. No
 * state is kept between calls, so a password accepted once does not open the next command.
 */
#include "session/adminlock.h"

#include "common/shared.h"
#include "session/session.h"
#include "session/sysinfomanager.h"

#include <algorithm>

namespace adminlock {

bool ConstantTimeEquals(const QByteArray& a, const QByteArray& b) {
    const qsizetype n = std::max(a.size(), b.size());
    // A length difference is recorded at the start: missing bytes are read as 0 below, so "12"
    // would otherwise equal "12" followed by a zero byte.
    unsigned diff = a.size() == b.size() ? 0u : 1u;
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned x = i < a.size() ? uint8_t(a[i]) : 0u;
        const unsigned y = i < b.size() ? uint8_t(b[i]) : 0u;
        diff |= x ^ y;
    }
    return diff == 0;
}

int MaxLength(uint16_t systemType) {
    const int family = SystemFamilyOf(systemType);
    return family == 1 || family == 2 ? 12 : 4;
}

Result Check(bool lockOn, const QString& pbxPassword, int maxLength, IAdminPasswordPrompt& prompt) {
    if (!lockOn)
        return Result::Passed;
    if (pbxPassword.isEmpty())
        return Result::NoPassword;
    QString typed;
    if (!prompt.AskAdminPassword(maxLength, typed))
        return Result::Cancelled;
    // Blanks around a pasted password do not count; the typed text is not kept.
    QByteArray bytes = typed.trimmed().toUtf8();
    typed.fill(QChar(u'0'));
    typed.clear();
    const bool equal = ConstantTimeEquals(bytes, pbxPassword.trimmed().toUtf8());
    bytes.fill('\0');
    return equal ? Result::Passed : Result::Mismatch;
}

QString MessageKey(Result result) {
    switch (result) {
    case Result::NoPassword:
        return QStringLiteral("#:error_msg_no_adm_password");
    case Result::Mismatch:
        return QStringLiteral("#:error_msg_mismatch_adm_password");
    default:
        return {};
    }
}

} // namespace adminlock

bool PassAdminLock(CSession& session, IAdminPasswordPrompt& prompt, bool always) {
    CSysInfoManagerClass& sysInfo = session.SysInfoManager();
    const adminlock::Result result =
        adminlock::Check(always || sysInfo.GetAdminLock() != 0, sysInfo.GetAdminPassword(),
                         adminlock::MaxLength(session.SystemType()), prompt);
    const QString key = adminlock::MessageKey(result);
    // Cancelled has no key either, so it shows nothing but still returns false.
    if (!key.isEmpty())
        session.ShowMessageBox("#:title_error", key);
    return result == adminlock::Result::Passed;
}
