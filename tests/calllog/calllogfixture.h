#pragma once
// Fakes of what the call log needs of the program: the host with its session values, a station
// document with the console and two stations, a phone book, a database file of its own, a clock
// the test moves, and the log book list; and a reader of the workbooks the export writes.

#include "../calls/callsfixture.h"

#include "calllog/callloghost.h"
#include "calllog/calllogrecord.h"
#include "calllog/logviewrecordset.h"
#include "common/framesettings.h"
#include "common/workbookreader.h"
#include "db/database.h"
#include "directory/directoryhost.h"
#include "directory/phonebooklookup.h"
#include "directory/qvnschema.h"

#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <unzip.h>

#include <gtest/gtest.h>

#include <vector>

namespace calllogtest {

using callstest::Build;
using callstest::FakeStationHost;
using callstest::kOwnNumber;

class FakeContacts : public IContactLookup {
public:
    bool LookupPhoneBook(int, const QString&, ContactInfo*, int) override { return false; }
    bool LookupNumberSources(const QString& number, ContactInfo* info, int* foundCode, int exact,
                             const QString&, const QString&) override {
        lookups << QStringLiteral("%1/%2").arg(number).arg(exact);
        auto it = numbers.find(number);
        if (it == numbers.end())
            return false;
        *info = it->first;
        *foundCode = it->second;
        return true;
    }
    QMap<QString, std::pair<ContactInfo, int>> numbers;
    QStringList lookups;
};

class FakeDirectory : public IDirectoryHost {
public:
    FakeDirectory() {
        db.open(folder.filePath("QVN.mdb"));
        qvn::EnsureLogView(db);
    }
    db::Database* QvnDatabase() override { return available ? &db : nullptr; }
    // As the directory service does: a database that could only be read is opened again, and
    // can be written once the test has made its "folder" writable.
    bool ReopenDatabase() override {
        ++reopens;
        if (!writable || !available)
            return false;
        db.open(Path());
        return true;
    }
    // The database as a read-only folder or file leaves it: open, but for reading only.
    void OpenReadOnly() {
        db.open(Path(), db::Database::OpenMode::ReadOnly);
        writable = false;
    }
    QString Path() const { return folder.filePath("QVN.mdb"); }
    QByteArray FileBytes() const {
        QFile f(Path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    const CFrameSettings& FrameSettings() const override { return settings; }
    int LanguageMode() const override { return 1; }
    // The LogView rows in table order.
    std::vector<LogViewRow> Rows() {
        std::vector<LogViewRow> rows;
        CLogViewRecordSet set(db);
        set.OpenDefault();
        for (; !set.isEOF(); set.moveNext())
            rows.push_back(set.Row());
        return rows;
    }
    int Count() { return db.scalar("SELECT count(*) FROM LogView").toInt(); }

    QTemporaryDir folder;
    db::Database db;
    CFrameSettings settings;
    bool available = true;
    bool writable = true;
    int reopens = 0;
};

class RecordingList : public ICallLogList {
public:
    void InsertLogRow(const LogViewRow& row) override { rows.push_back(row); }
    void OnClean() override { ++cleans; }
    std::vector<LogViewRow> rows;
    int cleans = 0;
};

class FakeCallLogHost : public ICallLogHost {
public:
    // The console's own station (port 0x100, "100", its identifier) and stations 201 and 202.
    FakeCallLogHost() {
        AddStation(0x100, "100", "Console", "Front", "Desk");
        AddStation(0x21, "201", "Alice", "Alice", "Smith");
        AddStation(0x22, "202", "Bob", "Bob", "Jones");
    }

    uint16_t SystemType() const override { return stationHost.systemType; }
    bool EightDigitMode() const override { return false; }
    uint16_t AssignedId() const override { return 0; }
    bool IsLoggedOn() const override { return true; }
    const CFrameSettings& Settings() const override { return settings; }
    CSTADoc* Stations() override { return &stations; }
    uint16_t MyId() const override { return myId; }
    QString OwnNumber() const override { return ownNumber; }
    IContactLookup& Contacts() override { return contacts; }
    IDirectoryHost& Database() override { return directory; }
    bool AdminLock() const override { return adminLock; }
    bool IsSuiteRoomFound() const override { return suiteRooms; }
    QDateTime CurrentTime() const override { return now; }
    void ShowMessageBox(const QString& title, const QString& text) override {
        boxes << title + " " + text;
    }
    void ShowErrorText(const QString& text) override { boxes << "error " + text; }
    ICallLogList* LogList() override { return listOpen ? &list : nullptr; }

    void SetSystemType(uint16_t type) { stationHost.systemType = type; }
    void Advance(int seconds) { now = now.addSecs(seconds); }
    // A station whose display name the PBX gave and whose full name the phone book gives.
    void AddStation(uint16_t port, const QString& number, const QString& name, const QString& first,
                    const QString& last) {
        stations.AddStation(port, PackDialDigits(number), 0);
        stations.SetStationName(port, name);
        StationContact c;
        c.firstName = first;
        c.lastName = last;
        stationHost.contacts[number] = c;
        stations.LoadContactForPort(port);
    }
    // Hotel suites as the PBX reports them: the main room first, then its members.
    void AddSuite(std::initializer_list<uint16_t> packedRooms) {
        Build payload;
        payload.u8(0); // more pages follow
        for (uint16_t room : packedRooms)
            payload.u16(room);
        stations.ParseStationMsgOld(0x4310, callstest::ColMessage(0x4310, false, payload.b), 0);
    }

    FakeStationHost stationHost;
    CSTADoc stations{stationHost};
    CFrameSettings settings;
    uint16_t myId = 0x100;
    QString ownNumber = kOwnNumber;
    FakeContacts contacts;
    FakeDirectory directory;
    bool adminLock = false;
    bool suiteRooms = false;
    QDateTime now{QDate(2024, 3, 5), QTime(9, 7, 0)};
    QStringList boxes;
    bool listOpen = true;
    RecordingList list;
};

// ---- events ----

// An outside call of the short layouts: the outside number is both the caller-id and, for an
// incoming call, the caller.
inline CallLogEvent CoEvent(uint8_t state, int direction, uint16_t line, const QString& caller,
                            const QString& called, const QString& outside,
                            const QString& name = QStringLiteral("Unknown")) {
    CallLogEvent e;
    e.callKind = 1;
    e.ringState = state;
    e.direction = direction;
    e.caller = caller;
    e.called = called;
    e.outside = outside;
    e.name = name;
    e.coLine = line;
    return e;
}

inline CallLogEvent IcmEvent(uint8_t state, int direction, const QString& caller,
                             const QString& called, const QString& name = {}) {
    CallLogEvent e;
    e.callKind = 0;
    e.ringState = state;
    e.direction = direction;
    e.caller = caller;
    e.called = called;
    e.name = name;
    return e;
}

// ---- workbooks ----

// One member of a zip file, empty when it is missing.
inline QByteArray ZipMember(const QString& zipPath, const char* member) {
    QByteArray out;
    unzFile zip = unzOpen(QFile::encodeName(zipPath).constData());
    if (!zip)
        return out;
    if (unzLocateFile(zip, member, 1) == UNZ_OK && unzOpenCurrentFile(zip) == UNZ_OK) {
        char buffer[4096];
        int n = 0;
        while ((n = unzReadCurrentFile(zip, buffer, sizeof buffer)) > 0)
            out.append(buffer, n);
        unzCloseCurrentFile(zip);
    }
    unzClose(zip);
    return out;
}

// The texts of the workbook's first sheet, row by row; a cell not written reads as empty.
inline std::vector<QStringList> SheetRows(const QString& path) {
    std::vector<QStringList> rows;
    QXmlStreamReader xml(ZipMember(path, "xl/worksheets/sheet1.xml"));
    int column = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == u"row") {
            rows.emplace_back();
        } else if (xml.name() == u"c" && !rows.empty()) {
            const QString ref = xml.attributes().value("r").toString();
            column = 0;
            for (QChar ch : ref) {
                if (ch.isLetter())
                    column = column * 26 + (ch.unicode() - 'A' + 1);
            }
            --column;
        } else if (xml.name() == u"t" && !rows.empty() && column >= 0) {
            QStringList& row = rows.back();
            while (row.size() <= column)
                row << QString();
            row[column] = xml.readElementText();
        }
    }
    return rows;
}

// A sheet's rows as texts, by the workbook reader.
inline std::vector<QStringList> ReadRows(const QString& path,
                                         const QString& sheet = "QVNLogSheet") {
    std::vector<QStringList> rows;
    CWorkbookReader reader;
    EXPECT_TRUE(reader.Open(path)) << reader.Error().toStdString();
    EXPECT_TRUE(reader.ReadSheet(sheet, [&](const CWorkbookReader::Row& row) {
        QStringList texts;
        for (const CWorkbookReader::Cell& c : row.cells) {
            while (texts.size() < c.column)
                texts << QString();
            texts << c.text;
        }
        rows.push_back(texts);
        return true;
    })) << reader.Error().toStdString();
    return rows;
}

} // namespace calllogtest
