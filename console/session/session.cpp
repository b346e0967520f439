// The session object: its parts, the services it offers the models (request context, link host,
// session host, station and CO line hosts), its message map and its timers.

#include "session/session.h"

#include "calls/coclassmanager.h"
#include "common/langtable.h"
#include "common/netadapters.h"
#include "common/settingkeys.h"
#include "common/shared.h"
#include "directory/contactinfo.h"
#include "directory/directoryservice.h"
#include "directory/phonebooklookup.h"
#include "msg/messages.h"
#include "pbxlink/busylamp/blfthread.h"
#include "pbxlink/link/lanportmanager.h"
#include "pbxlink/replies/replyhandler.h"
#include "pbxlink/requests/msgpacket.h"
#include "session/colinedownload.h"
#include "session/logmanager.h"
#include "session/resultboxes.h"
#include "session/sessionwindows.h"
#include "session/speedtransfer.h"
#include "session/sysinfomanager.h"
#include "settings/profile.h"
#include "stations/stadoc.h"
#include "stations/stationrequests.h"

#include <QHostAddress>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>

namespace {

// The first address of an interface that is up and not the loopback, first octet in the high
// byte; 0 when there is none.
uint32_t FirstInterfaceAddress() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return 0;
    uint32_t found = 0;
    for (ifaddrs* a = list; a && !found; a = a->ifa_next) {
        // getifaddrs lists an interface once per address and may give a null address, so the
        // pointer is tested before the family.
        if (!a->ifa_addr || a->ifa_addr->sa_family != AF_INET)
            continue;
        const uint32_t address =
            ntohl(reinterpret_cast<sockaddr_in*>(a->ifa_addr)->sin_addr.s_addr);
        if ((address >> 24) != 127)
            found = address;
    }
    // `found` is a plain number, so the list can go before it is returned.
    freeifaddrs(list);
    return found;
}

} // namespace

// The session's boxes are the windows' message boxes.
struct CSession::BoxView : IResultBoxView {
    // The far end of the box queue. CSession::ShowMessageBox only queues a box; CResultBoxes calls
    // back here when its turn comes, and the windows then run it modally.
    explicit BoxView(ISessionWindows& windows) : windows_(windows) {}
    void ShowMessageBox(const QString& titleKey, const QString& textKey) override {
        windows_.ShowMessageBox(titleKey, textKey);
    }
    void ShowMessageText(const QString& titleKey, const QString& text) override {
        windows_.ShowMessageText(titleKey, text);
    }
    void UpdateMessageText(const QString& titleKey, const QString& text) override {
        windows_.UpdateMessageText(titleKey, text);
    }
    ISessionWindows& windows_;
};

// boxView_ is declared before boxes_ in the class, so it exists when the initializer dereferences
// it. The body's order matters too: each part is created after those it is given, such as sysInfo_
// before the log-on manager and the CO lines, and stationRequests_ before staDoc_.
CSession::CSession(CFrameSettings& settings, CDirectoryService& directory, ISessionWindows& windows)
    : settings_(settings), directory_(directory), windows_(windows),
      boxView_(std::make_unique<BoxView>(windows)),
      boxes_(std::make_unique<CResultBoxes>(
          *boxView_, [this](const QString& key) { return Translate(key); })) {
    // The session's timers decide when a silent PBX is given up: they keep their time to the
    // millisecond instead of drifting by a share of their period.
    setPreciseTimers(true);
    CreateRouting();
    sysInfo_ = std::make_unique<CSysInfoManagerClass>(*this);
    logManager_ = std::make_unique<CLogManagerClass>(*this, *sysInfo_);
    coManager_ = std::make_unique<CCOClassManager>(this, sysInfo_.get());
    coLines_ = std::make_unique<CCOLineDownload>(*coManager_, sysInfo_.get());
    CreateCallLog();
    CreateCalls();
    stationRequests_ = std::make_unique<CStationRequests>(*this);
    staDoc_ = std::make_unique<CSTADoc>(*this, stationRequests_.get(), sysInfo_.get());
    link_ = std::make_unique<CLanPortManager>(*this);
    speedTransfer_ = std::make_unique<CSpeedTransfer>(*this, directory_);
    // The transfer runs on the session's clock, so both measure time by the same source.
    speedTransfer_->setClock(&clock());
    InitCustomMessages();
}

