#include "directory/phonebooklookup.h"

#include "common/framesettings.h"
#include "db/jetsql.h"
#include "directory/directoryhost.h"
#include "directory/phonebookdoc.h"
#include "directory/phonebookrecordset.h"
#include "directory/qvnschema.h"
#include "directory/speedrecordset.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

namespace phonebooklookup_detail {

Q_LOGGING_CATEGORY(lcLookup, "tarvo.directory.lookup")

// One look-up code of the text search: the column, and whether a found row counts (the field
// must not be empty).
struct TextField {
    int code;
    const char* column;
    QString ContactInfo::*field;
};

constexpr TextField kTextFields[] = {{lookup::kStation, "STATION", &ContactInfo::station},
                                     {lookup::kFirstName, "FIRSTNAME", &ContactInfo::firstName},
                                     {lookup::kLastName, "LASTNAME", &ContactInfo::lastName},
                                     {lookup::kCompany, "COMPANY", &ContactInfo::company},
                                     {lookup::kJob, "JOB", &ContactInfo::job},
                                     {lookup::kMemo, "MEMO1", &ContactInfo::memo},
                                     {lookup::kNickname, "NICKNAME", &ContactInfo::nickname},
                                     {lookup::kSpeedNo, "SPEEDNO", &ContactInfo::speedNo},
                                     {lookup::kAddress, "ADDRESS1", &ContactInfo::address},
                                     {lookup::kDepartment, "DEPARTMENT", &ContactInfo::department},
                                     {lookup::kEmail, "EMAIL", &ContactInfo::email},
                                     {lookup::kFax, "FAX", &ContactInfo::fax}};

// The fields of a contact record that a station keeps, and their columns.
struct ContactColumn {
    const char* column;
    QString ContactInfo::*field;
};
constexpr ContactColumn kStationColumns[] = {
    {"STATION", &ContactInfo::station},        {"FIRSTNAME", &ContactInfo::firstName},
    {"LASTNAME", &ContactInfo::lastName},      {"COMPANY", &ContactInfo::company},
    {"DEPARTMENT", &ContactInfo::department},  {"COMPANYPHONE", &ContactInfo::companyPhone},
    {"MOBILEPHONE", &ContactInfo::mobilePhone}};

// The 16 masks: a head, then `#` places up to 32 (29 for the last three) in all.
struct Mask {
    const char* head;
    int tail;
};

constexpr Mask kMasks[16] = {{"+# (#) ", 30},   {"+# (##) ", 29},   {"+# (###) ", 28},
                             {"+## (#) ", 29},  {"+## (##) ", 28},  {"+## (###) ", 27},
                             {"+### (#) ", 28}, {"+### (##) ", 27}, {"+### (###) ", 26},
                             {"+# ", 31},       {"+## ", 30},       {"+### ", 29},
                             {"", 32},          {"(#) ", 28},       {"(##) ", 27},
                             {"(###) ", 26}};

QString applyMask(const Mask& m, const QString& n) {
    const QString mask = QString::fromLatin1(m.head) + QString(m.tail, '#');
    QString out;
    qsizetype j = 0;
    for (QChar c : mask) {
        if (j >= n.size())
            break;
        out += c == '#' ? n[j++] : c;
    }
    return out.remove('#').trimmed();
}

// The number index holds runs of three digits and more.
constexpr int kMinIndexedDigits = 3;
// Beyond this many rows to check one by one, reading the whole table is cheaper.
constexpr size_t kMaxCandidates = 2000;

// One read transaction around a look-up's queries, so that they share one lock of the file.
// Not being able to start it only costs time.
class LookupScope {
public:
    explicit LookupScope(db::Database* db) {
        if (db && db->isOpen()) {
            try {
                t_.emplace(*db);
            } catch (const db::Error&) {
            }
        }
    }
    ~LookupScope() {
        if (t_) {
            try {
                t_->commit();
            } catch (const db::Error&) {
            }
        }
    }

private:
    std::optional<db::Transaction> t_;
};

// Fills the record from the first phone-book row (in storage order) that satisfies the filter.
bool firstRow(db::Database& db, const QString& filter, const db::Params& params, ContactInfo* info,
              const QString& sort = {}) {
    CPhonebookRecordset rs(db);
    rs.setLimit(1);
    rs.OpenDefault(filter, params, sort);
    if (!rs.hasCurrent())
        return false;
    FillContactInfo(rs, info, false);
    return true;
}

void warn(const char* what, const db::Error& e) {
    qCWarning(lcLookup) << what << "failed:" << e.text();
}

// What taking a part off the right end of the rest of a number found.
enum class Take {
    Mismatch, // the rest is shorter or does not end with the part
    Whole,    // the rest is the part
    Removed,  // the part was removed; more of the rest is left
};

// Consumes `part` from the right end of `rest`, comparing without letter case.
Take takeFromRight(QString& rest, const QString& part) {
    if (rest.size() < part.size())
        return Take::Mismatch;
    if (rest.size() == part.size())
        return rest.compare(part, Qt::CaseInsensitive) == 0 ? Take::Whole : Take::Mismatch;
    if (!rest.endsWith(part, Qt::CaseInsensitive))
        return Take::Mismatch;
    rest.chop(part.size());
    return Take::Removed;
}

} // namespace phonebooklookup_detail

