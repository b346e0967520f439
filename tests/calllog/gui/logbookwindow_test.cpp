// The log book window offscreen: the list and its header filters, the search panel, Clean, the
// Delete key, Save to a new and to an existing workbook, the right-click follow-ups, the column
// order, the layout, and the printout to PDF (read back with pdftotext).

#include "../calllogfixture.h"
#include "logbookfixture.h"
#include "testdeadline.h"

#include "calllog/gui/printjob.h"
#include "common/langtable.h"
#include "common/workbookreader.h"
#include "msg/messages.h"
#include "ui/modal.h"
#include "ui/msgboxdlg.h"
#include "ui/vemomenu.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPageSize>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace logbookwindowtest {

class LogBookWindow : public LogBookWindowBase {
protected:
    void SetUp() override {
        LogBookWindowBase::SetUp();
        ASSERT_NO_FATAL_FAILURE(MakeConsole());
    }
    // Three days of calls: incoming and outgoing, outside and internal, answered or not.
    void StoreDays() {
        Store(Call("1201", "201", "I", "CO", "Ans", "2024-03-05", "09:00:00"));
        Store(Call("201", "5550", "O", "CO", "Ans", "2024-03-05", "10:00:00"));
        Store(Call("1299", "202", "I", "CO", "Noans", "2024-03-06", "08:00:00"));
        Store(Call("12'3", "201", "I", "ICM", "Ans", "2024-03-06", "11:30:00"));
        Store(Call("202", "201", "O", "ICM", "Noans", "2024-03-07", "23:59:59"));
        Store(Call("9999", "201", "I", "CO", "Ans", "", "12:00:00")); // no date
    }
    void SetPanel(const QDate& fromDate, QTime from, const QDate& toDate, QTime to) {
        Control<QDateEdit>(CLogBookSubView::kFromDate)->setDate(fromDate);
        Control<QDateEdit>(CLogBookSubView::kToDate)->setDate(toDate);
        const int ids[6] = {CLogBookSubView::kFromHour,   CLogBookSubView::kFromMinute,
                            CLogBookSubView::kFromSecond, CLogBookSubView::kToHour,
                            CLogBookSubView::kToMinute,   CLogBookSubView::kToSecond};
        const int values[6] = {from.hour(), from.minute(), from.second(),
                               to.hour(),   to.minute(),   to.second()};
        for (int i = 0; i < 6; ++i)
            Control<QComboBox>(ids[i])->setCurrentIndex(values[i]);
    }
    QCheckBox* Box(int id) { return Control<QCheckBox>(id); }
    void Press(int id) { Control<QPushButton>(id)->click(); }
    void Filter(int column, const QString& text) { ASSERT_TRUE(SetFilter(column, text)); }
};

TEST_F(LogBookWindow, ListShowsTheLogOldestFirstAndFollowsTheHeaderFilters) {
    StoreDays();
    OpenWindow();
    EXPECT_EQ(Column(1), (QStringList{"9999", "1201", "201", "1299", "12'3", "202"}));
    EXPECT_EQ(Model().headerData(1, Qt::Horizontal).toString(),
              TranslateKey("#:logview_col_caller"));
    EXPECT_EQ(Model().headerData(14, Qt::Horizontal).toString(), "Caller Port");
    EXPECT_TRUE(List().isColumnHidden(14));
    EXPECT_TRUE(List().isColumnHidden(15));
    EXPECT_EQ(Sub().NotedRowCount(), 6);

    // "Begins with", 100 ms after the last change; two filters must both hold.
    ASSERT_NO_FATAL_FAILURE(Filter(1, "12"));
    EXPECT_EQ(Column(1), (QStringList{"1201", "1299", "12'3"}));
    ASSERT_NO_FATAL_FAILURE(Filter(12, "CO"));
    EXPECT_EQ(Column(1), (QStringList{"1201", "1299"}));
    // A quote is matched as itself.
    ASSERT_NO_FATAL_FAILURE(Filter(12, ""));
    ASSERT_NO_FATAL_FAILURE(Filter(1, "12'"));
    EXPECT_EQ(Column(1), QStringList{"12'3"});
    ASSERT_NO_FATAL_FAILURE(Filter(1, "x' OR '1'='1"));
    EXPECT_EQ(Model().RowCount(), 0);

    // A finished call is appended at the end and shown.
    ASSERT_NO_FATAL_FAILURE(Filter(1, ""));
    Sub().InsertLogRow(Call("777", "201", "I", "CO", "Ans", "2024-03-08", "07:00:00"));
    EXPECT_EQ(Column(1).last(), "777");
    EXPECT_EQ(Model().RowCount(), 7);
}

