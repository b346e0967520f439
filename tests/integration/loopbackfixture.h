#pragma once
// A console link and a test PBX talking over loopback, on either transport: the console's link
// manager over a fake main frame, the test PBX on an address of its own.

#include "fakelinkhost.h"
#include "testdeadline.h"
#include "testpbx.h"

#include "pbxlink/link/lanportmanager.h"
#include "pbxlink/link/lanportwnd.h"
#include "pbxlink/link/systemthread.h"
#include "pbxsim.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace linktest {

struct ConsoleLoopback {
    ~ConsoleLoopback() { Stop(); }

    // Starts the test PBX on 127.<net>.x.y and opens the console's link to it; the console
    // speaks `systemType` as `console`. Use with ASSERT_NO_FATAL_FAILURE.
    void Start(pbxsim::Transport transport, uint16_t systemType, int net,
               const QString& console = QStringLiteral("1234")) {
        using namespace std::chrono_literals;
        if (!sim)
            sim = StartTestPbx(net, {.transport = transport});
        ASSERT_TRUE(sim);
        host.settings.systemType = systemType;
        host.settings.pbxAddress = HostAddress(sim->config().address);
        host.settings.consoleNumber = console;
        if (transport == pbxsim::Transport::Udp) {
            host.settings.pbxPort = sim->config().port;
            host.settings.localAddress = QString::fromStdString(sim->config().consoleAddress);
        } else {
            setenv("LINQUOR_LOCAL_ADDRESS", LoopbackAddress(net + 2).c_str(), 1);
        }
        manager = std::make_unique<CLanPortManager>(host);
        ASSERT_EQ(manager->Open(), 1);
        ASSERT_TRUE(PumpUntil([&] {
            CSystemThread* t = manager->Link().LinkThread();
            return t && t->State() == CSystemThread::SocketState::Open;
        }));
        if (transport == pbxsim::Transport::Linquor) {
            ASSERT_TRUE(
                sim->WaitFor([&] { return !sim->Registrations().empty(); }, testenv::Deadline()));
        }
    }

    void Stop() {
        manager.reset();
        if (sim)
            sim->Stop();
        unsetenv("LINQUOR_LOCAL_ADDRESS");
    }

    FakeLinkHost host;
    std::unique_ptr<pbxsim::Sim> sim;
    std::unique_ptr<CLanPortManager> manager;
};

} // namespace linktest
