#pragma once
// What the hot-desk password dialog does with the typed password: the PBX refused the log-on
// asking for it (reason 9), and the password goes out with a new log-on request.

#include "pbxlink/link/linkcontext.h"

#include <QString>

#include <cstdint>

// Characters the password edit accepts: the console number's length plus 12 on families 1 and
// 2, else 11.
int HotDeskPasswordLimit(uint16_t systemType, const QString& console);

enum class HotDeskSubmit {
    Empty,    // nothing typed (blanks only): the dialog closes, nothing is sent
    Sent,     // the request went out: the dialog closes
    TooShort, // fewer than 3 characters outside families 1 and 2: typed again
};

// Families 1 and 2 send the password with "/" appended (request 0x4012); the others send the
// password log-on request with "E" appended.
HotDeskSubmit SubmitHotDeskPassword(IRequestContext& context, const QString& console,
                                    const QString& typed);
