#pragma once

// The steps of a log-on after the PBX answered it.
enum class LogOnStage : int {
    Accepted = 0,  // read the system information
    Refused = 1,   // reset the session, wait before the next try
    Completed = 2, // the download is done: the console is logged on
};
