// pbxsim: runs the test PBX until interrupted and prints every packet the console sends.

#include "demopbx.h"
#include "logonpbx.h"
#include "pbxsim.h"

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// Goes to stdout when asked for with --help and to stderr after a bad option. The defaults are
// written out in the text, so they have to be changed together with those in LogonConfig, for
// example version 259, which is 0x103 there.
void Usage(FILE* out) {
    std::fprintf(out,
                 "Usage: pbxsim [options]\n"
                 "Plays the PBX end of the console's link on this machine.\n\n"
                 "  --transport udp|linquor  the console's own UDP link (default) or the\n"
                 "                           protocol library's envelopes on port 5588\n"
                 "  --address A              address to listen on (default 127.0.0.2)\n"
                 "  --port P                 UDP: the PBX port, the console binds it too\n"
                 "                           (default 6000); linquor: 5588\n"
                 "  --console A              UDP: the console's address (default 127.0.0.1)\n"
                 "\n"
                 "Log-on (answered unless --silent):\n"
                 "  --stations N             stations of the PBX (default 8)\n"
                 "  --first-station N        number of the first station (default 100)\n"
                 "  --co-lines N             CO lines of the PBX (default 4)\n"
                 "  --model TEXT             long version text (default \"NRV 30 R1.0\")\n"
                 "  --version N              log-on version (default 259)\n"
                 "  --admin-password TEXT    administrator password (default 1234)\n"
                 "  --long-id                the four-byte identifier of system types 103/104\n"
                 "  --eight-digit ID         family 1 eight-digit mode: assign this identifier\n"
                 "  --number N               the console's number in eight-digit mode\n"
                 "  --refuse REASON          refuse every log-on with this reason\n"
                 "  --silent                 do not answer the log-on\n"
                 "  --no-alive               do not answer alive requests\n"
                 "  --help                   this text\n"
                 "\n"
                 "Calls, one command a line on the standard input:\n"
                 "  ring CO CLI              an outside call rings on line CO with caller-id CLI\n"
                 "  recall CO                a transferred or parked call on CO comes back\n"
                 "  end CO                   the outside caller on CO hangs up\n"
                 "  icm PORT NUMBER          station PORT (number NUMBER) calls the console\n"
                 "  icm-end PORT             that station hangs up\n"
                 "  answer PORT              station PORT answers the console's call to it\n"
                 "  hunt GROUP CO CLI        a hunt-group call for the console on line CO\n"
                 "  hunt-end GROUP CO CLI    the hunt-group call ends\n"
                 "  alarm CODE TEXT [SLOT]   the PBX reports alarm CODE (e.g. 16) with TEXT\n"
                 "The console's answer, hold (H), transfer (T and digits, with a call in hand),\n"
                 "release and park requests are answered as a PBX would, and so are its feature\n"
                 "requests: ring mode, music, date and time, class of service, speed bins,\n"
                 "authorization codes, prepaid amounts, account codes, custom messages, PSTN\n"
                 "messages. The CO lines' states follow the log-on; a line is disabled and\n"
                 "enabled on request.\n"
                 "\n"
                 "Point the console at it: PBX address = --address, port = --port (UDP), and\n"
                 "a system type of the transport's family (e.g. 16 for udp, 64 or 103 for\n"
                 "linquor). The console binds the same port, so with UDP give it the local\n"
                 "address of --console (setting \"Link Local Address\").\n");
}

// The options followed by a value.
bool TakesValue(const std::string& option) {
    // Used just to word the error message: main() comes here when no branch accepted the option,
    // which for these names means that the value was missing. A new option with a value belongs in
    // this list as well, or leaving out its value would be reported as an unknown option.
    for (const char* name : {"--transport", "--address", "--port", "--console", "--stations",
                             "--first-station", "--co-lines", "--model", "--version",
                             "--admin-password", "--eight-digit", "--number", "--refuse"})
        if (option == name)
            return true;
    return false;
}

