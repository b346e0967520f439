#pragma once
// The mailto link the phone book's e-mail action opens: the addresses of the picked entries,
// each checked to be one plain address (no blanks, no second address, no header of the link
// smuggled in), put into a percent-encoded link of the mailto scheme only.

#include <QStringList>
#include <QUrl>

struct MailtoLink {
    QUrl url;             // invalid when no address was taken
    QStringList rejected; // the texts that are no plain address, in their order
};

// One plain address: a local part and a domain around one "@", of printable characters that
// neither separate addresses nor start the link's headers, at most 254 characters.
bool IsPlainMailAddress(const QString& address);
// The link to the valid addresses (RFC 6068: separated by commas); empty texts are skipped.
MailtoLink BuildMailtoLink(const QStringList& addresses);
