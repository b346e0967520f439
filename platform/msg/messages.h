#pragma once
// Window-message numbers of the console. Each subsystem adds the numbers it posts or handles.

#include <cstdint>

namespace msg {

constexpr uint32_t WM_USER = 0x400;

constexpr uint32_t WM_VIEW_EVENT = 0x40A;    // wParam a caption's toggle value or a layout mode 0-2
constexpr uint32_t WM_CAPTION_CLICK = 0x40B; // wParam the toggle value, lParam the caption kind
constexpr uint32_t WM_PRESEL_MODE = 0x40D;   // wParam 0 attendant, 1 station messages
constexpr uint32_t WM_OPTION_PAGE = 0x40E;   // wParam the option dialog's page 0 or 1
constexpr uint32_t WM_EDIT_ENTER = 0x40F;    // Enter in a search field (edit kinds 24 to 26)
constexpr uint32_t WM_KEYPAD_CLOSE = 0x410;  // the keypad pop-up's Escape
constexpr uint32_t WM_VIEW_REQUEST = 0x411;  // wParam the target kind (to the frame), lParam value
constexpr uint32_t WM_LOGON = 0x412;         // start a log-on
constexpr uint32_t WM_LOGOFF = 0x413;        // log off
constexpr uint32_t WM_STA_REFRESH = 0x415;   // the station window shows its panes again
constexpr uint32_t WM_SETTINGS_CHANGED = 0x41A; // settings changed: windows read their texts again
constexpr uint32_t WM_STATION_CHANGED = 0x41D;  // a station's status changed
constexpr uint32_t WM_STA_STATUS = WM_STATION_CHANGED; // wParam port, lParam 1: became (in)valid
// Busy-lamp link to the main window: wParam the reporting thread's identifier.
constexpr uint32_t WM_BLF_UDP_DATA = 0x41F;       // lamp states wait in the thread's UDP ring
constexpr uint32_t WM_BLF_CONNECTED = 0x425;      // the connection was started
constexpr uint32_t WM_BLF_CONNECT_FAILED = 0x426; // the port, the connection or the greeting failed
// The SMS window (view 7). Before a FILL, its DLG (wParam 0) opens the dialog the window's
// selection goes to. A DLG's wParam is the page: 0 send, 1 received (newest message shown).
constexpr uint32_t WM_SMS_KEYSET_NEW = 0x429; // key-set SMS dialog (wParam 1: one arrived)
constexpr uint32_t WM_SMS_KEYSET_DLG = WM_SMS_KEYSET_NEW;
constexpr uint32_t WM_SMS_KEYSET_DLG_CLOSE = 0x42A; // the key-set SMS dialog asks to close
constexpr uint32_t WM_SMS_KEYSET_FILL = 0x42B;      // wParam the source of the recipients
constexpr uint32_t WM_SMS_MOBILE_NEW = 0x42C;       // mobile SMS dialog (wParam 1: one arrived)
constexpr uint32_t WM_SMS_MOBILE_DLG = WM_SMS_MOBILE_NEW;
constexpr uint32_t WM_SMS_MOBILE_DLG_CLOSE = 0x42D; // the mobile SMS dialog asks to close
constexpr uint32_t WM_SMS_MOBILE_FILL = 0x42E;      // wParam the source of the recipients
constexpr uint32_t WM_LIST_DELETE = 0x42F;          // Delete pressed in a sortable list
// The station groups changed: the group strip builds its groups again.
constexpr uint32_t WM_GROUP_SELECTION_CHANGED = 0x430;
constexpr uint32_t WM_GROUP_MEMBER_ENTER = 0x432; // Enter in an edit of kind 27
constexpr uint32_t WM_GROUP_NAME_ENTER = 0x433;   // Enter in an edit of kind 28
constexpr uint32_t WM_SPEED_RELOAD = 0x434;       // the speed-dial list reloads its system's table
constexpr uint32_t WM_TRACE_LINE = 0x436;         // wParam category, data the line (UTF-8)
constexpr uint32_t WM_TRACEVIEW_CLOSE = 0x437;    // the trace view closed
constexpr uint32_t WM_TRACEDLG_CLOSE = 0x438;     // the trace and test dialog closed
constexpr uint32_t WM_PBX_ALARM = 0x43C;          // wParam code << 16 | slot, data the text
constexpr uint32_t WM_ALARM_CLOSED = 0x43D;       // the alarm dialog closed
constexpr uint32_t WM_CO_STATE_CHANGED = 0x43E;   // a CO line's state changed: wParam CO number
constexpr uint32_t WM_CONFROOM_OPEN = 0x441;      // open the conference room dialog
constexpr uint32_t WM_SMS_PSTN_DLG = 0x443;       // SMS-to-PSTN dialog: wParam 0 send, 1 received
constexpr uint32_t WM_SMS_PSTN_DLG_CLOSE = 0x444; // the SMS-to-PSTN dialog asks to close
constexpr uint32_t WM_PSTN_SMS_RESULT = 0x446;    // wParam 1 sent; 0 failed, lParam error
constexpr uint32_t WM_PSTN_REMOVE_PHONES = 0x4C8; // the SMS-to-PSTN dialog's Delete key
constexpr uint32_t WM_PBX_PACKET = 0x464;         // a received PBX packet (owned byte array)
constexpr uint32_t WM_TASK_STEP = 0x46D; // to the task progress window: wParam percent, lParam task
constexpr uint32_t WM_TASK_PROGRESS = 0x477; // the log-on progress window: 1 done, 2 closed
constexpr uint32_t WM_ID_MODE = 0x482;       // the PBX's identifier notice arrived

// The skinned buttons and caption strips to their owners (the answer messages carry values,
// not addresses: WM_ANSWER_ICM the call's number as UTF-8 data, WM_ANSWER_CO the CO number).
constexpr uint32_t WM_ANSWER_ICM = 0x416;     // answer the intercom call of the data's number
constexpr uint32_t WM_ANSWER_CO = 0x417;      // answer the outside call on CO line lParam
constexpr uint32_t WM_STOP_TRANSFER = 0x427;  // stop the speed-dial transfer
constexpr uint32_t WM_STA_RIGHT_MENU = 0x431; // show the station menu for the selection
constexpr uint32_t WM_CO_LINE_MENU = 0x440;   // show the CO line menu for the selection
constexpr uint32_t WM_CONFROOM_MENU = 0x442;  // show the conference-room menu for the selection
constexpr uint32_t WM_COMMAND = 0x111;        // a menu command: wParam the command id

// Messages of the link thread and the link object (not window messages of the frame).
constexpr uint32_t WM_LINK_SEND = 0x8064;   // the link thread's transmit ring holds bytes
constexpr uint32_t WM_LINK_FAILED = 0x8065; // a link thread could not open its socket

// The station document's change notices: it posts the flush to itself when the first change of a
// batch is made; the flush sends the station window the batch (data: StationNotice entries, one
// per changed port, see stations/stationnotice.h).
constexpr uint32_t WM_STA_NOTICE_FLUSH = 0x4EA;
constexpr uint32_t WM_STA_STATUS_BATCH = 0x4EB;
// The link object's watch of an unfinished received frame begins (posted by the feeding thread).
constexpr uint32_t WM_RX_FRAME_WATCH = 0x4EC;
// The start-up's database check finished (posted by its thread to its object).
constexpr uint32_t WM_DB_CHECK_DONE = 0x4ED;
// The call queue's and the speed-dial transfer's change notices, as the station document's: the
// model posts the flush to itself at the first change of a batch and tells its window once.
constexpr uint32_t WM_QUEUE_NOTICE_FLUSH = 0x4EE;
constexpr uint32_t WM_SPEED_NOTICE_FLUSH = 0x4EF;
// The database worker's job is done (wParam: the job), or its connection found the file damaged
// (data: the reason as UTF-8); posted by its thread to its object.
constexpr uint32_t WM_DB_WORK_DONE = 0x4E6;
constexpr uint32_t WM_DB_WORK_DAMAGE = 0x4E7;

// Numbers of our own, not seen outside the process.
constexpr uint32_t WM_STA_RESULT_BOX = 0x4E0;  // station document: show a PBX result box later
constexpr uint32_t WM_RESULT_BOXES = 0x4E1;    // the session's boxes, after the work in hand
constexpr uint32_t WM_TRACE_SCROLL = 0x4E2;    // the trace view scrolls once after a burst of lines
constexpr uint32_t WM_BLF_ENDED = 0x4E3;       // a busy-lamp thread ended: wParam its identifier
constexpr uint32_t WM_DEFERRED_NOTICE = 0x4E4; // notice boxes queued during other work
constexpr uint32_t WM_LOGON_PASSWORD = 0x4E5;  // a refused log-on's password dialog, after the walk
// The schedule import's thread: rows written (wParam the run), and its end (wParam the run).
constexpr uint32_t WM_SCHEDULE_IMPORT_PROGRESS = 0x4F4;
constexpr uint32_t WM_SCHEDULE_IMPORT_DONE = 0x4F5;
} // namespace msg