TEST_F(LogBookWindow, SearchPanelAndClean) {
    StoreDays();
    OpenWindow();
    // Right after opening, the range is one second, now: nothing.
    Press(CLogBookSubView::kSearch);
    EXPECT_EQ(Model().RowCount(), 0);
    EXPECT_EQ(List().SortColumn(), CLogBookSubView::kDateColumn);

    // One of each pair at most.
    Box(CLogBookSubView::kOutgoing)->setChecked(true);
    Box(CLogBookSubView::kIncoming)->setChecked(true);
    EXPECT_FALSE(Box(CLogBookSubView::kOutgoing)->isChecked());
    Box(CLogBookSubView::kNotAnswered)->setChecked(true);
    Box(CLogBookSubView::kAnswered)->setChecked(true);
    EXPECT_FALSE(Box(CLogBookSubView::kNotAnswered)->isChecked());
    Box(CLogBookSubView::kAnswered)->setChecked(false);

    SetPanel({2024, 3, 5}, {9, 0, 1}, {2024, 3, 7}, {23, 59, 59});
    Press(CLogBookSubView::kSearch);
    EXPECT_EQ(Column(1), (QStringList{"1299", "12'3"}));
    // Caller number checked with its edit empty: no number condition, even with a called one.
    Box(CLogBookSubView::kByCaller)->setChecked(true);
    Box(CLogBookSubView::kByCalled)->setChecked(true);
    Control<QLineEdit>(CLogBookSubView::kCalledEdit)->setText("202");
    Press(CLogBookSubView::kSearch);
    EXPECT_EQ(Column(1), (QStringList{"1299", "12'3"}));
    Box(CLogBookSubView::kByCaller)->setChecked(false);
    Press(CLogBookSubView::kSearch);
    EXPECT_EQ(Column(1), QStringList{"1299"});
    Control<QLineEdit>(CLogBookSubView::kCalledEdit)->setText("20' OR '1'='1");
    Press(CLogBookSubView::kSearch);
    EXPECT_EQ(Model().RowCount(), 0);

    // A start after the end: the warning, the list as it was.
    Control<QLineEdit>(CLogBookSubView::kCalledEdit)->setText("202");
    Press(CLogBookSubView::kSearch);
    testenv::BoxRecorder boxes;
    SetPanel({2024, 3, 7}, {0, 0, 0}, {2024, 3, 6}, {0, 0, 0});
    Press(CLogBookSubView::kSearch);
    EXPECT_EQ(boxes.boxes, QStringList{TranslateKey("#:warning_set_correct_date")});
    EXPECT_EQ(Column(1), QStringList{"1299"});

    // Clean: the panel reset, every row with a date, by date.
    Press(CLogBookSubView::kClean);
    EXPECT_FALSE(Box(CLogBookSubView::kIncoming)->isChecked());
    EXPECT_TRUE(Control<QLineEdit>(CLogBookSubView::kCalledEdit)->text().isEmpty());
    EXPECT_EQ(Control<QDateEdit>(CLogBookSubView::kFromDate)->date(), QDate::currentDate());
    EXPECT_EQ(Column(1), (QStringList{"1201", "201", "1299", "12'3", "202"}));
    // A click on a heading sorts by it, the same heading again the other way.
    // (Whole numbers by value, before other texts.)
    List().OnColumnClick(1);
    EXPECT_EQ(Column(1), (QStringList{"201", "202", "1201", "1299", "12'3"}));
    List().OnColumnClick(1);
    EXPECT_EQ(Column(1).first(), "12'3");
}

