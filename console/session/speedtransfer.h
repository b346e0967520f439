#pragma once
// The speed-bin transfer with the PBX: the speed-dial window's selected entries copied from the
// PBX into the speed-dial table (download) or from the table to the PBX (upload). The console
// asks the PBX's permission, then sends one request per entry and waits for its answer before
// the next, and closes with the end request; the operator's stop turns the next request into
// the cancel request.
//
// Every request waits at most kReplyMs for its answer: a PBX that falls silent ends the
// transfer with a message, and the cancel request tells it so. Late answers of a transfer that
// is over are ignored. The direction of the transfer is kept here only: the end, the cancel
// and the window's progress all read it from here.
//
// Runs on the GUI thread: answers arrive as dispatched packets. The window is told what to show
// once per batch of changes, after the work in hand (as the station document tells its window),
// and the operator's confirmation is asked then too, never inside a packet's handling.

#include "common/sessionfacts.h"
#include "directory/speeddialtable.h"
#include "msg/msg.h"

#include <QString>

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

class IDirectoryHost;
class IRequestContext;

// What the speed-dial window is to show of the transfer, told once per batch of changes.
struct SpeedTransferNotice {
    // A transfer runs: the progress line shows `current` of `total` requests sent and the
    // controls are disabled. Otherwise the line is hidden and the controls are enabled.
    bool running = false;
    int direction = 2; // CSpeedTransfer::Direction
    int current = 0;
    int total = 0;
    // A download ended: the list is queried again, the rows that were in view staying in view.
    bool refreshList = false;
    // The PBX allowed the transfer: confirm with the operator, then hand the selected entries
    // to StartSpeedDownload / StartSpeedUpload, or Decline.
    bool confirm = false;
};

// The speed-dial window (view 17) as the transfer drives it.
class ISpeedTransferView {
public:
    virtual ~ISpeedTransferView() = default;
    virtual void OnTransferNotice(const SpeedTransferNotice& notice) = 0;
};

// What the transfer needs of the session.
class ISpeedTransferHost : public virtual ISessionFacts {
public:
    virtual IRequestContext& RequestContext() = 0;
    // Queued boxes, shown after the work in hand: keys, or a title key and a finished text.
    virtual void ShowMessageBox(const QString& titleKey, const QString& textKey) = 0;
    virtual void ShowMessageText(const QString& titleKey, const QString& text) = 0;
    virtual QString Translate(const QString& key) = 0;
    // The speed-dial window, or null while there is none.
    virtual ISpeedTransferView* SpeedTransferView() = 0;
};

class CSpeedTransfer : public msg::MessageTarget {
public:
    enum Direction : int { kDownload = 0, kUpload = 1, kNone = 2 };
    enum class State { Idle, Starting, Confirming, Transferring, Ending, Cancelling };
    // The fixed title of the transfer's boxes.
    static constexpr char kTitle[] = "Speed Data";
    static constexpr int kReplyTimer = 1;
    static constexpr int kReplyMs = 10000;

    CSpeedTransfer(ISpeedTransferHost& host, IDirectoryHost& directory);

    // ---- the window ----
    // Upload or Download pressed: any transfer left over is reset, then the PBX is asked.
    void Begin(int direction);
    // The operator confirmed: the entries go in their order (speed numbers to download, rows
    // of the list to upload). No entries: the transfer ends at once (the end request). An upload
    // with a number the PBX's key codes cannot carry is refused whole: nothing is written, the
    // operator is told which entries, and the transfer is cancelled.
    void StartSpeedDownload(const std::vector<uint16_t>& numbers);
    void StartSpeedUpload(const std::vector<SpeedEntry>& rows);
    // The operator did not confirm: the transfer is cancelled.
    void Decline();
    // The progress line clicked: the next answer is met by the cancel request.
    void Stop() { stop_ = true; }
    // Ends whatever runs, without a word to the PBX: queues emptied, window back to idle.
    void ResetSpeedTransfer();

    // The rows of an upload the PBX could not be sent, as "speed number" texts (a speed number
    // that is no number, or a dialled number with characters without a key code).
    static QStringList UnsendableRows(const std::vector<SpeedEntry>& rows);

    // ---- the PBX's answers ----
    void OnSpeedUpDownStart(int result);
    void OnSpeedBinReply(uint16_t bin, const QString& name, const QString& number, uint8_t coType,
                         uint16_t coNumber);
    void OnSpeedUpDownEnd(int result);
    void OnSpeedUpDownCancel(int result);

    State GetState() const { return state_; }
    int GetDirection() const { return direction_; }
    int Counter() const { return counter_; }
    int Total() const { return total_; }
    bool StopRequested() const { return stop_; }

    intptr_t onMessage(const msg::Message& m) override;
    void onTimer(int id) override;

private:
    void SendNext();
    void SendEnd();
    void SendCancel();
    void Arm();
    // The window's state changes (told with the next flush): progress shown or not, the list
    // to be read again.
    void Tell(bool running, bool refreshList = false);
    void PostFlush();
    void FlushNotice();
    // The window's progress line and controls back to idle; a download's list read again.
    void FinishInWindow(bool refresh);
    void Clear();
    ISpeedTransferView* View() { return host_.SpeedTransferView(); }

    ISpeedTransferHost& host_;
    CSpeedDialTable table_;
    State state_ = State::Idle;
    int direction_ = kNone;
    std::deque<uint16_t> downloads_;
    std::deque<SpeedEntry> uploads_;
    int counter_ = 0;
    int total_ = 0;
    bool stop_ = false;
    SpeedTransferNotice notice_; // what the next flush tells
    bool flushPosted_ = false;
};