// Defined here, where the headers of the owned classes are included, because session.h only
// declares them. Members go in reverse order of declaration: boxes_ before the view it refers to,
// the link before the station document and the managers.
CSession::~CSession() = default;

// ---- messages and timers ----

intptr_t CSession::onMessage(const msg::Message& m) {
    // Only WM_LOGON reports a result to its sender. Everything not named here is offered to the
    // busy-lamp routing, whose answer is dropped, so the result is 0 either way.
    switch (m.id) {
    case msg::WM_LOGON:
        return OnStartLogOn();
    case msg::WM_LOGOFF:
        OnLogOff();
        return 0;
    case msg::WM_ID_MODE:
        OnIdMode();
        return 0;
    case msg::WM_TASK_PROGRESS:
        OnTaskProgress(int(m.wParam));
        return 0;
    case msg::WM_PBX_PACKET:
        // The message owns the bytes and frees them after this handler.
        OnPbxPacket(m.data);
        return 0;
    default:
        RouteBLFMessage(m);
        return 0;
    }
}

// Runs on the GUI thread like onMessage. Some timers are ended right here; the others are left to
// their handlers, which decide whether to go on waiting.
void CSession::onTimer(int id) {
    using namespace sessiontimer;
    switch (id) {
    case kLogOnAnswer:
        OnLogOnAnswerTimer();
        break;
    case kLogOffAnswer:
        OnLogOffAnswerTimer();
        break;
    case kAlive:
        OnAliveTimer();
        break;
    case kAliveReply:
        OnAliveReplyTimer();
        break;
    case kRefused:
        // The end of the wait after a refusal needs no further action, only the timer stopped.
        killTimer(kRefused);
        break;
    case kSysInfoReply:
        OnSysInfoReplyTimer();
        break;
    case kSystemSetting:
        killTimer(kSystemSetting);
        // The timer can still fire after the session has ended; then no request may go out.
        if (loggedOn_)
            CMsgPacket(*this).ReqSystemSetting(sessionNumber_);
        break;
    case kIdMode:
        OnIdModeTimer();
        break;
    case kSuiteRoom:
        // Each page timer comes with the bit that stands for its part of the system information,
        // so one handler serves both.
        OnPageTimer(kSuiteRoom, CSysInfoManagerClass::kSuiteRooms);
        break;
    case kRoomStatus:
        OnPageTimer(kRoomStatus, CSysInfoManagerClass::kRoomStatus);
        break;
    case kLogOnPause:
        // Stopped before sending, so one pause leads to one log-on request.
        killTimer(kLogOnPause);
        SendLogOnRequest(sessionNumber_);
        break;
    default:
        break;
    }
}

// ---- services of the session ----

IPacketLink* CSession::Link() {
    return link_.get();
}

ITraceSink* CSession::TraceSink() {
    return windows_.TraceSink();
}

uint8_t CSession::LocalIpByte(int octet) const {
    if (octet < 1 || octet > 4)
        return 0;
    uint32_t address = 0;
    const QString local = ReadLinkLocalAddress();
    QHostAddress parsed;
    // The configured address wins only if it parses as IPv4. An empty, unreadable or IPv6 one
    // falls back to the first interface.
    if (!local.isEmpty() && parsed.setAddress(local) &&
        parsed.protocol() == QAbstractSocket::IPv4Protocol)
        address = parsed.toIPv4Address();
    else
        address = FirstInterfaceAddress();
    return uint8_t(address >> (8 * (4 - octet)));
}

// 0 until the log-on manager has stored a version.
uint32_t CSession::PbxVersion() const {
    return logManager_->GetPbxVersion();
}

