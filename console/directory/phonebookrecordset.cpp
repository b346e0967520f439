/*
 * Fixes the table name, so callers supply just filter, parameters and sort.
 */
#include "directory/phonebookrecordset.h"

#include "directory/qvnschema.h"

void CPhonebookRecordset::OpenDefault(const QString& filter, const db::Params& params,
                                      const QString& sort) {
    open(qvn::kPhoneBook, filter, params, sort);
}
