#pragma once
// The console's call side and the test PBX's call part in one process: the queue, the CO lines
// and the reply handler around the fake host, fed by the packet walk with what the test PBX
// sends, and the console's requests answered by it.

#include "callsfixture.h"

#include "calls.h"
#include "pbxlink/receive/packetdispatch.h"
#include "pbxlink/replies/replyhandler.h"
#include "pbxlink/requests/msgpacket.h"
#include "replyfakes.h"

namespace pbxcallstest {

using namespace callstest;

struct Layout {
    const char* name;
    bool longId;
    bool eightDigit;
};

const Layout kLayouts[] = {
    {"ShortId", false, false}, {"EightDigit", false, true}, {"LongId", true, false}};

// The console side: the queue, the CO lines and the reply handler around the fake host, and
// the packet walk that feeds them.
class Console : public IReplyContext, public IPacketHandlers {
public:
    explicit Console(const Layout& layout) {
        host.SetSystemType(layout.longId ? 103 : 16);
        host.context.eightDigit = layout.eightDigit;
        host.context.assignedId = layout.eightDigit ? 0x0101 : 0;
        host.AddTestStations();
        host.coLines.SetCOCount(4);
        host.coLines.CreateCOs(4);
        queue.SetDisplay(&display);
    }

    // IReplyContext
    bool IsLoggedOn() const override { return true; }
    uint16_t SystemType() const override { return host.SystemType(); }
    QString OwnNumber() const override { return kOwnNumber; }
    bool EightDigitMode() const override { return host.context.eightDigit; }
    uint16_t AssignedId() const override { return host.context.assignedId; }
    ITraceSink* TraceSink() override { return nullptr; }
    msg::MessageTarget* MainWindow() override { return &mainWindow; }
    IReplyStationDoc* StationDoc() override { return nullptr; }
    IQueueRingSink* QueueView() override { return &queue; }
    IConfRoomStatusSink* ConfRoomDialog() override { return nullptr; }
    ISmsDocTarget* SmsDoc() override { return nullptr; }
    IReplyForwarders& Forwarders() override { return forwarders; }
    IReplyDialogs& Dialogs() override { return dialogs; }
    IReplyRequests& Requests() override { return requests; }

    // IPacketHandlers
    bool IsAcknowledged() const override { return true; }
    RxContext ReceiveContext() override {
        return RxContext::For(IsLongIdSystem(host.SystemType()), kOwnNumber, EightDigitMode(),
                              AssignedId(), nullptr);
    }
    IRxOwner* Owner(RxOwner owner) override {
        if (owner == RxOwner::CoLine)
            return &host.coLines;
        return owner == RxOwner::Reply ? &replies : nullptr;
    }

    FakeQueueHost host;
    RecordingDisplay display;
    CCallQueue queue{host};
    RecordingTarget mainWindow;
    replytest::CallLog others; // what the reply handler hands to neighbours outside the queue
    replytest::RecordingForwarders forwarders{others};
    replytest::RecordingDialogs dialogs{others};
    replytest::RecordingRequests requests{others};
    CQVNReplyHandler replies{*this};
};

struct RoundTrip {
    explicit RoundTrip(const Layout& layout)
        : console(layout), pbx(pbxsim::CallConfig{.longId = layout.longId,
                                                  .eightDigit = layout.eightDigit,
                                                  .assignedId = 0x0101,
                                                  .consoleNumber = "100",
                                                  .consolePort = 0x100,
                                                  .coLines = 4,
                                                  .coNames = {}}) {}

    // What the test PBX sends reaches the console, each message as a packet of its own.
    void Deliver(const std::vector<pbxsim::Bytes>& packets) {
        for (const pbxsim::Bytes& p : packets)
            DispatchReceivedPacket(PacketView(p.data(), p.size()), console);
        msg::dispatchPosted(); // what the walk posted, the queue window's notices among it
    }
    // The console's requests since the last call go to the test PBX; its answers come back.
    void Exchange() {
        auto& sent = console.host.context.link.sent;
        while (handled < sent.size()) {
            const Bytes request = sent[handled++];
            Deliver(pbx.Answer(request));
        }
    }
    CCOClass& Line(uint16_t co) { return *console.host.coLines.FindCO(co); }
    CMsgPacket Packet() { return CMsgPacket(console.host.context); }

    Console console;
    pbxsim::CallPbx pbx;
    size_t handled = 0;
};

} // namespace pbxcallstest
