#pragma once
// A dBase table (.dbf) read and written field by field, its texts in the code page of the
// setting [dBase] "Code Page" of "QVN.INI" (default Windows-1252). Only character fields are
// read as text and written; a field of another type (numbers, dates, memo pointers) reads as
// empty and is never written. A text longer than its field is cut to fit.

#include <QString>
#include <QStringList>

#include <memory>

namespace exchange {

class DbaseTable {
public:
    // Opens the table for reading and writing; IsOpen() tells whether that worked.
    explicit DbaseTable(const QString& path);
    ~DbaseTable();
    DbaseTable(const DbaseTable&) = delete;
    DbaseTable& operator=(const DbaseTable&) = delete;

    bool IsOpen() const { return handle_ != nullptr; }
    int RecordCount() const;
    int FieldCount() const;
    bool IsDeleted(int record) const;
    // The field of a name (letter case ignored), -1 when there is none.
    int FieldIndex(const char* name) const;
    // The text of a character field, without its padding; empty for other fields.
    QString Text(int record, int field) const;
    QString Text(int record, const char* name) const { return Text(record, FieldIndex(name)); }
    // Writes a character field; false when the field is not one (or not there). `cut` counts
    // the values cut to the field's width.
    bool SetText(int record, const char* name, const QString& value, int* cut);
    // A new, empty record; its index.
    int AddRecord();

    // The file of that name in the folder, its letter case ignored; empty when there is none.
    static QString FindFile(const QString& folder, const QString& name);

private:
    void* handle_ = nullptr;
    QString codePage_;
};

} // namespace exchange