using namespace phonebooklookup_detail;

const char* lookup::NumberColumn(int code) {
    switch (code) {
    case kCompanyPhone:
        return "COMPANYPHONE";
    case kHomePhone:
        return "HOUSEPHONE";
    case kMobilePhone:
        return "MOBILEPHONE";
    default:
        return nullptr;
    }
}

QString KeepDigits(const QString& text) {
    return db::keepDigits(text);
}

std::array<QString, 25> CPhoneBookLookup::NumberVariants(const QString& n, const QString& c,
                                                         const QString& a,
                                                         const QString& ownCountry,
                                                         const QString& ownArea) {
    std::array<QString, 25> v;
    for (int i = 0; i < 16; ++i)
        v[size_t(i)] = applyMask(kMasks[i], n);
    const QString withArea("+%1 (%2) %3"), joined("%1 %2%3"), plusJoined("+%1 %2%3");
    v[16] = withArea.arg(c, a, n);
    v[17] = joined.arg(c, a, n);
    v[18] = QString("+%1 %2").arg(c, n);
    v[19] = withArea.arg(c, ownArea, n);
    v[20] = plusJoined.arg(c, ownArea, n);
    v[21] = withArea.arg(ownCountry, a, n);
    v[22] = plusJoined.arg(ownCountry, a, n);
    v[23] = withArea.arg(ownCountry, ownArea, n);
    v[24] = plusJoined.arg(ownCountry, ownArea, n);
    return v;
}

bool CPhoneBookLookup::LookupPhoneBook(int code, const QString& text, ContactInfo* info,
                                       int exact) {
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    if (lookup::NumberColumn(code))
        return LookupPhoneNumber(code, t, info, exact, {}, {});

    // The condition of the code; the text keeps its own wildcards (an operator's search).
    QString filter;
    db::Params params;
    const TextField* field = nullptr;
    if (code == lookup::kName) {
        const QString pattern = exact ? t + "*" : "*" + t + "*";
        filter = "FIRSTNAME LIKE ? OR LASTNAME LIKE ?";
        params = {pattern, pattern};
    } else {
        for (const TextField& f : kTextFields)
            if (f.code == code)
                field = &f;
        if (!field)
            return false; // 10, 11 and codes outside the table find nothing
        if (exact) {
            filter = QString("%1 = ?").arg(field->column);
            params = {t};
        } else {
            filter = QString("%1 LIKE ?").arg(field->column);
            params = {code == lookup::kStation ? t : "*" + t + "*"};
        }
    }

    db::Database* db = host_.QvnDatabase();
    if (!db || !db->isOpen()) {
        qCWarning(lcLookup) << "phone book not available for a look-up";
        return false;
    }
    try {
        CPhonebookRecordset rs(*db);
        rs.setLimit(1);
        rs.OpenDefault(filter, params);
        if (!rs.hasCurrent())
            return false;
        FillContactInfo(rs, info, false);
    } catch (const db::Error& e) {
        warn("phone book look-up", e);
        return false;
    }
    if (code == lookup::kName)
        return !info->firstName.isEmpty() || !info->lastName.isEmpty();
    return !(info->*(field->field)).isEmpty();
}

