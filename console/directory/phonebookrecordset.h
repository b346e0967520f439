#pragma once
// The recordset over the PhoneBook table: its 26 text columns by name (qvn::kPhoneBookColumns).

#include "db/recordset.h"

class CPhonebookRecordset : public db::Recordset {
public:
    explicit CPhonebookRecordset(db::Database& db) : db::Recordset(db) {}
    // Opens on the whole table (or the rows of a filter), in storage order.
    void OpenDefault(const QString& filter = {}, const db::Params& params = {},
                     const QString& sort = {});
};
