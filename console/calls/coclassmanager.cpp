/*
 * Keeps the list of CO lines and feeds it from the PBX's messages. A message enters through one of
 * the OnCOLMessage variants, passes the shared receive step and comes back through OnReceived,
 * where the route table picks the handler that updates the line. The name download works on two
 * flags in each line: a request goes to the first line whose flag is clear, and the answer sets
 * that flag, so the next request moves on. The download object, when there is one, decides whether
 * an answer counts and may report progress.
 */
#include "calls/coclassmanager.h"

#include "calls/colinehost.h"
#include "common/shared.h"
#include "pbxlink/link/linkcontext.h"
#include "pbxlink/receive/bytereader.h"
#include "pbxlink/receive/pbxcatalog.h"
#include "pbxlink/requests/msgpacket.h"
#include "stations/stainfo.h"

#include <algorithm>
#include <cstring>

namespace colmsg_detail {

// Bytes 0-1 hold the line number, 2 the state, 5 the association kind and 6-7 its id, with the
// high byte first in both numbers. Bytes 3, 4 and 8 are not read.
constexpr size_t kStateEntrySize = 9;

// A CO name is taken only when every character is one the PBX's name alphabet holds; any
// other name is stored empty.
QString AcceptedName(const QByteArray& bytes) {
    const char* alphabet = NAME_ALPHABET;
    for (char c : bytes) {
        // strchr also finds the terminating zero of the alphabet, so a zero byte needs its own
        // test or it would pass as an accepted character.
        if (c == 0 || !std::strchr(alphabet, c))
            return {};
    }
    return QString::fromLatin1(bytes);
}

} // namespace colmsg_detail

CCOClassManager::CCOClassManager(ICOLineHost* host, ICONameDownload* download)
    : host_(host), download_(download) {}

CCOClassManager::~CCOClassManager() = default;

// ---- the list ----

bool CCOClassManager::CreateCOs(int count) {
    if (!lines_.empty())
        return false;
    // Only the low 16 bits count: 65536 becomes 0, which creates no line and still returns true.
    const int n = count & 0xFFFF;
    lines_.reserve(size_t(n));
    // The counter is an int because a 16-bit one would wrap to 0 after 65535 and never end the
    // loop for that count.
    for (int co = 1; co <= n; ++co) {
        // Each line copies the host pointer here, so a later SetHost on the manager does not reach
        // lines that already exist.
        lines_.push_back(std::make_unique<CCOClass>(uint16_t(co), host_));
        ++created_;
    }
    return true;
}

bool CCOClassManager::RemoveAll() {
    if (lines_.empty())
        return false;
    // This destroys the lines, so pointers obtained from FindCO or Lines must not be used
    // afterwards.
    lines_.clear();
    coCount_ = 0;
    created_ = 0;
    coNameCount_ = 0;
    return true;
}

// ---- by CO number ----

CCOClass* CCOClassManager::FindCO(uint16_t co) const {
    // Numbers start at 1, so 0 finds nothing. The setters below rely on the null result to ignore
    // a number that has no line.
    for (const auto& line : lines_) {
        if (line->GetCONumber() == co)
            return line.get();
    }
    return nullptr;
}

uint8_t CCOClassManager::GetCOState(uint16_t co) const {
    const CCOClass* line = FindCO(co);
    return line ? line->GetState() : 0;
}

uint16_t CCOClassManager::GetCOGroup(uint16_t co) const {
    const CCOClass* line = FindCO(co);
    return line ? line->GetGroup() : 0xFFFF;
}

int CCOClassManager::GetCOIcon(uint16_t co) const {
    const CCOClass* line = FindCO(co);
    return line ? line->GetIconId() : 0;
}

void CCOClassManager::SetCOState(uint16_t co, uint8_t state) {
    if (CCOClass* line = FindCO(co))
        line->SetState(state);
}

void CCOClassManager::SetCOAssociation(uint16_t co, uint8_t kind, uint16_t id) {
    if (CCOClass* line = FindCO(co))
        line->SetAssociation(kind, id);
}

void CCOClassManager::SetCONrvState(uint16_t co, uint8_t value) {
    if (CCOClass* line = FindCO(co))
        line->SetNrvState(value);
}

void CCOClassManager::SetCOName(uint16_t co, const QString& name) {
    if (CCOClass* line = FindCO(co))
        line->SetName(name);
}

void CCOClassManager::SetNameReceived(uint16_t co, bool value) {
    if (CCOClass* line = FindCO(co))
        line->SetNameReceived(value);
}

void CCOClassManager::SetBinNameReceived(uint16_t co, bool value) {
    if (CCOClass* line = FindCO(co))
        line->SetBinNameReceived(value);
}

// ---- the CO name download ----

bool CCOClassManager::AllNamesReceived() const {
    // An empty list counts as complete, because all_of is true when there is nothing to test.
    return std::all_of(lines_.begin(), lines_.end(),
                       [](const auto& line) { return line->GetNameReceived(); });
}

bool CCOClassManager::AllBinNamesReceived() const {
    return std::all_of(lines_.begin(), lines_.end(),
                       [](const auto& line) { return line->GetBinNameReceived(); });
}

void CCOClassManager::RequestNextName() {
    if (!host_)
        return;
    for (const auto& line : lines_) {
        // The flag changes only when an answer is handled, not when the request is sent. A second
        // call before the answer therefore asks for the same line again, which makes this usable
        // as a retry.
        if (!line->GetNameReceived()) {
            CMsgPacket(host_->RequestContext())
                .ReqCoNameNum(host_->OwnNumber(), 0, line->GetCONumber());
            return;
        }
    }
}

