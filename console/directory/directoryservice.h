#pragma once
// The directory as the main frame holds it: the open "QVN.mdb" of the data folder (its tables
// made when missing), the shared recordsets and the contact look-ups every window calls.
//
// The first error that shows the file damaged (a look-up, the call log, a window's query) tells
// the operator once, after the work in hand, which file it is and what to do; the database
// stays open for what can still be read, and the call log writes nothing more into it.

#include "common/deferrednotice.h"
#include "db/database.h"
#include "directory/directoryhost.h"
#include "directory/directorysets.h"
#include "directory/phonebooklookup.h"
#include "directory/speedprovisioning.h"

#include <functional>

class CDirectoryService : public IDirectoryHost, public IContactLookup {
public:
    // `settings` are the main frame's settings in force; `languageMode` gives the
    // application's language mode when asked.
    CDirectoryService(const CFrameSettings& settings, std::function<int()> languageMode);
    ~CDirectoryService() override;

    // Opens the database file, creating it and its missing tables; false when it cannot be
    // used (the look-ups then find nothing, the windows show empty lists).
    bool Open(const QString& path);
    void Close();

    db::Database* QvnDatabase() override;
    bool ReopenDatabase() override;
    const CFrameSettings& FrameSettings() const override { return settings_; }
    int LanguageMode() const override { return languageMode_ ? languageMode_() : 1; }

    // The phone-book document's nation table, once the document exists (null when it goes).
    void SetNationTable(const CPhoneBookDoc* doc) { lookup_.SetNations(doc); }

    bool LookupPhoneBook(int code, const QString& text, ContactInfo* info, int exact) override {
        return lookup_.LookupPhoneBook(code, text, info, exact);
    }
    bool LookupNumberSources(const QString& number, ContactInfo* info, int* foundCode, int exact,
                             const QString& country, const QString& area) override {
        return lookup_.LookupNumberSources(number, info, foundCode, exact, country, area);
    }

    // Makes or completes the speed-dial tables of the provisioned PBX models in slices on this
    // thread's timer (the speed-dial window asks when it is made); `done` is told at the end.
    // False when no database that can be written is open or a run is still going.
    bool StartSpeedProvisioning(CSpeedProvisioning::Done done);
    CSpeedProvisioning& SpeedProvisioning() { return provisioning_; }

    CPhoneBookLookup& Lookup() { return lookup_; }
    CDirectorySets& Sets() { return sets_; }

private:
    void TellDamaged(const QString& reason);

    const CFrameSettings& settings_;
    std::function<int()> languageMode_;
    QString path_;
    CDeferredNotice notice_;
    db::Database db_;
    CDirectorySets sets_{*this};
    CPhoneBookLookup lookup_{*this, nullptr};
    // Stopped before the database closes.
    CSpeedProvisioning provisioning_;
};
