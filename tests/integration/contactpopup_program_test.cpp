// The contact pop-up plug-in in the running program: the program loads it from its plug-in
// folder, and an outside call the test PBX rings opens the caller's card (or a new card holding
// the number) through the card opener, here a script that records what it is given.

#include "boxrecorder.h"
#include "programfixture.h"

#include "calls/contactplugin.h"
#include "calls/gui/queuesubview.h"
#include "calls/gui/queueview.h"
#include "common/wndregistry.h"
#include "contactstore/qvnini.h"
#include "contactstore/vcard.h"
#include "core/mainframe.h"
#include "core/qvnapp.h"
#include "core/splashwnd.h"
#include "session/sessionhost.h"
#include "ui/modal.h"
#include "ui/msgboxdlg.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

// A namespace of its own: the suite is compiled as one unity file.
namespace contactpopupprogramtest {

using namespace linktest;
using namespace std::chrono_literals;

class ContactPopupProgram : public programtest::ProgramTest<> {
protected:
    ContactPopupProgram() : ProgramTest("runtime-popup") {}

    void SetUp() override {
        ProgramTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        root = dir.path() + "/store";
        QDir().mkpath(root + "/Mail/Contacts");
        record = dir.path() + "/opened.txt";
        const QString opener = dir.path() + "/opener.sh";
        QFile script(opener);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + record.toUtf8() + "'\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        store::WriteQvnIni("Contact Store", "Root", root);
        store::WriteQvnIni("Contact Store", "Opener", opener);
        QFile card(root + "/Mail/Contacts/jo.vcf");
        ASSERT_TRUE(card.open(QIODevice::WriteOnly));
        card.write("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Smith;Jo;;;\r\nFN:Jo Smith\r\n"
                   "TEL;TYPE=CELL:+44 0555123\r\nEND:VCARD\r\n");
    }

    void StartLoggedOn() {
        ASSERT_NO_FATAL_FAILURE(ProgramTest::StartLoggedOn(
            63, {}, "Country%20Code=44\n[CUSTOMIZE]\nOutlook%20Popup%20Use=1\n"));
        auto* view = dynamic_cast<CQueueView*>(frame->GetView(wnd::kViewQueue));
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(view->SubView().ContactPlugin().GetState(), CContactPlugin::State::Loaded);
    }
    // The cards the opener was given, once there are `count`.
    QStringList Opened(int count) {
        QStringList lines;
        PumpUntil([&] {
            QFile f(record);
            lines = f.open(QIODevice::ReadOnly)
                        ? QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts)
                        : QStringList();
            return lines.size() >= count;
        });
        return lines;
    }

    testenv::BoxRecorder recorder;
    QStringList& boxes = recorder.boxes;
    QTemporaryDir dir;
    QString root, record;
};

TEST_F(ContactPopupProgram, ARingingCallerOpensTheirCardAndAnUnknownNumberANewOne) {
    ASSERT_NO_FATAL_FAILURE(StartLoggedOn());
    for (const auto& p : pbx.calls->RingCo(2, "0555123"))
        pbx.sim->SendPayload(p);
    QStringList opened = Opened(1);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], root + "/Mail/Contacts/jo.vcf");

    // The next ring once the plug-in is idle again (one that rings while it works is dropped).
    PumpUntil([] { return false; }, 1s);
    for (const auto& p : pbx.calls->RingCo(3, "0777"))
        pbx.sim->SendPayload(p);
    opened = Opened(2);
    ASSERT_EQ(opened.size(), 2);
    const auto fresh = store::ReadCardFile(opened[1]).contacts;
    ASSERT_EQ(fresh.size(), 1u);
    EXPECT_EQ(fresh[0].businessPhone, "+44 0777");
    // Offered, not added: the store holds what it held.
    EXPECT_FALSE(opened[1].startsWith(root));
    EXPECT_EQ(QDir(root + "/Mail/Contacts").entryList(QDir::Files), QStringList{"jo.vcf"});
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("|").toStdString();
}

} // namespace contactpopupprogramtest
