/*
 * Answers the questions of the SMS windows and of the SMS document from plain public fields, which
 * a test changes between two steps to steer the next one. What the windows do comes back through
 * three records: requests in the context's link, relay calls in the relay, and answered calls in a
 * list of strings. The document is built on this same object, so windows and document see the same
 * settings and phone book. The message store is a real one on a database in a temporary folder,
 * opened by the constructor.
 */
#pragma once
// A host for the SMS windows without the main frame: a recording request context, a station
// list, a phone book of rows, the SMS document, an SQLite store and a recording relay.

#include "../fakerelay.h"
#include "common/paneviews.h"
#include "db/database.h"
#include "messaging/gui/smswindowshost.h"
#include "messaging/pstnsmsstore.h"
#include "messaging/smsdoc.h"
#include "request_fixture.h"

#include <QTemporaryDir>

#include <map>
#include <memory>

namespace smstest {

class FakeHost : public ISmsWindowsHost, public ISmsDocHost {
public:
    FakeHost() {
        // The database is opened first because the store works on it through the pointer it is
        // given on the next line.
        database.open(dir.filePath("QVN.mdb"));
        store = std::make_unique<CPSTNSMSStore>(&database);
        store->Open();
        settings.companyName = "Acme";
        settings.countryCode = "44";
        settings.groupInfo = 71;
        settings.park = 41;
        settings.sms.sendType = 0;
        relay.running = 1;
        settings.smsInForce.sendType = 0;
        context.ownNumber = "1234";
        stations = {{"201", 201}, {"202", 202}, {"205", 205}, {"299", 299}};
    }

    // ---- ISmsDocHost ----
    uint8_t ModelLetter() const override { return model; }
    uint16_t MyId() const override { return 7; }
    IRequestContext& RequestContext() override { return context; }

    bool IsLoggedOn() const override { return context.loggedOn; }
    int SystemFamily() const override { return family; }
    int SystemSettingItem(int item) const override { return item == 5 ? item5 : 0; }
    const CFrameSettings& Settings() const override { return settings; }
    // An unknown number gives 0xFFFF. That includes "203", which has a phone book row but no entry
    // in the station map.
    uint16_t PortByNumber(const QString& n) const override {
        auto it = stations.find(n);
        return it == stations.end() ? 0xFFFF : it->second;
    }
    bool IsNetworkStation(uint16_t port) const override { return port == 299; }
    uint8_t StationStatus(uint16_t port) const override { return port == 205 ? 1 : 0x40; }
    QString LinkNumber(const QString& n) const override { return n; }
    // The first row that hits wins, in the order of the rows. On a miss the caller's info is left
    // as it was.
    bool LookupPhoneBook(int code, const QString& text, ContactInfo* info, int exact) override {
        for (const DirectoryRow& r : rows) {
            const QString field = code == 0    ? r.station
                                  : code == 1  ? r.firstName
                                  : code == 2  ? r.lastName
                                  : code == 13 ? r.department
                                  : code == 17 ? r.mobile
                                               : QString();
            // The exact comparison minds upper and lower case, the partial one does not. The test
            // for an empty field keeps an empty search text from hitting a row that has no such
            // value.
            const bool hit = exact
                                 ? field == text
                                 : (!field.isEmpty() && field.contains(text, Qt::CaseInsensitive));
            if (hit) {
                *info = {};
                info->station = r.station;
                info->firstName = r.firstName;
                info->lastName = r.lastName;
                info->department = r.department;
                info->mobilePhone = r.mobile;
                return true;
            }
        }
        return false;
    }
    std::vector<DirectoryRow> DirectoryRows() override { return rows; }
    QString NationCode(const QString& word) const override {
        return word == "Finland" ? QString("358") : QString();
    }
    std::optional<DialLookup> LookUpDialText() override { return dial; }
    void FocusDialEdit() override { ++dialFocus; }
    CSMSDoc* SmsDoc() override { return &doc; }
    // Switching the flag off hides the store without closing it, so a test can take it away in
    // mid-run.
    CPSTNSMSStore* PstnStore() override { return withStore ? store.get() : nullptr; }
    IMobileRelay& MobileRelay() override { return relay; }
    // Built anew from the settings on each call, so a change made by a test shows at the next
    // call.
    mobileroad::Settings RelaySettings() const override {
        mobileroad::Settings s;
        s.inForce = settings.smsInForce;
        s.savedBaudRate = settings.sms.baudRate;
        return s;
    }
    void AnswerOutsideCall(uint16_t co) override { answers << QString("CO %1").arg(co); }
    void AnswerIntercomCall(const QString& n) override { answers << "ICM " + n; }
    ISmsRecipientSource* RecipientSource(int source) override {
        return source == 0 ? stationSource : nullptr;
    }
    QSize PaneSize() const override { return {400, 180}; }

    // The requests the console sent, as hex.
    QStringList Sent() const {
        QStringList out;
        for (const auto& b : context.link.sent)
            out << QString::fromStdString(reqtest::ToHex(b));
        return out;
    }

    // The order of folder, database and store matters: members are destroyed in reverse, so the
    // store goes before the database it points to, and the database before the folder that holds
    // its file.
    QTemporaryDir dir;
    db::Database database;
    std::unique_ptr<CPSTNSMSStore> store;
    bool withStore = true;
    reqtest::FakeContext context;
    CFrameSettings settings;
    uint8_t model = 16;
    int family = 3;
    int item5 = 0;
    std::map<QString, uint16_t> stations;
    // The rows differ on purpose: 202 has no mobile number, and 203 is no known station but has an
    // international number with a space in it.
    std::vector<DirectoryRow> rows{{"201", "Ann", "Lee", "Sales", "0401234567"},
                                   {"202", "Bo", "Ek", "Sales", ""},
                                   {"203", "Cy", "Ma", "Admin", "+358 401111111"}};
    std::optional<DialLookup> dial;
    int dialFocus = 0;
    CWndRegistry registry;
    // Declared after the registry whose address it takes. The members below it are not yet
    // constructed when the document's constructor runs.
    CSMSDoc doc{*this, &registry};
    FakeRelay relay;
    QStringList answers;
    ISmsRecipientSource* stationSource = nullptr;
};

} // namespace smstest
