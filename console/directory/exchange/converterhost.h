#pragma once
// What the contact converter needs of the windows above it: a progress window per exchange,
// the message boxes, the operator's choice of a file or store folder, and the phone-book list
// to reload. The main frame's windows implement it; tests give a recording fake.

#include <QString>

#include <memory>

class CContactConverter;

namespace db {
class Database;
}

// The modal progress window of one exchange: title "Progress", a text of two lines (the
// operation, then how to cancel), a bar stepped once per record.
class IExchangeProgress {
public:
    virtual ~IExchangeProgress() = default;
    virtual void Begin(int range, const QString& text) = 0;
    // Steps the bar and lets waiting events run; true once the operator cancelled.
    virtual bool Step() = 0;
};

class IConverterHost {
public:
    virtual ~IConverterHost() = default;
    // The open "QVN.mdb" (null when it could not be opened).
    virtual db::Database* QvnDatabase() = 0;
    // A language key's text in the application's language.
    virtual QString Translate(const QString& key) = 0;
    virtual std::unique_ptr<IExchangeProgress> NewProgress() = 0;
    // The skinned message box with a title key and a message key (OK only).
    virtual void ShowMessage(const QString& titleKey, const QString& messageKey) = 0;
    // A plain message box with a finished text (database errors, fixed texts).
    virtual void ShowText(const QString& text) = 0;
    // Runs the store folder dialog of a kind (0 contacts, 1 calendar); true on OK (the dialog
    // stored the path).
    virtual bool ChooseStoreFolder(CContactConverter& converter, int folderKind) = 0;
    // The file dialog of a source kind (2, 3 dBase, 4 database file, 5 workbook) and direction;
    // an empty text when the operator cancelled.
    virtual QString ChooseFile(int kind, int direction) = 0;
    // Re-runs the phone-book list's query.
    virtual void ReloadPhoneBook() = 0;
};
