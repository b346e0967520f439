#pragma once
// Linquor: the PBX protocol library the console uses for the IP system families, as a stand-in
// of our own. The console calls exactly these functions.
//
// How it works: one UDP socket. Each message sent travels as one datagram to the address and
// port of its send header; datagrams received from a PBX that was sent to are queued for
// dllMsgQReceive, which waits a bounded time for one. The address-discovery probe asks the PBX
// for the address it sees us at.
//
// Settings (environment, read by dllVAZProtInitialize):
//   LINQUOR_LOCAL_ADDRESS  local IPv4 address to bind (default: the forced adapter's, else any)
//   LINQUOR_LOCAL_PORT     local port to bind (default: one the system chooses)
//   LINQUOR_STUN           "1" enables the address-discovery probe; otherwise it is reported
//                          failed at once
//
// Addresses and ports passed in are host values (first octet in the high byte); those returned
// by the signalling-port and probe functions are in network byte order.

#include <stdint.h>

#if defined(__GNUC__)
#define LINQUOR_API __attribute__((visibility("default")))
#else
#define LINQUOR_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Probe states of dllPktCmnGetSTUNProcState.
#define LINQUOR_STUN_NO_NEW_PROBE 8
#define LINQUOR_STUN_DONE 16
#define LINQUOR_STUN_FAILED 32
#define LINQUOR_STUN_TIMED_OUT 64

// Bytes dllMsgQReceive puts before the message data in the caller's buffer.
#define LINQUOR_RECEIVE_HEADER 4

LINQUOR_API void dllVAZProtInitialize(void);
LINQUOR_API void dllVAZProtTerminate(void);

// (0, 0, 0) opens the receive queue, (3, 2, 0) the send queue. Returns a handle above 0, or 0.
LINQUOR_API int dllMsgQOpen(int kind, int mode, int options);
LINQUOR_API void dllMsgQClose(int queue);

// Waits up to 50 ms for a received message and places it in the buffer (a header, then the
// data). Returns the bytes placed, or 0 when none came; a message larger than the buffer is
// dropped (-1).
LINQUOR_API int dllMsgQReceive(int queue, uint8_t* buffer, int size);
// The data of a received message in `buffer`: pointer and length. Returns 0, or -1 for a buffer
// that holds no message.
LINQUOR_API int dllMsgQGetParamType3(const uint8_t* buffer, int a, int b, int c, uint8_t** data,
                                     uint16_t* length);
// Sends `data` as one datagram to the address (tag 2) and port (tag 7) of the send header.
// Returns 0 when it was sent.
LINQUOR_API int dllMsgQSendType3Msg(int queue, int a, int b, int c, const uint8_t* header,
                                    int headerLength, const uint8_t* data, int length);

// Binds the next initialisation to the named network interface's IPv4 address.
LINQUOR_API void dllForceNetAdapterName(const char* name);
LINQUOR_API uint16_t dllPktRxGetSigPort(void);

LINQUOR_API int dllPktCmnCheckSTUNEnabled(void);
LINQUOR_API int dllPktCmnGetSTUNProcState(void);
LINQUOR_API void dllPktCmnStartSTUNProc(int mode, uint32_t pbxAddress, uint16_t port);
LINQUOR_API uint32_t dllPktCmnGetSTUNCurMappedIPAddr(void);
LINQUOR_API uint16_t dllPktCmnGetSTUNCurMappedPort(void);
LINQUOR_API int dllPktCmnCheckSTUNRepPeerNATEnv(void);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
// The probe's datagrams (shared with the test PBX): a request is "LQP?" and a 4-byte nonce; the
// answer is "LQP!", the nonce, then the address (4 bytes) and port (2 bytes) the request came
// from, in network byte order.
namespace linquor {
constexpr char kProbeRequest[4] = {'L', 'Q', 'P', '?'};
constexpr char kProbeAnswer[4] = {'L', 'Q', 'P', '!'};
constexpr int kProbeRequestSize = 8;
constexpr int kProbeAnswerSize = 14;
} // namespace linquor
#endif
