#pragma once
// The protocol trace view: a modeless window listing the trace lines of the categories the
// trace mask selects, and the log file that keeps every line while "Trace Save" is on.
//
// GUI thread only. The main frame creates it hidden at start, shows it on request and deletes
// it when the operator closes it (the window asks the frame with WM_TRACEVIEW_CLOSE).

#include "msg/msg.h"
#include "pbxlink/receive/tracelog.h"

#include <QDialog>
#include <QString>

#include <cstdint>

struct CFrameSettings;
class QListWidget;
class QPushButton;

class CTraceViewDlg : public QDialog, public msg::MessageTarget {
    Q_OBJECT
public:
    static constexpr int IDD = 349;
    static constexpr int kListId = 1276;
    static constexpr int kClearId = 1277;
    static constexpr int kReceiveId = 1004;
    // The window's own close button, beside the receive button: the view closes as by its
    // close box also where the window system draws none.
    static constexpr int kCloseId = 2;
    // Lines the list keeps; older ones leave from the top.
    static constexpr int kMaxListLines = 20000;
    // Buffered log lines reach the disk within this time.
    static constexpr int kFlushTimer = 1;
    static constexpr int kFlushMs = 1000;
    // The strip under the list that holds the two buttons.
    static constexpr int kButtonStrip = 30;

    // `settings` are the main frame's (trace mask, "Trace Save"); `mainWindow` receives
    // WM_TRACEVIEW_CLOSE. Creates the log file of this view under the data folder.
    CTraceViewDlg(const CFrameSettings& settings, msg::MessageTarget* mainWindow,
                  QWidget* parent = nullptr);
    ~CTraceViewDlg() override;

    // Hands a line to the view when there is one; without a view the line is dropped.
    static void TraceOut(CTraceViewDlg* view, uint16_t category, const QString& text);

    void OnTraceLine(uint16_t category, const QString& text);
    // Whether a line would be listed or kept now: "Trace Save" on with a log file, or the view
    // shown and receiving with some category in the mask.
    bool TakesLines() const;
    void OnClear();
    void OnReceiveToggle();

    bool IsReceiving() const { return receiving_; }
    QString LogFilePath() const { return log_.Path(); }
    bool HasLogFile() const { return log_.IsOpen(); }
    CTraceLogFile& LogFile() { return log_; }
    QListWidget* List() const { return list_; }
    QPushButton* ReceiveButton() const { return receiveButton_; }
    QPushButton* ClearButton() const { return clearButton_; }
    QPushButton* CloseButton() const { return closeButton_; }

    intptr_t onMessage(const msg::Message& m) override;
    void onTimer(int id) override;
    // Escape closes the view as its close box does.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void OpenLogFile();
    void RequestClose();
    void ScrollToEnd();

    const CFrameSettings& settings_;
    msg::MessageTarget* mainWindow_;
    QListWidget* list_ = nullptr;
    QPushButton* clearButton_ = nullptr;
    QPushButton* receiveButton_ = nullptr;
    QPushButton* closeButton_ = nullptr;
    bool receiving_ = true;
    bool scrollPending_ = false;
    CTraceLogFile log_;
};
