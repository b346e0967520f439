#pragma once
// What the e-mail dialog knows without its window: the phone book's people by department, the
// recipient texts ("label /address"), the search text's meaning, and the mailto link.
//
// Entry text: the station, " /", the name (first and last name, or last name first when the
// name order is 2). Recipient text: a label, " /" and the address; the label is the station,
// else the name, else nothing (a typed address).

#include "directory/phonebooklookup.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <vector>

namespace db {
class Database;
}

class CSendMailModel {
public:
    struct Category {
        QString name; // the department as first met
        QStringList entries;
    };
    // What a search or an add asks the dialog to do.
    enum class Outcome { Added, AlreadyListed, NoEmail, NoMatch, NothingSelected };

    CSendMailModel(IContactLookup& lookup, QString rootLabel, int nameOrder);

    // Rebuilds the categories from the phone book: rows with a station, a department and an
    // address, grouped by department without regard to letter case.
    void LoadCategories(db::Database& db);
    const std::vector<Category>& Categories() const { return categories_; }
    QString RootLabel() const { return rootLabel_; }
    const Category* FindCategory(const QString& name) const;

    QString EntryText(const QString& station, const QString& first, const QString& last) const;
    QString Name(const QString& first, const QString& last) const;

    // The recipients, in ascending order of their texts (letter case ignored).
    const QStringList& Recipients() const { return recipients_; }
    void Remove(const QStringList& texts);

    // The add button or a double click on a tree item: the root adds everybody, a department
    // its people, anything else one recipient. `warnings` gets the warning keys shown.
    void AddByName(const QString& text, QStringList* warnings);
    // One recipient from an entry text or an address.
    void AddRecipient(const QString& text, QStringList* warnings);
    void AddStationRecipient(const QString& station, QStringList* warnings);
    // Enter in the search edit.
    void OnSearchEnter(const QString& text, QStringList* warnings);

    // "mailto:" and the addresses (the text after each recipient's first slash) joined by ";".
    QString MailtoText() const;
    // The link to hand to the mail program: the addresses percent-encoded.
    QUrl MailtoUrl() const;

private:
    void List(const QString& recipient);

    IContactLookup& lookup_;
    QString rootLabel_;
    int nameOrder_;
    std::vector<Category> categories_;
    QStringList recipients_;
};
