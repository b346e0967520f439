/*
 * Keeps the rules by which a station record takes in reported values and turns them into number
 * text, hint lines and button faces. Setters that ignore a repeated value compare first, store
 * next and call Notify last, so the host reads a finished record. The number, link, wake-up and
 * contact setters store without notifying. Texts are translated through the host, while button
 * faces are chosen from status, forward flag, network flag and kind. Without a host, nothing is
 * notified and translated parts come out empty.
 */
#include "stations/stainfo.h"

#include "common/shared.h"

CSTAInfo::CSTAInfo(uint16_t port, uint32_t packedNumber, int networkFlag, IStationRecordHost* host)
    : host_(host), port_(port), networkFlag_(networkFlag) {
    SetPackedNumber(packedNumber);
}

void CSTAInfo::Notify(bool rebuild) {
    if (host_)
        host_->OnStationChanged(port_, rebuild);
}

// Decides whether forwards and numbers are handled as text; without a host the answer is false, so
// the port-based rules apply.
bool CSTAInfo::IsMakeCallSystem() const {
    return host_ && IsLongIdSystem(host_->SystemType());
}

QString CSTAInfo::Tr(const char* key) const {
    return host_ ? host_->Translate(QString::fromLatin1(key)) : QString();
}

// Unlike SetStatusEx, this has no guard for a ringing network station, so an idle status given
// here does end the ring.
void CSTAInfo::SetStatus(uint8_t status) {
    if (status == 0)
        status = StationStatus::Invalid;
    if (status == status_)
        return;
    // Must be worked out before status_ is overwritten. Going from 1 to 64 gives true and asks for
    // a rebuild; going from 64 to 16 gives false and is an ordinary change.
    const bool validityChanged =
        (status_ == StationStatus::Invalid) != (status == StationStatus::Invalid);
    status_ = status;
    Notify(validityChanged);
}

void CSTAInfo::SetStatusEx(uint8_t status, int forwardFlag, int messageWaiting) {
    if (status == 0)
        status = StationStatus::Invalid;
    // All three values must match to count as a repeat, so a new forward flag under an unchanged
    // status still gets through and notifies.
    if (status == status_ && forwardFlag == forwardFlag_ && messageWaiting == messageWaiting_)
        return;
    // A network station's ring ends with its own message; an idle report must not cut it.
    if (networkFlag_ == 1 && status_ == StationStatus::Ring && status == StationStatus::Idle)
        return;
    const bool validityChanged =
        (status_ == StationStatus::Invalid) != (status == StationStatus::Invalid);
    status_ = status;
    forwardFlag_ = forwardFlag;
    messageWaiting_ = messageWaiting;
    Notify(validityChanged);
}

// Types 8 and 48 give DECT, 64 to 69 and 80 give SLT, and the rest fall to DKTU; type 66, for
// example, is SLT. KindUnknown therefore lasts only until the first call.
void CSTAInfo::SetKindFromType(uint8_t rawType) {
    if (rawType == 8 || rawType == 48)
        kind_ = DECT;
    else if ((rawType >= 64 && rawType <= 69) || rawType == 80)
        kind_ = SLT;
    else
        kind_ = DKTU;
}

// Keeps the packed and the text form in step, and raises the process-wide maximum length when the
// unpacked text is longer.
void CSTAInfo::SetPackedNumber(uint32_t value) {
    packedNumber_ = value;
    number_ = UnpackDialDigits(value);
    if (number_.size() > s_maxNumberLength)
        s_maxNumberLength = int(number_.size());
}

void CSTAInfo::SetNumberText(const QString& text) {
    number_ = text;
    // CStationKeys takes its make-call number from the link number, so on these systems the new
    // text has to reach that field too. The packed number stays as it was.
    if (IsMakeCallSystem())
        linkNumber_ = text;
}

void CSTAInfo::SetName(const QString& text) {
    Notify();
    const int family = host_ ? SystemFamilyOf(host_->SystemType()) : kNoSystem;
    // These two families keep the name exactly as given, including case and outer blanks.
    if (family == 1 || family == 2) {
        name_ = text;
    } else {
        const QString upper = text.trimmed().toUpper();
        const QLatin1StringView alphabet(NAME_ALPHABET);
        bool allowed = true;
        for (QChar c : upper) {
            if (!alphabet.contains(c)) {
                allowed = false;
                break;
            }
        }
        // One character outside the alphabet empties the whole name instead of being dropped. "
        // room 12 " becomes "ROOM 12", but "Room-12" becomes empty because of the hyphen.
        name_ = allowed ? upper : QString();
    }
    Notify();
}

// Leaves fullName_ alone; GetHintText rebuilds it from the first and last names copied here.
void CSTAInfo::CopyFromContact(const StationContact& contact) {
    company_ = contact.company;
    department_ = contact.department;
    firstName_ = contact.firstName;
    lastName_ = contact.lastName;
    companyPhone_ = contact.companyPhone;
    mobilePhone_ = contact.mobilePhone;
}

