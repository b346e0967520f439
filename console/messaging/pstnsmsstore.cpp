/*
 * Keeps received messages in a database table and owns the recordsets its callers work with. Open
 * must succeed before CreateRecordset gives out a set; the caller then passes that set to each
 * operation, which closes and reopens it with the filter it needs. Database errors are caught
 * here, logged and turned into a failure value or an empty or shortened list, so callers check
 * results instead of catching.
 */
#include "messaging/pstnsmsstore.h"

#include "db/database.h"
#include "directory/qvnschema.h"

#include <QDebug>

#include <algorithm>

namespace {

const char* const kFields[] = {"NAME", "PHONENO", "RCVEDTIME", "MESSAGE"};

// The field name becomes part of the SQL text, where a parameter cannot stand, so FindByField
// accepts just these four column names, in exactly this letter case.
bool isField(const QString& name) {
    return std::any_of(std::begin(kFields), std::end(kFields),
                       [&](const char* f) { return name.compare(QLatin1String(f)) == 0; });
}

} // namespace

void CPSTNSMSRecordSet::OpenDefault(const QString& filter, const db::Params& params) {
    open(QString::fromLatin1(qvn::kPSTNSMS), filter, params);
}

CPSTNSMSStore::CPSTNSMSStore(db::Database* database) : db_(database) {}

CPSTNSMSStore::~CPSTNSMSStore() {
    ReleaseAllRecordsets();
}

bool CPSTNSMSStore::Open() {
    // Cleared first, so a failed second Open also stops CreateRecordset.
    open_ = false;
    if (!db_ || !db_->isOpen())
        return false;
    try {
        qvn::EnsurePSTNSMS(*db_);
        // The table is looked up after the attempt to create it; open_ follows what is really
        // there.
        open_ = db_->tableExists(QString::fromLatin1(qvn::kPSTNSMS));
    } catch (const db::Error& e) {
        qWarning() << "PSTN SMS store:" << e.text();
    }
    return open_;
}

CPSTNSMSRecordSet* CPSTNSMSStore::CreateRecordset() {
    if (!open_)
        return nullptr;
    // The vector holds pointers, not sets, so a set handed out earlier keeps its address when the
    // vector grows.
    sets_.push_back(std::make_unique<CPSTNSMSRecordSet>(*db_));
    return sets_.back().get();
}

void CPSTNSMSStore::ReleaseRecordset(CPSTNSMSRecordSet* set) {
    // Matches by address: null or a set of another store removes nothing. A match destroys the
    // set, and the caller's pointer must not be used again.
    std::erase_if(sets_, [&](const auto& owned) { return owned.get() == set; });
}

void CPSTNSMSStore::ReleaseAllRecordsets() {
    sets_.clear();
}

void CPSTNSMSStore::CloseRecordset(CPSTNSMSRecordSet* set) {
    if (set && set->isOpen())
        set->close();
}

PSTNSMSRecord CPSTNSMSStore::GetRecord(const CPSTNSMSRecordSet& set) {
    return {set.text("NAME"), set.text("PHONENO"), set.text("RCVEDTIME"), set.text("MESSAGE"),
            set.value("InternalIndex").toLongLong()};
}

// The limits are inclusive: a message of 240 passes, 241 does not. size() counts UTF-16 units, so
// a character outside the basic plane, such as most emoji, counts as two.
bool CPSTNSMSStore::Fits(const PSTNSMSRecord& r) {
    return r.name.size() <= kNameLimit && r.phoneNo.size() <= kPhoneLimit &&
           r.rcvedTime.size() <= kTimeLimit && r.message.size() <= kMessageLimit;
}

CPSTNSMSStore::AddResult CPSTNSMSStore::AddRecord(CPSTNSMSRecordSet* set,
                                                  const PSTNSMSRecord& record) {
    if (!set)
        return kFailed;
    if (!Fits(record))
        return kTooLong;
    try {
        // A set may still be open from an earlier call, as List and DeleteAll leave it, so it is
        // closed before OpenDefault.
        CloseRecordset(set);
        set->OpenDefault();
        set->addNew();
        set->setValue("NAME", record.name);
        set->setValue("PHONENO", record.phoneNo);
        set->setValue("RCVEDTIME", record.rcvedTime);
        set->setValue("MESSAGE", record.message);
        set->update();
        set->close();
        return kAdded;
    } catch (const db::Error& e) {
        qWarning() << "PSTN SMS store: a message was not stored:" << e.text();
        // The error may have come at any step from open to close. A row still being added is
        // cancelled before the set is closed, which leaves the set ready for the next call.
        if (set->isOpen()) {
            if (set->editMode() != db::Recordset::EditMode::None)
                set->cancelUpdate();
            set->close();
        }
        return kFailed;
    }
}

bool CPSTNSMSStore::FindByField(CPSTNSMSRecordSet* set, const QString& field,
                                const QString& value) {
    if (!set || !isField(field))
        return false;
    try {
        CloseRecordset(set);
        set->OpenDefault(QStringLiteral("%1 = ?").arg(db::quoteIdentifier(field)), {value});
        // Only an empty result stands at both ends at once; with a row present at least one of the
        // two is false.
        const bool found = !(set->isBOF() && set->isEOF());
        set->close();
        return found;
    } catch (const db::Error& e) {
        qWarning() << "PSTN SMS store:" << e.text();
        return false;
    }
}

bool CPSTNSMSStore::DeleteRecord(CPSTNSMSRecordSet* set, const PSTNSMSRecord& record) {
    // Stored rows have a positive InternalIndex; a record built for adding keeps id 0 and is
    // turned away before the database is asked.
    if (!set || record.id <= 0)
        return false;
    try {
        CloseRecordset(set);
        set->OpenDefault(QStringLiteral("InternalIndex = ?"), {record.id});
        bool done = false;
        // No current row means the message is already gone: the set is closed as usual and the
        // result is false.
        if (set->hasCurrent()) {
            set->deleteCurrent();
            done = true;
        }
        set->close();
        return done;
    } catch (const db::Error& e) {
        qWarning() << "PSTN SMS store:" << e.text();
        return false;
    }
}

int CPSTNSMSStore::DeleteAll(CPSTNSMSRecordSet* set) {
    if (!set)
        return 0;
    try {
        // One statement empties the table; the set is then reopened so that it no longer shows the
        // deleted rows.
        db_->execute(QStringLiteral("DELETE FROM %1")
                         .arg(db::quoteIdentifier(QString::fromLatin1(qvn::kPSTNSMS))));
        CloseRecordset(set);
        set->OpenDefault();
        return 1;
    } catch (const db::Error& e) {
        qWarning() << "PSTN SMS store:" << e.text();
        return 0;
    }
}

std::vector<PSTNSMSRecord> CPSTNSMSStore::List(CPSTNSMSRecordSet* set) {
    std::vector<PSTNSMSRecord> out;
    if (!set)
        return out;
    try {
        CloseRecordset(set);
        set->OpenDefault();
        for (set->moveFirst(); !set->isEOF(); set->moveNext())
            out.push_back(GetRecord(*set));
    } catch (const db::Error& e) {
        // Rows read before the error stay in the result, so a list can be incomplete after this
        // warning.
        qWarning() << "PSTN SMS store:" << e.text();
    }
    return out;
}