std::string Hex(const pbxsim::Bytes& bytes) {
    std::string s;
    // Room for two hex digits, the space and the terminating zero.
    char b[4];
    for (uint8_t v : bytes) {
        std::snprintf(b, sizeof b, "%02x ", v);
        s += b;
    }
    return s;
}

// Reads commands until the input ends or `stop` is set.
void ReadCommands(pbxsim::Sim& sim, const pbxsim::DemoParts& demo, pbxsim::CallPbx& calls,
                  const std::atomic<bool>& stop) {
    // Input that has not yet ended in a newline. A read may stop in the middle of a command, so
    // "ring 1 5" followed by "55" and a newline has to become one line.
    std::string pending;
    while (!stop) {
        pollfd p{STDIN_FILENO, POLLIN, 0};
        // The 200 ms limit lets the loop look at `stop` regularly even when nobody types; a plain
        // blocking read would hold up the join in main(). A timeout and a failed poll both just
        // try again.
        if (poll(&p, 1, 200) <= 0)
            continue;
        char buffer[256];
        const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
        // Ends this thread only: the PBX goes on answering packets until a signal comes. A last
        // line without a newline is not run.
        if (n <= 0)
            return; // the input ended
        pending.append(buffer, size_t(n));
        // One read can bring several commands, so every complete line is taken out and run before
        // the next poll.
        for (size_t end; (end = pending.find('\n')) != std::string::npos;) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            bool known = false;
            // Command() is called once, before the first pass of the loop, so `known` can be
            // examined after it even when there was no message to send.
            for (const pbxsim::Bytes& message : demo.Command(calls, line, &known))
                sim.SendPayload(message);
            if (!known)
                std::fprintf(stderr, "pbxsim: unknown command: %s\n", line.c_str());
        }
    }
}

} // namespace

