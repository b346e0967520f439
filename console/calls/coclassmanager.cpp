#include "calls/coclassmanager.h"

#include "calls/colinehost.h"
#include "common/shared.h"
#include "pbxlink/bytereader.h"
#include "pbxlink/linkcontext.h"
#include "pbxlink/msgpacket.h"
#include "pbxlink/pbxcatalog.h"
#include "stations/stainfo.h"

#include <algorithm>
#include <cstring>

namespace colmsg_detail {

constexpr uint16_t kEndOfPacket = 0xFFFF;
constexpr size_t kStateEntrySize = 9;

const char* NameOf(uint16_t code) {
    switch (code) {
    case CCOClassManager::COL_ASC:
        return "COL_ASC";
    case CCOClassManager::COL_NRVSTATE:
        return "COL_NRVSTATE";
    case CCOClassManager::COL_CALLERID:
        return "COL_CALLERID";
    case CCOClassManager::COL_CONAME:
        return "COL_CONAME";
    case CCOClassManager::COL_CONAMEBIN:
        return "COL_CONAMEBIN";
    case CCOClassManager::COL_ENABLE:
        return "COL_Enable/Disable";
    default:
        return nullptr;
    }
}

// A CO name is taken only when every character is one the PBX's name alphabet holds; any
// other name is stored empty.
QString AcceptedName(const QByteArray& bytes) {
    const char* alphabet = NAME_ALPHABET;
    for (char c : bytes) {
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
    const int n = count & 0xFFFF;
    lines_.reserve(size_t(n));
    for (int co = 1; co <= n; ++co) {
        lines_.push_back(std::make_unique<CCOClass>(uint16_t(co), host_));
        ++created_;
    }
    return true;
}

bool CCOClassManager::RemoveAll() {
    if (lines_.empty())
        return false;
    lines_.clear();
    coCount_ = 0;
    created_ = 0;
    coNameCount_ = 0;
    return true;
}

// ---- by CO number ----

CCOClass* CCOClassManager::FindCO(uint16_t co) const {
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
        if (!line->GetNameReceived()) {
            CMsgPacket(host_->RequestContext())
                .ReqCoNameNum(host_->OwnNumber(), 0, line->GetCONumber());
            return;
        }
    }
}

int CCOClassManager::RequestNextBinName() {
    if (!host_)
        return 0;
    for (const auto& line : lines_) {
        if (!line->GetBinNameReceived()) {
            CMsgPacket(host_->RequestContext())
                .ReqCoNameBinLongParam(host_->OwnNumber(), 0, line->GetCONumber(), true);
            break;
        }
    }
    return 0;
}

// ---- CO line messages ----

uint16_t CCOClassManager::OnCOLMessage(uint16_t code, PacketView packet, uint32_t offset) {
    return code == CO_STATE_LIST ? ParseStateList(packet, offset)
                                 : ParseCOL(code, packet, offset, true);
}

uint16_t CCOClassManager::OnCOLMessageOld(uint16_t code, PacketView packet, uint32_t offset) {
    return code == CO_STATE_LIST ? ParseStateList(packet, offset)
                                 : ParseCOL(code, packet, offset, false);
}

bool CCOClassManager::IsForThisConsole(pbx::ByteReader& m, bool longId) const {
    if (!host_)
        return false;
    IRequestContext& context = host_->RequestContext();
    const uint32_t own = PackDialDigits(host_->OwnNumber());
    if (longId)
        return m.u32(4) == own;
    // The same identifier the console's requests carry.
    const bool assigned = context.EightDigitMode() && context.AssignedId() != 0;
    return m.u16(4) == (assigned ? context.AssignedId() : uint16_t(own));
}

void CCOClassManager::TraceIn(const char* name, const pbx::ByteReader& bytes, const char* note) {
    ITraceSink* sink = host_ ? host_->RequestContext().TraceSink() : nullptr;
    if (!sink)
        return;
    QString text = PbxTimeStamp() + QLatin1StringView(kReceivedTracePrefix) + QLatin1String(name);
    if (note)
        text += QLatin1String(note);
    // Only this message's bytes: other messages of the packet may carry the administrator
    // password.
    sink->Trace(tracecat::kRecvCo,
                PbxTraceLine(text, "<<  ", std::span<const uint8_t>(bytes.data(), bytes.size())));
}

bool CCOClassManager::TakeDownloadReply(uint32_t step, bool answers) {
    return download_ ? download_->TakeReply(step, answers) : answers;
}

void CCOClassManager::ReportProgress(void (ICONameDownload::*report)(int), int progress) {
    if (download_)
        (download_->*report)(progress);
}

uint16_t CCOClassManager::ParseCOL(uint16_t code, PacketView packet, uint32_t offset, bool longId) {
    const char* name = colmsg_detail::NameOf(code);
    if (!name)
        return colmsg_detail::kEndOfPacket;
    pbx::PacketMessage message = pbx::ReadPacketMessage(packet, offset, 2);
    if (!message.whole || message.size >= colmsg_detail::kEndOfPacket) {
        TraceIn(name, message.bytes, " (cut short, dropped)");
        return colmsg_detail::kEndOfPacket;
    }
    const uint16_t used = uint16_t(message.size);
    TraceIn(name, message.bytes);

    pbx::ByteReader& m = message.bytes;
    const size_t p = longId ? 9 : 7; // the first payload byte
    const bool mine = IsForThisConsole(m, longId);
    if (!mine || !m.ok()) {
        if (!m.ok())
            TraceIn(name, message.bytes, " (fields past its end, ignored)");
        return used;
    }
    // Only this console's name answers move the download on, and of those only the answer to
    // the request in flight: another console's, or a repeated one, must not stop the wait or
    // reset its retries, or the run could stall without a timer.
    switch (code) {
    case COL_ASC: {
        const uint16_t co = m.u16(p);
        const uint8_t kind = m.u8(p + 2);
        const uint16_t id = m.u16(p + 3);
        if (m.ok())
            SetCOAssociation(co, kind, id);
        break;
    }
    case COL_NRVSTATE: {
        const uint16_t co = m.u16(p);
        const uint8_t value = m.u8(p + 2);
        if (m.ok())
            SetCONrvState(co, value);
        break;
    }
    case COL_CONAME: {
        const uint16_t co = m.u16(p);
        if (!m.ok())
            break;
        const CCOClass* line = FindCO(co);
        const bool answers = line && !line->GetNameReceived();
        SetNameReceived(co, true);
        SetCOName(co, colmsg_detail::AcceptedName(m.tail(p + 2, true)));
        if (TakeDownloadReply(ICONameDownload::kStepCoNames, answers) && coCount_ > 0)
            ReportProgress(&ICONameDownload::OnCoInfoProgress, co * 50 / coCount_);
        break;
    }
    case COL_CONAMEBIN: {
        const uint16_t co = m.u16(p);
        if (!m.ok())
            break;
        const CCOClass* line = FindCO(co);
        const bool answers = line && !line->GetBinNameReceived();
        SetBinNameReceived(co, true);
        if (TakeDownloadReply(ICONameDownload::kStepCoBinNames, answers) && coCount_ > 0)
            ReportProgress(&ICONameDownload::OnCoNameProgress, 50 + co * 50 / coCount_);
        break;
    }
    default: // the caller-id and enable/disable answers are only traced
        break;
    }
    if (!m.ok())
        TraceIn(name, message.bytes, " (fields past its end, ignored)");
    return used;
}

uint16_t CCOClassManager::ParseStateList(PacketView packet, uint32_t offset) {
    pbx::PacketMessage message = pbx::ReadPacketMessage(packet, offset, 1);
    if (!message.whole || message.size >= colmsg_detail::kEndOfPacket)
        return colmsg_detail::kEndOfPacket;
    pbx::ByteReader& m = message.bytes;
    for (size_t at = 3; m.has(at, colmsg_detail::kStateEntrySize);
         at += colmsg_detail::kStateEntrySize) {
        const uint16_t co = m.u16(at);
        SetCOState(co, m.u8(at + 2));
        SetCOAssociation(co, m.u8(at + 5), m.u16(at + 6));
    }
    return uint16_t(message.size);
}
