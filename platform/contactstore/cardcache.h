#pragma once
// The cards of the store's folders, each file read once and kept while it stays as it was: a
// look-up reads again only the files that changed since (told by the file's identity, size and
// times), and forgets the files that went. A file written in the last moments before it was read
// is read again the next time: a second write within the file system's clock tick would leave
// its times as they were.
//
// One thread at a time.

#include "contactstore/vcard.h"

#include <QString>

#include <cstdint>
#include <map>
#include <vector>

namespace store {

class CardCache {
public:
    // The cards of a folder's card files (contact groups among them), in the order of the files'
    // names and of the cards in each file.
    std::vector<Contact> FolderCards(const QString& dir);

private:
    struct Stamp {
        uint64_t device = 0, inode = 0;
        int64_t size = 0, modifiedNs = 0, changedNs = 0;
        bool operator==(const Stamp&) const = default;
    };
    struct Entry {
        Stamp stamp;
        bool settled = false; // old enough when read for its times to tell a later change
        std::vector<Contact> cards;
    };
    // Card files by folder, then by name.
    std::map<QString, std::map<QString, Entry>> folders_;
};

} // namespace store
