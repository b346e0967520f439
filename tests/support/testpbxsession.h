#pragma once
// The test PBX a whole console logs on to over loopback: the link on either transport, the
// log-on part (with its station part) answering every packet, the calls' part answering the CO
// line download, and what the PBX received, by message code.

#include "fakelinkhost.h"
#include "testpbx.h"

#include "common/settingkeys.h"
#include "logonpbx.h"
#include "pbxsim.h"
#include "settings/profile.h"

#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace linktest {

struct TestPbxSession {
    ~TestPbxSession() { Stop(); }

    // Starts the test PBX on 127.<net>.x.y with `config`. Over UDP the console's own address
    // (net + 1) goes into the settings profile, so the profile must be reset before; through
    // the protocol library the console's address (net + 2) is given to the library. Use with
    // ASSERT_NO_FATAL_FAILURE.
    void Start(pbxsim::Transport transport, int net, const pbxsim::LogonConfig& config) {
        if (!sim)
            sim = StartTestPbx(net, {.transport = transport});
        ASSERT_TRUE(sim);
        if (transport == pbxsim::Transport::Udp)
            settings::Profile::instance().setString(
                keys::LinkLocalAddress.section, keys::LinkLocalAddress.key,
                QString::fromStdString(sim->config().consoleAddress));
        else
            setenv("LINQUOR_LOCAL_ADDRESS", LoopbackAddress(net + 2).c_str(), 1);
        pbx.SetConfig(config);
        calls = std::make_unique<pbxsim::CallPbx>(pbxsim::CallConfigFor(config));
        pbx.AddPart([this](const pbxsim::Bytes& packet) { return calls->Answer(packet); });
        pbx.Attach(*sim);
    }

    void Stop() {
        if (sim)
            sim->Stop();
        unsetenv("LINQUOR_LOCAL_ADDRESS");
    }

    // The PBX's address as the settings keep it, and the port the console sends to.
    uint32_t Address() const { return HostAddress(sim->config().address); }
    uint16_t ConsolePort() const {
        return sim->config().transport == pbxsim::Transport::Udp ? sim->config().port : 6000;
    }

    // What scripts/run writes into the settings file for this PBX: a console "2000" of system
    // type 16 that logs on at start (keys as the file keeps them).
    QString RunSettings() const {
        return QString("[WNDSETTING]\n"
                       "IP=%1\n"
                       "Port=%2\n"
                       "QVN%20Number=2000\n"
                       "System=16\n"
                       "TarvoQVN%20Auto%20Logon=1\n"
                       "Link%20Local%20Address=%3\n")
            .arg(Address())
            .arg(ConsolePort())
            .arg(QString::fromStdString(sim->config().consoleAddress));
    }

    // The codes of the packets the test PBX received, in order.
    std::vector<uint16_t> Received() const {
        std::vector<uint16_t> codes;
        for (const pbxsim::Bytes& p : sim->Packets())
            codes.push_back(pbxsim::CodeOf(p));
        return codes;
    }
    // The packets of `code` the test PBX received, in order.
    std::vector<pbxsim::Bytes> ReceivedOf(uint16_t code) const {
        std::vector<pbxsim::Bytes> out;
        for (const pbxsim::Bytes& p : sim->Packets())
            if (pbxsim::CodeOf(p) == code)
                out.push_back(p);
        return out;
    }
    size_t CountReceived(uint16_t code) const {
        const auto codes = Received();
        return size_t(std::count(codes.begin(), codes.end(), code));
    }
    // Delivers the console's messages until the PBX has received `count` packets of `code`.
    bool WaitForReceived(uint16_t code, size_t count = 1) {
        return PumpUntil([&] { return CountReceived(code) >= count; });
    }

    pbxsim::LogonPbx pbx;
    std::unique_ptr<pbxsim::CallPbx> calls;
    std::unique_ptr<pbxsim::Sim> sim;
};

} // namespace linktest
