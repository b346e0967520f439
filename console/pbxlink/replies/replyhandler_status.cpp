// Own status, date and time, background music, temporary class of service, ring mode and
// station name replies.

#include "pbxlink/replies/replyhandler.h"
#include "pbxlink/replies/replyparse.h"

bool CQVNReplyHandler::OnMyStatus(RxMessage& r) {
    const uint8_t status = r.m.u8(r.payload);
    const uint8_t value = r.m.u8(r.payload + 1);
    if (!r.m.ok())
        return false;
    // The station document first: it compares with the status it shows.
    if (IReplyStationDoc* doc = context_.StationDoc())
        doc->SetNetStationStatus(GetMyId(), status);
    SetMyStatus(status, value);
    return true;
}

bool CQVNReplyHandler::OnDayNight(RxMessage& r) {
    const size_t p = r.payload;
    const uint8_t kind = r.m.u8(p);
    if (kind != 0) {
        const uint16_t result = r.m.u16(p + 1);
        if (!r.m.ok())
            return false;
        replyparse::ShowOutcome(context_.Dialogs(), result == 0, "#:inform_datetime_success",
                                "#:error_msg_datetime_fail");
        return true;
    }
    const int hourMode = r.m.u8(p + 1) == 1 ? 12 : 24;
    const uint8_t modeByte = r.m.u8(p + 2);
    PbxDateTime when;
    when.hour = r.m.u8(p + 3);
    when.minute = r.m.u8(p + 4);
    when.month = r.m.u8(p + 5);
    when.day = r.m.u8(p + 6);
    when.year = 2000 + r.m.u8(p + 7);
    if (!r.m.ok())
        return false;
    // Only the date-and-time command's own read opens the dialog, once.
    if (!dialogRequested_)
        return true;
    dialogRequested_ = false;
    context_.Dialogs().RunDateTimeDialog(when, hourMode, modeByte);
    return true;
}

bool CQVNReplyHandler::OnBgm(RxMessage& r) {
    const uint8_t channel = r.m.u8(r.payload);
    if (!r.m.ok())
        return false;
    if (!dialogRequested_)
        return true;
    dialogRequested_ = false;
    context_.Dialogs().RunMusicDialog(channel);
    return true;
}

bool CQVNReplyHandler::OnTempCos(RxMessage& r) {
    const uint16_t port = r.m.u16(r.payload);
    tempCosFlag_ = r.m.u8(r.payload + 2);
    if (!r.m.ok())
        return false;
    // The station's range of one, first and last station, as the range key sequences take
    // it: set (T021) or cleared (T022). A port without a station keys nothing.
    IReplyStationDoc* doc = context_.StationDoc();
    const QString station = doc ? doc->GetStationNumber(port) : QString();
    if (station.isEmpty())
        return true;
    const QString keys = QStringLiteral("T02%1%2%2H")
                             .arg(tempCosFlag_ != 0 ? QLatin1Char('1') : QLatin1Char('2'))
                             .arg(station);
    context_.Requests().ReqMultiPktuEvent(context_.OwnNumber(), keys);
    return true;
}

bool CQVNReplyHandler::OnRingMode(RxMessage& r) {
    const size_t p = r.payload;
    const uint8_t kind = r.m.u8(p);
    if (kind != 0) {
        const uint16_t result = r.m.u16(p + 1);
        if (!r.m.ok())
            return false;
        if (result != 0)
            context_.Dialogs().ShowMessage("#:warning_not_fwd_to_forwarded_tome",
                                           "#:title_warning");
        return true;
    }
    const uint8_t mode = r.m.u8(p + 1);
    const uint8_t flag = r.m.u8(p + 2);
    if (!r.m.ok())
        return false;
    SetRingMode(mode);
    SetRingModeFlag(flag);
    // Every ring-mode report opens the own-status dialog.
    context_.Dialogs().RunMyStatusDialog();
    return true;
}

bool CQVNReplyHandler::OnStationName(RxMessage& r) {
    const size_t p = r.payload;
    const uint8_t kind = r.m.u8(p + 1);
    const uint16_t port = r.m.u16(p + 2);
    if (!r.m.ok())
        return false;
    if (kind != 0)
        return true;
    QString name;
    if (r.longId) {
        size_t at = p + 4;
        if (!r.m.has(at, 1))
            return false;
        name = replyparse::Counted(r.m, at);
    } else {
        name = replyparse::Rest(r.m, p + 4);
    }
    if (IReplyStationDoc* doc = context_.StationDoc())
        doc->SetStationName(port, name.trimmed());
    return true;
}
