#pragma once
// Tovrin: the SMS agent library. An agent is opened in a slot and sends short messages:
//   mode 0, slot 0: a CDMA modem on a serial port; target "COM1" to "COM8" names the port (the
//     device the host's settings give for it), port is the speed in bit/s (0: 115200);
//   mode 1, slots 0 to 4: an SMS server over TCP; target is its dotted IPv4 address, port its
//     TCP port.
// The library shows no dialogs and never ends its host; it traces under "tarvo.tovrin.*".
//
// Results: 0 done; 1 from OpenAgent mode 0: the modem did not become ready (the slot stays
// open); 1 from CloseAgent: mode 0 slot not open, mode 1 always; 1, 2, 3 from SendSms mode 0: the
// send, result or received queue holds more than 30 records; 99: nothing waiting (mode 0);
// -1 SendSms: tag, destination or callback longer than 20 characters, or OpenAgent mode 0: the
// modem thread could not be started; -2 mode 1: no connection, or a frame exchange failed;
// -3 slot out of range; -4 mode 0 slot not open; -5 mode 0 target is not COM1 to COM8;
// -6 mode 0 slot already open; -98 mode neither 0 nor 1; other positive values: the SMS
// server's result code (mode 1).
//
// Texts are zero-terminated single-byte strings; a null pointer reads as empty.
//
// The interface is plain C: this header compiles as C and as C++.

#include <stddef.h>

#define TOVRIN_EXPORT __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

TOVRIN_EXPORT int OpenAgent(int mode, int slot, const char* target, unsigned int port,
                            unsigned int reserved);
TOVRIN_EXPORT int CloseAgent(int mode, int slot);
// tag is the caller's label of the message (at most 20 characters); it comes back with the
// message's result.
TOVRIN_EXPORT int SendSms(int mode, int slot, const char* tag, const char* destination,
                          const char* callback, const char* text);
// The oldest send result: tag, destination, callback (21 bytes each), text (256 bytes) and
// failed (0 acknowledged, 1 not). Texts longer than a buffer are cut to fit it.
TOVRIN_EXPORT int GetResultSendSms(int mode, int slot, char* tag, char* destination, char* callback,
                                   char* text, int* failed);
// The oldest received message: sender (21 bytes) and text (256 bytes).
TOVRIN_EXPORT int GetReceiveSms(int mode, int slot, char* sender, char* text);

// The same with the size of every buffer (each text ends with a zero within its buffer; a null
// buffer or a size of 0 receives nothing).
TOVRIN_EXPORT int GetResultSendSmsEx(int mode, int slot, char* tag, size_t tagSize,
                                     char* destination, size_t destinationSize, char* callback,
                                     size_t callbackSize, char* text, size_t textSize, int* failed);
TOVRIN_EXPORT int GetReceiveSmsEx(int mode, int slot, char* sender, size_t senderSize, char* text,
                                  size_t textSize);
#ifdef __cplusplus
}
#endif
