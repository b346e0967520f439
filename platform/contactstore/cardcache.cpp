#include "contactstore/cardcache.h"

#include "contactstore/contactstore.h"

#include <QDir>
#include <QFile>
#include <QStringList>

#include <sys/stat.h>
#include <time.h>

#include <utility>

namespace store {

namespace cardcache_detail {

// File times come from a coarse clock, and some file systems keep them to a second or two: a
// file's times tell a later change only once they are this much older than the moment the file
// was read.
constexpr int64_t kSettleNs = 2'000'000'000;

int64_t Nanoseconds(const timespec& t) {
    return int64_t(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

} // namespace cardcache_detail

using namespace cardcache_detail;

std::vector<Contact> CardCache::FolderCards(const QString& dir) {
    std::map<QString, Entry>& known = folders_[dir];
    std::map<QString, Entry> kept;
    std::vector<Contact> cards;
    for (const QString& name : ContactStore::FilesOf(dir, kContactSuffix)) {
        const QString path = QDir(dir).filePath(name);
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
        struct stat st {};
        if (::stat(QFile::encodeName(path).constData(), &st) != 0)
            continue; // gone meanwhile
        const Stamp stamp{uint64_t(st.st_dev), uint64_t(st.st_ino), int64_t(st.st_size),
                          Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim)};
        Entry entry;
        if (const auto it = known.find(name);
            it != known.end() && it->second.settled && it->second.stamp == stamp) {
            entry = std::move(it->second);
        } else {
            entry.stamp = stamp;
            entry.settled = stamp.modifiedNs + kSettleNs < Nanoseconds(now);
            entry.cards = ReadCardFile(path).contacts;
        }
        cards.insert(cards.end(), entry.cards.begin(), entry.cards.end());
        kept.emplace(name, std::move(entry));
    }
    if (kept.empty())
        folders_.erase(dir);
    else
        known = std::move(kept);
    return cards;
}

} // namespace store
