#pragma once
// The call queue's change notices as the queue window receives them: one batch per burst of
// ring reports (every change made while one or more received packets were walked, or by one
// command), in the order the changes were made. Each notice carries the values the window
// shows, so that the window never reads the queue's calls back while it updates or paints.

#include <QString>

#include <cstdint>
#include <vector>

// A row of the queue window: one waiting, ringing or held call.
struct QueueRow {
    uint32_t key = 0; // the call, as the queue tells its calls apart; never 0
    int icon = 0;     // the call's picture (type and state)
    QString number{}; // the other party as the row shows it
    QString name{};
    QString did{};
    QString didName{};
    QString fromName{};
    uint16_t coNumber = 0xFFFF; // the CO line of an outside call; 0xFFFF for an intercom call
    bool held = false;
    // What the call pop-up and the contact plug-in are given of a new row.
    int callKind = 0;       // 1 outside, 0 intercom
    uint16_t port = 0xFFFF; // the CO line or the station's port
    QString callerNumber{}; // as reported
    QString popupNumber{};  // the caller; an intercom caller in a suite as the suite's room
    QString cli{};
    bool ringing = false;
};

// The call panel: the console's current call.
struct QueuePanel {
    uint32_t key = 0;
    QString number{}; // "PAGING" and the number for a connected call
    QString name{};
    QString company{};
};

struct QueueNotice {
    enum class Kind : uint8_t {
        PanelShown,   // `panel` fills the call panel
        PanelCleared, // the call panel is emptied
        RowShown,     // `row` is added, or its picture changes when it is shown already
        RowRemoved,   // the row of `row.key` goes (a key without a row changes nothing)
        RowsCleared   // every row goes (log-off)
    };
    Kind kind = Kind::PanelCleared;
    QueueRow row{};
    QueuePanel panel{};
};

using QueueNotices = std::vector<QueueNotice>;