void CCOClassManager::RequestNextBinName() {
    if (!host_)
        return;
    for (const auto& line : lines_) {
        if (!line->GetBinNameReceived()) {
            CMsgPacket(host_->RequestContext())
                .ReqCoNameBinLongParam(host_->OwnNumber(), 0, line->GetCONumber(), true);
            break;
        }
    }
}

// ---- CO line messages ----

uint16_t CCOClassManager::OnCOLMessage(uint16_t code, PacketView packet, uint32_t offset) {
    return ParseCOL(code, packet, offset, true);
}

uint16_t CCOClassManager::OnCOLMessageOld(uint16_t code, PacketView packet, uint32_t offset) {
    return ParseCOL(code, packet, offset, false);
}

uint16_t CCOClassManager::ParseCOL(uint16_t code, PacketView packet, uint32_t offset, bool longId) {
    RxContext rx{.longId = longId};
    // Without a host only the id layout is set, and the other context fields keep their defaults.
    if (host_) {
        IRequestContext& context = host_->RequestContext();
        rx = RxContext::For(longId, host_->OwnNumber(), context.EightDigitMode(),
                            context.AssignedId(), context.TraceSink());
    }
    return ReceiveMessage(rx, RxOwner::CoLine, *this, code, packet, offset);
}

std::span<const RxRoute<CCOClassManager>> CCOClassManager::RxRoutes() {
    using enum PbxMsg;
    using M = CCOClassManager;
    static constexpr RxRoute<M> kRoutes[] = {
        {RxCoStateList, &M::OnStateList},
        {RxColAsc, &M::OnAssociation},
        {RxColNrvState, &M::OnNrvState},
        {RxColCallerId}, // traced only
        {RxColCoName, &M::OnName},
        {RxColCoNameBin, &M::OnBinName},
        {RxColEnable}, // traced only
    };
    return kRoutes;
}

bool CCOClassManager::OnReceived(RxMessage& message) {
    return RouteReceived(*this, RxRoutes(), message);
}

bool CCOClassManager::TakeDownloadReply(uint32_t step, bool answers) {
    // With no download attached, the handler's own finding is returned unchanged.
    return download_ ? download_->TakeReply(step, answers) : answers;
}

void CCOClassManager::ReportProgress(void (ICONameDownload::*report)(int), int progress) {
    if (download_)
        (download_->*report)(progress);
}

// The first payload byte of a CO line message: the byte after the identifier is not read.
size_t CCOClassManager::PayloadOf(const RxMessage& r) {
    return r.payload + 1;
}

bool CCOClassManager::OnAssociation(RxMessage& r) {
    const size_t p = PayloadOf(r);
    const uint16_t co = r.m.u16(p);
    const uint8_t kind = r.m.u8(p + 2);
    const uint16_t id = r.m.u16(p + 3);
    // One check after the three reads covers them all, so a message cut short changes nothing in
    // the line.
    if (!r.m.ok())
        return false;
    SetCOAssociation(co, kind, id);
    return true;
}

bool CCOClassManager::OnNrvState(RxMessage& r) {
    const size_t p = PayloadOf(r);
    const uint16_t co = r.m.u16(p);
    const uint8_t value = r.m.u8(p + 2);
    if (!r.m.ok())
        return false;
    SetCONrvState(co, value);
    return true;
}

bool CCOClassManager::OnName(RxMessage& r) {
    const size_t p = PayloadOf(r);
    const uint16_t co = r.m.u16(p);
    if (!r.m.ok())
        return false;
    // Only the answer to the request in flight moves the download on: another console's name
    // answer never reaches here, and a repeated one must not stop the wait or reset its
    // retries, or the run could stall without a timer.
    const CCOClass* line = FindCO(co);
    // This has to be worked out before the flag is set below; afterwards even the first answer
    // would look like a repeated one.
    const bool answers = line && !line->GetNameReceived();
    // The flag is set even when the name is then refused and stored empty, so the download does
    // not ask for that line forever.
    SetNameReceived(co, true);
    SetCOName(co, colmsg_detail::AcceptedName(r.m.tail(p + 2, true)));
    if (TakeDownloadReply(ICONameDownload::kStepCoNames, answers) && coCount_ > 0)
        ReportProgress(&ICONameDownload::OnCoInfoProgress, co * 50 / coCount_);
    return true;
}

bool CCOClassManager::OnBinName(RxMessage& r) {
    const size_t p = PayloadOf(r);
    const uint16_t co = r.m.u16(p);
    if (!r.m.ok())
        return false;
    const CCOClass* line = FindCO(co);
    const bool answers = line && !line->GetBinNameReceived();
    // Only the arrival is recorded; the name bytes of this answer are not read.
    SetBinNameReceived(co, true);
    if (TakeDownloadReply(ICONameDownload::kStepCoBinNames, answers) && coCount_ > 0)
        ReportProgress(&ICONameDownload::OnCoNameProgress, 50 + co * 50 / coCount_);
    return true;
}

bool CCOClassManager::OnStateList(RxMessage& r) {
    const pbx::ByteReader& m = r.m;
    // Entries start at byte 3, not at PayloadOf. A message of 21 bytes yields entries at 3 and 12;
    // a remainder shorter than 9 bytes is ignored, and a list without entries still counts as
    // handled.
    for (size_t at = 3; m.has(at, colmsg_detail::kStateEntrySize);
         at += colmsg_detail::kStateEntrySize) {
        const uint8_t* entry = m.data() + at;
        const uint16_t co = uint16_t(entry[0] << 8 | entry[1]);
        SetCOState(co, entry[2]);
        SetCOAssociation(co, entry[5], uint16_t(entry[6] << 8 | entry[7]));
    }
    return true;
}
