#include "directory/exchange/dbasetable.h"

#include "common/codepage.h"
#include "contactstore/qvnini.h"

#include <QDir>
#include <QFile>

#include <shapefil.h>

#include <utility>

namespace exchange {

namespace {

DBFHandle Handle(void* h) {
    return static_cast<DBFHandle>(h);
}

// The header's fixed part (the field descriptors and their end mark follow it).
constexpr int kHeaderBytes = 32;

uint32_t Le32(const QByteArray& b, int at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 |
           uint32_t(uint8_t(b[at + 2])) << 16 | uint32_t(uint8_t(b[at + 3])) << 24;
}

uint32_t Le16(const QByteArray& b, int at) {
    return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8;
}

// The language driver bytes of dBase, FoxPro and Clipper tables and their code pages. 0x57
// ("the current ANSI code page") names none: the setting stands for it.
constexpr std::pair<uint8_t, const char*> kDrivers[] = {
    {0x01, "IBM437"},         {0x02, "IBM850"},
    {0x03, "windows-1252"},   {0x04, "macintosh"},
    {0x08, "IBM865"},         {0x09, "IBM437"},
    {0x0A, "IBM850"},         {0x0B, "IBM437"},
    {0x0D, "IBM437"},         {0x0E, "IBM850"},
    {0x0F, "IBM437"},         {0x10, "IBM850"},
    {0x11, "IBM437"},         {0x12, "IBM850"},
    {0x13, "windows-932"},    {0x14, "IBM850"},
    {0x15, "IBM437"},         {0x16, "IBM850"},
    {0x17, "IBM865"},         {0x18, "IBM437"},
    {0x19, "IBM437"},         {0x1A, "IBM850"},
    {0x1B, "IBM437"},         {0x1C, "IBM863"},
    {0x1D, "IBM850"},         {0x1F, "IBM852"},
    {0x22, "IBM852"},         {0x23, "IBM852"},
    {0x24, "IBM860"},         {0x25, "IBM850"},
    {0x26, "IBM866"},         {0x37, "IBM850"},
    {0x40, "IBM852"},         {0x4D, "windows-936"},
    {0x4E, "windows-949"},    {0x4F, "windows-950"},
    {0x50, "windows-874"},    {0x58, "windows-1252"},
    {0x59, "windows-1252"},   {0x64, "IBM852"},
    {0x65, "IBM866"},         {0x66, "IBM865"},
    {0x67, "IBM861"},         {0x6A, "IBM737"},
    {0x6B, "IBM857"},         {0x6C, "IBM863"},
    {0x78, "windows-950"},    {0x79, "windows-949"},
    {0x7A, "windows-936"},    {0x7B, "windows-932"},
    {0x7C, "windows-874"},    {0x7D, "windows-1255"},
    {0x7E, "windows-1256"},   {0x86, "IBM737"},
    {0x87, "IBM852"},         {0x88, "IBM857"},
    {0x96, "x-mac-cyrillic"}, {0x97, "x-mac-centraleurroman"},
    {0x98, "x-mac-greek"},    {0xC8, "windows-1250"},
    {0xC9, "windows-1251"},   {0xCA, "windows-1254"},
    {0xCB, "windows-1253"},   {0xCC, "windows-1257"}};

} // namespace

QString DbaseTable::CodePageOfDriver(uint8_t driver) {
    for (const auto& [byte, page] : kDrivers) {
        if (byte == driver)
            return QString::fromLatin1(page);
    }
    return {};
}

DbaseTable::DbaseTable(const QString& path, Mode mode) {
    if (path.isEmpty()) {
        error_ = QStringLiteral("there is no such table");
        return;
    }
    if (!CheckHeader(path))
        return;
    codePage_ = CodePageOfDriver(driver_);
    if (codePage_.isEmpty())
        codePage_ = store::ReadQvnIni(QStringLiteral("dBase"), QStringLiteral("Code Page"),
                                      QStringLiteral("windows-1252"));
    // An import only reads: a table that may not be written is read all the same.
    handle_ = DBFOpen(QFile::encodeName(path).constData(), mode == Mode::Read ? "rb" : "rb+");
    if (!handle_)
        error_ = QStringLiteral("%1 cannot be opened for %2")
                     .arg(path, mode == Mode::Read ? QStringLiteral("reading")
                                                   : QStringLiteral("writing"));
}

bool DbaseTable::CheckHeader(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error_ = QStringLiteral("%1: %2").arg(path, file.errorString());
        return false;
    }
    const qint64 size = file.size();
    const QByteArray head = file.read(kHeaderBytes);
    const auto refuse = [&](const QString& why) {
        error_ = QStringLiteral("%1: %2").arg(path, why);
        return false;
    };
    if (head.size() < kHeaderBytes)
        return refuse(QStringLiteral("the file is too short for a dBase table"));
    const qint64 records = Le32(head, 4);
    const qint64 headerLength = Le16(head, 8);
    const qint64 recordLength = Le16(head, 10);
    driver_ = uint8_t(head[29]);
    if (headerLength < kHeaderBytes + 1 || headerLength > size)
        return refuse(QStringLiteral("its header length (%1 bytes) does not fit the file of %2 "
                                     "bytes")
                          .arg(headerLength)
                          .arg(size));
    if (recordLength < 1)
        return refuse(QStringLiteral("its record length is 0"));
    if (headerLength + records * recordLength > size)
        return refuse(QStringLiteral("its header counts %1 records of %2 bytes, more than the "
                                     "file of %3 bytes holds")
                          .arg(records)
                          .arg(recordLength)
                          .arg(size));
    return true;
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
    return DecodeCodePage(bytes, codePage_.toLatin1().constData()).trimmed();
}

bool DbaseTable::SetText(int record, const char* name, const QString& value, int* cut) {
    const int field = FieldIndex(name);
    if (field < 0 || DBFGetNativeFieldType(Handle(handle_), field) != 'C')
        return false;
    int width = 0;
    int decimals = 0;
    DBFGetFieldInfo(Handle(handle_), field, nullptr, &width, &decimals);
    const QByteArray page = codePage_.toLatin1();
    QByteArray bytes = EncodeCodePage(value, page.constData());
    if (bytes.size() > width) {
        // Cut at a character's end: drop characters until the encoded text fits.
        QString shorter = value;
        while (!shorter.isEmpty() && bytes.size() > width) {
            shorter.chop(1);
            bytes = EncodeCodePage(shorter, page.constData());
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
