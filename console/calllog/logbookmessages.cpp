/*
 * Builds what is sent after a missed call and finds where to send it. A log row is copied into a
 * LogRowInfo along with an e-mail address passed in by the caller; the missed-call test and the
 * two text builders then work on that copy alone, without the database. The look-ups go to the
 * phone book, by name or by called number, and give empty text when nothing is found.
 */
#include "calllog/logbookmessages.h"

#include "calllog/logviewrecordset.h"
#include "db/database.h"
#include "directory/directoryhost.h"
#include "directory/phonebooklookup.h"

#include <QLoggingCategory>
#include <QUrlQuery>

namespace logbookmessages_detail {

Q_LOGGING_CATEGORY(lcMessages, "tarvo.calllog.messages")

} // namespace logbookmessages_detail

LogRowInfo MakeLogRowInfo(const LogViewRow& r, const QString& email) {
    // Filled by position: the order must follow LogRowInfo's members. They are all strings, so a
    // swapped pair would still compile.
    return {r.caller, r.callerName, r.called, r.calledName, email, r.did,        r.didName,
            r.date,   r.time,       r.inOut,  r.extInt,     r.ans, r.callerPort, r.calledPort};
}

bool IsMissedCall(const LogRowInfo& info) {
    return info.inOut.compare(QLatin1String("I"), Qt::CaseInsensitive) == 0 &&
           info.ans.compare(QLatin1String("Noans"), Qt::CaseInsensitive) == 0;
}

QString KeysetSmsText(const LogRowInfo& info) {
    QString text = QStringLiteral("Missed Call");
    if (!info.caller.isEmpty())
        text += QStringLiteral(" from %1").arg(info.caller);
    if (!info.time.isEmpty())
        text += QStringLiteral(" at %1").arg(info.time);
    // The cut is at the end, so an overlong text loses its time first. Caller 201 at 10:15 gives
    // "Missed Call from 201 at 10:15", 29 characters.
    return text.left(kKeysetSmsLength);
}

QString MissedCallText(const LogRowInfo& info, const QString& missedText, const QString& timeText,
                       const QString& lineBreak) {
    QString text = missedText;
    if (!info.caller.isEmpty()) {
        text += lineBreak + info.caller;
        // The name goes only with a number: without a caller number it is left out too.
        if (!info.callerName.isEmpty())
            text += QStringLiteral(" ( %1 )").arg(info.callerName);
    }
    if (!info.time.isEmpty())
        text += lineBreak + timeText + info.time;
    return text;
}

QUrl MailLink(const QString& address, const QString& subject, const QString& body) {
    const QString a = address.trimmed();
    // Line breaks at the ends are already trimmed away; one inside refuses the address.
    if (!a.contains(u'@') || a.contains(u'\r') || a.contains(u'\n'))
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(a, QUrl::DecodedMode);
    // Each value fully encoded: "&", "=", "?" and "#" inside a text stay text.
    auto encode = [](const QString& text) {
        return QString::fromLatin1(QUrl::toPercentEncoding(text));
    };
    // One arg() call fills both places: with two, percent sequences in the encoded subject could
    // be taken for place markers.
    url.setQuery(QStringLiteral("subject=%1&body=%2").arg(encode(subject), encode(body)),
                 QUrl::StrictMode);
    return url.isValid() ? url : QUrl();
}

QString CLogContactLookup::CalledEmail(const QString& calledName, const QString& called) {
    const QString name = calledName.trimmed();
    db::Database* db = database_.QvnDatabase();
    if (!name.isEmpty() && db && db->isOpen()) {
        try {
            // Only the first matching entry by rowid counts. If its address is empty, or the query
            // fails, the station look-up below decides.
            const QVariant email = db->scalar(
                "SELECT EMAIL FROM PhoneBook WHERE FIRSTNAME = ?1 OR LASTNAME = ?1 OR "
                "(FIRSTNAME || ' ' || LASTNAME) = ?1 COLLATE JETNOCASE OR "
                "(LASTNAME || ' ' || FIRSTNAME) = ?1 COLLATE JETNOCASE ORDER BY rowid LIMIT 1",
                {name});
            if (const QString e = email.toString(); !e.isEmpty())
                return e;
        } catch (const db::Error& e) {
            qCWarning(logbookmessages_detail::lcMessages) << "phone book look-up:" << e.text();
        }
    }
    ContactInfo info;
    if (contacts_.LookupPhoneBook(lookup::kStation, called, &info, 1))
        return info.email;
    return {};
}

// Goes by the called number alone, where CalledEmail tries the name first.
QString CLogContactLookup::CalledMobile(const QString& called) {
    ContactInfo info;
    if (contacts_.LookupPhoneBook(lookup::kStation, called, &info, 1))
        return info.mobilePhone;
    return {};
}
