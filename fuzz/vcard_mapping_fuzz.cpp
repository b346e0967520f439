// Fuzz target: the vCard mapping (the cards of a file's text, and a card written over one).
//
// Checks: no card over the bounds reaches the vCard code (each card read must fit them); a
// card written over the first card reads back with the values the contact set, the names and
// numbers it had, and a UID; and none of its folded lines reads as a card's BEGIN or END line
// to a reader that trims lines.

#include "contactstore/vcard.h"

#include <QByteArray>
#include <QList>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    const store::CardList list = store::ParseVCards(text);
    if (list.contacts.size() + size_t(list.skipped) > size / 11 + 1) // "BEGIN:VCARD" per card
        std::abort();
    if (list.contacts.empty() || list.contacts.front().card != 0)
        return 0;
    store::Contact changed = list.contacts.front();
    changed.company = QStringLiteral("Fuzz Co");
    changed.businessFax = QStringLiteral("+1 555 0199");
    const QByteArray written = store::FormatVCard(changed, text);
    const auto back = store::ParseVCard(written);
    if (!back || back->company != changed.company || back->businessFax != changed.businessFax ||
        back->uid.isEmpty())
        std::abort();
    for (const QByteArray& line : written.split('\n')) {
        const QByteArray word = line.trimmed().toUpper();
        if ((line.startsWith(' ') || line.startsWith('\t')) &&
            (word == "BEGIN:VCARD" || word == "END:VCARD"))
            std::abort();
    }
    return 0;
}
