/*
 * Turns a system type into its table name and hands filter, parameters and sort unchanged to the
 * base recordset's open.
 */
#include "directory/speedrecordset.h"

#include "directory/qvnschema.h"

void CSpeedRecordSet::OpenDefault(uint16_t systemType, const QString& filter,
                                  const db::Params& params, const QString& sort) {
    open(qvn::SpeedTableName(systemType), filter, params, sort);
}
