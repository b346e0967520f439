/*
 * Owns the station records in one list with an index by port, and answers or changes them by port
 * or by number. Changes are gathered in OnStationChanged, one notice a port, and FlushNotices
 * hands them to the station view as a batch. During log-on the RequestNext methods work out the
 * next request from the counters and detail flags, so each reply has to be booked before the next
 * one is asked for. Names come from the host's phone book look-up, and the MDN calls pass through
 * to mdnTable_. Methods that hold Lock() call others that take it again, so the lock has to allow
 * nesting.
 */
#include "stations/stadoc.h"

#include "common/codepage.h"
#include "common/shared.h"
#include "msg/messages.h"

#include <algorithm>

// requests and download may be null: then nothing is asked of the system and no progress is
// reported. The host is kept by reference and must outlive the document.
CSTADoc::CSTADoc(IStationHost& host, IStationRequests* requests, IStationDownload* download)
    : CSessionFactsRelay(host), host_(host), requests_(requests), download_(download) {}

CSTADoc::~CSTADoc() = default;

bool CSTADoc::IsMakeCallSystem() const {
    return IsLongIdSystem(host_.SystemType());
}

int CSTADoc::Reset() {
    auto guard = Lock();
    stationCount_ = 0;
    addedCount_ = 0;
    activeCount_ = 0;
    netCheckCount_ = 0;
    netCheckReplies_ = 0;
    networkCount_ = 0;
    excludedCount_ = 0;
    suitesFound_ = 0;
    suitePageIndex_ = 0;
    roomStatusCount_ = 0;
    roomStatusSeen_.clear();
    suiteRoomDone_ = 0;
    suites_.clear();
    // The index holds bare pointers into the records of stations_, so the two are emptied
    // together.
    byPort_.clear();
    stations_.clear();
    localPrefix_ = 0;
    missingDetails_ = 0;
    return 1;
}

// ---- list ----

void CSTADoc::IndexStation(CSTAInfo* station) {
    // try_emplace leaves an existing entry alone, so the first record of a port normally stays the
    // indexed one. A local record takes the entry over from a network record: with network port 7
    // indexed, a local 7 added later is what FindStation returns, while the network record stays
    // in the list.
    auto [it, added] = byPort_.try_emplace(station->GetPort(), station);
    if (!added && it->second->GetNetworkFlag() == 1 && station->GetNetworkFlag() != 1)
        it->second = station;
}

int CSTADoc::AddStation(uint16_t port, uint32_t packedNumber, int networkFlag) {
    auto guard = Lock();
    // Local records stay in port order ahead of the first network record.
    const auto prefixEnd = stations_.begin() + std::ptrdiff_t(localPrefix_);
    // The binary search is limited to the local prefix, the part known to be in port order. A port
    // found there gives 0 and adds nothing; a network record with the same port lies outside and
    // does not block a local one.
    const auto pos = std::lower_bound(
        stations_.begin(), prefixEnd, port,
        [](const std::unique_ptr<CSTAInfo>& s, uint16_t p) { return s->GetPort() < p; });
    if (pos != prefixEnd && (*pos)->GetPort() == port)
        return 0;
    auto station = std::make_unique<CSTAInfo>(port, packedNumber, networkFlag, RecordHost());
    // Indexed, and its flags read, before the move below empties the pointer. The indexed address
    // stays good, because inserting into the vector moves the owning pointers and not the records.
    IndexStation(station.get());
    const bool local = station->GetNetworkFlag() != 1;
    // missingDetails_ counts the records with network flag 0 that still lack their detail;
    // SetDetailReceived keeps it in step, and IsDetailComplete relies on it.
    if (station->GetNetworkFlag() == 0 && !station->GetDetailReceived())
        ++missingDetails_;
    // Uses the iterator that insert returns, since pos may be stale after the vector grows. With
    // local ports 10 and 20, a local 15 goes to index 1 and the prefix grows from 2 to 3; a
    // network 15 at index 1 makes the prefix 1.
    const auto at = stations_.insert(pos, std::move(station));
    // A network record added here is the first one now.
    localPrefix_ = local ? localPrefix_ + 1 : size_t(at - stations_.begin());
    ++addedCount_;
    return 1;
}

