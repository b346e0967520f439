/*
 * Each method builds a short-lived CMsgPacket on the stored request context and passes its
 * arguments on unchanged, so the sender itself keeps no state between requests; the context must
 * outlive it.
 */
#include "pbxlink/replies/replyrequests.h"

#include "pbxlink/requests/msgpacket.h"

void CReplyRequestSender::ReqMultiPktuEvent(const QString& console, const QString& keyText) {
    CMsgPacket(context_).ReqMultiPktuEvent(console, keyText);
}

void CReplyRequestSender::ReqPstnSmsMsgEvtRep(const QString& console, uint8_t result,
                                              uint32_t messageId, uint8_t tag) {
    CMsgPacket(context_).ReqPstnSmsMsgEvtRep(console, result, messageId, tag);
}

void CReplyRequestSender::ReqGetSms(const QString& console, uint16_t value) {
    CMsgPacket(context_).ReqGetSms(console, value);
}
