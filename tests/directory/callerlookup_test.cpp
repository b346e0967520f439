/*
 * A queued call's caller name is resolved here through the production look-up against a real
 * database file. The context hands a queue item its settings and passes its number query to
 * LookupCallerContact, which searches the directory service it was given. Items get their caller
 * when they are built, so each check builds a new item after changing the data, the settings or
 * the state of the database. The directory has to outlive the context, which holds only a
 * reference to it.
 */
#include "directoryfixture.h"

#include "calls/queuecall.h"
#include "directory/callerlookup.h"
#include "directory/directoryservice.h"
#include "directory/speedprovisioning.h"
#include "testenv.h"

#include <QDir>

namespace callerlookup_test {

// A queue item's context whose caller look-up is the program's: the directory over a real
// database file.
class DirectoryQueueContext : public IQueueCallContext {
public:
    explicit DirectoryQueueContext(CDirectoryService& directory) : directory_(directory) {}
    uint16_t SystemType() const override { return 103; } // items look every caller up
    QString OwnNumber() const override { return QStringLiteral("100"); }
    bool EightDigitMode() const override { return false; }
    uint16_t AssignedId() const override { return 0; }
    bool IsLoggedOn() const override { return true; }
    const CFrameSettings& Settings() const override { return settings; }
    CSTADoc* Stations() override { return nullptr; }
    uint16_t MyId() const override { return 0x100; }
    bool LookupNumberSources(const QString& number, CallerContact* contact, int* source) override {
        return LookupCallerContact(directory_, number, contact, source);
    }
    ITraceSink* TraceSink() override { return nullptr; }
    CFrameSettings settings;

private:
    CDirectoryService& directory_;
};

// An outside call ringing at 100, the same number the context gives as its own; only the caller's
// number differs between the checks.
QueueCallValues ringingOutside(const QString& cli) {
    QueueCallValues v;
    v.state = CallState::Ringing;
    v.callKind = 1;
    v.direction = 1;
    v.calledNumber = "100";
    v.cli = cli;
    v.coNumber = 5;
    return v;
}

TEST(CallerLookup, QueueItemShowsTheStoredName) {
    const QString dir = testenv::root() + "/caller-lookup";
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    CFrameSettings settings;
    settings.systemType = 103;
    CDirectoryService directory(settings, [] { return 1; });
    ASSERT_TRUE(directory.Open(dir + "/QVN.mdb"));
    CSpeedProvisioning::Provision(*directory.QvnDatabase(), {103});
    addContactTo(*directory.QvnDatabase(), {{"FIRSTNAME", "Ann"},
                                            {"LASTNAME", "Smith"},
                                            {"COMPANY", "Acme"},
                                            {"HOUSEPHONE", "+44 (20) 5551234"}});
    // The UPDATE adds no row, so speed number 2001 has to exist by now; with no such row the
    // look-up below would not find Taxi.
    directory.QvnDatabase()->execute("UPDATE SpeedZQ300Office SET SPEEDNAME = 'Taxi', PHONENO = "
                                     "'5559000' WHERE SPEEDNO = '2001'");

    DirectoryQueueContext context(directory);
    // The stored +44 (20) 5551234 is found both by 205551234 and, below, by 5551234: brackets,
    // blanks and leading codes do not prevent a match.
    CQueueCall known(ringingOutside("205551234"), context);
    EXPECT_EQ(known.GetName(), "Ann Smith");
    EXPECT_EQ(known.GetCompany(), "Acme");
    context.settings.nameOrder = 2;
    EXPECT_EQ(CQueueCall(ringingOutside("5551234"), context).GetName(), "Smith Ann");

    CQueueCall speed(ringingOutside("5559000"), context);
    EXPECT_EQ(speed.GetName(), "Taxi");

    CQueueCall unknown(ringingOutside("5550000"), context);
    EXPECT_EQ(unknown.GetName(), "Unknown");
    EXPECT_EQ(unknown.GetCompany(), "Unknown");

    // Without its database the queue still shows the call, with an unknown caller.
    directory.Close();
    EXPECT_EQ(CQueueCall(ringingOutside("5551234"), context).GetName(), "Unknown");
}

} // namespace callerlookup_test