int CSTADoc::AddNetStation(uint16_t port) {
    auto guard = Lock();
    // Asks the index, so a local record on this port blocks a network one as well.
    if (byPort_.contains(port))
        return 0;
    auto pos = std::find_if(stations_.begin(), stations_.end(),
                            [port](const auto& s) { return s->GetPort() > port; });
    auto station = std::make_unique<CSTAInfo>(port, 0, 1, RecordHost());
    IndexStation(station.get());
    const auto at = stations_.insert(pos, std::move(station));
    // The prefix must end at the first network record. With locals 10, 20, 30 and a prefix of 3,
    // network port 25 goes to index 2 and the prefix becomes 2; network port 40 goes to index 3
    // and leaves it at 3.
    localPrefix_ = std::min(localPrefix_, size_t(at - stations_.begin()));
    // Counted apart from addedCount_, which RequestNextStationDetail uses as its place in the
    // download.
    ++networkCount_;
    return 1;
}

// Takes no lock; a caller that needs one holds it already or uses FindStationLocked. Null for an
// unknown port.
CSTAInfo* CSTADoc::FindStation(uint16_t port) const {
    auto it = byPort_.find(port);
    return it == byPort_.end() ? nullptr : it->second;
}

// The lock covers the look-up only. The pointer is used after it is released and is good until
// Reset destroys the records.
CSTAInfo* CSTADoc::FindStationLocked(uint16_t port) const {
    auto guard = Lock();
    return FindStation(port);
}

// ---- by port ----

uint8_t CSTADoc::GetStationStatus(uint16_t port) const {
    return ReadPort(port, uint8_t(0), &CSTAInfo::GetStatus);
}

// The fallback given to ReadPort is Invalid here, where GetStationStatus gives 0, so a port that
// yields the fallback is reported as not valid.
bool CSTADoc::IsStationValid(uint16_t port) const {
    return ReadPort(port, uint8_t(StationStatus::Invalid), &CSTAInfo::GetStatus) !=
           StationStatus::Invalid;
}

QString CSTADoc::GetStationNumber(uint16_t port) {
    return ReadPort(port, QString(), &CSTAInfo::GetNumber);
}

int CSTADoc::GetActiveFlag(uint16_t port) const {
    return ReadPort(port, 0, &CSTAInfo::GetActiveFlag);
}

int CSTADoc::GetMessageWaiting(uint16_t port) const {
    return ReadPort(port, 0, &CSTAInfo::GetMessageWaiting);
}

QString CSTADoc::GetMessageText(uint16_t port) const {
    return ReadPort(port, QString(), &CSTAInfo::GetMessageText);
}

// This flag is the record's forward flag, the same one SetStationStatusEx passes on with the
// status.
int CSTADoc::GetStatusFlag(uint16_t port) const {
    return ReadPort(port, 0, &CSTAInfo::GetForwardFlag);
}

void CSTADoc::SetStatusFlag(uint16_t port, int value) {
    ChangePort(port, [&](CSTAInfo& s) { s.SetForwardFlag(value); });
}

uint16_t CSTADoc::GetAscValue(uint16_t port) const {
    return ReadPort(port, uint16_t(0xFFFF), &CSTAInfo::GetAscValue);
}

uint8_t CSTADoc::GetForwardType(uint16_t port) const {
    return ReadPort(port, uint8_t(255), &CSTAInfo::GetForwardType);
}

uint8_t CSTADoc::GetForwardDestKind(uint16_t port) const {
    return ReadPort(port, uint8_t(255), &CSTAInfo::GetForwardDestKind);
}

uint16_t CSTADoc::GetLinkPort(uint16_t port) const {
    return ReadPort(port, uint16_t(0xFFFF), &CSTAInfo::GetLinkPort);
}

bool CSTADoc::IsLinkState3(uint16_t port) const {
    return ReadPort(port, false, &CSTAInfo::IsLinkState3);
}

int CSTADoc::GetButtonBitmap(uint16_t port) const {
    return ReadPort(port, 0, &CSTAInfo::GetLargeBitmap);
}

void CSTADoc::SetDetailReceived(uint16_t port, bool received) {
    ChangePort(port, [&](CSTAInfo& s) {
        // Adds the difference between new and old state, so repeats do no harm: false to true
        // gives 0 - 1 = -1, true to true gives 0, true to false gives +1. It has to run before the
        // flag is set, because it reads the old value.
        if (s.GetNetworkFlag() == 0)
            missingDetails_ += (received ? 0 : 1) - (s.GetDetailReceived() ? 0 : 1);
        s.SetDetailReceived(received);
    });
}

