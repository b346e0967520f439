// The prepaid call amount: the stations offered, the read and apply checks, and what the dialog
// sends and shows. With TARVO_DOCS_DIR set the dialog's picture after a read is saved there as
// prepaid.png (the README shows it).

#include "../../stations/stationfixture.h"
#include "boxrecorder.h"
#include "request_fixture.h"

#include "common/langtable.h"
#include "common/wndregistry.h"
#include "features/gui/prepaidcalldlg.h"
#include "features/gui/stationrangepicker.h"
#include "features/prepaid.h"
#include "stations/stainfo.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace prepaidtest {

// The status alone decides whether an active own station is offered: 64 is offered on both kinds
// of system, 1 only when the long-identifier flag is set.
constexpr uint8_t kIdle = 64;
constexpr uint8_t kInvalid = 1;

// Stations 100 (idle), 101 (invalid), 102 (not active), 8000 (network), 120 and 130 (idle).
struct Stations : stationtest::DocFixture {
    // Each station left out differs from 100 in a single property: 101 in its status, 102 in the
    // active flag, 8000 in the network flag. A list that wrongly holds one of them therefore
    // points at the check that failed.
    Stations() {
        Add(0, "100", kIdle, true, false);
        Add(1, "101", kInvalid, true, false);
        Add(2, "102", kIdle, false, false);
        Add(3, "8000", kIdle, true, true);
        Add(4, "120", kIdle, true, false);
        Add(5, "130", kIdle, true, false);
    }
    // AddStation has to come first: the other calls address the station by its port, and the
    // result of FindStation is dereferenced unchecked.
    void Add(uint16_t port, const char* number, uint8_t status, bool active, bool network) {
        doc.AddStation(port, 0, network ? 1 : 0);
        doc.SetNumberText(port, QString::fromLatin1(number));
        doc.SetStationStatusEx(port, status, 0, 0);
        doc.FindStation(port)->SetActiveFlag(active ? 1 : 0);
    }
};

TEST(Prepaid, OffersActiveOwnStations) {
    Stations s;
    EXPECT_EQ(prepaid::OfferedStations(s.doc, false), (QStringList{"100", "120", "130"}));
    // The long-identifier systems offer invalid stations too.
    EXPECT_EQ(prepaid::OfferedStations(s.doc, true), (QStringList{"100", "101", "120", "130"}));
}

TEST(Prepaid, ReadAndApplyChecks) {
    // A read completes a half-given range: the bound left empty takes the other's value, so 120
    // with no last station reads 120 to 120. As texts "9" would sort after "10", so the row 9 to
    // 10 passes only if the bounds are compared as numbers.
    const struct {
        const char *first, *last;
        const char *readFirst, *readLast; // the range a read sends (null: refused)
    } reads[] = {
        {"120", "", "120", "120"},      {"", "130", "130", "130"},
        {"9", "10", "9", "10"}, // numbers, not texts
        {"10", "9", nullptr, nullptr},  {"", "", nullptr, nullptr},
        {"1*", "20", nullptr, nullptr},
    };
    for (const auto& r : reads) {
        const prepaid::Range range = prepaid::ForRead(r.first, r.last);
        // An empty refusal key means the range may be read, so it must be empty exactly where the
        // row names a range to send.
        EXPECT_EQ(range.refusalKey.isEmpty(), r.readFirst != nullptr) << r.first << ".." << r.last;
        if (r.readFirst) {
            EXPECT_EQ(range.first, r.readFirst);
            EXPECT_EQ(range.last, r.readLast);
        } else {
            EXPECT_EQ(range.refusalKey, "#:warning_select_valide_range");
        }
    }
    // An apply does not complete the range as a read does: 120 with no last station is refused
    // here. An amount of blanks counts as missing, and an empty key means the apply may go out.
    const struct {
        const char *first, *last, *amount, *key;
    } applies[] = {
        {"120", "130", "500", ""},
        {"120", "130", " ", "#:warning_valid_or_read"},
        {"120", "", "500", "#:warning_valid_or_read"},
        {"130", "120", "500", "#:warning_select_valide_range"},
    };
    for (const auto& a : applies)
        EXPECT_EQ(prepaid::ApplyRefusal(a.first, a.last, a.amount), a.key) << a.first << a.amount;
}

struct DialogFixture {
    explicit DialogFixture(uint16_t systemType = reqtest::kShortIdType) {
        context.systemType = systemType;
        dialog = std::make_unique<CPrepaidCallDlg>(context, stations.doc, registry);
    }
    void Range(const QString& first, const QString& last) {
        dialog->Picker()->SetRange(first, last);
    }
    // Gives the last request only, as hex, or a null string when none was sent; earlier requests
    // do not show here.
    QString Sent() const {
        return context.link.sent.empty()
                   ? QString()
                   : QString::fromStdString(reqtest::ToHex(context.link.sent.back()));
    }

    Stations stations;
    CWndRegistry registry;
    reqtest::FakeContext context;
    // Declared last, so it is destroyed first, while the context, the registry and the station
    // document it was built with still exist.
    std::unique_ptr<CPrepaidCallDlg> dialog;
};