// Address, port and number come from the copy taken when the log-on started, so changing those
// settings doesn't redirect a running session. The system type and the eight-digit switch are read
// from the live settings.
LinkSettings CSession::LinkConfig() const {
    LinkSettings s;
    s.systemType = settings_.systemType;
    s.pbxAddress = sessionPbxAddress_;
    s.pbxPort = uint16_t(sessionPbxPort_);
    s.consoleNumber = sessionNumber_;
    s.eightDigitUse = settings_.eightDigit;
    s.localAddress = ReadLinkLocalAddress();
    // The adapter the option dialog configured, read each time the link opens.
    s.adapterDescription = netadapters::ConfiguredAdapter().trimmed();
    // adapterName stays empty when no adapter is configured or the table doesn't list it.
    if (!s.adapterDescription.isEmpty())
        if (const NetAdapter* a =
                netadapters::Find(netadapters::LoadAdapterTable(), s.adapterDescription))
            s.adapterName = a->name;
    return s;
}

// Called on the link's receive thread, hence the atomics. They are two separate stores, so a
// reader gets a matching pair by waiting for WM_ID_MODE, which is posted after both.
void CSession::StoreIdMode(uint32_t eightDigit, uint16_t id) {
    idMode_ = eightDigit;
    assignedId_ = id;
}

// Read from the profile at each call, not from the session's settings copy.
QString CSession::UserType() const {
    return settings::Profile::instance().getString(keys::UserType.section, keys::UserType.key);
}

QString CSession::Translate(const QString& key) {
    return TranslateKey(key);
}

// Returns at once, before the user has seen anything, so callers can't rely on the box having been
// closed. A box with the same title and text as one open or waiting is counted into it.
void CSession::ShowMessageBox(const QString& titleKey, const QString& textKey) {
    boxes_->PostBox(titleKey, textKey);
}

void CSession::ShowMessageText(const QString& titleKey, const QString& text) {
    boxes_->PostText(titleKey, text);
}

void CSession::SetBLFServer(int use, const std::array<uint8_t, 4>& address, uint16_t port,
                            uint16_t secondPort) {
    blfUse_ = uint8_t(use);
    blfServerText_ =
        QString::asprintf("%d.%d.%d.%d", address[0], address[1], address[2], address[3]);
    blfPort_ = port;
    blfSecondPort_ = secondPort;
}

// Posted, not called, so the handler that asks for the log-off finishes its work before the
// session starts to end.
void CSession::PostLogOff() {
    msg::postMessage(this, msg::WM_LOGOFF);
}

bool CSession::RunHotDeskPasswordDialog() {
    return windows_.RunHotDeskPasswordDialog(*this, sessionNumber_);
}

bool CSession::RunStationPasswordDialog(int maxLength, QString& password) {
    return windows_.RunStationPasswordDialog(maxLength, password);
}

bool CSession::RunNumberInput(QString* digits) {
    return windows_.RunNumberInput(digits);
}

// The session passes itself as the target: the progress window reports its end by
// WM_TASK_PROGRESS, which onMessage hands to OnTaskProgress. The caller owns the returned window.
std::unique_ptr<ITaskProgress> CSession::OpenTaskProgress(const QStringList& tasks) {
    return windows_.OpenTaskProgress(tasks, *this);
}

// The reply handler keeps the own identifier; the session holds no copy.
void CSession::SetMyId(uint16_t id) {
    ReplyHandler().SetMyId(id);
}

// Fills all 21 slots: 0 to 10 from the table, where 0 is empty, and 11 to 20 with empty text.
// Calling it again discards whatever SetCustomMessage stored.
void CSession::InitCustomMessages() {
    static const char* const kFixed[] = {"",
                                         "LUNCH,RETURN AT (HH:MM)",
                                         "ON VACATION/RETURN AT DATE(MM/DD)",
                                         "OUT OF OFFICE/RETURN TIME (HH:MM)",
                                         "OUT OF OFFICE/RETURN DATE (MM/DD)",
                                         "OUT OF OFFICE/RETURN UNKNOWN",
                                         "CALL (Telephone No:Up to 17 digits)",
                                         "IN OFFICE : STATION",
                                         "IN A MEETING/RETURN TIME (HH:MM)",
                                         "AT HOME",
                                         "AT BRANCH OFFICE"};
    for (size_t i = 0; i < customMessages_.size(); ++i)
        customMessages_[i] = i < std::size(kFixed) ? QString(kFixed[i]) : QString();
}

