// The GoldMine and ACT! exchanges on dBase tables made here with shapelib.
#include "exchangefixture.h"

#include <shapefil.h>

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>

#include <algorithm>
#include <vector>

namespace {

// Makes a table of character fields (20 wide) with the given names in order; `codePage` is
// shapelib's name of the header's language driver ("LDID/38"), by default 0x57 ("ANSI").
void MakeTable(const QString& path, const std::vector<const char*>& fields,
               const std::vector<std::vector<const char*>>& records = {},
               const char* codePage = "LDID/87") {
    DBFHandle h = DBFCreateEx(QFile::encodeName(path).constData(), codePage);
    ASSERT_NE(h, nullptr);
    for (const char* f : fields)
        DBFAddField(h, f, FTString, 20, 0);
    for (size_t r = 0; r < records.size(); ++r)
        for (size_t f = 0; f < records[r].size(); ++f)
            DBFWriteStringAttribute(h, int(r), int(f), records[r][f]);
    DBFClose(h);
}

// The bytes of a table's character field, as the file holds them (padding removed).
QByteArray RawField(const QString& path, int record, int field) {
    DBFHandle h = DBFOpen(QFile::encodeName(path).constData(), "rb");
    if (!h)
        return {};
    const QByteArray bytes = QByteArray(DBFReadStringAttribute(h, record, field)).trimmed();
    DBFClose(h);
    return bytes;
}

std::vector<std::vector<QString>> ReadTable(const QString& path) {
    std::vector<std::vector<QString>> rows;
    DBFHandle h = DBFOpen(QFile::encodeName(path).constData(), "rb");
    if (!h)
        return rows;
    for (int r = 0; r < DBFGetRecordCount(h); ++r) {
        rows.emplace_back();
        for (int f = 0; f < DBFGetFieldCount(h); ++f)
            rows.back().push_back(QString::fromLatin1(DBFReadStringAttribute(h, r, f)).trimmed());
    }
    DBFClose(h);
    return rows;
}

const std::vector<const char*> kGoldMineFields{
    "ACCOUNTNO", "COMPANY",  "CONTACT", "LASTNAME", "DEPARTMENT", "TITLE",   "SECR", "PHONE1",
    "PHONE2",    "PHONE3",   "FAX",     "EXT1",     "EXT2",       "EXT3",    "EXT4", "ADDRESS1",
    "ADDRESS2",  "ADDRESS3", "CITY",    "STATE",    "ZIP",        "COUNTRY", "NOTES"};
const std::vector<const char*> kContSuppFields{"ACCOUNTNO", "RECTYPE", "CONTACT", "TITLE",
                                               "CONTSUPREF"};

class GoldMineTest : public ExchangeTest {
protected:
    void SetUp() override {
        ExchangeTest::SetUp();
        gm = storeDir.path() + "/gm/";
        QDir().mkpath(gm);
        // A contact whose names match a phone-book row but whose phone does not.
        MakeTable(gm + "CONTACT1.DBF", kGoldMineFields,
                  {{"A1", "Other", "Jo", "Smith", "", "", "", "999"}});
        MakeTable(gm + "contsupp.dbf", kContSuppFields); // found whatever its letter case
    }
    void run(int direction) {
        CContactConverter converter(ui);
        converter.m_nKind = CContactConverter::kGoldMine;
        converter.m_nDirection = direction;
        ui.file = gm + "CONTACT1.DBF";
        ASSERT_TRUE(converter.SelectFileAndConvert());
    }
    QString gm;
};

TEST_F(GoldMineTest, ExportInsertsOnceWithAccountNumbersThatDoNotCollide) {
    addContact({{"FIRSTNAME", "Jo"},
                {"LASTNAME", "Smith"},
                {"COMPANYPHONE", "111"},
                {"COMPANY", "Acme"},
                {"EMAIL", "jo@acme.example"}});
    addContact(
        {{"FIRSTNAME", "Jo"}, {"LASTNAME", "Brown"}, {"COMPANYPHONE", "222"}, {"COMPANY", "Acme"}});
    run(CContactConverter::kExport);
    auto rowsOut = ReadTable(gm + "CONTACT1.DBF");
    ASSERT_EQ(rowsOut.size(), 3u);
    EXPECT_EQ(rowsOut[0][7], "999"); // the other Jo Smith is left alone
    const QString day = CContactConverter::MakeGoldMineAccountNo("AcmeJo", QDate::currentDate());
    EXPECT_EQ(rowsOut[1][0], day);
    EXPECT_NE(rowsOut[2][0], day);
    EXPECT_TRUE(rowsOut[2][0].startsWith(day.left(18))) << rowsOut[2][0].toStdString();
    EXPECT_EQ(column("ACCOUNTNO", "LASTNAME = 'Smith'"), day);
    auto supp = ReadTable(gm + "contsupp.dbf");
    ASSERT_EQ(supp.size(), 1u);
    EXPECT_EQ(supp[0], (std::vector<QString>{day, "P", "E-mail Address", "", "jo@acme.example"}));

    // Again, with a new address: the same contacts are updated, the e-mail row too.
    database.execute("UPDATE PhoneBook SET EMAIL = 'jo@new.example', CITY = 'Bath' "
                     "WHERE LASTNAME = 'Smith'");
    run(CContactConverter::kExport);
    rowsOut = ReadTable(gm + "CONTACT1.DBF");
    ASSERT_EQ(rowsOut.size(), 3u);
    EXPECT_EQ(rowsOut[1][18], "Bath");
    supp = ReadTable(gm + "contsupp.dbf");
    ASSERT_EQ(supp.size(), 1u);
    EXPECT_EQ(supp[0][4], "jo@new.example");
}

TEST_F(GoldMineTest, ImportTimeGrowsWithTheTablesNotWithTheirProduct) {
    // 1,000 contacts; ContSupp holds their e-mail rows after 19,000 rows of other kinds, as a
    // database in use does. The import takes about as long as with an empty ContSupp.
    std::vector<QByteArray> texts;
    texts.reserve(41000);
    const auto text = [&](const QByteArray& t) {
        return texts.emplace_back(t).constData();
    };
    std::vector<std::vector<const char*>> contactRows, suppRows;
    for (int i = 0; i < 1000; ++i) {
        const QByteArray n = QByteArray::number(i);
        contactRows.push_back({text("A" + n), "", text("Jo" + n), "Smith", "", "", "", text(n)});
    }
    for (int i = 0; i < 19000; ++i)
        suppRows.push_back({text("A" + QByteArray::number(i % 1000)), "P", "Phone", "", "0700"});
    for (int i = 0; i < 1000; ++i) {
        const QByteArray n = QByteArray::number(i);
        suppRows.push_back({text("A" + n), "P", "E-mail Address", "", text(n + "@example.org")});
    }
    MakeTable(gm + "CONTACT1.DBF", kGoldMineFields, contactRows);
    QElapsedTimer timer;
    timer.start();
    run(CContactConverter::kImport);
    const qint64 alone = timer.elapsed();
    EXPECT_EQ(rows(), 1000);

    database.execute("DELETE FROM PhoneBook");
    MakeTable(gm + "contsupp.dbf", kContSuppFields, suppRows);
    timer.restart();
    run(CContactConverter::kImport);
    const qint64 withSupp = timer.elapsed();
    EXPECT_EQ(rows(), 1000);
    EXPECT_EQ(column("EMAIL", "FIRSTNAME = 'Jo999'"), "999@example.org");
    EXPECT_LT(withSupp, 3 * alone + 1000) << alone << " ms with an empty ContSupp";
}

TEST_F(GoldMineTest, ImportSkipsSparseContactsAndNeverEmptiesAField) {
    MakeTable(gm + "CONTACT1.DBF", kGoldMineFields,
              {{"A1", "", "Jo", "Smith", "", "", "", "111", "", "", "", "", "", "", "", "", "", "",
                "Leeds"},
               {"A2", "Beta", "Ann", "", "", "", "", "", "", ""}, // no phone: not imported
               {"A3", "Gamma", "Bo", "O'Neil", "", "", "", "", "", "0700"}});
    MakeTable(gm + "contsupp.dbf", kContSuppFields,
              {{"A3", "P", "E-mail Address", "", "bo@gamma.example"}});
    addContact({{"FIRSTNAME", "Jo"},
                {"LASTNAME", "Smith"},
                {"COMPANYPHONE", "111"},
                {"COMPANY", "Acme"},
                {"MEMO1", "keep"}});
    run(CContactConverter::kImport);
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(column("COMPANY", "FIRSTNAME = 'Jo'"), "Acme");
    EXPECT_EQ(column("CITY", "FIRSTNAME = 'Jo'"), "Leeds");
    EXPECT_EQ(column("ACCOUNTNO", "FIRSTNAME = 'Jo'"), "A1");
    EXPECT_EQ(column("MEMO1", "FIRSTNAME = 'Jo'"), "keep");
    EXPECT_EQ(column("EMAIL", "LASTNAME = ?", {"O'Neil"}), "bo@gamma.example");
    EXPECT_EQ(ui.reloads, 1);
    run(CContactConverter::kImport); // again: nothing new
    EXPECT_EQ(rows(), 2);
}

TEST_F(ExchangeTest, ActExchangeRunsItsContactPassAndReportsTheMissingProgram) {
    // The ACT! table's positions: 0 UNIQUE_ID, 6 COMPANY, 16 PHONE, 58 FNAME, 59 LNAME ...
    std::vector<std::string> names;
    for (int i = 0; i < 70; ++i)
        names.push_back("F" + std::to_string(i));
    const std::pair<int, const char*> named[] = {
        {0, "UNIQUE_ID"}, {6, "COMPANY"},     {8, "ADDR1"},       {9, "ADDR2"},       {10, "ADDR3"},
        {11, "CITY"},     {12, "STATE"},      {13, "ZIP"},        {14, "COUNTRY"},    {16, "PHONE"},
        {17, "FAX"},      {18, "HOME_PHONE"}, {19, "MOBILPHONE"}, {28, "LAST_RSLTS"}, {58, "FNAME"},
        {59, "LNAME"},    {68, "DEPARTMENT"}};
    for (const auto& [i, n] : named)
        names[size_t(i)] = n;
    std::vector<const char*> fields;
    for (const auto& n : names)
        fields.push_back(n.c_str());
    const QString act = storeDir.path() + "/CONTACT.DBF";
    std::vector<const char*> record(70, "");
    record[0] = "id-1";
    record[16] = "555 | ext 2";
    record[58] = "Ann";
    MakeTable(act, fields, {record});
    addContact(
        {{"FIRSTNAME", "Jo"}, {"LASTNAME", "Smith"}, {"COMPANY", "Acme"}, {"UNIQUE_ID", "id-2"}});

    CContactConverter converter(ui);
    converter.m_nKind = CContactConverter::kAct;
    converter.m_nDirection = CContactConverter::kImport;
    ui.file = act;
    ASSERT_TRUE(converter.SelectFileAndConvert());
    EXPECT_EQ(column("COMPANYPHONE", "FIRSTNAME = 'Ann'"), "555");
    EXPECT_EQ(column("UNIQUE_ID", "FIRSTNAME = 'Ann'"), "id-1");
    EXPECT_EQ(ui.texts, QStringList{"You need at least ACT! 4.0 to execute this. Please Upgrade!"});

    converter.m_nDirection = CContactConverter::kExport;
    converter.Convert();
    const auto out = ReadTable(act);
    ASSERT_EQ(out.size(), 2u); // Ann's row is found by its identifier, Jo's is added
    EXPECT_EQ(out[1][0], "id-2");
    EXPECT_EQ(out[1][6], "Acme");
    EXPECT_EQ(out[1][58], "Jo");
    EXPECT_EQ(ui.texts.size(), 2);
}

TEST_F(GoldMineTest, ATableWhoseHeaderDisagreesWithItsFileIsRefusedWithItsNameAndWhy) {
    const QString table = gm + "CONTACT1.dbf"; // shapelib names the file it makes so
    const QByteArray good = read(table);
    const auto patched = [&](int at, QByteArray bytes) {
        QByteArray b = good;
        b.replace(at, bytes.size(), bytes);
        return b;
    };
    const struct {
        const char* why;
        QByteArray file;
        const char* reason;
    } cases[] = {
        {"a record count of 2,000,000,000", patched(4, QByteArray::fromHex("00943577")),
         "its header counts 2000000000 records of"},
        {"a header longer than the file", patched(8, QByteArray::fromHex("ffff")),
         "its header length (65535 bytes) does not fit the file"},
        {"a record length of 0", patched(10, QByteArray::fromHex("0000")),
         "its record length is 0"},
        {"ten bytes", good.left(10), "the file is too short for a dBase table"},
    };
    addContact({{"FIRSTNAME", "Jo"}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        write(table, c.file);
        ui.texts.clear();
        run(CContactConverter::kImport);
        ASSERT_EQ(ui.texts.size(), 1);
        EXPECT_TRUE(ui.texts[0].contains(table)) << ui.texts[0].toStdString();
        EXPECT_TRUE(ui.texts[0].contains(c.reason)) << ui.texts[0].toStdString();
        EXPECT_EQ(rows(), 1);
        run(CContactConverter::kExport); // refused the same way, the file left as it was
        EXPECT_EQ(read(table), c.file);
    }
}

// ---- Tables as dBase III, FoxPro 2 and Visual FoxPro write them ----

struct FieldSpec {
    const char* name;
    char type;
    int width;
    int decimals = 0;
    uint8_t flags = 0; // Visual FoxPro: 0x02 may hold null, 0x05 the null flags' field
};

constexpr uint8_t kDbase3 = 0x83, kFoxPro2 = 0xF5, kVisualFoxPro = 0x30; // all with memos

QByteArray Le(quint32 value, int bytes) {
    QByteArray out;
    for (int i = 0; i < bytes; ++i)
        out += char(value >> (8 * i));
    return out;
}

QByteArray Be(quint32 value, int bytes) {
    QByteArray out = Le(value, bytes);
    std::reverse(out.begin(), out.end());
    return out;
}

// Writes a table laid out as its version's program writes it: the header and the field
// descriptors (Visual FoxPro: each with its place in the record and its flags, then the
// 263-byte back link), the records (a field's value padded with blanks) and the end mark; and
// the memo file with one note, "met at fair", in block `NoteBlock(version)`.
void WriteTable(const QString& path, uint8_t version, const std::vector<FieldSpec>& fields,
                const std::vector<std::vector<QByteArray>>& records) {
    const bool visualFoxPro = version == kVisualFoxPro;
    int recordLength = 1;
    for (const FieldSpec& f : fields)
        recordLength += f.width;
    const int headerLength = 32 + 32 * int(fields.size()) + 1 + (visualFoxPro ? 263 : 0);
    QByteArray out = char(version) + QByteArray("\x7c\x01\x05", 3) +
                     Le(quint32(records.size()), 4) + Le(quint32(headerLength), 2) +
                     Le(quint32(recordLength), 2) + QByteArray(17, '\0') + char(0x03) +
                     QByteArray(2, '\0');
    int offset = 1;
    for (const FieldSpec& f : fields) {
        QByteArray descriptor = QByteArray(f.name).leftJustified(11, '\0') + f.type +
                                (visualFoxPro ? Le(quint32(offset), 4) : QByteArray(4, '\0')) +
                                char(f.width) + char(f.decimals) + char(f.flags);
        out += descriptor.leftJustified(32, '\0');
        offset += f.width;
    }
    out += '\x0D';
    if (visualFoxPro)
        out += QByteArray(263, '\0');
    for (const auto& record : records) {
        out += ' ';
        for (size_t i = 0; i < fields.size(); ++i)
            out += (i < record.size() ? record[i] : QByteArray()).leftJustified(fields[i].width);
    }
    out += '\x1A';
    QFile table(path);
    ASSERT_TRUE(table.open(QIODevice::WriteOnly));
    table.write(out);

    const QByteArray note = "met at fair";
    QByteArray memo;
    if (version == kDbase3) // 512-byte blocks, the next free one first; a text ends with 1A 1A
        memo = Le(2, 4).leftJustified(512, '\0') + (note + "\x1A\x1A").leftJustified(512, '\0');
    else // FoxPro: the next free block and the block size, big-endian; a block's type and length
        memo = (Be(9, 4) + Be(64, 4)).leftJustified(512, '\0') +
               (Be(1, 4) + Be(quint32(note.size()), 4) + note).leftJustified(64, '\0');
    QFile memoFile(path.chopped(3) + (version == kDbase3 ? "DBT" : "FPT"));
    ASSERT_TRUE(memoFile.open(QIODevice::WriteOnly));
    memoFile.write(memo);
}

// The bytes of the note's block number in a record.
QByteArray NoteBlock(uint8_t version) {
    return version == kVisualFoxPro
               ? Le(8, 4)
               : QByteArray::number(version == kDbase3 ? 1 : 8).rightJustified(10);
}

// A table read back by its layout alone: the header's counts and lengths, the fields as the
// descriptors give them, each record's bytes.
struct LaidOutTable {
    QByteArray file;
    int records = 0, headerLength = 0, recordLength = 0;
    std::vector<std::pair<QByteArray, std::pair<int, int>>> fields; // name: offset, width

    explicit LaidOutTable(const QString& path) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly) || (file = f.readAll()).size() < 32)
            return;
        const auto le = [&](int at, int bytes) {
            int value = 0;
            for (int i = bytes - 1; i >= 0; --i)
                value = value * 256 + uint8_t(file[at + i]);
            return value;
        };
        records = le(4, 4);
        headerLength = le(8, 2);
        recordLength = le(10, 2);
        int offset = 1;
        for (int at = 32; at + 32 <= headerLength && file[at] != '\x0D'; at += 32) {
            fields.push_back({QByteArray(file.constData() + at), {offset, uint8_t(file[at + 16])}});
            offset += uint8_t(file[at + 16]);
        }
    }
    QByteArray field(int record, const char* name) const {
        for (const auto& [n, place] : fields)
            if (n == name)
                return file.mid(headerLength + record * recordLength + place.first, place.second);
        return "(no such field)";
    }
};

