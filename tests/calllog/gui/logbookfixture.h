#pragma once
// The log book window offscreen on top of the console's session: a phone book and call log of
// the test's own, what the window needs of the main frame recorded (station actions, the SMS
// window, mail links, the printer, the column order), rows stored straight into LogView. The
// session can log on to the test PBX for the calling-back tests.

#include "../../session/sessionpbx.h"

#include "boxrecorder.h"

#include "calllog/gui/logbookhost.h"
#include "calllog/gui/logbooksubview.h"
#include "calllog/gui/logbookview.h"
#include "calllog/logbooklist.h"
#include "calllog/logviewpager.h"
#include "calllog/logviewrecordset.h"
#include "common/paneviews.h"
#include "common/wndregistry.h"
#include "db/database.h"
#include "msg/messages.h"
#include "msg/msg.h"
#include "ui/reportlistview.h"

#include <QPrinter>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <vector>

namespace logbookwindowtest {

// The SMS window as the log book reaches it: it notes what it is asked and, asked to fill a
// dialog from the log book, has the log book fill its own recording one.
class FakeSmsWindow : public msg::MessageTarget, public ISmsRecipients {
public:
    intptr_t onMessage(const msg::Message& m) override {
        posts << QString("%1/%2").arg(m.id, 0, 16).arg(m.wParam);
        if (source && m.id == msg::WM_SMS_KEYSET_FILL && m.wParam == 2) {
            kind = "keyset";
            source->SendSelectionToKeysetSms(*this);
        } else if (source && m.id == msg::WM_SMS_MOBILE_FILL && m.wParam == 2) {
            kind = "mobile";
            source->SendSelectionToMobileSms(*this);
        }
        return 0;
    }
    void AddRecipient(const QString& number) override { filled << kind + " + " + number; }
    void SetRecipient(const QString& number, const QString& text) override {
        filled << kind + " " + number + ": " + text;
    }
    ISmsRecipientSource* source = nullptr;
    QString kind;
    QStringList posts;
    QStringList filled;
};

class TestLogBookHost : public ILogBookHost {
public:
    explicit TestLogBookHost(CSession& session) : session_(session) {}
    CSession& Session() override { return session_; }
    void RunStationAction(uint16_t port) override { actions.push_back(port); }
    bool ConfMode() const override { return confMode; }
    void SetConfMode(bool on) override { confMode = on; }
    const CPhoneBookDoc* PhoneBookDoc() const override { return nullptr; }
    msg::MessageTarget* SmsWindow() override { return sms; }
    bool OpenMailLink(const QUrl& link) override {
        links.push_back(link);
        return true;
    }
    QPrinter& Printer() override { return printer; }
    std::vector<int32_t>& LogColumnOrder() override { return columnOrder; }
    QWidget* MainWindow() override { return nullptr; }

    std::vector<uint16_t> actions;
    bool confMode = false;
    msg::MessageTarget* sms = nullptr;
    std::vector<QUrl> links;
    QPrinter printer{QPrinter::HighResolution};
    std::vector<int32_t> columnOrder;

private:
    CSession& session_;
};

// A log row of a call.
inline LogViewRow Call(const QString& caller, const QString& called, const QString& inOut,
                       const QString& extInt, const QString& ans, const QString& date,
                       const QString& time) {
    LogViewRow r;
    r.status = (extInt == "CO" ? "CO-" : "ICM-") + QString(inOut == "I" ? "IN" : "OUT");
    r.caller = caller;
    r.called = called;
    r.inOut = inOut;
    r.extInt = extInt;
    r.ans = ans;
    r.date = date;
    r.time = time;
    r.duration = "00:01:00";
    r.queueTime = "00:05";
    return r;
}

class LogBookWindowBase : public sessionpbx::SessionPbx {
protected:
    void TearDown() override {
        windows.logList = nullptr;
        windows.logRows = nullptr;
        view.reset();
        host.reset();
        SessionPbx::TearDown();
    }
    // The session (not logged on) with a phone book and call log of the test's own.
    void MakeConsole() {
        ASSERT_NO_FATAL_FAILURE(OpenPhoneBook("logbook.mdb"));
        MakeSession(16);
    }
    void OpenWindow(int width = 900, int height = 600) {
        host = std::make_unique<TestLogBookHost>(*session);
        view = std::make_unique<CLogBookView>(*host, registry);
        view->resize(width, height);
        view->PlaceSubView(width, height);
        view->show();
        windows.logList = &view->SubView();
        windows.logRows = &view->SubView();
    }
    db::Database& Db() { return *directory.QvnDatabase(); }
    void Store(const LogViewRow& row) {
        QStringList names, marks;
        db::Params params;
        const auto values = row.Values();
        for (int c = 0; c < 16; ++c) {
            names << LogViewColumnField(c);
            marks << "?";
            params.push_back(values[size_t(c)]);
        }
        Db().execute(
            QString("INSERT INTO LogView (%1) VALUES (%2)").arg(names.join(", "), marks.join(", ")),
            params);
    }
    int TableRows() { return Db().scalar("SELECT count(*) FROM LogView").toInt(); }
    CLogBookSubView& Sub() { return view->SubView(); }
    CReportListView& List() { return *Sub().List(); }
    CLogBookListModel& Model() { return *Sub().Model(); }
    // The list's texts of one column, top to bottom.
    QStringList Column(int column) {
        QStringList texts;
        for (int r = 0; r < Model().RowCount(); ++r)
            texts << Model().Text(r, column);
        return texts;
    }
    // Types a header filter and waits for the list to follow it (100 ms later).
    bool SetFilter(int column, const QString& text) {
        bool changed = false;
        const auto c = QObject::connect(List().FilterHeader(), &CReportFilterHeader::filtersChanged,
                                        [&] { changed = true; });
        List().FilterHeader()->SetFilterText(column, text);
        const bool ok = linktest::PumpUntil([&] { return changed; });
        QObject::disconnect(c);
        return ok;
    }
    template <typename T> T* Control(int id) { return qobject_cast<T*>(Sub().ControlById(id)); }

    CWndRegistry registry;
    std::unique_ptr<TestLogBookHost> host;
    std::unique_ptr<CLogBookView> view;
};

} // namespace logbookwindowtest
