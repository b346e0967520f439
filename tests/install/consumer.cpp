// A program outside the project that links the installed SMS libraries through their pkg-config
// files: each public header compiles on its own and each library's exports link.

#include <mobrel/gsm_sms_layer.h>
#include <relkan/protocol.h>
#include <tovrin/tovrin.h>

int main(int argc, char**) {
    // Only when asked: the link is what is checked, not a modem or a relay.
    if (argc > 5) {
        CProtocol relay;
        CGSM_SMS_LAYER modem;
        return relay.IsRunning() + modem.SetComPort(1, 9600) + Start_SMS_dll() + CloseAgent(0, 0);
    }
    return 0;
}
