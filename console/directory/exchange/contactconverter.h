#pragma once
// The contact converter: the one object through which the phone book is exported to and
// imported from outside contact stores. A command makes one, sets its source kind and
// direction, lets it choose the file or store folder and run, and destroys it.
//
//   kind 0  a contact folder of the contact store     export / import
//   kind 1  a calendar folder of the store            import of today's appointments
//   kind 2  a GoldMine contact table (dBase)          export / import
//   kind 3  an ACT! contact table (dBase)             export / import
//   kind 4  another phone-book database file          export / import
//   kind 5  a workbook                                export / import
//
// The contact store (the folder tree of contactstore/) stands for the operator's contact and
// calendar program: its folder paths are kept in "QVN.INI" under [Outlook], [Outlook Schedule]
// and [Outlook Auto Schedule], key "Path".
//
// Matching rules of every exchange: an outside record is updated only when its key identifies
// it exactly (the five key fields FIRSTNAME, LASTNAME, COMPANYPHONE, HOUSEPHONE and MOBILEPHONE
// all equal, empty ones included, or its own unique identifier), never every record that
// matches the non-empty fields; imports and merges likewise, and an empty value never
// overwrites a stored one. A value longer than its column is cut to fit and counted; the
// operator is told after the run, which goes on. So are the records read from a contact folder
// and the cards and appointments left out because they exceed what a reader takes.
//
// GUI thread only; every exchange runs to its end inside the call (the progress window keeps
// the program responsive and cancellable between records). The windows run the schedule import
// on a thread of its own instead (schedule::Run, CScheduleImportJob) and tell its end here.

#include "directory/exchange/converterhost.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace db {
class Database;
class Recordset;
} // namespace db

namespace schedule {
struct Outcome;
}

namespace store {
class ContactStore;
struct Contact;
struct Folder;
} // namespace store

class CContactConverter {
public:
    enum Kind {
        kOutlookContacts = 0,
        kOutlookSchedule = 1,
        kGoldMine = 2,
        kAct = 3,
        kMdb = 4,
        kExcel = 5
    };
    enum Direction { kExport = 1, kImport = 2 };

    explicit CContactConverter(IConverterHost& host);
    ~CContactConverter();
    CContactConverter(const CContactConverter&) = delete;
    CContactConverter& operator=(const CContactConverter&) = delete;

    int m_nKind = -1;
    int m_nDirection = -1;

    void SetAutoSchedule(int on) { m_bAutoSchedule = on; }
    // The calendar folder of the schedule import from the menu, or of the automatic one.
    static QString SchedulePath(bool automatic);
    // Asks for the file or folder of the kind, checks it and runs Convert; false when the
    // operator cancelled or the choice was refused.
    bool SelectFileAndConvert();
    // Runs the exchange of the kind and direction with the file or folder already chosen.
    void Convert();

    // ---- the contact store ----
    // The store is there: its root folder can be read.
    bool ConnectOutlook();
    // The folder a stored path names, or nothing.
    std::optional<store::Folder> FindOutlookFolder(const QString& path) const;
    // True when the folder was found and is empty or gave a contact; false when the store cannot
    // be opened, the path names none or none of its files held a contact.
    bool ImportOutlookContacts(const QString& path);
    // 0 store not there, -1 not a contact folder, 1 otherwise (also a path that names none).
    int ExportOutlookContacts(const QString& path);
    // Today's appointments of the calendar folder and the folders below it into SCHEDULEDATE
    // and SCHEDULEMEMO, only the rows whose values change written; 0 when the store or the
    // folder is not there (the schedules are then left as they were) or a database error ended
    // the run (its text is shown), 1 otherwise.
    int ImportOutlookScheduleToday(const QString& path);
    int ImportOutlookSchedule(const QString& path, const QDateTime& now);
    // The end of a schedule import that ran elsewhere: its error shown, the phone-book list
    // reloaded and its notes told.
    void EndScheduleImport(const schedule::Outcome& outcome);
    // The attendee names of an appointment: the required ones (the organizer when both lists
    // are empty; a name's "(...)" part dropped) then the optional ones, split at ";".
    static QStringList SplitAttendees(const QString& organizer, const QString& required,
                                      const QString& optional);

    // ---- other exchanges ----
    void ExportGoldMine();
    void ImportGoldMine();
    void ExportAct();
    void ImportAct();
    void ExportMdb();
    void ImportMdb();
    // The phone-book sheet of the workbook m_strExcelFile.
    void ExportExcel();
    void ImportExcel();
    // A new workbook (".xlsx" added when missing) holding an empty phone-book sheet; false,
    // without a word, when a file of that name exists, and with a message when it cannot be
    // written.
    bool CreateExcelFile(const QString& path);

    // ---- helpers of the exchanges ----
    static QString EscapeQuotes(const QString& text);
    // "%Y%B%d" + text, cut to 20 characters; `taken` says whether a number is in use, and a
    // taken one ends in a counter instead ("2024December14Acme2").
    static QString MakeGoldMineAccountNo(const QString& text, const QDate& day,
                                         const std::function<bool(const QString&)>& taken = {});

    // The chosen files (set by SelectFileAndConvert, or by the caller before Convert).
    QString m_strGoldMineFolder, m_strGoldMineFile;
    QString m_strActFolder, m_strActFile;
    QString m_strMdbFile;
    QString m_strExcelFile;

    // The number of values cut to their column's length by the last exchange.
    int CutValues() const { return cutValues_; }
    // What the last exchange has to tell at its end besides the cut values (records read,
    // records left out and why).
    QStringList EndNotes() const { return endNotes_; }

private:
    friend class ConverterRows;
    bool PrepareMdbChoice(const QString& chosen);
    // The message at the end of a run: the end notes and the cut values, when there are any.
    void TellEnd();
    void ImportOutlookContactItem(db::Recordset& book, const store::Contact& item);
    // Adds the end note on cards left out for being over the card reader's bounds.
    void NoteSkippedCards(int skipped);
    // Adds a schedule import's notes and cut values, and shows its error.
    void NoteScheduleImport(const schedule::Outcome& outcome);
    db::Database* Database();
    // A progress window begun with an operation's key and the cancel hint.
    std::unique_ptr<IExchangeProgress> StartProgress(const char* key, int range);

    IConverterHost& host_;
    int m_bAutoSchedule = 0;
    int cutValues_ = 0;
    QStringList endNotes_;
};