std::vector<std::optional<ContactInfo>>
CPhoneBookLookup::LookupStations(const QStringList& numbers) {
    std::vector<std::optional<ContactInfo>> found(size_t(numbers.size()));
    db::Database* db = host_.QvnDatabase();
    if (!db || !db->isOpen())
        return found;
    // Many look-ups share one lock of the file.
    std::optional<LookupScope> scope;
    if (numbers.size() > 1)
        scope.emplace(db);
    try {
        // What the exact station look-up asks, for each number: the first entry in storage
        // order whose STATION equals it (letter case ignored), found through the column's index.
        static const QString sql = [] {
            QStringList columns;
            for (const ContactColumn& c : kStationColumns)
                columns << c.column;
            return QString("SELECT %1 FROM %2 WHERE STATION = ? ORDER BY rowid LIMIT 1")
                .arg(columns.join(", "), db::quoteIdentifier(qvn::kPhoneBook));
        }();
        db::Statement& first = db->cached(sql);
        for (qsizetype i = 0; i < numbers.size(); ++i) {
            const QString t = numbers[i].trimmed();
            if (t.isEmpty())
                continue;
            first.bind({t});
            if (first.step()) {
                ContactInfo& info = found[size_t(i)].emplace();
                for (size_t c = 0; c < std::size(kStationColumns); ++c)
                    info.*(kStationColumns[c].field) = first.value(int(c)).toString();
            }
            first.reset();
        }
    } catch (const db::Error& e) {
        warn("phone book look-up of the stations", e);
    }
    return found;
}

bool CPhoneBookLookup::SearchPhoneBookText(const QString& text, ContactInfo* info, int* foundCode,
                                           int exact) {
    if (text.trimmed().isEmpty()) {
        *foundCode = lookup::kNotFound;
        return false;
    }
    LookupScope scope(host_.QvnDatabase());
    const std::array<int, 4>& order = host_.FrameSettings().searchOrder;
    const int codes[] = {
        lookup::kName, lookup::kFirstName, lookup::kLastName, order[0],         order[1],
        order[2],      order[3],           lookup::kSpeedNo,  lookup::kFax,     lookup::kCompany,
        lookup::kJob,  lookup::kMemo,      lookup::kNickname, lookup::kAddress, lookup::kDepartment,
        lookup::kEmail};
    for (int code : codes) {
        if (LookupPhoneBook(code, text, info, exact)) {
            *foundCode = code;
            return true;
        }
    }
    *foundCode = lookup::kNotFound;
    return false;
}

bool CPhoneBookLookup::LookupPhoneNumber(int code, const QString& number, ContactInfo* info,
                                         int exact, const QString& country, const QString& area) {
    const QString n = number.trimmed();
    if (code == lookup::kSpeedNo)
        return LookupSpeedNumber(n, info);
    const char* column = lookup::NumberColumn(code);
    if (!column)
        return false;

    const CFrameSettings& settings = host_.FrameSettings();
    const auto variants = NumberVariants(n, country, area, settings.countryCode, settings.areaCode);
    db::Database* db = host_.QvnDatabase();
    if (!db || !db->isOpen()) {
        qCWarning(lcLookup) << "phone book not available for a number look-up";
        return false;
    }
    // Each query below is a plain index search: no query here builds a temporary table (an IN
    // list, an OR of equalities), whose set-up alone costs more than the whole look-up.
    const QString table = db::quoteIdentifier(qvn::kPhoneBook);
    try {
        std::vector<qint64> rows;
        if (exact == 1) {
            // Every row whose column equals a spelling; the first stored wins.
            const QString sql = QString("SELECT rowid FROM %1 WHERE %2 = ?").arg(table, column);
            for (const QString& v : variants)
                for (const db::Row& r : db->rows(sql, {v}))
                    rows.push_back(r[0].toLongLong());
            if (rows.empty())
                return false;
            return firstRow(*db, "rowid = ?", {*std::min_element(rows.begin(), rows.end())}, info);
        }
        // The number is data, not a pattern: its wildcard characters are matched as they are.
        QStringList conditions;
        db::Params patterns;
        for (const QString& v : variants) {
            conditions << QString("%1 LIKE ?").arg(column);
            patterns.push_back("*" + db::jetLikeEscape(v) + "*");
        }
        const QString matches = conditions.join(" OR ");
        // Every spelling holds the digits of the number's first 29 characters in one run, so a
        // row can only match when its column's digits contain them: the number index names
        // those rows, and the conditions above decide among them, in storage order.
        const QString digits = KeepDigits(n.left(29));
        if (digits.size() >= kMinIndexedDigits && db->tableExists(qvn::kPhoneBookNumbers)) {
            for (const db::Row& r :
                 db->rows(QString("SELECT rid FROM %1 WHERE col = ? AND suffix >= ? AND suffix < ?")
                              .arg(qvn::kPhoneBookNumbers),
                          {code, digits, digits + ':'}))
                rows.push_back(r[0].toLongLong());
            if (rows.size() <= kMaxCandidates) {
                std::sort(rows.begin(), rows.end());
                rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
                const QString check =
                    QString("SELECT 1 FROM %1 WHERE rowid = ? AND (%2)").arg(table, matches);
                for (qint64 rid : rows) {
                    db::Params params{rid};
                    params.insert(params.end(), patterns.begin(), patterns.end());
                    if (db->scalar(check, params).isValid())
                        return firstRow(*db, "rowid = ?", {rid}, info);
                }
                return false;
            }
        }
        // A short number (or no index): every row is read.
        return firstRow(*db, matches, patterns, info, "rowid");
    } catch (const db::Error& e) {
        warn("number look-up", e);
        return false;
    }
}