TEST_F(LogBookWindow, DeleteKeyRemovesTheFirstEqualRowOfTheTable) {
    // Two rows alike but for their ports, and another.
    LogViewRow a = Call("1201", "201", "I", "CO", "Ans", "2024-03-05", "09:00:00");
    a.callerPort = "00007";
    LogViewRow twin = a;
    twin.callerPort = "00008";
    Store(a);
    Store(twin);
    Store(Call("1299", "202", "I", "CO", "Noans", "2024-03-06", "08:00:00"));
    OpenWindow();
    const auto deleteKey = [&] {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(&List(), &key);
        msg::dispatchPosted();
    };

    // Nothing selected: the warning.
    {
        testenv::BoxRecorder boxes;
        deleteKey();
        EXPECT_EQ(boxes.boxes, QStringList{TranslateKey("#:warning_select_item ")});
    }
    // Not confirmed: nothing goes.
    List().SelectRow(1);
    {
        modal::AnswerScope no([](QDialog&) { return IDCANCEL; });
        deleteKey();
    }
    EXPECT_EQ(TableRows(), 3);
    // Confirmed: the first of the twins in table order goes, whichever list row was chosen.
    {
        testenv::BoxRecorder boxes;
        deleteKey();
        EXPECT_EQ(boxes.boxes, QStringList{TranslateKey("#:confirm_msg_delete_item")});
    }
    EXPECT_EQ(Db().scalar("SELECT group_concat(CALLER_PORT) FROM LogView WHERE CALLER = '1201'")
                  .toString(),
              "00008");
    EXPECT_EQ(Column(1), (QStringList{"1201", "1299"}));
    // Both rows at once.
    List().SelectRow(0);
    List().SelectRow(1, false);
    {
        testenv::BoxRecorder boxes;
        deleteKey();
    }
    EXPECT_EQ(TableRows(), 0);
    EXPECT_EQ(Model().RowCount(), 0);
}

