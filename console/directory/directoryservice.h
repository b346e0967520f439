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
#include <memory>

namespace db {
class Worker;
}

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

    // The background writes (the database worker's jobs) wait, from the next Open on, until the
    // file has passed its check: the start-up, which runs the check, asks for it before the
    // file is opened. The check's verdict then lets them go, or, for a damaged file, drops them
    // (the file is written no more).
    void HoldWritesUntilChecked() { holdWrites_ = true; }
    void DatabaseChecked(bool damaged);

    db::Database* QvnDatabase() override;
    bool ReopenDatabase() override;
    db::Worker* DatabaseWorker() override { return worker_.get(); }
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

    // Makes or completes the speed-dial tables of the provisioned PBX models on the database
    // worker (the speed-dial window asks when it is made); `done` is told on this thread at the
    // end. False when no database that can be written is open or a run is still going.
    bool StartSpeedProvisioning(CSpeedProvisioning::Done done);
    CSpeedProvisioning& SpeedProvisioning() { return provisioning_; }

    CPhoneBookLookup& Lookup() { return lookup_; }
    CDirectorySets& Sets() { return sets_; }

private:
    void TellDamaged(const QString& reason);
    // Drops the background writes for good (the file is damaged).
    void StopWrites();

    const CFrameSettings& settings_;
    std::function<int()> languageMode_;
    QString path_;
    CDeferredNotice notice_;
    db::Database db_;
    CDirectorySets sets_{*this};
    CPhoneBookLookup lookup_{*this, nullptr};
    bool holdWrites_ = false;
    // Stopped before the database closes.
    std::unique_ptr<db::Worker> worker_;
    CSpeedProvisioning provisioning_;
};
