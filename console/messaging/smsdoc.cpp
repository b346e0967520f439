/*
 * Holds the received key-set and mobile messages in two bounded lists, oldest first, for windows
 * that find the document through the registry. Key-set messages are built by MakeKeysetItem and
 * enter through AppendKeyset, which keeps the limit; mobile ones follow the same limit in
 * AddMobileSMS. Deleting a single key-set message also sends a request to the PBX, while the other
 * removals change just the list.
 */
#include "messaging/smsdoc.h"

#include "common/langtable.h"
#include "messaging/smsrules.h"
#include "pbxlink/requests/msgpacket.h"

#include <algorithm>

CSMSDoc::CSMSDoc(ISmsDocHost& host, CWndRegistry* registry)
    : host_(host), registry_(registry), now_([] { return QDateTime::currentDateTime(); }) {
    if (registry_)
        registry_->SetDoc(wnd::kDocSMS, this, wnd::offers<ISmsDocTarget>);
}

CSMSDoc::~CSMSDoc() {
    // Another document may have registered in the meantime; its entry must stay.
    if (registry_ && registry_->GetDoc(wnd::kDocSMS) == this)
        registry_->SetDoc(wnd::kDocSMS, nullptr);
}

CKeysetSMSItem CSMSDoc::MakeKeysetItem(const QString& text, const QString& station) const {
    CKeysetSMSItem item;
    item.text = text;
    item.time = now_();
    item.label =
        QStringLiteral("%1 %2").arg(TranslateKey(QStringLiteral("#:dlg_sms_station")), station);
    return item;
}

void CSMSDoc::AppendKeyset(CKeysetSMSItem item) {
    // Makes room before adding: a full list loses its oldest message, and every index moves down
    // by one.
    if (int(keyset_.size()) >= kMaxItems)
        keyset_.pop_front();
    keyset_.push_back(std::move(item));
}

void CSMSDoc::AddKeysetSMS(const QString& text, const QString& station, int month, int day,
                           int hour, int minute, int messageIndex) {
    CKeysetSMSItem item = MakeKeysetItem(text, station);
    // The PBX's month, day, hour and minute; the year and the seconds stay the PC's. A date the
    // calendar does not have keeps the PC's date.
    const QDate date(item.time.date().year(), month, day);
    const QTime time(hour, minute, item.time.time().second());
    if (date.isValid())
        item.time.setDate(date);
    // Checked apart from the date: hour 24 keeps the PC's time even when the PBX's date was taken.
    if (time.isValid())
        item.time.setTime(time);
    item.messageIndex = messageIndex;
    // On plain-text models a message index already listed is replaced, and the new message goes to
    // the end. With a full list this step is skipped and AppendKeyset drops the oldest instead.
    if (int(keyset_.size()) < kMaxItems && smsrules::IsPlainTextModel(host_.ModelLetter())) {
        std::erase_if(keyset_, [&](const CKeysetSMSItem& listed) {
            return listed.messageIndex == messageIndex;
        });
    }
    AppendKeyset(std::move(item));
}

void CSMSDoc::AddKeysetSMSText(const QString& text, const QString& station) {
    // No PBX time or message index comes with this text, so the item keeps the PC's time and the
    // default index.
    AppendKeyset(MakeKeysetItem(text, station));
}

bool CSMSDoc::GetKeysetSMSAt(int index, CKeysetSMSItem& out) const {
    if (index < 0 || index >= GetKeysetSMSCount())
        return false;
    out = keyset_[size_t(index)];
    return true;
}

bool CSMSDoc::DeleteKeysetSMSAt(int index) {
    if (index < 0 || index >= GetKeysetSMSCount())
        return false;
    const auto at = keyset_.begin() + index;
    IRequestContext& context = host_.RequestContext();
    // The request reads the item through the iterator, so it must come before the erase. It
    // carries the low byte of the index: 300 goes out as 44.
    CMsgPacket(context).ReqSmsDataDelete(context.OwnNumber(), host_.MyId(),
                                         uint8_t(at->messageIndex & 0xFF));
    keyset_.erase(at);
    return true;
}

void CSMSDoc::ClearKeysetSMS() {
    // Unlike DeleteKeysetSMSAt, this asks the PBX to delete nothing.
    keyset_.clear();
}

void CSMSDoc::AddMobileSMS(const QString& text, const QString& sender) {
    if (int(mobile_.size()) >= kMaxItems)
        mobile_.pop_front();
    mobile_.push_back({text, now_(), QStringLiteral("Mobile: %1").arg(sender)});
}

bool CSMSDoc::GetMobileSMSAt(int index, CMobileSMSItem& out) const {
    if (index < 0 || index >= GetMobileSMSCount())
        return false;
    out = mobile_[size_t(index)];
    return true;
}

bool CSMSDoc::RemoveMobileSMSAt(int index) {
    if (index < 0 || index >= GetMobileSMSCount())
        return false;
    mobile_.erase(mobile_.begin() + index);
    return true;
}

void CSMSDoc::ClearMobileSMS() {
    mobile_.clear();
}