void CSTAInfo::SetMessageText(const QString& text) {
    messageText_ = text;
    Notify();
}

void CSTAInfo::SetMessageWaiting(int value) {
    if (value == messageWaiting_)
        return;
    messageWaiting_ = value;
    Notify();
}

void CSTAInfo::SetForwardFlag(int value) {
    if (value == forwardFlag_)
        return;
    forwardFlag_ = value;
    Notify();
}

void CSTAInfo::SetRoomStatus(uint8_t value) {
    if (value == roomStatus_)
        return;
    roomStatus_ = value;
    Notify();
}

// For an unchanged port only the state is refreshed: the packed number passed in is ignored, and
// the link name, wake-up and forward survive.
void CSTAInfo::SetLink(uint8_t state, uint16_t port, uint32_t packedNumber) {
    if (port != linkPort_) {
        // Another linked station: what was known of the old link, its wake-up and its forward
        // no longer applies.
        linkState_ = 0;
        linkPort_ = 0;
        linkPackedNumber_ = 0;
        linkNumber_.clear();
        linkName_.clear();
        wakeUpMode_ = 0;
        forwardType_ = 0;
        forwardDestKind_ = 0;
        forwardDestPort_ = 0;
        forwardDestText_.clear();
        linkPort_ = port;
        linkPackedNumber_ = packedNumber;
        linkNumber_ = UnpackDialDigits(packedNumber);
    }
    linkState_ = state;
}

void CSTAInfo::SetWakeUp(uint8_t mode, uint8_t hour, uint8_t minute) {
    // Any mode other than 1 or 2 is stored as 0, which GetHintText takes as no wake-up line.
    wakeUpMode_ = (mode == 1 || mode == 2) ? mode : 0;
    wakeUpHour_ = hour;
    wakeUpMinute_ = minute;
}

void CSTAInfo::SetForward(uint8_t type, uint8_t destKind, uint16_t destPort,
                          const QString& destText) {
    // Here the destination is identified by its text, so the repeat test compares text; the other
    // branch compares destination kind and port.
    if (IsMakeCallSystem()) {
        if (type == forwardType_ && destText == forwardDestText_)
            return;
        forwardType_ = type;
        forwardDestKind_ = destKind;
        forwardDestPort_ = destPort;
        forwardDestText_ = destText;
        if (type == 0) {
            forwardFlag_ = 0;
            forwardDestText_.clear();
        } else {
            forwardFlag_ = 1;
        }
    } else {
        if (type == forwardType_ && destKind == forwardDestKind_ && destPort == forwardDestPort_)
            return;
        forwardType_ = type;
        forwardDestKind_ = destKind;
        forwardDestPort_ = destPort;
        forwardDestText_ = destText;
        forwardFlag_ = type != 0 ? 1 : 0;
    }
    Notify();
}

// A station shows when it is a network or active one, its link state is 0 or 3, and it is not a
// suite member. A link state of 1, for example, hides it even when active.
bool CSTAInfo::IsDisplayable() const {
    return (networkFlag_ == 1 || activeFlag_ == 1) && (linkState_ == 0 || linkState_ == 3) &&
           !suiteMemberFlag_;
}

QString CSTAInfo::GetWakeUpText() const {
    if (wakeUpMode_ != 1 && wakeUpMode_ != 2)
        return {};
    return QString::number(wakeUpHour_) + ':' + QString::number(wakeUpMinute_);
}

QString CSTAInfo::GetStatusText() const {
    const char* key = nullptr;
    switch (status_) {
    case 1:
        key = "#:hint_txt_stnstatus_invalid";
        break;
    case 16:
        key = "#:hint_txt_stnstatus_busy";
        break;
    case 17:
        key = "#:hint_txt_stnstatus_hold";
        break;
    case 18:
        key = "#:hint_txt_stnstatus_ring";
        break;
    case 64:
    case 80:
    case 96:
        key = "#:hint_txt_stnstatus_idle";
        break;
    case 65:
        key = "#:hint_txt_stnstatus_dnd";
        break;
    case 67:
        key = "#:hint_txt_stnstatus_icm";
        break;
    case 68:
        key = "#:hint_txt_stnstatus_col";
        break;
    case 69:
        key = "#:hint_txt_stnstatus_pgm";
        break;
    // A code without a text of its own is shown in hex, so 32 gives "Unknown(0x20)".
    default:
        return QString::asprintf("Unknown(0x%02X)", status_);
    }
    return QString("%1 %2\r\n").arg(Tr("#:hint_txt_stnstatus_title"), Tr(key));
}