void CSTADoc::SetStationStatusEx(uint16_t port, uint8_t status, int forwardFlag,
                                 int messageWaiting) {
    ChangePort(port, [&](CSTAInfo& s) { s.SetStatusEx(status, forwardFlag, messageWaiting); });
}

void CSTADoc::SetAsc(uint16_t port, uint8_t kind, uint16_t value) {
    ChangePort(port, [&](CSTAInfo& s) { s.SetAsc(kind, value); });
}

void CSTADoc::SetPackedNumber(uint16_t port, uint32_t value) {
    ChangePort(port, [&](CSTAInfo& s) { s.SetPackedNumber(value); });
}

void CSTADoc::SetNumberText(uint16_t port, const QString& text) {
    ChangePort(port, [&](CSTAInfo& s) { s.SetNumberText(text); });
}

void CSTADoc::SetWakeUp(uint16_t port, uint8_t mode, uint8_t hour, uint8_t minute) {
    ChangePort(port, [&](CSTAInfo& s) { s.SetWakeUp(mode, hour, minute); });
}

void CSTADoc::SetTempCos(uint16_t port, uint8_t value) {
    ChangePort(port, [&](CSTAInfo& s) { s.SetTempCos(value); });
}

void CSTADoc::SetForward(uint16_t port, uint8_t type, uint8_t destKind, uint16_t destPort,
                         const QString& destText) {
    ChangePort(port, [&](CSTAInfo& s) { s.SetForward(type, destKind, destPort, destText); });
}

void CSTADoc::SetLink(uint16_t port, uint8_t state, uint16_t linkPort, uint32_t packedLinkNumber) {
    ChangePort(port, [&](CSTAInfo& s) { s.SetLink(state, linkPort, packedLinkNumber); });
}

void CSTADoc::SetRoomStatus(uint16_t port, uint8_t value) {
    ChangePort(port, [&](CSTAInfo& s) { s.SetRoomStatus(value); });
}

void CSTADoc::SetKindByFeature(uint16_t port, uint8_t rawType) {
    auto guard = Lock();
    CSTAInfo* s = FindStation(port);
    if (!s || s->GetNetworkFlag() == 1)
        return;
    s->SetKindFromType(rawType);
    OnStationChanged(port, false);
}

void CSTADoc::OnStationChanged(uint16_t port, bool rebuild) {
    if (!host_.StationView())
        return; // nobody to tell
    // One notice a port, found again through its place in notices_. A repeat only adds to the
    // rebuild wish: port 12 reported with false, true, false leaves a single notice with true. The
    // size passed here is the place the new notice is about to take.
    const auto [at, added] = noticeAt_.try_emplace(port, notices_.size());
    if (added)
        notices_.push_back({port, rebuild});
    else
        notices_[at->second].rebuild = notices_[at->second].rebuild || rebuild;
    if (!flushPosted_) {
        // Behind the packets already queued: one batch for the whole burst.
        flushPosted_ = true;
        msg::postMessage(this, msg::WM_STA_NOTICE_FLUSH);
    }
}

void CSTADoc::FlushNotices() {
    // The flag and both containers are reset before anything is sent, so a change reported while
    // the view works on this batch starts a new one and posts its own flush.
    flushPosted_ = false;
    std::vector<StationNotice> batch;
    batch.swap(notices_);
    noticeAt_.clear();
    // Asked again because the view may have gone since the flush was posted; the batch is then
    // dropped.
    msg::MessageTarget* view = host_.StationView();
    if (!view || batch.empty())
        return;
    msg::sendMessage(
        view, msg::Message{msg::WM_STA_STATUS_BATCH, batch.size(), 0, PackStationNotices(batch)});
}

int CSTADoc::IsNetworkStation(uint16_t port) const {
    const CSTAInfo* s = FindStation(port);
    return s ? s->GetNetworkFlag() : 0;
}

QString CSTADoc::GetCompany(uint16_t port) const {
    const CSTAInfo* s = FindStation(port);
    return s ? s->GetCompany() : QString();
}

