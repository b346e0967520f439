// Fuzz target: received packets through the packet walk into the real owners.
//
// Input: one byte of session flags (fuzzconsole::Setup), then packets, each a big-endian 16-bit
// length and that many bytes (the last one cut at the input's end). Every packet is walked by
// the dispatcher into the real log-on and system-information managers, station document, CO
// line manager, reply handler and call queue, so a session builds up across the packets of one
// input. Checks (besides the sanitizers): trace lines are well formed and never show a secret,
// requests are never empty, no handler is handed more slot bytes than announced.

#include "fuzzconsole.h"

#include <QCoreApplication>

#include <cstdint>

namespace {

// Posted messages need the Qt event machinery of this thread.
void EnsureApplication() {
    static int argc = 1;
    static char name[] = "fuzz_packet_walk";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app =
        QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    EnsureApplication();
    fuzzconsole::Console console(fuzzconsole::Setup::FromByte(data[0]));
    size_t at = 1;
    while (at + 2 <= size) {
        const size_t length = size_t(data[at]) << 8 | data[at + 1];
        at += 2;
        const size_t take = length < size - at ? length : size - at;
        console.Receive({data + at, take});
        at += take;
    }
    return 0;
}
