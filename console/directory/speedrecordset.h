#pragma once
// The recordset over the speed-dial table of a system type (SPEEDNO, SPEEDNAME, COTYPE, CONO,
// PHONENO). The table is chosen when the recordset is opened, so a change of the configured
// system type takes effect with the next opening.

#include "db/recordset.h"

#include <cstdint>

class CSpeedRecordSet : public db::Recordset {
public:
    explicit CSpeedRecordSet(db::Database& db) : db::Recordset(db) {}
    // Opens on the table of `systemType` (the configured type at this moment).
    void OpenDefault(uint16_t systemType, const QString& filter = {}, const db::Params& params = {},
                     const QString& sort = {});
};
