// Fuzz target: the SMS agent's reply parsers: the SMS server's reply frames and the CDMA
// modem's bursts, and the text unescaping they use.
//
// Checks: a parsed reply's fields lie within the frame; a parsed received message lies within
// the burst; escaping then unescaping gives a text back unchanged (for texts without line ends).

#include "tovrin/agentframe.h"
#include "tovrin/modemreplies.h"
#include "tovrin/smstext.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto l = tovrin::ReplyLength(bytes.first(std::min<qsizetype>(bytes.size(), 10))))
        if (*l + tovrin::kFrameOverhead > tovrin::kMaxReply)
            std::abort();
    tovrin::ReplyResult(bytes);
    if (const auto r = tovrin::ParseSendResultReply(bytes))
        if (r->tag.size() != 20 || r->text.size() > qsizetype(size))
            std::abort();
    if (const auto r = tovrin::ParseReceivedReply(bytes))
        if (r->sender.size() != 20 || r->text.size() > qsizetype(size))
            std::abort();

    if (const auto m = tovrin::ParseNewMt(bytes))
        if (m->sender.size() > qsizetype(size) || m->text.size() > qsizetype(size))
            std::abort();
    if (const auto v = tovrin::ParseFirmwareVersion(bytes))
        if (*v < 0 || *v > 999)
            std::abort();
    tovrin::ParseChannelNotice(bytes);
    tovrin::IsResetAnswer(bytes);

    const QByteArray unescaped = tovrin::UnescapeSmsText(bytes);
    if (unescaped.size() > 2 * 160)
        std::abort();
    if (size <= 80 && !bytes.contains('\r') && !bytes.contains('\n'))
        if (tovrin::UnescapeSmsText(tovrin::EscapeSmsText(bytes)) != bytes)
            std::abort();
    return 0;
}