void CSTADoc::SetNetStationStatus(uint16_t port, uint8_t status) {
    auto guard = Lock();
    CSTAInfo* s = FindStation(port);
    if (!s)
        return;
    s->SetStatus(status);
    // A local record takes the status too; only the trace is limited to network stations.
    if (s->GetNetworkFlag() == 1) {
        TraceIn(0x80,
                QString::asprintf("NETWORK STATION STATUS => %s : %x", qPrintable(s->GetNumber()),
                                  status),
                nullptr);
    }
}

void CSTADoc::ApplyStationDetail(uint16_t port, uint8_t rawType, uint8_t status,
                                 uint32_t packedNumber, const QString& name, int messageFlag,
                                 int activeFlag) {
    auto guard = Lock();
    CSTAInfo* s = FindStation(port);
    // The detail is taken until SetDetailReceived has marked the record. After that a repeated
    // reply changes nothing but the name, and activeCount_ does not count the station twice.
    if (s && s->GetNetworkFlag() != 1 && !s->GetDetailReceived()) {
        s->SetStatus(status);
        s->SetKindFromType(rawType);
        s->SetPackedNumber(packedNumber);
        s->SetNumberText(UnpackDialDigits(packedNumber));
        s->SetActiveFlag(activeFlag);
        s->SetMessageWaiting(messageFlag == 1 ? 1 : 0);
        if (activeFlag == 1)
            ++activeCount_;
    }
    // Outside the condition, so network stations and those already detailed take the name as well.
    SetStationName(port, name);
}

// ---- names ----

void CSTADoc::SetStationName(uint16_t port, const QString& name) {
    auto guard = Lock();
    if (CSTAInfo* s = FindStation(port)) {
        s->SetName(name);
        // A suite's main station passes its name on: first to its own record, then through
        // SetSuiteMainName to the records that store this port as their main port.
        if (s->GetSuiteMainFlag()) {
            s->SetSuiteMainName(name);
            SetSuiteMainName(port, name);
        }
    }
    // On these systems a station linked to this port keeps a copy of its name, which would go
    // stale without this pass. It runs even when the port itself has no record.
    if (IsMakeCallSystem()) {
        for (const auto& s : stations_) {
            if (s->GetLinkPort() == port)
                s->SetLinkName(name);
        }
    }
}

QString CSTADoc::GetStationDisplayName(uint16_t port) const {
    auto guard = Lock();
    const CSTAInfo* s = FindStation(port);
    if (!s)
        return {};
    // A suite member shows the name of its main station in place of its own.
    return s->GetSuiteMemberFlag() ? s->GetSuiteMainName() : s->GetName();
}

QString CSTADoc::BuildFullName(const QString& first, const QString& last) const {
    const QString full = host_.NameOrder() == 2 ? last + ' ' + first : first + ' ' + last;
    // Trimming removes the space left by an empty part: first "" and last "Desk" give " Desk",
    // then "Desk". Two empty parts give an empty name.
    return full.trimmed();
}

QString CSTADoc::GetFullName(uint16_t port) const {
    const CSTAInfo* s = FindStation(port);
    return s ? BuildFullName(s->GetFirstName(), s->GetLastName()) : QString();
}

void CSTADoc::ApplyContact(CSTAInfo* s, const QString& number, bool full) {
    StationContact c;
    const bool found = host_.LookupStation(number, c);
    ApplyContact(s, found ? &c : nullptr, full);
}

// A null contact means the number is not in the phone book. The names, department and phones are
// then emptied, so data of a deleted entry does not linger.
void CSTADoc::ApplyContact(CSTAInfo* s, const StationContact* contact, bool full) {
    const bool found = contact != nullptr;
    const StationContact c = found ? *contact : StationContact{};
    s->SetFirstName(c.firstName);
    s->SetLastName(c.lastName);
    s->SetDepartment(c.department);
    s->SetCompanyPhone(c.companyPhone);
    s->SetMobilePhone(c.mobilePhone);
    // A full load also replaces the full name and company, with empty texts when nothing was
    // found. A refresh leaves the company alone and keeps the old full name of a station that is
    // not in the phone book.
    if (full) {
        s->SetFullName(BuildFullName(c.firstName, c.lastName));
        s->SetCompany(c.company);
    } else if (found) {
        s->SetFullName(BuildFullName(c.firstName, c.lastName));
    }
}

