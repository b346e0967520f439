#pragma once
// The reply handler's follow-up requests, built by the request packet and sent on the link.

#include "pbxlink/link/linkcontext.h"
#include "pbxlink/replies/replytargets.h"

class CReplyRequestSender : public IReplyRequests {
public:
    explicit CReplyRequestSender(IRequestContext& context) : context_(context) {}

    void ReqMultiPktuEvent(const QString& console, const QString& keyText) override;
    void ReqPstnSmsMsgEvtRep(const QString& console, uint8_t result, uint32_t messageId,
                             uint8_t tag) override;
    void ReqGetSms(const QString& console, uint16_t value) override;

private:
    IRequestContext& context_;
};
