/*
 * Maps list positions to database column names and tabs to SQL conditions, both by fixed tables.
 */
#include "directory/phonebookcolumns.h"

namespace phonebook {

QString ColumnName(int index) {
    return index >= 0 && index < kListColumnCount ? QString::fromLatin1(kListFields[size_t(index)])
                                                  : QString();
}

QString TabCondition(int tab) {
    switch (tab) {
    case kTabInternal:
        return QStringLiteral("STATION IS NOT NULL AND STATION <> ''");
    case kTabExternal:
        // This holds an OR, so it needs parentheses when joined to another condition by AND.
        return QStringLiteral("STATION IS NULL OR STATION = ''");
    default:
        return {};
    }
}

} // namespace phonebook
