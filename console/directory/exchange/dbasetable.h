#pragma once
// A dBase table (.dbf) read and written field by field. Its texts are in the code page its
// header names (the language driver byte: 437, 850, 866, 1251 ...); a table whose header names
// none is in the code page of the setting [dBase] "Code Page" of "QVN.INI" (default
// Windows-1252). A character the code page lacks is written as '?'. Only character fields are
// read as text and written; a field of another type (numbers, dates, memo pointers) reads as
// empty and is never written. A text longer than its field is cut to fit.
//
// A record added holds every field empty in the form the table's version writes it, so that
// every reader takes the table whole: blanks for texts, numbers, dates, logicals and the memo
// block numbers of dBase and FoxPro 2 tables; zero for the binary fields (a Visual FoxPro memo
// block number, integer, currency, date-time or double) and for the null flags. In a Visual
// FoxPro table a field other than a character or memo field that may hold null is marked null,
// and a character field written is marked not null.
//
// The file is outside input: before it is opened its header's lengths and record count are
// checked against the file's size, and a table whose header disagrees with its file is refused
// (Error() says why), never read past its end.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace exchange {

class DbaseTable {
public:
    enum class Mode { Read, ReadWrite };
    // Opens the table; IsOpen() tells whether that worked, Error() why not. A table opened for
    // reading may be read-only on the disk.
    DbaseTable(const QString& path, Mode mode);
    ~DbaseTable();
    DbaseTable(const DbaseTable&) = delete;
    DbaseTable& operator=(const DbaseTable&) = delete;

    bool IsOpen() const { return handle_ != nullptr; }
    QString Error() const { return error_; }
    // The code page the texts are in ("IBM850").
    QString CodePage() const { return codePage_; }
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
    // The code page a header's language driver byte names; empty for none or one not known.
    static QString CodePageOfDriver(uint8_t driver);

private:
    // A field's place in a record, and the bit of its null flag (-1 for none).
    struct Field {
        char type = 0;
        int offset = 0;
        int width = 0;
        int nullBit = -1;
    };

    // Checks the header against the file; false (error_ set) when they disagree.
    bool CheckHeader(const QString& path);
    // The fields' places in a record, as the open table has them.
    void ReadLayout();
    // Sets or clears a field's null flag in a record's bytes (when it has one).
    void SetNullFlag(QByteArray& record, const Field& field, bool null) const;

    void* handle_ = nullptr;
    QString codePage_;
    uint8_t driver_ = 0;
    uint8_t version_ = 0;
    int recordLength_ = 0;
    std::vector<uint8_t> fieldFlags_; // each field descriptor's flags, in order
    std::vector<Field> fields_;
    int nullFlags_ = -1; // the field of the null flags (Visual FoxPro's "_NullFlags")
    QString error_;
};

} // namespace exchange
