/*
 * Sorts addresses into those that can stand together in one mailto link and those handed back as
 * rejected; the link's url stays empty when none is accepted.
 */
#include "directory/mailto.h"

#include <QRegularExpression>

bool IsPlainMailAddress(const QString& address) {
    static const QRegularExpression plain(
        QStringLiteral(R"(^[^\s@,;:<>"()\[\]\\?&%/]+@[^\s@,;:<>"()\[\]\\?&%/]+$)"));
    if (address.size() > 254 || !plain.match(address).hasMatch())
        return false;
    const QString domain = address.section('@', 1);
    for (QChar c : address)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format)
            return false;
    return !domain.startsWith('.') && !domain.endsWith('.') && !domain.contains("..");
}

MailtoLink BuildMailtoLink(const QStringList& addresses) {
    MailtoLink link;
    QStringList taken;
    for (const QString& a : addresses) {
        const QString address = a.trimmed();
        if (address.isEmpty())
            continue;
        if (IsPlainMailAddress(address))
            taken << address;
        else
            link.rejected << a;
    }
    if (taken.isEmpty())
        return link;
    link.url.setScheme(QStringLiteral("mailto"));
    // The commas separate the addresses without doubt, because IsPlainMailAddress refuses an
    // address that holds one, or a ? or %, which have their own meaning in a link.
    link.url.setPath(taken.join(','), QUrl::DecodedMode);
    return link;
}
