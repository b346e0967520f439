#pragma once
// The station requests of the document, built and sent by the request packet.

#include "pbxlink/link/linkcontext.h"
#include "pbxlink/requests/msgpacket.h"
#include "stations/stationhost.h"

class CStationRequests : public IStationRequests {
public:
    explicit CStationRequests(IRequestContext& context) : context_(context), batch_(context) {}

    void ReqStnDetailInfo(const QString& own, uint8_t kind, uint16_t port) override {
        CMsgPacket(context_).ReqStnDetailInfo(own, kind, port);
    }
    // Station queries collect in one packet until a call asks for the send.
    void AddStnMultiReq(const QString& own, uint8_t kind, uint16_t index, bool send) override {
        batch_.AddStnMultiReq(own, kind, index, send);
    }
    void ReqStnCheckNetNum(const QString& own, const QByteArray& number) override {
        CMsgPacket(context_).ReqStnCheckNetNum(own, number);
    }
    void ReqRoomStatus(const QString& own, uint16_t start, uint8_t count) override {
        CMsgPacket(context_).ReqRoomStatus(own, start, count);
    }

private:
    IRequestContext& context_;
    CMsgPacket batch_;
};
