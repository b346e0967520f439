// The queue call item: type text and bitmap, caller-id forms, name resolution, the same-call
// rule and merging.

#include "callsfixture.h"

#include <gtest/gtest.h>

using namespace callstest;

// A namespace of its own: the suite is compiled as one unity file.
namespace queuecalltest {

// The test stations and a station of a networked PBX.
struct ItemFixture {
    // Type 16 gives a short-id system, and the tests pass 103 for a long-id one. The type is
    // chosen here because the rules for finding the other party and for looking up callers differ
    // between the two.
    explicit ItemFixture(uint16_t type = 16) {
        host.SetSystemType(type);
        host.AddTestStations();
        host.AddStation(0x90, "901", "Remote", "Branch", 1);
    }
    // The constructor does the resolving: contact look-ups, port, name and first icon are settled
    // by the time this returns. Contacts, links and settings therefore have to be in the host
    // before the call.
    std::unique_ptr<CQueueCall> Make(QueueCallValues v) {
        return std::make_unique<CQueueCall>(v, host);
    }
    // An outside call on CO 5 reported to the console (the called party).
    QueueCallValues Outside(uint8_t state, uint8_t subType, const QString& cli = "0555") {
        // callerNumber stays empty, so a caller number seen on the item must have come from the
        // caller-id. Direction 1 means the console is the called side, which is why calledNumber
        // is its own 100.
        QueueCallValues v;
        v.state = state;
        v.subType = subType;
        v.callKind = 1;
        v.direction = 1;
        v.calledNumber = "100";
        v.cli = cli;
        v.coNumber = 5;
        return v;
    }
    QueueCallValues Intercom(uint8_t state, int direction, const QString& caller,
                             const QString& called, const QString& third = {}) {
        // No port is set, so the other party has to be found by number unless a test fills in a
        // port itself. The third number is the further station in a held or answered call.
        QueueCallValues v;
        v.state = state;
        v.subType = CallSubType::Intercom;
        v.callKind = 0;
        v.direction = direction;
        v.callerNumber = caller;
        v.calledNumber = called;
        v.thirdNumber = third;
        return v;
    }
    // Each phone field gets its own prefix so that the raw caller-id shows which one was taken:
    // "B:0555" can only be the company phone. Source decides that choice, and the key is the exact
    // number looked up.
    void AddContact(const QString& number, const QString& first, const QString& last,
                    const QString& company, int source) {
        CallerContact c;
        c.firstName = first;
        c.lastName = last;
        c.company = company;
        c.companyPhone = "B:" + number;
        c.homePhone = "H:" + number;
        c.mobilePhone = "M:" + number;
        host.phoneBook[number] = {c, source};
    }
    FakeQueueHost host;
};

// Checks what the constructor alone sets. Without the hunt flag, states 6 and 7 give icon 333
// whatever the subtype. With it, state and subtype are ignored: kind 1, state 6, subtype 3 is
// still "Normal CO Call" with 210.
TEST(QueueCall, TypeTextAndBitmapBySubTypeAndState) {
    struct Case {
        int kind;
        int hunt;
        uint8_t state;
        uint8_t subType;
        const char* text;
        int bitmap;
    };
    const Case cases[] = {
        {1, 0, 2, 0, "Normal CO Call", 210},
        {1, 0, 2, 1, "Transfer", 212},
        {1, 0, 2, 2, "QVN Recall", 207},
        {1, 0, 2, 3, "Recall", 208},
        {1, 0, 2, 4, "Hold", 318},
        {1, 0, 2, 5, "Park", 319},
        {1, 0, 2, 6, "Unknown", 212},
        {1, 0, 2, 7, "Unknown", 212},
        {1, 0, 3, 3, "Recall", 208},
        {1, 0, 6, 0, "", 333}, // held: no text until the state is set again
        {1, 0, 7, 1, "", 333},
        {0, 0, 2, 6, "ICM Ring", 211},
        {0, 0, 6, 6, "ICM Ring", 333},
        {0, 0, 7, 6, "ICM Ring", 333},
        {2, 0, 2, 6, "ICM Ring", 211}, // an unknown kind counts as intercom
        {1, 1, 2, 0, "Normal CO Call", 210},
        {1, 1, 6, 3, "Normal CO Call", 210},
        {0, 1, 2, 6, "Hunt Group ICM Call", 211},
    };
    ItemFixture f;
    for (const Case& c : cases) {
        // Intercom rows start from the outside values too, keeping CO 5 and the caller-id, so the
        // expected text depends on callKind and not on which other fields are filled.
        QueueCallValues v = f.Outside(c.state, c.subType);
        v.callKind = c.kind;
        v.huntFlag = c.hunt;
        const auto item = f.Make(v);
        EXPECT_EQ(item->GetTypeText(), QString::fromLatin1(c.text))
            << c.kind << " " << int(c.state) << " " << int(c.subType);
        // The stored icon is read directly because GetIconId() also compares it with the icon for
        // the state and traces a difference, which is tested separately below.
        EXPECT_EQ(item->GetStoredIconId(), c.bitmap)
            << c.kind << " " << int(c.state) << " " << int(c.subType);
    }
}

// States 0, 4 and 9 are neither active nor answered, and state 3 is answered without being active.
// Connected stays false throughout, so no state sets it at construction.
TEST(QueueCall, FlagsFollowTheState) {
    ItemFixture f;
    for (uint8_t state = 0; state <= 9; ++state) {
        const auto item = f.Make(f.Outside(state, 0));
        const bool active = state == 1 || state == 2 || (state >= 5 && state <= 8);
        EXPECT_EQ(item->IsActive(), active) << int(state);
        EXPECT_EQ(item->IsAnswered(), state == 3) << int(state);
        EXPECT_FALSE(item->IsConnected());
    }
}

TEST(QueueCall, StateAndSubTypeChangesSetTypeAndBitmap) {
    ItemFixture f;
    const auto item = f.Make(f.Outside(6, 0));
    // Setting the state the item already has still counts: the constructor left the text empty for
    // state 6, and this call fills in "Hold Call". A shortcut for equal values in the setter would
    // break that.
    item->SetState(6);
    EXPECT_EQ(item->GetTypeText(), "Hold Call");
    EXPECT_EQ(item->GetIconId(), 333);
    item->SetSubType(2); // still held
    EXPECT_EQ(item->GetTypeText(), "Hold Call");
    // Unlike the constructor, which gives both held states 333, the setter gives state 7 an icon
    // of its own, 369.
    item->SetState(7);
    EXPECT_EQ(item->GetTypeText(), "Transfer Hold");
    EXPECT_EQ(item->GetIconId(), 369);
    item->SetSubType(2);
    EXPECT_EQ(item->GetTypeText(), "Transfer Hold Call");
    // The item has to leave the held states before the loop below, since under 6 and 7 a subtype
    // change was just seen to leave a hold text in place.
    item->SetState(2); // other states change nothing else
    EXPECT_EQ(item->GetTypeText(), "Transfer Hold Call");
    // The element type is deduced from the first row, so the others can be plain braces. Subtype 6
    // gives "ICM Ring" with 211 here, although constructing an outside call with it gives
    // "Unknown" with 212: the setter and the constructor follow different tables.
    for (auto [sub, text, bitmap] : {std::tuple{0, "Normal CO Call", 210},
                                     {1, "Transfer", 212},
                                     {5, "Park", 319},
                                     {6, "ICM Ring", 211},
                                     {9, "Unknown", 212}}) {
        item->SetSubType(uint8_t(sub));
        EXPECT_EQ(item->GetTypeText(), text);
        EXPECT_EQ(item->GetIconId(), bitmap);
    }
    // GetIconId() was called after each kind of change, so an empty trace proves that the setters
    // keep the stored icon in step with the state.
    EXPECT_TRUE(f.host.context.trace.lines.empty());
}

TEST(QueueCall, IconMismatchIsTracedAndTheStoredIconKept) {
    ItemFixture f;
    // An intercom call built in state 7 is stored with 333 while the icon for that state is 369.
    // No setter has run to bring them together, so reading the icon meets the mismatch.
    const auto item = f.Make(f.Intercom(7, 1, "201", "100"));
    EXPECT_EQ(item->GetIconId(), 333);
    // This must be an assertion that stops the test, because the next lines index the first trace
    // entry.
    ASSERT_EQ(f.host.context.trace.lines.size(), 1u);
    EXPECT_EQ(f.host.context.trace.lines[0].first, 0x20);
    // Only the start of the text is compared; what follows the opening bracket is left open.
    EXPECT_TRUE(f.host.context.trace.lines[0].second.startsWith(
        "[S:RXQVN3]->STN_BTN_INFORM>> Mismatch Icon State : nIconId 369 , CurrentID("));
}

TEST(QueueCall, OutsideCallerIdFillsTheOtherPartysNumber) {
    ItemFixture f;
    const auto in = f.Make(f.Outside(2, 0, "0555"));
    EXPECT_EQ(in->GetCallerNumber(), "0555");
    EXPECT_EQ(in->GetCalledNumber(), "100");
    EXPECT_EQ(in->GetPort(), 5);
    // For an outgoing call the caller-id describes the called side. The called number is cleared
    // first, so 0666 can only have arrived from the caller-id.
    QueueCallValues v = f.Outside(2, 0, "0666");
    v.direction = 0;
    v.callerNumber = "100";
    v.calledNumber.clear();
    const auto out = f.Make(v);
    EXPECT_EQ(out->GetCallerNumber(), "100");
    EXPECT_EQ(out->GetCalledNumber(), "0666");
    EXPECT_EQ(out->GetCLI(), "0666");
}

TEST(QueueCall, CallerIdOfANetworkedStation) {
    ItemFixture f;
    // The N prefix is recognised in either case. The raw form is upper-cased to "N901" while
    // GetCLI() keeps "n901" as reported.
    const auto network = f.Make(f.Outside(2, 0, "n901"));
    EXPECT_EQ(network->GetName(), "Remote");
    EXPECT_EQ(network->GetCompany(), "Branch");
    EXPECT_EQ(network->GetPort(), 5); // the CO line, not the station
    EXPECT_EQ(network->GetCLI(), "n901");
    EXPECT_EQ(network->GetRawCLI(), "N901");

    const auto local = f.Make(f.Outside(2, 0, "N201")); // a local station: not taken
    EXPECT_EQ(local->GetName(), "Unknown");
    EXPECT_EQ(local->GetCompany(), "Unknown");
    EXPECT_EQ(local->GetRawCLI(), "N201");
    // Covers both items: a caller-id with the N prefix causes no contact look-up, even when its
    // station is not accepted and the name stays "Unknown".
    EXPECT_TRUE(f.host.lookups.isEmpty());
}

// On short-id systems a ringing call is looked up if the console's own number is called, and an
// answered one even if it is not. The raw caller-id shows the result as well, changing from "0555"
// to the contact's "B:0555".
TEST(QueueCall, WhenTheCallerIsLookedUp) {
    struct Case {
        uint16_t type;
        uint8_t state;
        const char* called;
        bool lookedUp;
    };
    const Case cases[] = {
        {16, 2, "100", true},  // the console's own station is called
        {16, 2, "202", false}, // another station's call: not looked up
        {16, 3, "202", true},  // answered
        {103, 2, "202", true}, // the long-id systems always look up
    };
    for (const Case& c : cases) {
        ItemFixture f(c.type);
        f.AddContact("0555", "Ann", "Lee", "Lee Ltd", CallerSource::CompanyPhone);
        QueueCallValues v = f.Outside(c.state, 0, "0555");
        v.calledNumber = c.called;
        const auto item = f.Make(v);
        EXPECT_EQ(item->GetName(), c.lookedUp ? "Ann Lee" : "Unknown") << c.type << c.called;
        EXPECT_EQ(item->GetRawCLI(), c.lookedUp ? "B:0555" : "0555");
    }
    ItemFixture f;
    // State and called number would allow a look-up here, so the empty caller-id alone is what
    // prevents it.
    const auto anonymous = f.Make(f.Outside(2, 0, ""));
    EXPECT_TRUE(f.host.lookups.isEmpty());
    EXPECT_EQ(anonymous->GetRawCLI(), "");
}

// The source selects the phone field that becomes the raw caller-id, and a speed-dial hit keeps
// the number as it was. Name order 2 puts the last name first, and an empty first name leaves no
// stray space.
TEST(QueueCall, ContactSourceGivesTheRawCallerIdAndNameOrder) {
    struct Case {
        int source;
        int order;
        const char* first;
        const char* name;
        const char* raw;
    };
    const Case cases[] = {
        {CallerSource::CompanyPhone, 1, "Ann", "Ann Lee", "B:0555"},
        {CallerSource::HomePhone, 1, "Ann", "Ann Lee", "H:0555"},
        {CallerSource::MobilePhone, 2, "Ann", "Lee Ann", "M:0555"},
        {CallerSource::SpeedDial, 1, "", "Lee", "0555"},
    };
    for (const Case& c : cases) {
        ItemFixture f;
        f.host.settings.nameOrder = c.order;
        f.AddContact("0555", c.first, "Lee", "Lee Ltd", c.source);
        const auto item = f.Make(f.Outside(2, 0, "0555"));
        EXPECT_EQ(item->GetName(), c.name);
        EXPECT_EQ(item->GetCompany(), "Lee Ltd");
        EXPECT_EQ(item->GetRawCLI(), c.raw);
    }
}

// Codes are removed in a fixed order: access code, one prefix code, international code.
// "9810044207" loses 9, then 81, then 00, leaving "44207". A code is removed only if the rest
// stays long enough: "0012" would leave "12", no longer than "00", so it is kept whole.
TEST(QueueCall, SecondLookUpStripsTheDiallingCodes) {
    struct Case {
        const char* number;
        const char* access; // the CO access code
        const char* second; // "" for no second look-up
    };
    const Case cases[] = {
        {"90555", "9", "0555"},
        {"9A0555", "9a", "0555"}, // the access code compares without case
        {"810555", "", "0555"},   // the first prefix code that matches
        {"80555", "", "0555"},
        {"0044207", "", "44207"}, // international code
        {"0012", "", ""},         // the rest is not longer than the code
        {"9810044207", "9", "44207"},
        {"9", "9", ""}, // not longer than the access code
        {"5550", "", ""},
    };
    for (const Case& c : cases) {
        ItemFixture f(103);
        f.host.settings.coAccessCode = c.access;
        // The order of the slots matters: 81 is tried before 8, so "810555" becomes "0555". With 8
        // first it would become "10555" and miss the contact.
        f.host.settings.prefixCodes[1] = "81";
        f.host.settings.prefixCodes[2] = "8";
        f.host.settings.internationalCode = "00";
        // The contact is stored under the stripped number alone, so the look-up of the full number
        // must fail before the second can find it.
        if (*c.second)
            f.AddContact(c.second, "Found", "", "Co", CallerSource::SpeedDial);
        const auto item = f.Make(f.Outside(2, 0, c.number));
        QStringList expected{c.number};
        if (*c.second)
            expected << c.second;
        // The recorded list checks order as well as count: the number as received comes first,
        // then at most one stripped form.
        EXPECT_EQ(f.host.lookups, expected) << c.number;
        EXPECT_EQ(item->GetName(), *c.second ? "Found" : "Unknown") << c.number;
        EXPECT_EQ(item->GetRawCLI(), *c.second ? c.second : c.number) << c.number;
    }
}

// The other party is the caller for direction 1 and the called side for direction 0. A held call
// takes the third number instead: 201 called 100, but 202 holds it, so the port is 0x22.
TEST(QueueCall, IntercomOtherPartyOnShortIdSystems) {
    ItemFixture f;
    const auto toMe = f.Make(f.Intercom(2, 1, "201", "100"));
    EXPECT_EQ(toMe->GetPort(), 0x21);
    EXPECT_EQ(toMe->GetName(), "Alice");
    EXPECT_EQ(toMe->GetCompany(), "Acme");
    const auto fromMe = f.Make(f.Intercom(2, 0, "100", "202"));
    EXPECT_EQ(fromMe->GetPort(), 0x22);
    EXPECT_EQ(fromMe->GetName(), "Bob");
    const auto held = f.Make(f.Intercom(6, 1, "201", "100", "202")); // the holding station
    EXPECT_EQ(held->GetPort(), 0x22);
    const auto unknown = f.Make(f.Intercom(2, 1, "777", "100"));
    EXPECT_EQ(unknown->GetPort(), kNoPort);
    EXPECT_EQ(unknown->GetName(), "Unknown");
    EXPECT_EQ(unknown->GetCompany(), "Unknown");

    // Display names when the name view is the PBX's.
    f.host.settings.nameViewType = 111;
    f.host.stations.SetStationName(0x21, "ALICE PBX");
    EXPECT_EQ(f.Make(f.Intercom(2, 1, "201", "100"))->GetName(), "ALICE PBX");
}

TEST(QueueCall, IntercomOtherPartyOnLongIdSystems) {
    ItemFixture f(103);
    QueueCallValues v = f.Intercom(2, 1, "201", "100");
    // Number 201 belongs to port 0x21, so the differing 0x22 shows which source is used. Once the
    // port is kNoPort, the number is used and gives 0x21.
    v.callerPort = 0x22; // the reported port wins over the number
    EXPECT_EQ(f.Make(v)->GetPort(), 0x22);
    v.callerPort = kNoPort;
    EXPECT_EQ(f.Make(v)->GetPort(), 0x21);
    // A station with a link is not found by its number.
    f.host.stations.SetLink(0x21, 1, 0x50, PackDialDigits("5001"));
    EXPECT_EQ(f.Make(v)->GetPort(), kNoPort);

    // For an answered call the third party wins over the called 201, and its port also replaces
    // the caller's, as GetCallerPort() shows. Without a third port, number 202 leads to the same
    // 0x22.
    QueueCallValues answered = f.Intercom(3, 0, "100", "201", "202");
    answered.thirdPort = 0x22;
    const auto a = f.Make(answered);
    EXPECT_EQ(a->GetPort(), 0x22);
    EXPECT_EQ(a->GetCallerPort(), 0x22);
    answered.thirdPort = kNoPort;
    EXPECT_EQ(f.Make(answered)->GetPort(), 0x22); // by the third number

    QueueCallValues out = f.Intercom(2, 0, "100", "202");
    // Port and number disagree on purpose: 202 is Bob, but 0x21 is Alice, so the name proves that
    // it was resolved through the port.
    out.calledPort = 0x21;
    EXPECT_EQ(f.Make(out)->GetName(), "Alice");
}

TEST(QueueCall, HuntGroupItems) {
    ItemFixture f(103);
    QueueCallValues v;
    v.state = 2;
    v.callKind = 0;
    v.subType = 6;
    v.direction = 1;
    v.huntFlag = 1;
    v.callerNumber = "201";
    // Two stations now answer to 201: port 0x21 by its own number and port 0x22 by its link. The
    // same call therefore shows which of the two each system type searches.
    f.host.stations.SetLink(0x22, 1, 0x50, PackDialDigits("201")); // linked under 201
    const auto icm = f.Make(v);
    EXPECT_EQ(icm->GetTypeText(), "Hunt Group ICM Call");
    // The port is found from the caller number before the empty caller-id overwrites it; in the
    // other order there would be nothing left to search for.
    EXPECT_EQ(icm->GetCallerNumber(), ""); // the caller-id replaces it
    EXPECT_EQ(icm->GetPort(), 0x22);       // by link number on the long-id systems

    ItemFixture s;
    v.callerNumber = "201";
    EXPECT_EQ(s.Make(v)->GetPort(), 0x21); // by number elsewhere

    QueueCallValues co = s.Outside(2, 3, "0555");
    co.huntFlag = 1;
    s.AddContact("0555", "Ann", "", "", CallerSource::HomePhone);
    const auto hunt = s.Make(co);
    EXPECT_EQ(hunt->GetTypeText(), "Normal CO Call");
    EXPECT_EQ(hunt->GetName(), "Ann");
    EXPECT_EQ(hunt->GetPort(), 5);
}

// Two outside calls are compared by CO line alone. Otherwise the numbers decide: caller with
// caller and called with called for equal directions, crosswise for opposite ones. An outside call
// from 201 to 100 thus matches an outgoing intercom call from 100 to 201.
TEST(QueueCall, SameCallRule) {
    ItemFixture f;
    const auto co = [&](uint16_t line, const QString& cli, int direction) {
        QueueCallValues v = f.Outside(2, 0, cli);
        v.coNumber = line;
        v.direction = direction;
        return f.Make(v);
    };
    const auto icm = [&](int direction, const QString& a, const QString& b) {
        return f.Make(f.Intercom(2, direction, a, b));
    };
    struct Case {
        const char* what;
        std::unique_ptr<CQueueCall> a;
        std::unique_ptr<CQueueCall> b;
        bool same;
    };
    Case cases[] = {
        {"one CO line, any numbers", co(5, "1", 1), co(5, "2", 0), true},
        {"two CO lines", co(5, "1", 1), co(6, "1", 1), false},
        {"same direction, same numbers", icm(1, "201", "100"), icm(1, "201", "100"), true},
        {"same direction, other caller", icm(1, "201", "100"), icm(1, "202", "100"), false},
        {"case counts", icm(1, "a", "100"), icm(1, "A", "100"), false},
        {"crossed numbers", icm(1, "201", "100"), icm(0, "100", "201"), true},
        {"crossed, one side differs", icm(1, "201", "100"), icm(0, "100", "202"), false},
        {"outside and intercom crossed", co(5, "201", 1), icm(0, "100", "201"), true},
        {"direction 2 counts as non-zero", icm(2, "201", "100"), icm(1, "201", "100"), true},
    };
    for (Case& c : cases) {
        // Both argument orders are checked, because the rule has to be symmetric.
        EXPECT_EQ(CCallQueue::IsSameCall(c.a.get(), c.b.get()), c.same) << c.what;
        EXPECT_EQ(CCallQueue::IsSameCall(c.b.get(), c.a.get()), c.same) << c.what;
    }
    EXPECT_FALSE(CCallQueue::IsSameCall(cases[0].a.get(), nullptr));
    // Two nulls are not the same call either, so a plain pointer comparison up front would give
    // the wrong answer.
    EXPECT_FALSE(CCallQueue::IsSameCall(nullptr, nullptr));
}

TEST(QueueCall, MergingOnShortIdSystems) {
    ItemFixture f;
    f.AddContact("0777", "New", "Name", "NewCo", CallerSource::CompanyPhone);
    const auto make = [&](const QString& cli, int direction) {
        QueueCallValues v = f.Outside(3, 0, cli);
        v.direction = direction;
        return f.Make(v);
    };
    auto queued = make("0555", 1);
    // The second argument is a temporary that is gone after this statement, so the queued item
    // must take over its values and keep no reference to it. The direction picks the number
    // replaced: the caller for 1, the called side for 0.
    CCallQueue::MergeCallOld(*queued, *make("0777", 1));
    EXPECT_EQ(queued->GetCallerNumber(), "0777");
    EXPECT_EQ(queued->GetCLI(), "0777");
    EXPECT_EQ(queued->GetName(), "New Name");
    EXPECT_EQ(queued->GetCompany(), "NewCo");

    auto outgoing = make("0555", 0);
    CCallQueue::MergeCallOld(*outgoing, *make("0777", 0));
    EXPECT_EQ(outgoing->GetCalledNumber(), "0777");

    auto crossed = make("0555", 1); // directions differ: nothing at all, not even the name
    CCallQueue::MergeCallOld(*crossed, *make("0777", 0));
    EXPECT_EQ(crossed->GetCallerNumber(), "0555");
    EXPECT_EQ(crossed->GetName(), "Unknown");

    auto intercom = f.Make(f.Intercom(3, 1, "201", "100", "202"));
    CCallQueue::MergeCallOld(*intercom, *make("0777", 1)); // outside calls only
    EXPECT_EQ(intercom->GetCallerNumber(), "201");
}

// A merge takes the newer numbers, but a name or company only if it is known, and a port only
// where the queued item has none.
TEST(QueueCall, MergingOnLongIdSystemsKeepsKnownNamesAndPorts) {
    ItemFixture f(103);
    QueueCallValues first = f.Intercom(3, 1, "201", "100");
    first.callerPort = kNoPort;
    first.calledPort = 0x100;
    auto queued = f.Make(first);
    queued->SetName("Kept");
    queued->SetCompany("KeptCo");

    QueueCallValues later = f.Intercom(2, 1, "202", "100");
    later.callerPort = 0x22;
    later.calledPort = 0x101;
    later.thirdPort = 0x30;
    auto item = f.Make(later);
    // The item was resolved to Bob through port 0x22, and that name would replace "Kept". Setting
    // "Unknown" and an empty company tests both forms of a missing value.
    item->SetName("Unknown");
    item->SetCompany("");
    CCallQueue::MergeCall(*queued, *item);
    EXPECT_EQ(queued->GetCallerNumber(), "202");
    EXPECT_EQ(queued->GetName(), "Kept");
    EXPECT_EQ(queued->GetCompany(), "KeptCo");
    uint16_t caller = 0, called = 0, third = 0;
    queued->GetPorts(&caller, &called, &third);
    EXPECT_EQ(caller, 0x22);  // filled
    EXPECT_EQ(called, 0x100); // a known port is never overwritten
    EXPECT_EQ(third, 0x30);

    // The same item is merged again with a real name, showing that a kept name is not locked: the
    // next known one replaces it.
    item->SetName("Newer");
    CCallQueue::MergeCall(*queued, *item);
    EXPECT_EQ(queued->GetName(), "Newer");
}

} // namespace queuecalltest