TEST(PrepaidDialog, ReadSendsTheCompletedRangeAndTheAnswerFillsTheAmount) {
    testenv::BoxRecorder boxes;
    DialogFixture f;
    // Building the dialog is enough to register it; it has not been shown yet.
    EXPECT_EQ(f.registry.GetPopup(wnd::kPopupPrepaidCall), f.dialog.get());
    EXPECT_EQ(f.dialog->Offered(), (QStringList{"100", "120", "130"}));
    f.Range("120", "");
    ASSERT_TRUE(f.dialog->Read());
    EXPECT_EQ(f.dialog->Picker()->Last(), "120");
    // Read (0), first and last station packed in two bytes, no amount.
    EXPECT_EQ(f.Sent(), "49 0F 00 07 12 34 00 01 2A 01 2A");
    f.dialog->OnPrepaidInfo(0, "120", "120", "750");
    EXPECT_EQ(f.dialog->AmountEdit()->text(), "750");
    if (const QByteArray dir = qgetenv("TARVO_DOCS_DIR"); !dir.isEmpty()) {
        f.dialog->show();
        EXPECT_TRUE(f.dialog->grab().toImage().save(QString::fromUtf8(dir) + "/prepaid.png"));
    }
    // Closed, it takes no answer.
    f.dialog->reject();
    // Range and first argument are those of the answer taken before, so only the closed dialog can
    // be the reason that 999 does not replace 750.
    f.dialog->OnPrepaidInfo(0, "120", "120", "999");
    EXPECT_EQ(f.dialog->AmountEdit()->text(), "750");
    EXPECT_TRUE(boxes.boxes.isEmpty());
    // Destroyed by hand while the fixture's registry lives on, so that the removal of its entry
    // can be checked.
    f.dialog.reset();
    EXPECT_EQ(f.registry.GetPopup(wnd::kPopupPrepaidCall), nullptr);
}

TEST(PrepaidDialog, ApplySendsTheAmountOrSaysWhatIsMissing) {
    // The amount goes out right-aligned in six characters, 500 as 20 20 20 35 30 30. A station
    // fills two bytes on the short type and four on the long one, which leaves room for four or
    // eight digits: 12345 and 123456789 are one digit too long. Those ranges are not reversed, so
    // only the width can refuse them.
    const struct {
        uint16_t type;
        const char *first, *last, *amount;
        bool loggedOn;
        const char* sent; // null: nothing
        const char* box;  // the refusal's text key, or null
    } cases[] = {
        {reqtest::kShortIdType, "120", "130", "500", true,
         "49 0F 00 0D 12 34 10 01 2A 01 3A 20 20 20 35 30 30", nullptr},
        {reqtest::kLongIdType, "120", "130", "500", true,
         "49 0F 00 13 00 00 12 34 10 00 00 01 2A 00 00 01 3A 20 20 20 35 30 30", nullptr},
        {reqtest::kShortIdType, "120", "130", "", true, nullptr, "#:warning_valid_or_read"},
        {reqtest::kShortIdType, "130", "120", "500", true, nullptr,
         "#:warning_select_valide_range"},
        // A station number beyond its packed field is refused, not cut to another station.
        {reqtest::kShortIdType, "12345", "12346", "500", true, nullptr,
         "#:warning_select_valide_range"},
        {reqtest::kLongIdType, "123456789", "123456789", "500", true, nullptr,
         "#:warning_select_valide_range"},
        {reqtest::kShortIdType, "120", "130", "500", false, nullptr, "#:error_msg_qvn_not_logon"},
    };
    for (const auto& c : cases) {
        // Recorder and dialog are new for each case, so the request and the box compared below
        // cannot come from an earlier row.
        testenv::BoxRecorder boxes;
        DialogFixture f(c.type);
        // Changed after the dialog is built: the logon state has to be looked up when Apply runs,
        // not kept from construction.
        f.context.loggedOn = c.loggedOn;
        f.Range(c.first, c.last);
        f.dialog->AmountEdit()->setText(c.amount);
        EXPECT_EQ(f.dialog->Apply(), c.sent != nullptr) << c.first << " " << c.amount;
        EXPECT_EQ(f.Sent(), c.sent ? QString(c.sent) : QString());
        EXPECT_EQ(boxes.boxes, c.box ? QStringList{TranslateKey(c.box)} : QStringList{});
        EXPECT_TRUE(f.dialog->isHidden() || f.dialog->result() != QDialog::Accepted);
    }
}

TEST(PrepaidDialog, TypingABoundDropsNoListOverTheOtherFields) {
    DialogFixture f;
    f.dialog->show();
    // The edit and its combo box share the object name 1001; the type given to findChild tells
    // them apart.
    auto* first = f.dialog->Picker()->findChild<QLineEdit*>(QStringLiteral("1001"));
    first->setFocus();
    // All three offered stations begin with 1, so a list of suggestions would have something to
    // show at this key.
    QTest::keyClicks(first, "1");
    // Nothing lies over Amount and Read: the next click reaches the field it is meant for.
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    QTest::mouseClick(f.dialog->AmountEdit(), Qt::LeftButton);
    // The dialog's own focusWidget is asked, which does not depend on the window system making the
    // test window active.
    EXPECT_EQ(f.dialog->focusWidget(), f.dialog->AmountEdit());
    // The offered stations are in the bound's own list, dropped when the operator opens it.
    auto* list = f.dialog->Picker()->findChild<QComboBox*>(QStringLiteral("1001"));
    ASSERT_NE(list, nullptr);
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    EXPECT_EQ(items, f.dialog->Offered());
}

TEST(PrepaidDialog, AmountTakesSixCharacters) {
    DialogFixture f;
    // The seventh character is dropped, which keeps the amount within the six characters the apply
    // request has for it.
    QTest::keyClicks(f.dialog->AmountEdit(), "1234567");
    EXPECT_EQ(f.dialog->AmountEdit()->text(), "123456");
}

} // namespace prepaidtest
