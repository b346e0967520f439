/*
 * Picks a language identifier: a forced one if set, else the table entry for the system locale's
 * name, else 0x0409.
 */
#include "langid.h"

#include <QLocale>
#include <QString>

#include <atomic>

namespace langid {

namespace {

// -1 means no override; 0 and above are returned as they stand.
std::atomic<int> g_override{-1};

struct LocaleId {
    const char* name;
    // 0x0C09 is 3 << 10 | 9: primary language 9, sub-language 3.
    int id;
};

// Primary language in the low ten bits, sub-language above.
constexpr LocaleId kLocaleIds[] = {
    {"en_US", 0x0409}, {"en_GB", 0x0809}, {"en_AU", 0x0C09}, {"en_CA", 0x1009}, {"en_NZ", 0x1409},
    {"en_IE", 0x1809}, {"en_ZA", 0x1C09}, {"en_IN", 0x4009}, {"en_SG", 0x4809}, {"ko_KR", 0x0412},
    {"ja_JP", 0x0411}, {"zh_CN", 0x0804}, {"zh_TW", 0x0404}, {"de_DE", 0x0407}, {"fr_FR", 0x040C},
    {"es_ES", 0x0C0A}, {"it_IT", 0x0410}, {"nl_NL", 0x0413}, {"pt_BR", 0x0416}, {"ru_RU", 0x0419},
};

} // namespace

int langIdForLocaleName(const char* name) {
    const QString wanted = QString::fromLatin1(name);
    // The match is exact: en-AU or en_au gets 0x0409.
    for (const LocaleId& l : kLocaleIds)
        if (wanted == QLatin1String(l.name))
            return l.id;
    return 0x0409;
}

int userDefaultLangId() {
    const int forced = g_override.load();
    if (forced >= 0)
        return forced;
    return langIdForLocaleName(QLocale::system().name().toLatin1().constData());
}

void setUserDefaultLangId(int id) {
    g_override.store(id < 0 ? -1 : id);
}

} // namespace langid
