// The wake-up dialog's station sources: the phone book's departments in the tree, the typed
// search through the phone book and the station list, and one entry per station whatever route
// found it.

#include "../stations/stationfixture.h"

#include "common/langtable.h"
#include "directory/phonebooklookup.h"
#include "features/wakeup.h"

#include <gtest/gtest.h>

namespace wakeupsearchtest {

// A phone book of a few rows, looked up as the phone book does: station and department equal
// when exact, names contained.
class FakePhoneBook : public IContactLookup {
public:
    bool LookupPhoneBook(int code, const QString& text, ContactInfo* info, int exact) override {
        for (const DirectoryRow& row : rows) {
            const QString field = code == lookup::kStation      ? row.station
                                  : code == lookup::kFirstName  ? row.firstName
                                  : code == lookup::kLastName   ? row.lastName
                                  : code == lookup::kDepartment ? row.department
                                                                : QString();
            const bool equal = field.compare(text, Qt::CaseInsensitive) == 0;
            const bool hit = (code == lookup::kStation || code == lookup::kDepartment) && exact
                                 ? equal
                                 : !text.isEmpty() && field.contains(text, Qt::CaseInsensitive);
            if (!hit || field.isEmpty())
                continue;
            *info = ContactInfo{};
            info->station = row.station;
            info->firstName = row.firstName;
            info->lastName = row.lastName;
            info->department = row.department;
            return true;
        }
        return false;
    }
    bool LookupNumberSources(const QString&, ContactInfo*, int*, int, const QString&,
                             const QString&) override {
        return false;
    }
    std::vector<DirectoryRow> rows{
        {"101", "Ann", "Lee", "Sales", ""},     {"102", "Bob", "Kim", "Sales", ""},
        {"103", "Cy", "Orr", "Desk", ""},       {"", "Dee", "Nolan", "Desk", ""},
        {"8001", "Net", "Worker", "Sales", ""}, {"104", "Eve", "Park", "", ""},
        {"999", "Gone", "Away", "Sales", ""},   {"", "Flo", "Ray", "Stores", ""},
    };
};

// Stations 101 to 105 on ports 1 to 5, and network station 8001.
struct Pbx : stationtest::DocFixture {
    Pbx() {
        for (uint16_t port = 1; port <= 5; ++port) {
            doc.AddStation(port, 0, 0);
            doc.SetNumberText(port, QString::number(100 + port));
            doc.SetStationStatusEx(port, 64, 0, 0);
        }
        doc.AddStation(500, 0, 1);
        doc.SetNumberText(500, "8001");
    }
};

TEST(WakeUpSearch, StationNumbersCompareAsNumbers) {
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"203", "203", true},
        {"0203", "203", true},
        {"203", "2030", false},
        {"0", "000", true},
        {"21", "201", false},
        {"P1", "p1", true},
        {"20*", "20", false},
        {"", "", true},
        {"99999999999999999999", "099999999999999999999", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wakeup::SameStation(c.a, c.b), c.same) << c.a << " " << c.b;
}

TEST(WakeUpSearch, TreeHoldsThisPbxsStationsByDepartment) {
    Pbx pbx;
    FakePhoneBook book;
    const CDepartmentGroups groups = wakeup::Groups(book.rows, pbx.doc, 16, 1);
    ASSERT_EQ(groups.Groups().size(), 2u); // Sales, Desk: no row of Stores names a station
    EXPECT_EQ(groups.Groups()[0].department, "Sales");
    // The network station 8001 and 999 (no station of the PBX) are left out.
    EXPECT_EQ(groups.Groups()[0].entries, (QStringList{"101 /Ann Lee", "102 /Bob Kim"}));
    EXPECT_EQ(groups.Groups()[1].entries, QStringList{"103 /Cy Orr"});
    // Name order 2: last name first.
    EXPECT_EQ(wakeup::Groups(book.rows, pbx.doc, 16, 2).Groups()[1].entries,
              QStringList{"103 /Orr Cy"});
}

TEST(WakeUpSearch, TypedTextFindsStationsNamesAndDepartments) {
    Pbx pbx;
    FakePhoneBook book;
    const CDepartmentGroups groups = wakeup::Groups(book.rows, pbx.doc, 16, 1);
    const struct {
        const char* text;
        QStringList entries;
        const char* warning;
    } cases[] = {
        {"company", {"101 /Ann Lee", "102 /Bob Kim", "103 /Cy Orr"}, ""}, // the root
        {" 102 ", {"102 /Bob Kim"}, ""},                                  // a phone-book station
        {"Cy", {"103 /Cy Orr"}, ""},                                      // a first name
        {"Kim", {"102 /Bob Kim"}, ""},                                    // a last name
        {"Dee", {}, "#:warning_not_exist_nameor_stn"},                    // a name without station
        {"sales", {"101 /Ann Lee", "102 /Bob Kim"}, ""},                  // a department
        {"Stores", {}, "#:warning_dep_exist_no_stn"}, // a department without stations here
        {"105", {"105 /"}, ""},                       // a station of the PBX not in the book
        {"8001", {"8001 /Net Worker"}, ""},           // a phone-book station (checked on apply)
        {"106", {}, "#:warning_not_match_item"},
        {"", {}, "#:warning_not_match_item"},
    };
    for (const auto& c : cases) {
        const wakeup::Found found = wakeup::Search(c.text, groups, "Company", book, pbx.doc, 1);
        EXPECT_EQ(found.entries, c.entries) << c.text;
        EXPECT_EQ(found.warningKey, QString::fromLatin1(c.warning)) << c.text;
    }
}

} // namespace wakeupsearchtest
