/*
 * Exposes the agent library as plain C functions. Opening, closing and sending go straight to the
 * one CAgentState, which picks the agent by mode and slot. The two fetch functions first take a
 * record from it and then copy the fields into the caller's buffers. The variants without sizes
 * call the sized ones with fixed buffer sizes.
 */
#include "tovrin/tovrin.h"

#include "tovrin/agentstate.h"

#include <algorithm>
#include <cstring>

using tovrin::CAgentState;

namespace tovrinexports {

// Room for 20 characters and the closing zero. Buffers passed to the functions without sizes must
// be at least this large, and kTextSize for the text.
constexpr size_t kFieldSize = 21;
constexpr size_t kTextSize = 256;

void copyOut(char* buffer, size_t size, const QByteArray& value) {
    if (!buffer || size == 0)
        return;
    // One byte is kept back for the zero: a value of 25 bytes in a buffer of 21 is cut to 20. A
    // size of 0 must have returned earlier, or size - 1 would wrap around.
    const size_t n = std::min(size - 1, size_t(value.size()));
    std::memcpy(buffer, value.constData(), n);
    buffer[n] = '\0';
}

} // namespace tovrinexports

extern "C" int OpenAgent(int mode, int slot, const char* target, unsigned int port,
                         unsigned int reserved) {
    return CAgentState::Instance().Open(mode, slot, target, port, reserved);
}

extern "C" int CloseAgent(int mode, int slot) {
    return CAgentState::Instance().Close(mode, slot);
}

extern "C" int SendSms(int mode, int slot, const char* tag, const char* destination,
                       const char* callback, const char* text) {
    return CAgentState::Instance().Send(mode, slot, tag, destination, callback, text);
}

extern "C" int GetResultSendSmsEx(int mode, int slot, char* tag, size_t tagSize, char* destination,
                                  size_t destinationSize, char* callback, size_t callbackSize,
                                  char* text, size_t textSize, int* failed) {
    using tovrinexports::copyOut;
    tovrin::SmsRecord record;
    const int result = CAgentState::Instance().FetchResult(mode, slot, record);
    // On any result but 0 the buffers and failed stay untouched, so callers must check the result
    // before reading them.
    if (result != 0)
        return result;
    copyOut(tag, tagSize, record.tag);
    copyOut(destination, destinationSize, record.destination);
    copyOut(callback, callbackSize, record.callback);
    copyOut(text, textSize, record.text);
    // Any flag other than '0' counts as failed. The pointer may be null when the caller does not
    // need the outcome.
    if (failed)
        *failed = record.flag == '0' ? 0 : 1;
    return 0;
}

extern "C" int GetResultSendSms(int mode, int slot, char* tag, char* destination, char* callback,
                                char* text, int* failed) {
    using namespace tovrinexports;
    // The sizes are assumed, not measured: a smaller buffer would be written past its end.
    return GetResultSendSmsEx(mode, slot, tag, kFieldSize, destination, kFieldSize, callback,
                              kFieldSize, text, kTextSize, failed);
}

extern "C" int GetReceiveSmsEx(int mode, int slot, char* sender, size_t senderSize, char* text,
                               size_t textSize) {
    using tovrinexports::copyOut;
    tovrin::ReceivedRecord record;
    const int result = CAgentState::Instance().FetchReceived(mode, slot, record);
    if (result != 0)
        return result;
    copyOut(sender, senderSize, record.sender);
    copyOut(text, textSize, record.text);
    return 0;
}

extern "C" int GetReceiveSms(int mode, int slot, char* sender, char* text) {
    using namespace tovrinexports;
    return GetReceiveSmsEx(mode, slot, sender, kFieldSize, text, kTextSize);
}