void CSTADoc::LoadNamesFromPhoneBook(uint16_t port) {
    if (CSTAInfo* s = FindStation(port))
        ApplyContact(s, s->GetNumber(), true);
}

void CSTADoc::RefreshAllNames() {
    std::vector<uint16_t> ports;
    ports.reserve(stations_.size());
    for (const auto& s : stations_)
        ports.push_back(s->GetPort());
    RefreshNames(ports);
}

void CSTADoc::RefreshNames(const std::vector<uint16_t>& ports) {
    // One look-up of all the numbers, not one a station.
    std::vector<CSTAInfo*> stations;
    // Both lists grow together and skip unknown ports together, so entry i of the answer belongs
    // to station i. The bare pointers are held across the look-up, so no Reset may run in between.
    QStringList numbers;
    for (uint16_t port : ports) {
        if (CSTAInfo* s = FindStation(port)) {
            stations.push_back(s);
            numbers << s->GetNumber();
        }
    }
    const std::vector<std::optional<StationContact>> found = host_.LookupStations(numbers);
    // Bounded by the answer too: if it is shorter than the question, the remaining stations keep
    // what they have.
    for (size_t i = 0; i < stations.size() && i < found.size(); ++i)
        ApplyContact(stations[i], found[i] ? &*found[i] : nullptr, false);
}

void CSTADoc::LoadContactForPort(uint16_t port) {
    if (CSTAInfo* s = FindStation(port))
        LoadContactForNumber(port, s->GetNumber());
}

void CSTADoc::LoadContactForNumber(uint16_t port, const QString& number) {
    CSTAInfo* s = FindStation(port);
    if (!s)
        return;
    StationContact c;
    // A failed look-up still copies an empty contact, so the station does not keep the details of
    // an earlier number.
    if (!host_.LookupStation(number, c))
        c = StationContact{};
    s->CopyFromContact(c);
}

// ---- by number ----

CSTAInfo* CSTADoc::FindByNumber(const QString& number, Qt::CaseSensitivity cs) const {
    // The first record in list order wins when several share a number. The port and link look-ups
    // ask for an exact match; the status and selection setters ignore case.
    for (const auto& s : stations_) {
        if (s->GetNumber().compare(number, cs) == 0)
            return s.get();
    }
    return nullptr;
}

uint16_t CSTADoc::GetPortByNumber(const QString& number) const {
    auto guard = Lock();
    const CSTAInfo* s = FindByNumber(number, Qt::CaseSensitive);
    // 0xFFFF stands for "no such station".
    return s ? s->GetPort() : 0xFFFF;
}

QHash<QString, uint16_t> CSTADoc::PortsByNumber() const {
    auto guard = Lock();
    QHash<QString, uint16_t> ports;
    ports.reserve(qsizetype(stations_.size()));
    // insert would overwrite an earlier entry. Keeping the first one makes the map agree with
    // GetPortByNumber on a number that occurs twice.
    for (const auto& s : stations_)
        if (!ports.contains(s->GetNumber()))
            ports.insert(s->GetNumber(), s->GetPort());
    return ports;
}

uint16_t CSTADoc::GetPortByLinkNumber(const QString& number) const {
    auto guard = Lock();
    for (const auto& s : stations_) {
        if (s->GetLinkNumber() == number)
            return s->GetPort();
    }
    return 0xFFFF;
}

QString CSTADoc::GetSuiteMainNumber(const QString& number) const {
    auto guard = Lock();
    for (const auto& s : stations_) {
        if (s->GetSuiteMemberFlag() && s->GetNumber() == number)
            return s->GetSuiteMainNumber();
    }
    // A number that is no suite member's is returned unchanged, so callers can use the result
    // without a check.
    return number;
}

bool CSTADoc::HasLinkByNumber(const QString& number) const {
    auto guard = Lock();
    const CSTAInfo* s = FindByNumber(number, Qt::CaseSensitive);
    return s && s->HasLink();
}

bool CSTADoc::IsNetworkNumber(const QString& number) const {
    // Looks past a local record with the same number, where FindByNumber would stop at the first
    // one.
    for (const auto& s : stations_) {
        if (s->GetNumber() == number && s->GetNetworkFlag() == 1)
            return true;
    }
    return false;
}

