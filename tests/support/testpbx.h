#pragma once
// The one way a test starts the test PBX: on an address of its own, so that test processes
// running side by side do not meet.

#include "fakelinkhost.h"

#include "pbxsim.h"

#include <memory>

namespace linktest {

// Starts the test PBX of `config` on a random address of 127.<net>.x.y: over UDP on a random
// port, with the console's address on 127.<net + 1>.x.y; through the protocol library on its
// own port. Another address is tried while one is taken; null when none could be had.
inline std::unique_ptr<pbxsim::Sim> StartTestPbx(int net, pbxsim::Config config = {}) {
    for (int attempt = 0; attempt < 20; ++attempt) {
        config.address = LoopbackAddress(net);
        if (config.transport == pbxsim::Transport::Udp) {
            config.consoleAddress = LoopbackAddress(net + 1);
            config.port = RandomPort();
        } else {
            config.port = pbxsim::kLinquorPort;
        }
        auto sim = std::make_unique<pbxsim::Sim>(config);
        if (sim->Start())
            return sim;
    }
    return nullptr;
}

} // namespace linktest
