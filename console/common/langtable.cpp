#include "common/langtable.h"

#include "common/appservices.h"
#include "common/codepage.h"
#include "paths/paths.h"

#include <QFile>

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

CLangTable::CLangTable(int mode) : CLangTable(mode, DefaultFiles()) {}

CLangTable::CLangTable(int mode, const QStringList& files) : mode_(mode) {
    bool opened = false;
    for (const QString& name : files) {
        QFile f(name);
        if (f.open(QIODevice::ReadOnly)) {
            fileText_ = f.readAll();
            opened = true;
            break;
        }
    }
    if (!opened || fileText_.size() < 3 || !fileText_.startsWith("LLS"))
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
        const qsizetype at = fileText_.indexOf(key);
        if (at < 0)
            return false;
        const qsizetype p = at + key.size();
        // The first occurrence decides: a longer key that begins with this one fails it.
        if (p < fileText_.size() && !isLangSeparator(fileText_[p]))
            return false;
        QByteArray result;
        if (scanLangEntry(fileText_, p, mode_, result) && !result.isEmpty()) {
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

QString TranslateKey(const QString& key) {
    return CLangTable(AppLangMode()).Translate(key);
}