// Reads the options, joins the PBX's parts to one Sim and runs until SIGINT or SIGTERM. The exit
// status is 0 after a signal or --help, 1 when the Sim cannot start and 2 for a bad option or
// value.
int main(int argc, char** argv) {
    pbxsim::Config config;
    pbxsim::LogonConfig logon;
    bool portGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value but comes last matches no branch below and ends in the
        // final else. Otherwise the next argument is taken as the value, even if it starts with
        // dashes.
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
                std::fprintf(stderr, "pbxsim: unknown transport %s\n\n", t.c_str());
                Usage(stderr);
                return 2;
            }
        } else if (arg == "--address" && hasValue) {
            config.address = argv[++i];
        } else if (arg == "--port" && hasValue) {
            // Text that does not start with a number gives 0, which the range check refuses.
            const long port = std::strtol(argv[++i], nullptr, 10);
            if (port <= 0 || port > 65535) {
                std::fprintf(stderr, "pbxsim: bad port\n");
                return 2;
            }
            config.port = uint16_t(port);
            portGiven = true;
        } else if (arg == "--console" && hasValue) {
            config.consoleAddress = argv[++i];
        } else if (hasValue &&
                   (arg == "--stations" || arg == "--first-station" || arg == "--co-lines" ||
                    arg == "--version" || arg == "--eight-digit" || arg == "--refuse")) {
            // The limit follows the width of the field that takes the value: 32 bits for the
            // version and 16 for the others. The refuse reason is a single byte, so it gets its
            // own check; 256 would otherwise be stored as 0.
            const long v = pbxsim::NumberArg(argv[++i], arg == "--version" ? 0xFFFFFFFFL : 0xFFFF);
            if (v < 0 || (arg == "--refuse" && v > 255)) {
                std::fprintf(stderr, "pbxsim: bad value for %s\n", arg.c_str());
                return 2;
            }
            if (arg == "--stations")
                logon.stations = uint16_t(v);
            else if (arg == "--first-station")
                logon.firstStation = uint16_t(v);
            else if (arg == "--co-lines")
                logon.coLines = uint16_t(v);
            else if (arg == "--version")
                logon.version = uint32_t(v);
            else if (arg == "--eight-digit") {
                // Giving the identifier is also what turns the mode on.
                logon.eightDigit = true;
                logon.assignedId = uint16_t(v);
            } else {
                // The last branch stands for --refuse, so an option added to the outer condition
                // needs a branch of its own above it.
                logon.logOn = pbxsim::LogonConfig::LogOn::Refuse;
                logon.refuseReason = uint8_t(v);
            }
        } else if (arg == "--model" && hasValue) {
            logon.model = argv[++i];
        } else if (arg == "--admin-password" && hasValue) {
            logon.adminPassword = argv[++i];
        } else if (arg == "--number" && hasValue) {
            logon.consoleNumber = argv[++i];
        } else if (arg == "--long-id") {
            logon.longId = true;
        } else if (arg == "--silent") {
            // --silent and --refuse set the same field, so the one given last decides.
            logon.logOn = pbxsim::LogonConfig::LogOn::Silent;
        } else if (arg == "--no-alive") {
            logon.answerAlive = false;
        } else {
            std::fprintf(stderr, "pbxsim: %s: %s\n\n", arg.c_str(),
                         TakesValue(arg) ? "needs a value" : "unknown option");
            Usage(stderr);
            return 2;
        }
    }
    // Done after the loop because --transport may come before or after --port; a port given
    // explicitly is kept for either transport.
    if (config.transport == pbxsim::Transport::Linquor && !portGiven)
        config.port = pbxsim::kLinquorPort;

    // Signals are taken synchronously by this thread; block them before the PBX thread starts.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // Threads started later inherit this mask. Without it a signal could reach one of them, or
    // this thread outside sigwait, and its default action would end the process before the orderly
    // stop below.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    pbxsim::Sim sim(config);
    pbxsim::LogonPbx pbx(logon);
    // The calls' part answers the CO name download of the log-on and the console's calls.
    pbxsim::CallPbx calls(pbxsim::CallConfigFor(logon));
    // Prints the packet and adds no answer. Attach() runs the parts before it sends anything, so a
    // packet is printed ahead of the replies to it, including packets that nobody answers. The
    // flush shows each line at once when the output goes to a pipe.
    pbx.AddPart([](const pbxsim::Bytes& packet) {
        std::printf("packet: %s\n", Hex(packet).c_str());
        std::fflush(stdout);
        return std::vector<pbxsim::Bytes>{};
    });
    // Holds a reference, so `calls` has to stay alive as long as packets are being handled.
    pbx.AddPart([&calls](const pbxsim::Bytes& packet) { return calls.Answer(packet); });
    // Every other request of the console has its part too.
    pbxsim::DemoParts demo(logon);
    demo.AddTo(pbx);
    // Comes before Start(), with all parts already added, so that the first packet finds them in
    // place.
    pbx.Attach(sim);
    std::string error;
    if (!sim.Start(&error)) {
        std::fprintf(stderr, "pbxsim: %s\n", error.c_str());
        return 1;
    }
    std::printf("pbxsim: listening on %s:%u\n", config.address.c_str(), sim.config().port);
    std::fflush(stdout);
    std::atomic<bool> stop{false};
    // Started only after the Sim is running, since its commands send through it. It works on
    // references to locals of main(), so it has to be joined before they go away.
    std::thread commands([&] { ReadCommands(sim, demo, calls, stop); });
    int signal = 0;
    // Waits here for one of the two blocked signals, so the shutdown runs as ordinary code and not
    // inside a signal handler.
    sigwait(&signals, &signal);
    stop = true;
    // Can take up to one poll timeout, about 200 ms. It comes before sim.Stop() so that no command
    // is still sending through the Sim while it stops.
    commands.join();
    // The packet handlers refer to `pbx` and `calls`, so the Sim is stopped while both still
    // exist.
    sim.Stop();
    return 0;
}
