#pragma once
// The session's timers, by id and period: the one list of them. They run on the session object
// (the owner the request context names); the request builders, the log-on and
// system-information managers, the station document and the CO line manager arm and kill them
// there, the session handles them. Each is one-shot: its handler kills it first.

namespace sessiontimer {

constexpr int kLogOnAnswer = 3;    // the answer to a log-on request (armed by the request)
constexpr int kLogOffAnswer = 4;   // the answer to the log-off request (armed by the request)
constexpr int kAlive = 5;          // the PBX has been silent; ask whether it lives
constexpr int kAliveReply = 6;     // the answer to an alive request
constexpr int kRefused = 7;        // after a refused log-on
constexpr int kSysInfoReply = 9;   // the download request in flight
constexpr int kSystemSetting = 17; // after the log-on: ask for the system settings
constexpr int kIdMode = 19;        // the PBX's identifier notice
constexpr int kSuiteRoom = 20;     // a suite-room page
constexpr int kRoomStatus = 21;    // a room-status page
// Our own: the short pause between opening the link and the log-on request.
constexpr int kLogOnPause = 22;

constexpr int kLogOnAnswerMs = 4000;
constexpr int kLogOffAnswerMs = 3000;
constexpr int kAliveMs = 30000;
constexpr int kAliveReplyMs = 20000;
constexpr int kRefusedMs = 1000;
constexpr int kSysInfoReplyMs = 5000; // times n, the request's own factor
constexpr int kSystemSettingMs = 600;
constexpr int kIdModeMs = 4000;
constexpr int kPageMs = 2000;
constexpr int kLogOnPauseMs = 20;

} // namespace sessiontimer