TEST_F(LogBookWindow, SaveWritesANewWorkbookThenAppendsToIt) {
    QTemporaryDir folder;
    const QString path = folder.filePath("calls.xlsx");
    QStringList boxes;
    // The operator chooses the file in the dialog; boxes are answered OK.
    modal::AnswerScope answers([&](QDialog& d) {
        if (auto* files = qobject_cast<QFileDialog*>(&d)) {
            files->selectFile(path);
            return int(QDialog::Accepted);
        }
        if (auto* box = qobject_cast<CMsgBoxDlg*>(&d))
            boxes << box->Message();
        return IDOK;
    });
    Store(Call("1201", "201", "I", "CO", "Ans", "2024-03-05", "09:00:00"));
    Store(Call("=1+1", "201", "I", "CO", "Ans", "2024-03-05", "09:30:00"));
    OpenWindow();
    Press(CLogBookSubView::kSave);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("; ").toStdString();
    EXPECT_EQ(Sub().ExportPath(), path);
    EXPECT_EQ(TableRows(), 0);
    EXPECT_EQ(Model().RowCount(), 0);
    std::vector<QStringList> rows = calllogtest::ReadRows(path);
    ASSERT_EQ(rows.size(), 3u); // the headings and two calls
    EXPECT_EQ(rows[1].value(1), "1201");
    EXPECT_EQ(rows[2].value(1), "=1+1"); // text, not a formula

    // The next Save to the same workbook goes after its last row.
    Store(Call("1299", "202", "I", "CO", "Noans", "2024-03-06", "08:00:00"));
    Sub().RefreshByHeaderFilter();
    Press(CLogBookSubView::kSave);
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join("; ").toStdString();
    rows = calllogtest::ReadRows(path);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1].value(1), "1201");
    EXPECT_EQ(rows[3].value(1), "1299");
    EXPECT_EQ(TableRows(), 0);

    // A file that is no call-log workbook is refused and kept; so is the log.
    QFile other(folder.filePath("other.xlsx"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write("not a workbook");
    other.close();
    Store(Call("1299", "202", "I", "CO", "Noans", "2024-03-06", "08:00:00"));
    EXPECT_EQ(Sub().ExportLogToExcel(other.fileName(), "other.xlsx"),
              CLogBookSubView::kExportFailed);
    EXPECT_EQ(TableRows(), 1);
}

TEST_F(LogBookWindow, RightClickFollowsUpAMissedCall) {
    directory.QvnDatabase()->execute(
        "INSERT INTO PhoneBook (FIRSTNAME, LASTNAME, STATION, EMAIL, MOBILEPHONE) VALUES "
        "('Ann', 'Lee', '201', 'ann@example.org', '0712')");
    LogViewRow missed = Call("5550", "201", "I", "CO", "Noans", "2024-03-05", "09:00:00");
    missed.calledName = "Ann Lee";
    Store(missed);
    Store(Call("5551", "201", "I", "CO", "Ans", "2024-03-05", "10:00:00"));
    OpenWindow();
    std::vector<std::map<uint32_t, bool>> shown;
    uint32_t choice = 0;
    Sub().SetMenuTracker([&](VemoMenu& menu, const QPoint&) {
        std::map<uint32_t, bool> enabled;
        for (uint32_t c : {CLogBookSubView::kKeysetSmsCommand, CLogBookSubView::kMobileSmsCommand,
                           CLogBookSubView::kSendMailCommand})
            enabled[c] = menu.FindItemByCommand(c)->action->isEnabled();
        shown.push_back(enabled);
        return choice;
    });
    const auto rightClick = [&](int row) {
        List().SelectRow(row);
        Sub().OnListRClick();
        msg::dispatchPosted();
    };

    // An answered call shows no menu.
    rightClick(1);
    EXPECT_TRUE(shown.empty());

    // The missed call: without an SMS window only the mail; the key set also needs the log-on.
    choice = CLogBookSubView::kSendMailCommand;
    rightClick(0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(shown[0][CLogBookSubView::kKeysetSmsCommand]);
    EXPECT_FALSE(shown[0][CLogBookSubView::kMobileSmsCommand]);
    EXPECT_TRUE(shown[0][CLogBookSubView::kSendMailCommand]);
    ASSERT_EQ(host->links.size(), 1u);
    const QUrlQuery query(host->links[0]);
    EXPECT_EQ(host->links[0].path(), "ann@example.org");
    const QString missedText = TranslateKey("#:log_default_msg_missed");
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), missedText);
    EXPECT_EQ(query.queryItemValue("body", QUrl::FullyDecoded),
              missedText + "\r\n5550\r\n" + TranslateKey("#:log_default_msg_time") + "09:00:00");
    EXPECT_TRUE(Sub().SelectedRows().empty());

    // With an SMS window the mobile text goes to the called person's mobile phone: the window
    // opens its dialog, then has the log book fill it.
    FakeSmsWindow sms;
    sms.source = &Sub();
    host->sms = &sms;
    choice = CLogBookSubView::kMobileSmsCommand;
    rightClick(0);
    msg::dispatchPosted();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[1][CLogBookSubView::kMobileSmsCommand]);
    EXPECT_EQ(sms.posts, (QStringList{"42c/0", "42e/2"}));
    EXPECT_EQ(sms.filled, QStringList{"mobile 0712: " + missedText + "\n5550\n" +
                                      TranslateKey("#:log_default_msg_time") + "09:00:00"});
    // The rows went with the fill: a second fill without a new right click fills nothing.
    Sub().SendSelectionToMobileSms(sms);
    EXPECT_EQ(sms.filled.size(), 1);
    // The key-set action logged off: the warning, nothing sent.
    choice = 0;
    rightClick(0);
    testenv::BoxRecorder boxes;
    Sub().OnKeysetSMS();
    msg::dispatchPosted();
    EXPECT_EQ(boxes.boxes, QStringList{TranslateKey("#:warning_not_logon")});
    EXPECT_EQ(sms.posts.size(), 2);
    // The key-set text of the row for its called station.
    sms.kind = "keyset";
    Sub().SendSelectionToKeysetSms(sms);
    EXPECT_EQ(sms.filled.last(), "keyset 201: Missed Call from 5550 at 09:00:00");
}