void CSTADoc::SetStatusByNumber(const QString& number, int code) {
    auto guard = Lock();
    // Idle is the starting value, so 0 and any code outside 1 to 4 end as idle. Codes 1 and 3 both
    // give busy.
    uint8_t status = StationStatus::Idle;
    if (code == 1 || code == 3)
        status = StationStatus::Busy;
    else if (code == 2)
        status = StationStatus::Dnd;
    else if (code == 4)
        status = StationStatus::Invalid;
    if (CSTAInfo* s = FindByNumber(number, Qt::CaseInsensitive))
        s->SetStatus(status);
}

void CSTADoc::SetFlagsByNumber(const QString& number, bool selected) {
    auto guard = Lock();
    if (CSTAInfo* s = FindByNumber(number, Qt::CaseInsensitive))
        s->SetSelectedFlag(selected);
}

void CSTADoc::ClearAllFlags() {
    auto guard = Lock();
    for (const auto& s : stations_)
        s->SetSelectedFlag(false);
}

bool CSTADoc::SetSuiteRoom(const QString& mainNumber, const QString& stationNumber, SuiteRole role,
                           uint16_t mainPort, const QString& mainName) {
    auto guard = Lock();
    CSTAInfo* s = FindByNumber(stationNumber, Qt::CaseSensitive);
    if (!s)
        return false;
    // No main port is stored on the main station here, only on members. SetSuiteMainName finds
    // records by that port, which is why SetStationName writes the main's own record separately.
    if (role == SuiteRole::Main) {
        s->SetSuiteMainFlag(true);
        s->SetSuiteMainNumber(mainNumber);
    } else {
        s->SetSuiteMemberFlag(true);
        s->SetSuiteMainNumber(mainNumber);
        s->SetSuiteMainPort(mainPort);
        s->SetSuiteMainName(mainName);
    }
    return true;
}

void CSTADoc::SetSuiteMainName(uint16_t mainPort, const QString& name) {
    auto guard = Lock();
    for (const auto& s : stations_) {
        if (s->GetSuiteMainPort() == mainPort)
            s->SetSuiteMainName(name);
    }
}

bool CSTADoc::IsSuiteMember(const QString& number) const {
    auto guard = Lock();
    for (const auto& suite : suites_) {
        // Within a suite the main number is tested first and ends the search: a main station is
        // not a member.
        if (suite->GetMainNumber() == number)
            return false;
        if (suite->HasMember(number))
            return true;
    }
    return false;
}

// ---- log-on download ----

void CSTADoc::RequestNextStationDetail() {
    if (stationCount_ <= 0 || !requests_)
        return;
    // One request a call: the first local station still lacking its detail is asked for by port.
    // Gaps in the list are filled this way before new stations are fetched.
    for (const auto& s : stations_) {
        if (s->GetNetworkFlag() == 0 && !s->GetDetailReceived()) {
            requests_->AddStnMultiReq(host_.OwnNumber(), 0, s->GetPort(), true);
            return;
        }
    }
    // With no gaps left the download goes on from the number of stations added: at 50 of 120 the
    // request carries 50, at 120 of 120 nothing is sent.
    if (addedCount_ < stationCount_)
        requests_->AddStnMultiReq(host_.OwnNumber(), 0, uint16_t(addedCount_), true);
}

void CSTADoc::RequestNextNetCheck() {
    if (netCheckCount_ <= 0 || !requests_)
        return;
    // Read anew, so the list may be shorter than when LoadNetCheckCount counted it; the check
    // below tests against both.
    const QStringList numbers = host_.NetCheckNumbers();
    // A duplicate reply must not send a number past the end of the list.
    if (netCheckReplies_ < 0 || netCheckReplies_ >= netCheckCount_ ||
        netCheckReplies_ >= numbers.size())
        return;
    // The number of replies is the index of the next number: after two replies numbers[2], the
    // third, goes out.
    requests_->ReqStnCheckNetNum(host_.OwnNumber(), EncodeCodePage(numbers[netCheckReplies_]));
}

void CSTADoc::RequestNextRoomStatus() {
    // The statuses counted so far give the start of the next page; once they reach stationCount_
    // nothing more is asked.
    if (roomStatusCount_ < stationCount_ && requests_)
        requests_->ReqRoomStatus(host_.OwnNumber(), uint16_t(roomStatusCount_), STATION_PAGE_SIZE);
}

