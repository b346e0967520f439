#pragma once
// The phone-book document: the nation table (country names in the console's two languages and
// their dialing codes, read from "nation.txt" in the data folder) and the tests that tell the
// console's own country and area codes from foreign ones.

#include "common/paneviews.h"
#include "common/wndregistry.h"

#include <QString>

#include <vector>

class IDirectoryHost;

struct NationEntry {
    int index = 0;
    QString firstName;  // the name in language mode 1
    QString secondName; // the name in language mode 2
    QString code;       // the dialing code as written in the file, normally without "+"
};

// The main frame keeps it as document 3 of its registry.
class CPhoneBookDoc : public CDocument, public INationTableOwner {
public:
    // The most entries a nation file can announce; a larger count is cut to it.
    static constexpr int kMaxNations = 1000;

    explicit CPhoneBookDoc(IDirectoryHost& host) : host_(host) {}

    // Reads "nation.txt" of the data folder, or the one that comes with the program when the
    // folder has none; false when neither can be opened (the table is then empty).
    bool LoadNationTable() override;
    bool LoadNationTableFrom(const QString& file);
    // Where LoadNationTable looks, in order.
    static QStringList DefaultNationFiles();

    int NationCount() const { return int(nations_.size()); }
    const std::vector<NationEntry>& Nations() const { return nations_; }

    // The text is, whole and with letter case, a country name of the current language.
    bool IsNationEntry(const QString& text) const;
    // The first entry (in table order) whose code begins the number; its code goes to `code`.
    bool FindCountryPrefix(const QString& number, QString* code) const;
    // The code of entry `index`; empty for an index outside the table.
    QString GetNationCode(int index) const;
    // The index of the first entry with the code (every "+" removed first), or -1; -1 also in
    // a language mode other than 1 and 2.
    int FindNationByCode(const QString& code) const;
    // Is the number the console's own area code ("Area Code") / country code ("Country Code")?
    bool IsAreaCode(const QString& number) const;
    bool IsCountryCode(const QString& number) const;

private:
    IDirectoryHost& host_;
    std::vector<NationEntry> nations_;
};
