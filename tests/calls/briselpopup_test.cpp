// The contact pop-up plug-in end to end: the test PBX rings an outside line, the queue window
// hands the caller to the real plug-in, and the plug-in shows the caller's card (or a new one)
// through the card opener, here a script that records what it is given.

#include "pbxroundtrip.h"
#include "windowsfixture.h"

#include "calls/contactplugin.h"
#include "contactstore/qvnini.h"
#include "contactstore/vcard.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

// A namespace of its own: the suite is compiled as one unity file.
namespace briselpopuptest {

using callstest::FakeQueueHost;
using pbxcallstest::RoundTrip;

class BriselPopup : public ::testing::Test {
protected:
    void SetUp() override {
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
                   "TEL;TYPE=WORK:+44 (20) 555123\r\nEND:VCARD\r\n");
    }
    // The files the opener was given, waiting for the plug-in's thread.
    QStringList Opened(int count) {
        QStringList lines;
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 20000) {
            QFile f(record);
            lines = f.open(QIODevice::ReadOnly)
                        ? QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts)
                        : QStringList();
            if (lines.size() >= count)
                break;
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return lines;
    }

    QTemporaryDir dir;
    QString root, record;
};

TEST_F(BriselPopup, ARingingCallerOpensTheirCardAndAnUnknownOneANewCard) {
    RoundTrip t(pbxcallstest::kLayouts[0]);
    FakeQueueHost& host = t.console.host;
    host.settings.outlookPopupUse = 1;
    host.settings.countryCode = "44";
    host.settings.areaCode = "20";
    CWndRegistry registry;
    callwindowstest::FakeCallWindows windows(host, registry);
    windows.pluginPath = TARVO_BRISEL_PLUGIN;
    QWidget top;
    auto* view = new CQueueView(t.console.queue, windows, registry, &top);
    ASSERT_EQ(view->SubView().ContactPlugin().GetState(), CContactPlugin::State::Loaded);

    t.Deliver(t.pbx.RingCo(2, "555123"));
    QStringList opened = Opened(1);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], root + "/Mail/Contacts/jo.vcf");

    // A call that rings while the plug-in is still busy with the last one is dropped: the next
    // one comes once the first card is shown and the worker has had time to finish.
    const QDateTime settled = QDateTime::currentDateTime().addMSecs(1000);
    while (QDateTime::currentDateTime() < settled) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    t.Deliver(t.pbx.RingCo(3, "0777"));
    opened = Opened(2);
    ASSERT_EQ(opened.size(), 2);
    EXPECT_TRUE(opened[1].startsWith(root + "/Mail/Contacts/")) << opened[1].toStdString();
    const auto fresh = store::ReadCardFile(opened[1]);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->businessPhone, "+44 0777");
    delete view; // unloads the plug-in, whose thread ends first
}

} // namespace briselpopuptest