TEST_F(GoldMineTest, RecordsAddedToATableAreWholeInItsVersionsForm) {
    // Contacts as a real GoldMine table has them: a memo note, a date, a number and a logical;
    // a Visual FoxPro table has a date-time and an integer besides, and fields that may hold
    // null (the department of the one record is null). Visual FoxPro numbers the null flags'
    // bits of those fields in order; python-dbf gives each field the bit of its place.
    const struct {
        uint8_t version;
        bool bitOfPlace;
        QByteArray joFlags, joFlagsAfter, added; // the null flags: department; date and number
    } cases[] = {
        {kDbase3, false, {}, {}, {}},
        {kFoxPro2, false, {}, {}, {}},
        {kVisualFoxPro, false, "\x01", QByteArray(1, '\0'), "\x06"},
        {kVisualFoxPro, true, QByteArray("\x10\0\0\0", 4), QByteArray(4, '\0'),
         QByteArray("\0\0\x80\x01", 4)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.version) << (c.bitOfPlace ? " python-dbf" : ""));
        const bool vfp = c.version == kVisualFoxPro;
        const uint8_t nullable = vfp ? 0x02 : 0;
        std::vector<FieldSpec> fields;
        for (const char* name : kGoldMineFields)
            if (qstrcmp(name, "NOTES") != 0)
                fields.push_back(
                    {name, 'C', 20, 0, qstrcmp(name, "DEPARTMENT") == 0 ? nullable : uint8_t(0)});
        fields.push_back({"NOTES", 'M', vfp ? 4 : 10});
        fields.push_back({"CREATEON", 'D', 8, 0, nullable});
        fields.push_back({"BALANCE", 'N', 10, 2, nullable});
        fields.push_back({"ACTIVE", 'L', 1});
        std::vector<QByteArray> jo{"A1", "Acme", "Jo", "Smith", "", "", "", "111"};
        jo.resize(fields.size());
        jo[22] = NoteBlock(c.version);
        jo[23] = "20240105";
        jo[24] = "    123.50";
        jo[25] = "T";
        if (vfp) {
            fields.push_back({"LASTTIME", 'T', 8});
            fields.push_back({"VISITS", 'I', 4});
            fields.push_back({"_NullFlags", '0', int(c.joFlags.size()), 0, 0x05});
            jo.push_back(Le(2460315, 4) + Le(0, 4));
            jo.push_back(Le(3, 4));
            jo.push_back(c.joFlags);
        }
        QDir(gm).removeRecursively();
        QDir().mkpath(gm);
        WriteTable(gm + "CONTACT1.DBF", c.version, fields, {jo});
        std::vector<FieldSpec> suppFields;
        for (const char* name : kContSuppFields)
            suppFields.push_back({name, 'C', 20});
        suppFields.push_back({"NOTES", 'M', vfp ? 4 : 10});
        WriteTable(gm + "CONTSUPP.DBF", c.version, suppFields, {});
        database.execute("DELETE FROM PhoneBook");
        addContact({{"FIRSTNAME", "Jo"},
                    {"LASTNAME", "Smith"},
                    {"COMPANYPHONE", "111"},
                    {"DEPARTMENT", "Sales"},
                    {"ACCOUNTNO", "A1"}});
        addContact({{"FIRSTNAME", "Ann"},
                    {"LASTNAME", "Lee"},
                    {"COMPANYPHONE", "222"},
                    {"EMAIL", "ann@lee.example"}});
        run(CContactConverter::kExport);
        EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join("|").toStdString();

        const LaidOutTable table(gm + "CONTACT1.DBF");
        ASSERT_EQ(table.records, 2);
        EXPECT_EQ(table.file.size(), table.headerLength + 2 * table.recordLength + 1);
        EXPECT_EQ(table.file.back(), '\x1A');
        // The matched record: its department written, no longer null; the rest as it was.
        EXPECT_EQ(table.field(0, "DEPARTMENT").trimmed(), "Sales");
        EXPECT_EQ(table.field(0, "NOTES"), NoteBlock(c.version));
        EXPECT_EQ(table.field(0, "CREATEON"), "20240105");
        // The added one: every field empty as the version writes it.
        EXPECT_EQ(table.field(1, "CONTACT").trimmed(), "Ann");
        EXPECT_EQ(table.field(1, "NOTES"), vfp ? QByteArray(4, '\0') : QByteArray(10, ' '));
        EXPECT_EQ(table.field(1, "CREATEON"), QByteArray(8, ' '));
        EXPECT_EQ(table.field(1, "BALANCE"), QByteArray(10, ' '));
        EXPECT_EQ(table.field(1, "ACTIVE"), " ");
        if (vfp) {
            EXPECT_EQ(table.field(0, "_NullFlags"), c.joFlagsAfter);
            EXPECT_EQ(table.field(1, "_NullFlags"), c.added);
            EXPECT_EQ(table.field(1, "LASTTIME"), QByteArray(8, '\0'));
            EXPECT_EQ(table.field(1, "VISITS"), QByteArray(4, '\0'));
        }
        const LaidOutTable supp(gm + "CONTSUPP.DBF");
        ASSERT_EQ(supp.records, 1);
        EXPECT_EQ(supp.field(0, "CONTSUPREF").trimmed(), "ann@lee.example");
        EXPECT_EQ(supp.field(0, "NOTES"), vfp ? QByteArray(4, '\0') : QByteArray(10, ' '));
    }
}

