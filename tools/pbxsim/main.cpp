// pbxsim: runs the test PBX until interrupted and prints every packet the console sends.

#include "pbxsim.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void Usage(FILE* out) {
    std::fprintf(out, "Usage: pbxsim [options]\n"
                      "Plays the PBX end of the console's link on this machine.\n\n"
                      "  --transport udp|linquor  the console's own UDP link (default) or the\n"
                      "                           protocol library's envelopes on port 5588\n"
                      "  --address A              address to listen on (default 127.0.0.2)\n"
                      "  --port P                 UDP: the PBX port, the console binds it too\n"
                      "                           (default 6000); linquor: 5588\n"
                      "  --console A              UDP: the console's address (default 127.0.0.1)\n"
                      "  --help                   this text\n");
}

std::string Hex(const pbxsim::Bytes& bytes) {
    std::string s;
    char b[4];
    for (uint8_t v : bytes) {
        std::snprintf(b, sizeof b, "%02x ", v);
        s += b;
    }
    return s;
}

} // namespace

int main(int argc, char** argv) {
    pbxsim::Config config;
    bool portGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            Usage(stdout);
            return 0;
        } else if (arg == "--transport" && hasValue) {
            const std::string t = argv[++i];
            if (t == "udp") {
                config.transport = pbxsim::Transport::Udp;
            } else if (t == "linquor") {
                config.transport = pbxsim::Transport::Linquor;
            } else {
                Usage(stderr);
                return 2;
            }
        } else if (arg == "--address" && hasValue) {
            config.address = argv[++i];
        } else if (arg == "--port" && hasValue) {
            const long port = std::strtol(argv[++i], nullptr, 10);
            if (port <= 0 || port > 65535) {
                std::fprintf(stderr, "pbxsim: bad port\n");
                return 2;
            }
            config.port = uint16_t(port);
            portGiven = true;
        } else if (arg == "--console" && hasValue) {
            config.consoleAddress = argv[++i];
        } else {
            Usage(stderr);
            return 2;
        }
    }
    if (config.transport == pbxsim::Transport::Linquor && !portGiven)
        config.port = pbxsim::kLinquorPort;

    // Signals are taken synchronously by this thread; block them before the PBX thread starts.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    pbxsim::Sim sim(config);
    sim.SetPacketHandler([](pbxsim::Sim&, const pbxsim::Bytes& packet) {
        std::printf("packet: %s\n", Hex(packet).c_str());
        std::fflush(stdout);
    });
    std::string error;
    if (!sim.Start(&error)) {
        std::fprintf(stderr, "pbxsim: %s\n", error.c_str());
        return 1;
    }
    std::printf("pbxsim: listening on %s:%u\n", config.address.c_str(), sim.config().port);
    std::fflush(stdout);
    int signal = 0;
    sigwait(&signals, &signal);
    sim.Stop();
    return 0;
}