int CSTADoc::LoadNetCheckCount() {
    // Has to run after Reset and before RequestNextNetCheck, which sends nothing while the count
    // is 0.
    netCheckCount_ = int(host_.NetCheckNumbers().size());
    return netCheckCount_;
}

bool CSTADoc::IsDetailComplete() const {
    // Both tests are needed: with 50 of 120 stations added and detailed, nothing is missing yet
    // the list is not complete. Right after Reset both hold, as 0 stations are expected.
    return missingDetails_ <= 0 && addedCount_ >= stationCount_;
}

bool CSTADoc::TakeDownloadReply(uint32_t step, bool answers) {
    // Without a download (a model on its own) a reply has nothing to move: it counts when new.
    return download_ ? download_->TakeReply(step, answers) : answers;
}

bool CSTADoc::HasDetail(uint16_t port) const {
    auto guard = Lock();
    const CSTAInfo* s = FindStation(port);
    return s && s->GetDetailReceived();
}

void CSTADoc::ReportProgress(void (IStationDownload::*report)(int), int done, int count) {
    // A count of 0 means nothing to page: no percentage, and no division by it.
    if (download_ && count > 0)
        (download_->*report)(int(int64_t(done) * 100 / count));
}

// ---- MDN table ----

int CSTADoc::AddMdnRow(uint16_t stationPort, uint16_t mdnPort, const QString& number,
                       uint8_t state) {
    // Appends without sorting, so a load of many rows is sorted once: SortMdnTable has to follow
    // before rows are counted or selected by station.
    mdnTable_.AddRow(stationPort, mdnPort, number, state);
    return 1;
}

int CSTADoc::SetMdnStateByPort(uint16_t mdnPort, uint8_t state) {
    mdnTable_.SetStateByMDNPort(mdnPort, state);
    return 1;
}

int CSTADoc::OnMdnChange(uint16_t mdnPort, uint32_t packedNumber, uint8_t addFlag,
                         uint16_t stationPort) {
    const QString number = UnpackDialDigits(packedNumber);
    // A flag of 1 adds the number as idle; any other value removes it. The sort below puts an
    // appended row among its station's rows.
    if (addFlag == 1)
        mdnTable_.AddRow(stationPort, mdnPort, number, StationStatus::Idle);
    else
        mdnTable_.DeleteRow(stationPort, mdnPort, number);
    mdnTable_.SortRows();
    return 1;
}

int CSTADoc::ClearMdnTable() {
    mdnTable_.DeleteAllRows();
    return 1;
}

int CSTADoc::CountIdleMdn(uint16_t stationPort) const {
    return mdnTable_.CountIdleRows(stationPort);
}

bool CSTADoc::HasMdnNumber(uint16_t stationPort, const QString& number) const {
    return mdnTable_.HasNumber(stationPort, number);
}

uint8_t CSTADoc::GetMdnState(uint16_t mdnPort) const {
    return mdnTable_.GetStateByMDNPort(mdnPort);
}

uint8_t CSTADoc::GetStationMdnState(uint16_t stationPort) const {
    // The table is asked first whether it knows the port, because GetStateByMDNPort answers 1 for
    // a missing row, which could pass for a real state.
    if (mdnTable_.HasMDNPort(stationPort))
        return mdnTable_.GetStateByMDNPort(stationPort);
    const uint8_t status = GetStationStatus(stationPort);
    // 0 is also what GetStationStatus falls back to, so it is reported as Invalid and not as a
    // state of its own.
    return status == 0 ? StationStatus::Invalid : status;
}

int CSTADoc::SelectMdnRows(uint16_t stationPort) {
    // Starts a round: the marks set here are what PopSelectedMdnRow hands out, one row a call,
    // until it returns false.
    return mdnTable_.SelectStationRows(stationPort);
}

bool CSTADoc::PopSelectedMdnRow(uint16_t stationPort, uint16_t* mdnPort, QString* number,
                                int* state) {
    return mdnTable_.PopSelectedRow(stationPort, mdnPort, number, state);
}

void CSTADoc::SortMdnTable() {
    mdnTable_.SortRows();
}
