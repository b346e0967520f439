// The PBX model from its long version text: a system type code in the numbering of the
// "System" setting, a model name, and two flags other windows read.

#include "common/shared.h"
#include "session/sysinfomanager.h"

#include <string>

namespace pbxmodel {

// One model. The length of `chars` decides how many characters of the version text Find compares,
// so the tables can use keys of different widths.
struct Row {
    const char* chars;
    uint8_t code;
    const char* name;
};

// The newer families: looked up by the three characters from the first digit.
constexpr Row kTableA[] = {
    {"71M", 65, "VOK-100 Office System"},       {"95M", 65, "VOK-100 Office System"},
    {"95N", 65, "VOK-100 Hotel System"},        {"92M", 85, "VOK-50A Office System"},
    {"92N", 98, "VOK-50A Hotel System"},        {"93M", 86, "VOK-50B Office System"},
    {"93N", 99, "VOK-50B Hotel System"},        {"36M", 64, "VOK-300 Office System"},
    {"96M", 64, "VOK-300 Office System"},       {"96N", 101, "VOK-300 Hotel System"},
    {"97M", 84, "VOK-600 Office System"},       {"97N", 102, "VOK-600 Hotel System"},
    {"98M", 97, "VOK-1200 Office System"},      {"98N", 105, "VOK-1200 Hotel System"},
    {"56M", 103, "Quvex-ZQ 300 Office System"}, {"55M", 104, "Quvex-ZQ 100 Office System"},
};

// Every other model: looked up by the two characters from the first digit.
constexpr Row kTableB[] = {
    {"30", 16, "NRV-300 Office System"},  {"90", 32, "NRV-100 Office System"},
    {"80", 17, "NRV-300 Hotel System"},   {"92", 33, "NRV-100 Hotel System"},
    {"60", 48, "NRV-300E Office System"}, {"62", 49, "NRV-300E Hotel System"},
    {"66", 80, "NRV-20 Office System"},   {"67", 83, "NRV-20 Hotel System"},
    {"68", 96, "Tamsa SOHO IP System"},   {"84", 81, "Tamsa SOHO Office System"},
    {"88", 82, "NRV-60 Office System"},
};

// Any one of these, matched case-sensitively anywhere in the text, sends the lookup to kTableA
// first. The spellings must stay exactly as they are, the space inside "V ERSIO" included.
constexpr const char* kMarkers[] = {"Quvex", "QZTR", "V ERSIO", "KALDERIN", "WBQ"};

// Returns the first row whose key stands at `at`, or null. The tables are static, so the pointer
// stays valid.
template <size_t N> const Row* Find(const Row (&table)[N], const QString& text, qsizetype at) {
    for (const Row& row : table) {
        const auto width = qsizetype(std::char_traits<char>::length(row.chars));
        // Without the bound, mid() would return a shorter piece at the end of the text; a key that
        // doesn't fit is skipped.
        if (at + width <= text.size() && text.mid(at, width) == QLatin1StringView(row.chars))
            return &row;
    }
    return nullptr;
}

} // namespace pbxmodel

// Code, name and flags are only written on a match: text that matches nothing leaves the earlier
// values standing, and neither flag is set back to 0 here.
void CSysInfoManagerClass::DecodeSystemModel() {
    using namespace pbxmodel;
    const QString& text = m_strVersion;
    qsizetype digit = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] >= u'0' && text[i] <= u'9') {
            digit = i;
            break;
        }
    }
    bool marked = false;
    for (const char* marker : kMarkers)
        marked = marked || text.contains(QLatin1StringView(marker));

    const Row* row = nullptr;
    if (marked) {
        if (digit >= 0)
            row = Find(kTableA, text, digit);
        if (row) {
            m_cSystemCode = row->code;
            m_strModelName = QLatin1StringView(row->name);
        }
        // Must follow the kTableA lookup, because the family is taken from the code just stored;
        // if no row matched, from the code held before.
        if (SystemFamilyOf(m_cSystemCode) == 1 && (text.contains("E.5") || text.contains("5.5")))
            m_bVersionE5 = 1;
    }
    // Also reached by marked text that kTableA doesn't know. "92M" in marked text gives 85 above
    // and stops there; in unmarked text its first two characters give 33 here.
    if (!row && digit >= 0) {
        if (const Row* b = Find(kTableB, text, digit)) {
            m_cSystemCode = b->code;
            m_strModelName = QLatin1StringView(b->name);
        }
    }
    const qsizetype slash = text.indexOf(u'/');
    if (slash >= 0) {
        // Only the two characters after the first slash count, so "/sw2" matches and a slash at
        // the very end doesn't.
        const QString after = text.mid(slash + 1, 2);
        if (after.compare("SW", Qt::CaseInsensitive) == 0 ||
            after.compare("NW", Qt::CaseInsensitive) == 0)
            m_bSwNwVersion = 1;
    }
}