TEST_F(LogBookWindow, ColumnOrderAndLayout) {
    // A stored order of all sixteen columns is taken over; one of another length is not.
    OpenWindow();
    QList<int> order;
    for (int c = 15; c >= 0; --c)
        order << c;
    Sub().ApplyColumnOrder(order.mid(0, 10));
    EXPECT_EQ(List().ColumnOrder().first(), 0);
    Sub().ApplyColumnOrder(order);
    EXPECT_EQ(List().ColumnOrder(), order);
    Sub().SaveColumnOrder();
    EXPECT_EQ(host->columnOrder.size(), 16u);
    EXPECT_EQ(host->columnOrder.front(), 15);

    // The inner form 12 pixels in; a pane narrower than 612 is laid out as 612 wide, a pane
    // lower than 216 gives the list no height.
    view->PlaceSubView(500, 200);
    EXPECT_EQ(Sub().geometry(), QRect(12, 12, 474, 174));
    EXPECT_EQ(List().geometry(), QRect(15, 180, 557, 0));
    EXPECT_EQ(Sub().ControlById(CLogBookSubView::kSearch)->geometry(), QRect(472, 69, 100, 21));
    view->PlaceSubView(900, 600);
    EXPECT_EQ(List().geometry(), QRect(15, 180, 845, 384));
    EXPECT_EQ(Sub().ControlById(CLogBookSubView::kCalledEdit)->geometry().right(), 900 - 56 - 1);
}

// The text of a PDF, by pdftotext (poppler-utils).
QString PdfText(const QString& path) {
    QProcess p;
    p.start("pdftotext", {"-layout", path, "-"});
    if (!p.waitForFinished(testenv::DeadlineMs()) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST_F(LogBookWindow, PrintsTheListAsItShowsToPdf) {
    StoreDays();
    LogViewRow longCaller =
        Call("1234567890ABCDEFGHIJ1234567890Z", "201", "I", "CO", "Ans", "2024-03-08", "07:00:00");
    Store(longCaller);
    for (int i = 0; i < 120; ++i)
        Store(Call(QString("88%1").arg(i, 4, 10, QChar('0')), "202", "O", "ICM", "Ans",
                   "2024-03-09", QString("10:%1:00").arg(i % 60, 2, 10, QChar('0'))));
    OpenWindow();
    QTemporaryDir folder;
    host->printer.setOutputFormat(QPrinter::PdfFormat);
    host->printer.setOutputFileName(folder.filePath("log.pdf"));
    ASSERT_EQ(Sub().PrintLog(false), GPrintJob::kPrinted);
    const QString text = PdfText(folder.filePath("log.pdf"));
    ASSERT_FALSE(text.isEmpty()) << "pdftotext failed";
    EXPECT_TRUE(text.contains(TranslateKey("#:logview_pri_caller")));
    EXPECT_TRUE(text.contains(TranslateKey("#:logview_pri_ansnoans")));
    EXPECT_TRUE(text.contains("Log View"));
    EXPECT_TRUE(text.contains("Page: 1"));
    EXPECT_TRUE(text.contains("Page: 3")); // 127 calls take more than two pages
    for (const QString row : {"1201", "12'3", "0119", "2024-03-07", "23:59:59", "Noans"})
        EXPECT_TRUE(text.contains(row)) << row.toStdString();
    // The long caller on three lines of 15 characters.
    for (const QString part : {"1234567890ABCDE", "FGHIJ1234567890", "Z"})
        EXPECT_TRUE(text.contains(part)) << part.toStdString();
    EXPECT_FALSE(text.contains("1234567890ABCDEF"));
    EXPECT_EQ(host->printer.copyCount(), 1);

    // The printout follows the list's filter.
    ASSERT_TRUE(SetFilter(1, "12"));
    host->printer.setOutputFileName(folder.filePath("filtered.pdf"));
    ASSERT_EQ(Sub().PrintLog(false), GPrintJob::kPrinted);
    const QString filtered = PdfText(folder.filePath("filtered.pdf"));
    EXPECT_TRUE(filtered.contains("1299"));
    EXPECT_FALSE(filtered.contains("8800"));
    EXPECT_FALSE(filtered.contains("Page: 2"));

    // A file that cannot be written is a failure, not "printed", and the operator is told.
    testenv::BoxRecorder boxes;
    host->printer.setOutputFileName(folder.filePath("missing/folder/log.pdf"));
    EXPECT_EQ(Sub().PrintLog(false), GPrintJob::kPrinterFailed);
    EXPECT_EQ(boxes.boxes, QStringList{TranslateKey("#:error_msg_print_failed")});
}

// The words of a PDF's first page, line by line (by their top edge), each with its left and right
// edge, by pdftotext's word boxes.
struct Word {
    QString text;
    double left, right;
};
std::map<int, std::vector<Word>> PdfWords(const QString& path) {
    QProcess p;
    p.start("pdftotext", {"-bbox", "-f", "1", "-l", "1", path, "-"});
    std::map<int, std::vector<Word>> lines;
    if (!p.waitForFinished(testenv::DeadlineMs()) || p.exitCode() != 0)
        return lines;
    QXmlStreamReader xml(p.readAllStandardOutput());
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"word")
            continue;
        const auto a = xml.attributes();
        const int top = int(a.value("yMin").toDouble());
        const double left = a.value("xMin").toDouble(), right = a.value("xMax").toDouble();
        lines[top].push_back({xml.readElementText(), left, right});
    }
    return lines;
}

