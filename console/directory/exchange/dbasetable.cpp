#include "directory/exchange/dbasetable.h"

#include "common/codepage.h"
#include "contactstore/qvnini.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDir>
#include <QFile>

#include <shapefil.h>

#include <algorithm>
#include <utility>

namespace exchange {

namespace {

DBFHandle Handle(void* h) {
    return static_cast<DBFHandle>(h);
}

// The header's fixed part (the field descriptors and their end mark follow it).
constexpr int kHeaderBytes = 32;
constexpr int kDescriptorBytes = 32;
constexpr char kDescriptorsEnd = 0x0D;
// A field descriptor's flag in a Visual FoxPro table: the field may hold null.
constexpr uint8_t kNullable = 0x02;

bool IsVisualFoxPro(uint8_t version) {
    return version == 0x30 || version == 0x31 || version == 0x32;
}

// Whether a field of the type is empty as zero bytes: the null flags, the binary numbers and
// date-times, and in a Visual FoxPro table the binary memo block numbers and doubles. Every
// other field (texts, numbers, dates, logicals, dBase and FoxPro 2 memo block numbers) is
// empty as blanks.
bool IsBinary(char type, bool visualFoxPro) {
    switch (type) {
    case '0':
    case 'I':
    case 'Y':
    case 'T':
        return true;
    case 'M':
    case 'G':
    case 'P':
    case 'W':
    case 'B':
        return visualFoxPro;
    default:
        return false;
    }
}

// Whether an empty field of the type is null when its table can say so: the numbers, dates and
// logicals, not the texts and memos.
bool IsNullWhenEmpty(char type) {
    return QByteArrayView("NFDLIYTB").contains(type);
}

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
    else
        ReadLayout();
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
    version_ = uint8_t(head[0]);
    driver_ = uint8_t(head[29]);
    recordLength_ = int(recordLength);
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
    // The field descriptors' flags, read as shapelib reads the descriptors: to the end mark or
    // the header's end.
    const QByteArray descriptors = file.read(headerLength - kHeaderBytes);
    for (qsizetype at = 0;
         at + kDescriptorBytes <= descriptors.size() && descriptors[at] != kDescriptorsEnd;
         at += kDescriptorBytes)
        fieldFlags_.push_back(uint8_t(descriptors[at + 18]));
    return true;
}

void DbaseTable::ReadLayout() {
    const bool visualFoxPro = IsVisualFoxPro(version_);
    int offset = 1; // after the deletion mark
    int bits = 0;   // the null flags' bits in use
    for (int f = 0; f < FieldCount(); ++f) {
        Field field;
        int decimals = 0;
        DBFGetFieldInfo(Handle(handle_), f, nullptr, &field.width, &decimals);
        field.type = DBFGetNativeFieldType(Handle(handle_), f);
        field.offset = offset;
        offset += field.width;
        if (visualFoxPro) {
            // A variable-length field's length bit comes before its null bit.
            if (field.type == 'V' || field.type == 'Q')
                ++bits;
            if (size_t(f) < fieldFlags_.size() && (fieldFlags_[size_t(f)] & kNullable))
                field.nullBit = bits++;
            if (field.type == '0' && nullFlags_ < 0)
                nullFlags_ = f;
        }
        fields_.push_back(field);
    }
    if (nullFlags_ < 0)
        return;
    // Visual FoxPro numbers the bits in order, as above, and makes the flags as wide as they
    // take. python-dbf gives each field the bit of its place and makes the flags wide enough
    // for every other field: flags of that width, wider than the bits in order take, are laid
    // out so.
    const int width = fields_[size_t(nullFlags_)].width;
    const int others = FieldCount() - 1;
    if (width != (bits + 7) / 8 && width == (others + 7) / 8) {
        for (size_t f = 0; f < fields_.size(); ++f) {
            if (fields_[f].nullBit >= 0)
                fields_[f].nullBit = int(f);
        }
    }
}

void DbaseTable::SetNullFlag(QByteArray& record, const Field& field, bool null) const {
    if (nullFlags_ < 0 || field.nullBit < 0)
        return;
    const Field& flags = fields_[size_t(nullFlags_)];
    const int at = flags.offset + field.nullBit / 8;
    if (field.nullBit / 8 >= flags.width || at >= record.size())
        return;
    const auto bit = char(1 << (field.nullBit % 8));
    record[at] = char(null ? record[at] | bit : record[at] & ~bit);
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
    if (!DBFWriteStringAttribute(Handle(handle_), record, field, bytes.constData()))
        return false;
    if (fields_[size_t(field)].nullBit < 0 || nullFlags_ < 0)
        return true;
    // The text written is no null.
    const char* tuple = DBFReadTuple(Handle(handle_), record);
    if (!tuple)
        return false;
    QByteArray changed(tuple, recordLength_);
    SetNullFlag(changed, fields_[size_t(field)], false);
    return DBFWriteTuple(Handle(handle_), record, changed.data()) != 0;
}

int DbaseTable::AddRecord() {
    const int record = RecordCount();
    QByteArray bytes(recordLength_, ' '); // not deleted, every field blank
    const bool visualFoxPro = IsVisualFoxPro(version_);
    for (const Field& field : fields_) {
        if (field.offset + field.width > bytes.size())
            break;
        if (IsBinary(field.type, visualFoxPro))
            std::fill_n(bytes.begin() + field.offset, field.width, '\0');
    }
    for (const Field& field : fields_) {
        if (IsNullWhenEmpty(field.type))
            SetNullFlag(bytes, field, true);
    }
    DBFWriteTuple(Handle(handle_), record, bytes.data());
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
