#pragma once
// The call queue's rows: one skinned call button per waiting, ringing or held call of the call
// queue, in arrival order, below the call panel. A click (or Enter) on a row, the call pop-up,
// the Answer command and a call dropped on a station button answer through here; new rows raise
// the call pop-up when the main window is not in front and hand ringing outside callers to the
// contact pop-up plug-in.
//
// View 10 of the window registry while it exists. GUI thread only.

#include "calls/droppedtransfer.h"
#include "calls/queuenotice.h"
#include "common/deferrednotice.h"
#include "common/paneviews.h"
#include "msg/msg.h"

#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CCallPopupWindow;
class CCallQueue;
class CContactPlugin;
class CSkinButton;
class CWndRegistry;
class ICallWindowsHost;
class QScrollBar;

class CQueueSubView : public QWidget, public msg::MessageTarget, public IPaneView {
    Q_OBJECT
public:
    static constexpr int kRowWidth = 293;
    static constexpr int kRowHeight = 55;
    static constexpr int kRowPitch = 56;
    static constexpr int kRowIdCount = 100;
    static constexpr int kFirstRowId = 100000;
    // Its place in the queue window, below the call panel.
    static constexpr int kLeft = 6;
    static constexpr int kTop = 119;
    static constexpr int kWidth = 311;
    // The call pop-up's times (ms): sliding in, shown, sliding out.
    static constexpr int kPopupSlideInMs = 100;
    static constexpr int kPopupDisplayMs = 1000;
    static constexpr int kPopupSlideOutMs = 100;

    CQueueSubView(CCallQueue& queue, ICallWindowsHost& host, CWndRegistry& registry,
                  QWidget* parent);
    ~CQueueSubView() override;

    // ---- rows, as the queue tells the window ----
    // A new call gets its row; a call that has one shows its new picture.
    void AddOrUpdateRow(const QueueRow& call);
    void RemoveRow(uint32_t key);
    // Log-off: every row goes, the row ids are counted anew.
    void ClearRows();
    const std::vector<CSkinButton*>& Rows() const { return rows_; }
    // The picture a row shows (0 when there is no such row).
    int RowIcon(size_t row) const { return row < facts_.size() ? facts_[row].icon : 0; }

    // ---- answering ----
    // The Answer command: the first row's call, by the same messages a click posts.
    void AnswerFirst();
    // WM_ANSWER_ICM and WM_ANSWER_CO: true when an answer request went to the PBX.
    bool OnAnswerIcm(const QString& number);
    bool OnAnswerCo(uint16_t coNumber);
    // A call (its row number, CO line or 0xFFFF for an intercom call) dropped on a station
    // button: answered, then transferred to the station on timers.
    void SendDroppedNumber(const QString& station, const QString& number, uint16_t coNumber);
    CDroppedCallTransfer& DroppedTransfer() { return transfer_; }

    // ---- row id pool: 100 ids from 100000 ----
    // The first free id, now used; 0 when all are used.
    int AllocRowId();
    void FreeRowId(int id);
    // Every id free again; ids still used are counted in the trace first.
    void ResetRowIds();
    int UsedRowIds() const;

    // Whether a call of the queue was answered / a row shows a held call.
    bool IsAnswered() const;
    bool HasHoldRow() const;

    // ---- call pop-up and contact plug-in ----
    CCallPopupWindow& Popup() { return *popup_; }
    bool IsPopupShown() const { return popupShown_; }
    void OnPopupClosed() { popupShown_ = false; }
    const CContactPlugin& ContactPlugin() const { return *plugin_; }

    // Placed in the queue pane of `parentHeight`.
    void MoveToPane(int parentHeight);
    void LayoutPane(int width, int height, int stationFlag) override;

    intptr_t onMessage(const msg::Message& m) override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    CSkinButton* NewRow(const QueueRow& call);
    void DeleteRow(CSkinButton* row);
    // Every row at its place for the scroll position; the scroll bar's range follows the rows.
    void PlaceRows();
    // The rows scrolled so that `row` (when it is one of them) shows whole.
    void ScrollToRow(const QWidget* row);
    // The row with the keyboard focus, as rows come and go, stays in view.
    void KeepFocusedRowInView();
    void PopupCall(const QueueRow& call);
    void PopupContact(const QueueRow& call);
    // Before an answer: the main window in front, the pop-up out of the way.
    void PrepareAnswer();

    CCallQueue& queue_;
    ICallWindowsHost& host_;
    CWndRegistry& registry_;
    // What the window keeps of each row's call, beside the row.
    struct RowFacts {
        uint32_t key = 0;
        int icon = 0;
        bool held = false;
    };
    std::vector<CSkinButton*> rows_; // top row first; children of this view
    std::vector<RowFacts> facts_;    // one per row, in the same order
    std::array<bool, kRowIdCount> rowIdUsed_{};
    QScrollBar* scrollBar_ = nullptr;
    std::unique_ptr<CCallPopupWindow> popup_;
    bool popupShown_ = false;
    // The key of the call the pop-up was raised for; 0: none.
    uint32_t popupKey_ = 0;
    std::unique_ptr<CContactPlugin> plugin_;
    CDeferredNotice notice_;
    CDroppedCallTransfer transfer_;
};
