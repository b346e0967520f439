#pragma once
// The call-log correlation: every ring event the call queue handles becomes a call record, is
// matched with the calls still going on, merged into the one it belongs to and timed; when the
// call ends the row writer stores it and the record is forgotten.
//
// One manager is embedded in the session for the program's whole run. GUI thread only.

#include "calllog/calllogrecord.h"
#include "calls/calllogevents.h"

#include <memory>
#include <vector>

class ICallLogHost;

// The row writer of the log book: a finished call becomes a LogView row and a list row.
class ICallLogRowWriter {
public:
    virtual ~ICallLogRowWriter() = default;
    // Writes the finished call; the record stays the caller's.
    virtual int AddLogRecord(CCallLogRecord& record) = 0;
};

class CCallLogManager : public ICallLogEvents {
public:
    using RecordList = std::vector<std::unique_ptr<CCallLogRecord>>;
    // An open call without any event for this long is forgotten without a row (its end report
    // was lost or never matched); a call talking for days keeps reporting nothing, so the bound
    // is generous.
    static constexpr int64_t kOpenCallAgeLimitSeconds = 48 * 3600;

    CCallLogManager(ICallLogHost& host, ICallLogRowWriter& writer) : host_(host), writer_(writer) {}
    ~CCallLogManager() override = default;
    CCallLogManager(const CCallLogManager&) = delete;
    CCallLogManager& operator=(const CCallLogManager&) = delete;

    // ICallLogEvents: one ring event of system types 103 and 104, and of every other type.
    void AddEvent(const RingInfo& ring, const QString& rawCli, const QString& name) override;
    void AddEventOld(const RingInfo& ring, const QString& rawCli, const QString& name) override;

    // Correlates a new record of event kind 0 to 3 with the open calls.
    void Post(uint8_t kind, std::unique_ptr<CCallLogRecord> record);
    // True when both records belong to the same call: by their numbers, ports and lines, or (the
    // end of an outside call that rang elsewhere) loosely by its other numbers.
    bool IsSameCall(const CCallLogRecord& added, const CCallLogRecord& open) const;
    bool IsSameCallExactly(const CCallLogRecord& added, const CCallLogRecord& open) const;
    bool IsSameCallLoosely(const CCallLogRecord& added, const CCallLogRecord& open) const;
    // What the new event adds to the open call: on systems 103 and 104, and on the others.
    void MergeCall(CCallLogRecord& open, const CCallLogRecord& added);
    void MergeCallOld(CCallLogRecord& open, const CCallLogRecord& added);
    // True when the longer text contains the shorter (the empty text is in every text).
    static bool IsContained(const QString& a, const QString& b);
    // Forgets every open call (the session reset at log-off).
    void RemoveAll() { open_.clear(); }

    const RecordList& OpenCalls() const { return open_; }

private:
    void AddRecord(const CallLogEvent& event);
    // The open call a report belongs to: the first that matches exactly, else the only one that
    // matches loosely; end() for none.
    RecordList::iterator FindCall(const CCallLogRecord& added);
    // Forgets the open calls older than the age limit.
    void AgeOut();
    static bool SameKey(const QString& a, const QString& b);
    static bool SamePort(uint16_t a, uint16_t b);
    bool IsLongId() const;

    ICallLogHost& host_;
    ICallLogRowWriter& writer_;
    // In the order of each call's first event.
    RecordList open_;
};