TEST_F(LogBookWindow, PrintedColumnsFitTheirWidestValueOrAreCutWithAnEllipsis) {
    for (const auto& [inOut, extInt] : {std::pair{"O", "CO"}, {"O", "ICM"}, {"I", "ICM"}})
        Store(Call("+44 20 7946 0958", "00442079460958", inOut, extInt, "Noans", "2024-03-09",
                   "10:00:00"));
    OpenWindow();
    QTemporaryDir folder;
    host->printer.setOutputFormat(QPrinter::PdfFormat);
    // On A4 the widest texts fit; on A6 they cannot all, and are cut with an ellipsis.
    for (const auto size : {QPageSize::A4, QPageSize::A6}) {
        SCOPED_TRACE(int(size));
        host->printer.setPageSize(QPageSize(size));
        const QString pdf = folder.filePath(QString("log%1.pdf").arg(int(size)));
        host->printer.setOutputFileName(pdf);
        ASSERT_EQ(Sub().PrintLog(false), GPrintJob::kPrinted);
        const auto lines = PdfWords(pdf);
        ASSERT_FALSE(lines.empty()) << "pdftotext failed";
        QStringList texts;
        for (auto [top, words] : lines) {
            if (std::any_of(words.begin(), words.end(),
                            [](const Word& w) { return w.text == "Log"; }))
                continue; // the page's bottom line
            // The rules under the rows are cut at each cell's edge: not texts.
            std::erase_if(words, [](const Word& w) {
                return w.text.count('-') == w.text.size() || w.text.count('.') == w.text.size();
            });
            std::sort(words.begin(), words.end(),
                      [](const Word& a, const Word& b) { return a.left < b.left; });
            for (size_t i = 0; i + 1 < words.size(); ++i)
                EXPECT_LT(words[i].right, words[i + 1].left)
                    << words[i].text.toStdString() << " runs into "
                    << words[i + 1].text.toStdString();
            for (const Word& w : words)
                texts << w.text;
        }
        const bool cut = texts.filter(QChar(0x2026)).size() > 0;
        EXPECT_EQ(cut, size == QPageSize::A6) << texts.join(' ').toStdString();
        if (!cut) {
            for (const char* whole : {"CO-OUT", "ICM-OUT", "ICM-IN", "00442079460958", "7946"})
                EXPECT_TRUE(texts.contains(whole)) << whole;
        }
    }
}

} // namespace logbookwindowtest
