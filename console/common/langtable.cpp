#include "common/langtable.h"

#include "common/appservices.h"
#include "common/codepage.h"
#include "paths/paths.h"

#include <QFile>
#include <QHash>

#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <utility>

namespace {

bool isLangSeparator(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The selected text of the entry that starts at `from`, or nothing when the entry has no closed
// text for `mode`.
bool scanLangEntry(const QByteArray& file, qsizetype from, int mode, QByteArray& result) {
    const int open = mode == 1 ? 0 : 2;
    int quotes = 0;
    bool inside = false;
    result.clear();
    for (qsizetype i = from; i < file.size(); ++i) {
        const char c = file[i];
        if (c == '#') {
            if (i + 1 >= file.size() || file[i + 1] == ':')
                return false; // the next key starts: this entry has ended
            if (inside)
                result.append(file[i + 1]);
            ++i;
            continue;
        }
        if (c == '"') {
            if (quotes == open) {
                inside = true;
            } else if (quotes == open + 1) {
                return true;
            }
            ++quotes;
            continue;
        }
        if (inside)
            result.append(c);
    }
    return false;
}

} // namespace

namespace langtable_detail {

// What tells one state of a file from another: a file written, replaced or touched since it
// was read differs in one of these.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    int64_t modifiedNs = 0;
    int64_t changedNs = 0;
    bool operator==(const FileStamp&) const = default;
};

bool stampOf(const QString& name, FileStamp& stamp) {
    struct stat st {};
    if (::stat(QFile::encodeName(name).constData(), &st) != 0)
        return false;
    stamp = {st.st_dev, st.st_ino, st.st_size,
             int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
             int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
    return true;
}

bool isResource(const QString& name) {
    return name.startsWith(':');
}

} // namespace langtable_detail

struct CLangTable::File {
    QByteArray text;
    langtable_detail::FileStamp stamp; // resources (part of the program) never change
    // Where each key looked up so far first occurs (-1: nowhere).
    mutable std::mutex lock;
    mutable QHash<QByteArray, qsizetype> keyAt;

    qsizetype find(const QByteArray& key) const {
        std::lock_guard guard(lock);
        const auto it = keyAt.constFind(key);
        if (it != keyAt.constEnd())
            return *it;
        const qsizetype at = text.indexOf(key);
        keyAt.insert(key, at);
        return at;
    }
};

namespace langtable_detail {

// The files read so far, by name.
struct LangFileCache {
    std::mutex lock;
    std::map<QString, std::shared_ptr<const CLangTable::File>> files;
};

LangFileCache& langFileCache() {
    static LangFileCache cache;
    return cache;
}

// The text of the first file of `names` that opens, read again only when it changed since the
// last read; null when none opens.
std::shared_ptr<const CLangTable::File> openLangFile(const QStringList& names) {
    LangFileCache& cache = langFileCache();
    std::lock_guard guard(cache.lock);
    for (const QString& name : names) {
        FileStamp stamp;
        if (!isResource(name) && !stampOf(name, stamp))
            continue; // not there: it cannot be opened
        const auto it = cache.files.find(name);
        if (it != cache.files.end() && it->second->stamp == stamp)
            return it->second;
        QFile f(name);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        auto file = std::make_shared<CLangTable::File>();
        file->text = f.readAll();
        file->stamp = stamp;
        cache.files[name] = file;
        return file;
    }
    return nullptr;
}

} // namespace langtable_detail

CLangTable::CLangTable(int mode) : CLangTable(mode, DefaultFiles()) {}

CLangTable::CLangTable(int mode, const QStringList& files)
    : CLangTable(mode, langtable_detail::openLangFile(files)) {}

CLangTable::CLangTable(int mode, std::shared_ptr<const File> file)
    : file_(std::move(file)), mode_(mode) {
    if (!file_ || file_->text.size() < 3 || !file_->text.startsWith("LLS"))
        mode_ = 0;
}

CLangTable::~CLangTable() = default;

QStringList CLangTable::DefaultFiles() {
    return {paths::dataPath(kFileName), QStringLiteral(":/text/") + kFileName};
}

bool CLangTable::Lookup(QString& text) {
    const QByteArray key = EncodeCodePage(text);
    while (mode_ > 0) {
        if (key.size() <= 3 || !key.startsWith("#:"))
            return false;
        const QByteArray& file = file_->text;
        const qsizetype at = file_->find(key);
        if (at < 0)
            return false;
        const qsizetype p = at + key.size();
        // The first occurrence decides: a longer key that begins with this one fails it.
        if (p < file.size() && !isLangSeparator(file[p]))
            return false;
        QByteArray result;
        if (scanLangEntry(file, p, mode_, result) && !result.isEmpty()) {
            text = DecodeCodePage(result);
            return true;
        }
        --mode_; // no text for this mode: fall back, and stay there
    }
    return false;
}

QString CLangTable::Translate(const QString& key) {
    QString text = key;
    return Lookup(text) ? text : QString();
}

namespace langtable_detail {

// How long the default files are taken as they were last seen.
constexpr auto kRecheck = std::chrono::seconds(1);

// The translations TranslateKeyIn gave, by mode and key, for the file they came from.
struct KeptTexts {
    std::mutex lock;
    std::shared_ptr<const CLangTable::File> file;
    std::optional<std::chrono::steady_clock::time_point> checked;
    std::map<int, QHash<QString, QString>> byMode;
};

KeptTexts& keptTexts() {
    static KeptTexts kept;
    return kept;
}

} // namespace langtable_detail

QString TranslateKeyIn(int mode, const QString& key) {
    langtable_detail::KeptTexts& kept = langtable_detail::keptTexts();
    std::lock_guard guard(kept.lock);
    const auto now = std::chrono::steady_clock::now();
    if (!kept.checked || now - *kept.checked >= langtable_detail::kRecheck) {
        auto file = langtable_detail::openLangFile(CLangTable::DefaultFiles());
        if (file != kept.file) {
            kept.file = std::move(file);
            kept.byMode.clear();
        }
        kept.checked = now;
    }
    QHash<QString, QString>& texts = kept.byMode[mode];
    auto it = texts.constFind(key);
    if (it == texts.constEnd())
        it = texts.insert(key, CLangTable(mode, kept.file).Translate(key));
    return *it;
}

QString TranslateKey(const QString& key) {
    return TranslateKeyIn(AppLangMode(), key);
}