bool CPhoneBookLookup::LookupNumberSources(const QString& number, ContactInfo* info, int* foundCode,
                                           int exact, const QString& country, const QString& area) {
    // An empty number would match every row that has a phone number: it names nobody.
    if (number.trimmed().isEmpty())
        return false;
    LookupScope scope(host_.QvnDatabase());
    for (int code : {lookup::kCompanyPhone, lookup::kHomePhone, lookup::kMobilePhone}) {
        if (LookupPhoneNumber(code, number, info, exact, country, area)) {
            if (foundCode)
                *foundCode = code;
            return true;
        }
    }
    if (LookupPhoneNumber(lookup::kSpeedNo, number, info, exact, {}, {})) {
        if (foundCode)
            *foundCode = lookup::kSpeedNo;
        return true;
    }
    return false;
}

bool CPhoneBookLookup::LookupSpeedNumber(const QString& number, ContactInfo* info) {
    db::Database* db = host_.QvnDatabase();
    if (!db || !db->isOpen()) {
        qCWarning(lcLookup) << "speed-dial table not available for a look-up";
        return false;
    }
    try {
        const uint16_t type = host_.FrameSettings().systemType;
        // Before the provisioning run has made it, a model's table holds no number.
        if (!db->tableExists(qvn::SpeedTableName(type)))
            return false;
        CSpeedRecordSet rs(*db);
        rs.setLimit(1);
        rs.OpenDefault(type, "PHONENO = ?", {number}, "SPEEDNO ASC");
        if (!rs.hasCurrent())
            return false;
        FillContactInfoFromSpeed(rs, info, false);
        return true;
    } catch (const db::Error& e) {
        warn("speed-dial look-up", e);
        return false;
    }
}

void CPhoneBookLookup::SplitPhoneNumber(const QString& text, QString* country, QString* area,
                                        QString* local) const {
    country->clear();
    area->clear();
    local->clear();
    // Tokens from the right: local part, area, country; anything further left is ignored.
    const QStringList all = text.trimmed().split(QRegularExpression("[ \n]"), Qt::SkipEmptyParts);
    QStringList tokens;
    for (qsizetype i = all.size() - 1; i >= 0 && tokens.size() < 3; --i)
        tokens << all[i].trimmed();
    if (tokens.isEmpty())
        return;
    *local = tokens[0];
    if (tokens.size() == 2) {
        const QString& other = tokens[1];
        if (other.contains('+') || (nations_ && nations_->IsNationEntry(other)))
            *country = QString(other).remove('+');
        else
            *area = QString(other).remove('(').remove(')');
    } else if (tokens.size() == 3) {
        *area = QString(tokens[1]).remove('(').remove(')');
        *country = QString(tokens[2]).remove('+');
    }
}

bool CPhoneBookLookup::MatchesStoredNumber(const QString& typed, const QString& stored) const {
    QString c, a, l;
    SplitPhoneNumber(stored, &c, &a, &l);
    QString rest = typed;
    if (!l.isEmpty()) {
        const Take take = takeFromRight(rest, l);
        if (take != Take::Removed)
            return take == Take::Whole;
    }
    bool areaTaken = false;
    if (!a.isEmpty()) {
        const Take take = takeFromRight(rest, a);
        if (take != Take::Removed)
            return take == Take::Whole;
        areaTaken = true;
    }
    if (!c.isEmpty()) {
        // Digits in front of the country code (an international access code) are accepted.
        return takeFromRight(rest, c) != Take::Mismatch;
    }
    return areaTaken;
}