// The open descriptions of a file in this process: true for each opened for writing.
std::vector<bool> OpenForWriting(const QString& path) {
    std::vector<bool> found;
    const QString target = QFileInfo(path).canonicalFilePath();
    for (const QFileInfo& fd : QDir("/proc/self/fd").entryInfoList(QDir::Files | QDir::System)) {
        if (fd.symLinkTarget() != target)
            continue;
        QFile info("/proc/self/fdinfo/" + fd.fileName());
        if (!info.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : info.readAll().split('\n'))
            if (line.startsWith("flags:"))
                found.push_back((line.mid(6).trimmed().toInt(nullptr, 8) & O_ACCMODE) != O_RDONLY);
    }
    return found;
}

TEST_F(GoldMineTest, AReadOnlyTableIsImported) {
    MakeTable(gm + "CONTACT1.DBF", kGoldMineFields,
              {{"A1", "Acme", "Jo", "Smith", "", "", "", "111"}});
    const QStringList tables{gm + "CONTACT1.dbf", gm + "contsupp.dbf"};
    for (const QString& f : tables)
        QFile::setPermissions(f, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    // The tables are open while the import steps: for reading alone (which a read-only file,
    // or one the user may only read, allows).
    std::vector<bool> writing;
    ui.onStep = [&] {
        for (const QString& f : tables)
            for (bool w : OpenForWriting(f))
                writing.push_back(w);
    };
    run(CContactConverter::kImport);
    EXPECT_TRUE(ui.texts.isEmpty()) << ui.texts.join("|").toStdString();
    EXPECT_EQ(column("COMPANY", "FIRSTNAME = 'Jo'"), "Acme");
    EXPECT_EQ(writing, (std::vector<bool>{false, false}));
}

TEST_F(GoldMineTest, TextsAreInTheCodePageTheHeaderNames) {
    // Tables as dBase and FoxPro write them: the language driver byte names the code page. A
    // table whose byte names none ("ANSI", or nothing) is in the setting's code page.
    const struct {
        const char* driver;  // shapelib's name of the byte
        const char* setting; // [dBase] "Code Page" of QVN.INI, when set
        const char* bytes;   // the last name as the table holds it
        QString name;
        const char* exported; // "Œuvre Ø" as the export writes it into such a table
    } cases[] = {
        {"LDID/38", nullptr, "\x88\xa2\xa0\xad", "Иван", "?uvre ?"},         // 866
        {"LDID/201", nullptr, "\xc8\xe2\xe0\xed", "Иван", "?uvre ?"},        // 1251
        {"LDID/2", nullptr, "S\x9dren", "SØren", "?uvre \x9d"},              // 850
        {"LDID/1", "windows-1251", "M\x81ller \x9d", "Müller ¥", "?uvre ?"}, // 437
        {"LDID/87", "IBM850", "S\x9dren", "SØren", "?uvre \x9d"},            // the setting
        {"LDID/0", nullptr, "M\xfcller", "Müller", "\x8cuvre \xd8"},         // 1252
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.driver);
        store::WriteQvnIni("dBase", "Code Page", c.setting ? c.setting : "");
        database.execute("DELETE FROM PhoneBook");
        MakeTable(gm + "CONTACT1.DBF", kGoldMineFields,
                  {{"A1", "", "Jo", c.bytes, "", "", "", "111"}}, c.driver);
        run(CContactConverter::kImport);
        EXPECT_EQ(column("LASTNAME", "FIRSTNAME = 'Jo'"), c.name);

        database.execute("DELETE FROM PhoneBook");
        addContact({{"FIRSTNAME", "Bo"}, {"LASTNAME", "Œuvre Ø"}, {"COMPANYPHONE", "222"}});
        run(CContactConverter::kExport);
        EXPECT_EQ(RawField(gm + "CONTACT1.DBF", 1, 3), QByteArray(c.exported));
    }
}

} // namespace