// ascKind_ decides how ascValue_ is read: as a station port for 1, as input to the CO group lookup
// for 2, and as a plain number of at least two digits for 3, where 7 prints as "07".
QString CSTAInfo::GetAscText() const {
    switch (ascKind_) {
    case 1:
        return QString("%1 : %2 %3\r\n")
            .arg(Tr("#:hint_txt_asc_title"), Tr("#:hint_txt_asc_sta"),
                 host_ ? host_->GetStationNumber(ascValue_) : QString());
    case 2:
        return QString("%1 : %2 %3\r\n")
            .arg(Tr("#:hint_txt_asc_title"), Tr("#:hint_txt_asc_co"),
                 QString::number(host_ ? host_->GetCOGroup(ascValue_) : 0));
    case 3:
        return QString("%1 : %2 %3\r\n")
            .arg(Tr("#:hint_txt_asc_title"), Tr("#:hint_txt_asc_dvu"),
                 QString::asprintf("%02d", ascValue_));
    default:
        return {};
    }
}

QString CSTAInfo::GetForwardTargetText() const {
    if (IsMakeCallSystem())
        return forwardDestText_;
    switch (forwardDestKind_) {
    case 1:
        return Tr("#:fwdtooltip_txt_sta") +
               (host_ ? host_->GetStationNumber(forwardDestPort_) : QString());
    case 2: {
        // A hunt group's pilot number, written as packed digits where zero nibbles stay.
        QString digits = QString::number(forwardDestPort_, 16);
        // Base 16 yields lowercase letters, which these replacements rely on. 0x62a becomes "62a"
        // and then "620"; 0x12b becomes "12*".
        digits.replace('a', '0').replace('b', '*').replace('c', '#');
        return Tr("#:fwdtooltip_txt_hunt") + digits;
    }
    case 3:
        return Tr("#:fwdtooltip_txt_vmib");
    case 4:
        return Tr("#:fwdtooltip_txt_offnet") + QString::number(forwardDestPort_);
    case 5:
        return Tr("#:fwdtooltip_txt_netsta") + forwardDestText_;
    default:
        return QStringLiteral("Unknown");
    }
}

namespace stainfo_detail {

struct BitmapPair {
    int large;
    int small;
};

// Busy-like states share one button face per kind.
bool IsBusyLike(uint8_t status) {
    return status == 16 || status == 17 || status == 18 || status == 67 || status == 68 ||
           status == 69;
}

BitmapPair ByKind(uint8_t kind, BitmapPair dktu, BitmapPair slt, BitmapPair dect,
                  BitmapPair other) {
    switch (kind) {
    case DKTU:
        return dktu;
    case SLT:
        return slt;
    case DECT:
        return dect;
    default:
        return other;
    }
}

BitmapPair LocalOther(uint8_t kind) {
    return ByKind(kind, {194, 230}, {203, 227}, {198, 228}, {203, 230});
}

// The order of the tests is the priority. An idle station with its forward flag set gets the
// forward face even if it is a network station, and network stations are settled before kind is
// looked at.
BitmapPair Bitmaps(const CSTAInfo& s) {
    const uint8_t st = s.GetStatus();
    if (s.GetForwardFlag() == 1 && st == 64)
        return {200, 231};
    if (s.GetNetworkFlag() == 1) {
        if (st == 16 || st == 18 || st == 67 || st == 68 || st == 69)
            return {343, 345};
        if (st == 17)
            return {342, 345};
        if (st == 65)
            return {344, 346};
        return {342, 347};
    }
    // Only the small face depends on kind here; the large one is 200 for all kinds.
    if (st == 96)
        return {200, LocalOther(s.GetKind()).small};
    if (st == 1)
        return {194, 230};
    // The last pair serves KindUnknown, so a record whose kind was never set yields bitmap 0 while
    // busy or idle.
    if (IsBusyLike(st))
        return ByKind(s.GetKind(), {161, 229}, {202, 233}, {199, 234}, {0, 0});
    if (st == 64)
        return ByKind(s.GetKind(), {194, 230}, {203, 227}, {198, 228}, {0, 0});
    if (st == 65)
        return {196, 281};
    // Reached by the remaining codes such as 80; here an unknown kind does get a face, 203 and
    // 230.
    return LocalOther(s.GetKind());
}

} // namespace stainfo_detail

int CSTAInfo::GetLargeBitmap() const {
    return stainfo_detail::Bitmaps(*this).large;
}
int CSTAInfo::GetSmallBitmap() const {
    return stainfo_detail::Bitmaps(*this).small;
}

// False means the main number names another suite and nothing was stored. The match ignores case.
// A member number given twice is appended twice, and the count follows the list.
bool CSTASuiteInfo::AddMember(const QString& mainNumber, const QString& memberNumber) {
    if (mainNumber.compare(mainNumber_, Qt::CaseInsensitive) != 0)
        return false;
    members_.append(memberNumber);
    ++memberCount_;
    return true;
}