// Any slot can be replaced, the fixed texts included. An index outside 0 to 20 is ignored here and
// reads as empty text in GetCustomMessage.
void CSession::SetCustomMessage(int index, const QString& text) {
    if (index >= 0 && size_t(index) < customMessages_.size())
        customMessages_[size_t(index)] = text;
}

QString CSession::GetCustomMessage(int index) const {
    return index >= 0 && size_t(index) < customMessages_.size() ? customMessages_[size_t(index)]
                                                                : QString();
}

ICOLineDownload* CSession::COLineDownload() {
    return coLines_.get();
}

void CSession::OnStationDetail(const QString& number, const QString& forwardText,
                               const QString& detailText) {
    windows_.OnStationDetail(number, forwardText, detailText);
}

msg::MessageTarget* CSession::COLineWindow() {
    return windows_.COLineWindow();
}

QString CSession::GetStationNumber(uint16_t port) {
    return staDoc_->GetStationNumber(port);
}

uint8_t CSession::GetMyStatus() {
    return ReplyHandler().GetMyStatus();
}

uint16_t CSession::GetCOGroup(uint16_t co) {
    return coManager_->GetCOGroup(co);
}

msg::MessageTarget* CSession::StationView() {
    return windows_.StationView();
}

namespace session_detail {

// Filled by position: the order must match the members of StationContact, since swapped strings
// would still compile.
StationContact StationContactOf(const ContactInfo& info) {
    return {info.firstName,  info.lastName,     info.company,
            info.department, info.companyPhone, info.mobilePhone};
}

} // namespace session_detail

// front() relies on the lookup returning one result for the one number asked. When the number
// isn't found, `contact` is left as the caller passed it.
bool CSession::LookupStation(const QString& number, StationContact& contact) {
    const std::optional<ContactInfo> info = directory_.Lookup().LookupStations({number}).front();
    if (!info)
        return false;
    contact = session_detail::StationContactOf(*info);
    return true;
}

// A number without an entry keeps its place as nullopt, so the results stay in the lookup's order
// and callers can match them by index.
std::vector<std::optional<StationContact>> CSession::LookupStations(const QStringList& numbers) {
    std::vector<std::optional<StationContact>> found;
    found.reserve(size_t(numbers.size()));
    for (const std::optional<ContactInfo>& info : directory_.Lookup().LookupStations(numbers))
        found.push_back(info ? std::optional(session_detail::StationContactOf(*info))
                             : std::nullopt);
    return found;
}

uint8_t CSession::GetModelLetter() const {
    return sysInfo_->GetSystemCode();
}

// Goes by the system type in the settings, not by the code in the system information.
bool CSession::IsZQSystem() const {
    return IsLongIdSystem(settings_.systemType);
}

QString CSession::GetSessionIPText() const {
    const uint32_t a = sessionPbxAddress_;
    return QString::asprintf("%d.%d.%d.%d", int(a >> 24 & 0xFF), int(a >> 16 & 0xFF),
                             int(a >> 8 & 0xFF), int(a & 0xFF));
}

// ---- the speed-bin transfer ----

void CSession::OnSpeedBinReply(uint16_t bin, const QString& name, const QString& number,
                               uint8_t kind, uint16_t value) {
    // The PBX's answers reach the session as ISessionHost; this and the next three only pass them
    // on, and the transfer itself keeps track of its progress.
    speedTransfer_->OnSpeedBinReply(bin, name, number, kind, value);
}

void CSession::OnSpeedUpDownStart(int result) {
    speedTransfer_->OnSpeedUpDownStart(result);
}

void CSession::OnSpeedUpDownEnd(int result) {
    speedTransfer_->OnSpeedUpDownEnd(result);
}

void CSession::OnSpeedUpDownCancel(int result) {
    speedTransfer_->OnSpeedUpDownCancel(result);
}

// The transfer asks its host for the view, so it needs no knowledge of the windows.
ISpeedTransferView* CSession::SpeedTransferView() {
    return windows_.SpeedTransferView();
}
