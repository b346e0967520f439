/*
 * Reads the nation file into a table and answers look-ups on it by name, code or number prefix.
 * Loading replaces the whole table, so indexes obtained earlier may then stand for other entries.
 * Name and code searches also depend on the host's language mode, which is asked anew at each
 * call. The tests for the console's own codes use the frame settings instead of the table and
 * allow for one leading zero.
 */
#include "directory/phonebookdoc.h"

#include "common/codepage.h"
#include "common/framesettings.h"
#include "directory/directoryhost.h"
#include "paths/paths.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace phonebookdoc_detail {

// The decimal number at the start of a text (an optional sign, then digits), 0 when there is
// none; values beyond `cap` read as cap + 1.
int leadingNumber(const QString& text, int cap) {
    // The value is cut at every digit, so a long number cannot overflow. With cap 1000, "25000"
    // runs through 2, 25, 250, 1001 and stays at 1001; a negative number gives 0.
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<long long>(value * 10 + (text[i].unicode() - '0'), cap + 1LL);
    return negative ? 0 : int(value);
}

QString withoutQuotes(QString s) {
    return s.remove('"');
}

} // namespace phonebookdoc_detail

using namespace phonebookdoc_detail;

QStringList CPhoneBookDoc::DefaultNationFiles() {
    return {paths::dataPath("nation.txt"), QStringLiteral(":/text/nation.txt")};
}

bool CPhoneBookDoc::LoadNationTable() {
    // Only the first file that exists is tried: if it cannot be opened, the next one is not used
    // in its place.
    for (const QString& file : DefaultNationFiles())
        if (QFileInfo::exists(file))
            return LoadNationTableFrom(file);
    nations_.clear();
    return false;
}

bool CPhoneBookDoc::LoadNationTableFrom(const QString& file) {
    nations_.clear();
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QString field = DecodeCodePage(f.readLine()).section('\t', 0, 0);
    if (!field.contains("nationno"))
        return true; // no count line: the table stays empty
    int count = 0;
    const qsizetype eq = field.indexOf('=');
    if (eq >= 0) {
        const qsizetype gt = field.indexOf('>', eq + 1);
        // The count stands between "=" and the next ">", or runs to the end of the field when
        // there is no ">". A field "<nationno=120>" gives 120.
        count = leadingNumber(field.mid(eq + 1, gt < 0 ? -1 : gt - eq - 1).trimmed(), kMaxNations);
    }
    // The file's claim is only a claim: never more entries than the cap.
    nations_.resize(size_t(std::clamp(count, 0, kMaxNations)));
    for (size_t n = 0; n < nations_.size(); ++n) {
        NationEntry& e = nations_[n];
        e.index = int(n);
        if (f.atEnd())
            continue; // entries without a line keep empty texts
        // Empty parts are skipped, so several tabs in a row separate like one. A short line leaves
        // its last texts empty, because value() returns an empty string past the end.
        const QStringList fields =
            DecodeCodePage(f.readLine()).trimmed().split('\t', Qt::SkipEmptyParts);
        e.firstName = withoutQuotes(fields.value(0));
        e.secondName = withoutQuotes(fields.value(1));
        e.code = withoutQuotes(fields.value(2));
    }
    return true;
}

// Entries with an empty name or code are placeholders (a count larger than the file's lines)
// and stand for no country.

bool CPhoneBookDoc::IsNationEntry(const QString& text) const {
    const int mode = host_.LanguageMode();
    if ((mode != 1 && mode != 2) || text.isEmpty())
        return false;
    return std::any_of(nations_.begin(), nations_.end(), [&](const NationEntry& e) {
        return (mode == 1 ? e.firstName : e.secondName) == text;
    });
}

bool CPhoneBookDoc::FindCountryPrefix(const QString& number, QString* code) const {
    for (const NationEntry& e : nations_) {
        // Table order decides, not the longest match: with "1" listed before "1242", the number
        // "12425551" yields "1". An empty code is passed over because every number starts with the
        // empty text.
        if (!e.code.isEmpty() && number.startsWith(e.code)) {
            *code = e.code;
            return true;
        }
    }
    code->clear();
    return false;
}

QString CPhoneBookDoc::GetNationCode(int index) const {
    return index >= 0 && index < NationCount() ? nations_[size_t(index)].code : QString();
}

int CPhoneBookDoc::FindNationByCode(const QString& code) const {
    const int mode = host_.LanguageMode();
    if (mode != 1 && mode != 2)
        return -1;
    const QString bare = QString(code).remove('+');
    // Without this test an empty code would match the first placeholder entry.
    if (bare.isEmpty())
        return -1;
    for (const NationEntry& e : nations_)
        if (e.code == bare)
            return e.index;
    return -1;
}

bool CPhoneBookDoc::IsAreaCode(const QString& number) const {
    const QString own = host_.FrameSettings().areaCode.trimmed();
    const QString n = number.trimmed();
    if (own.isEmpty())
        return false;
    if (own.compare(n, Qt::CaseInsensitive) == 0)
        return true;
    if (own.size() == n.size())
        return false;
    // The shorter text gets one zero in front before comparing, so "30" and "030" are the same
    // area code whichever side has the zero. "30" and "0030" differ, as only one zero is added.
    const bool ownShorter = own.size() < n.size();
    return (ownShorter ? '0' + own : own).compare(ownShorter ? n : '0' + n, Qt::CaseInsensitive) ==
           0;
}

bool CPhoneBookDoc::IsCountryCode(const QString& number) const {
    QString own = QString(host_.FrameSettings().countryCode).remove('+');
    QString n = QString(number).remove('+');
    if (own.isEmpty())
        return false;
    // The same one-zero rule as for area codes, after every "+" is gone: "+49" equals "049" but
    // not "0049".
    if (own.size() < n.size())
        own.prepend('0');
    else if (n.size() < own.size())
        n.prepend('0');
    return own == n;
}
