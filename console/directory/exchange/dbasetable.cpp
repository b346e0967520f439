#include "directory/exchange/dbasetable.h"

#include "common/codepage.h"
#include "contactstore/qvnini.h"

#include <QDir>
#include <QFile>
#include <QStringConverter>

#include <shapefil.h>

namespace exchange {

namespace {

DBFHandle Handle(void* h) {
    return static_cast<DBFHandle>(h);
}

} // namespace

DbaseTable::DbaseTable(const QString& path) {
    codePage_ = store::ReadQvnIni(QStringLiteral("dBase"), QStringLiteral("Code Page"),
                                  QStringLiteral("windows-1252"));
    handle_ = DBFOpen(QFile::encodeName(path).constData(), "rb+");
}

DbaseTable::~DbaseTable() {
    if (handle_)
        DBFClose(Handle(handle_));
}

int DbaseTable::RecordCount() const {
    return handle_ ? DBFGetRecordCount(Handle(handle_)) : 0;
}

int DbaseTable::FieldCount() const {
    return handle_ ? DBFGetFieldCount(Handle(handle_)) : 0;
}

bool DbaseTable::IsDeleted(int record) const {
    return handle_ && DBFIsRecordDeleted(Handle(handle_), record);
}

int DbaseTable::FieldIndex(const char* name) const {
    return handle_ ? DBFGetFieldIndex(Handle(handle_), name) : -1;
}

QString DbaseTable::Text(int record, int field) const {
    if (!handle_ || field < 0 || field >= FieldCount() || record < 0 || record >= RecordCount() ||
        DBFGetNativeFieldType(Handle(handle_), field) != 'C' ||
        DBFIsAttributeNULL(Handle(handle_), record, field))
        return {};
    const QByteArray bytes(DBFReadStringAttribute(Handle(handle_), record, field));
    QStringDecoder decode(codePage_.toUtf8().constData());
    const QString text = decode.isValid() ? decode(bytes) : DecodeCodePage(bytes);
    return text.trimmed();
}

bool DbaseTable::SetText(int record, const char* name, const QString& value, int* cut) {
    const int field = FieldIndex(name);
    if (field < 0 || DBFGetNativeFieldType(Handle(handle_), field) != 'C')
        return false;
    int width = 0;
    int decimals = 0;
    DBFGetFieldInfo(Handle(handle_), field, nullptr, &width, &decimals);
    QStringEncoder encode(codePage_.toUtf8().constData());
    QByteArray bytes = encode.isValid() ? QByteArray(encode(value)) : EncodeCodePage(value);
    if (bytes.size() > width) {
        // Cut at a character's end: drop characters until the encoded text fits.
        QString shorter = value;
        while (!shorter.isEmpty() && bytes.size() > width) {
            shorter.chop(1);
            bytes = encode.isValid() ? QByteArray(encode(shorter)) : EncodeCodePage(shorter);
        }
        ++*cut;
    }
    return DBFWriteStringAttribute(Handle(handle_), record, field, bytes.constData()) != 0;
}

int DbaseTable::AddRecord() {
    const int record = RecordCount();
    for (int f = 0; f < FieldCount(); ++f) {
        if (DBFGetNativeFieldType(Handle(handle_), f) == 'C')
            DBFWriteStringAttribute(Handle(handle_), record, f, "");
        else
            DBFWriteNULLAttribute(Handle(handle_), record, f);
    }
    return record;
}

QString DbaseTable::FindFile(const QString& folder, const QString& name) {
    const QDir dir(folder);
    for (const QString& entry : dir.entryList(QDir::Files)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    }
    return {};
}

} // namespace exchange
