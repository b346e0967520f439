#pragma once
// The call information window, the keypad pop-up, the CO line window and the pick list with
// fakes of the main frame around them: a request context that records what it sends, a station
// document, the window modes, an SQLite phone book in memory, and a skinned-button host whose
// main window is the call information window itself (its buttons' requests arrive at once).

#include "../callsfixture.h"
#include "request_fixture.h"

#include "calls/coclassmanager.h"
#include "calls/gui/colinestatedlg.h"
#include "calls/gui/dialkeypaddlg.h"
#include "calls/gui/informhost.h"
#include "calls/gui/informview.h"
#include "calls/gui/picklistdlg.h"
#include "common/framesettings.h"
#include "common/wndregistry.h"
#include "db/database.h"
#include "directory/directoryhost.h"
#include "directory/phonebookdoc.h"
#include "directory/qvnschema.h"
#include "msg/messages.h"
#include "msg/msg.h"
#include "ui/skinbuttonhost.h"

#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace informtest {

using reqtest::Bytes;
using reqtest::Hex;

class Directory : public IDirectoryHost {
public:
    Directory() { qvn::OpenQvnDatabase(db, ":memory:", 16); }
    db::Database* QvnDatabase() override { return &db; }
    const CFrameSettings& FrameSettings() const override { return *settings; }
    int LanguageMode() const override { return 1; }
    void Add(const std::map<QString, QString>& columns) {
        QStringList names, marks;
        db::Params values;
        for (const auto& [name, value] : columns) {
            names << name;
            marks << "?";
            values.push_back(value);
        }
        db.execute(QString("INSERT INTO PhoneBook (%1) VALUES (%2)")
                       .arg(names.join(", "), marks.join(", ")),
                   values);
    }
    db::Database db;
    const CFrameSettings* settings = nullptr;
};

// The main window of the tests: it takes the messages the windows post to the main frame.
class MainWindow : public QWidget, public msg::MessageTarget {
public:
    intptr_t onMessage(const msg::Message& m) override {
        messages.push_back(m.id);
        return 0;
    }
    std::vector<uint32_t> messages;
};

class Host : public IInformHost,
             public ICOLineWindowHost,
             public IPickListHost,
             public ISkinButtonHost {
public:
    Host() {
        directory.settings = &settings;
        context.ownNumber = "100";
        settings.park = 41;
        settings.dlgOrInform = 20;
        settings.keypad = 11;
        settings.searchOrder = {0, 17, 12, 16};
        settings.coAccessCode = "9";
        settings.internationalCode = "00";
        settings.countryCode = "44";
        settings.areaCode = "20";
    }

    // ---- IInformHost ----
    IRequestContext& RequestContext() override { return context; }
    CSTADoc& Stations() override { return stations; }
    uint8_t MyStatus() const override { return myStatus; }
    CFrameSettings& Settings() override { return settings; }
    IDirectoryHost& Directory() override { return directory; }
    QString DialForm(const QString& stored) override {
        return GetDialForm(stored, book, settings.internationalCode);
    }
    QRect InformPane() const override {
        return QRect(3, 478, 323, settings.park == 40 ? 218 : 253);
    }
    QRect InformPaneOnScreen() const override { return InformPane().translated(100, 50); }
    int FlashKeypadPopup(QChar ch) override { return keypad ? keypad->FlashKey(ch) : -1; }
    void CloseKeypadPopup() override { log << "close keypad"; }
    void KeypadCommand() override { log << "keypad command"; }
    int ConfMode() const override { return confMode; }
    void SetConfMode(int mode) override { confMode = mode; }
    int FindParkEntry(const QString& number) override {
        return number == parkNumber ? parkCommand : -1;
    }
    void PickUpParkEntry(int command) override { log << QString("park %1").arg(command); }
    void SelectStation(const QString& number) override { log << "select station " + number; }
    void SelectContact(const ContactInfo& c) override { log << "select contact " + c.lastName; }
    QString ShowScheduleText(const QString& memo) override { return memo; }
    void ShowStationDetailText(const QString& text) override { detailShown = text; }

    // ---- ICOLineWindowHost ----
    CCOClassManager& COLines() override { return lines; }
    void OnCOLineWindowHidden() override { log << "co window hidden"; }

    // ---- IPickListHost ----
    void SetDialText(const QString& text) override { log << "dial " + text; }

    // ---- ISkinButtonHost ----
    int ParkMode() const override { return settings.park; }
    int DlgOrInform() const override { return settings.dlgOrInform; }
    int KeypadMode() const override { return settings.keypad; }
    msg::MessageTarget* MainWindow() override { return buttonTarget; }
    uint8_t COState(uint16_t co) override { return lines.GetCOState(co); }
    msg::MessageTarget* COLineSubView() override { return coView; }
    void SelectCOLine(uint16_t co, int variant) override {
        if (!coView)
            return;
        coView->LoadPopupMenu(variant);
        coView->ClearSelectedCO();
        coView->AddSelectedCO(co, {});
    }

    // The station of a number with a status; `message` sets its message-waiting flag.
    void AddStation(uint16_t port, const QString& number, uint8_t status, bool message = false) {
        stations.AddStation(port, PackDialDigits(number), 0);
        stations.SetStationStatusEx(port, status, 0, message ? 1 : 0);
        stations.ApplyStationDetail(port, 0, status, PackDialDigits(number), number,
                                    message ? 1 : 0, 1);
    }
    // The requests sent, as bytes.
    const std::vector<Bytes>& Sent() const { return context.link.sent; }

    reqtest::FakeContext context;
    callstest::FakeStationHost stationHost;
    CSTADoc stations{stationHost};
    CFrameSettings settings;
    informtest::Directory directory;
    CPhoneBookDoc book{directory};
    callstest::FakeCOHost coHost;
    CCOClassManager lines{&coHost};
    uint8_t myStatus = 0x40;
    int confMode = 0;
    QString parkNumber = "701";
    int parkCommand = 2;
    QStringList log;
    QString detailShown;
    CDialKeypadDlg* keypad = nullptr;
    CCOLineStateSubView* coView = nullptr;
    msg::MessageTarget* buttonTarget = nullptr;
};

// The window in a frame of the pane's size, with the host installed for its buttons.
class InformTest : public ::testing::Test {
protected:
    void SetUp() override {
        frame.resize(host.InformPane().size());
        view = new CInformView(host, registry, &frame);
        view->resize(frame.size());
        host.buttonTarget = view;
        Arrange();
        frame.show();
    }
    void Arrange() {
        frame.resize(host.InformPane().size());
        view->resize(frame.size());
        view->ArrangeControls();
    }
    // Types a text into the dial entry, one character at a time, as the keyboard does.
    void Type(const QString& text);
    void Press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier);
    // Posts a command as the buttons do and lets it arrive.
    void Command(int command) {
        msg::postMessage(view, msg::WM_VIEW_REQUEST, 1, command);
        msg::dispatchPosted();
    }

    msg::ManualClockScope clock;
    Host host;
    skinbutton::HostScope buttonHost{&host};
    CWndRegistry registry;
    QWidget frame;
    CInformView* view = nullptr;
};

} // namespace informtest
