#pragma once
// The background music channels the PBX offers, by family and connected model, and the requests
// of the background music dialog: the read that opens it and the set that its OK sends.

#include <QString>

#include <cstdint>
#include <functional>

class IRequestContext;

namespace music {

// How many channels (0 up) the list offers; the family is the configured system type's, the
// model the connected PBX's.
int ChannelCount(int family, uint8_t model);
// A list item: the channel text and the number; channel 0 adds the no-music text in brackets.
QString ChannelText(int channel, const std::function<QString(const QString&)>& translate);
// The key-set programming keys of a channel on the models that take no direct request.
QString KeyText(int family, int channel);

// Asks the PBX for the current channel; true when sent.
bool SendRead(IRequestContext& requests);
// Sets the channel: the direct request on the long-identifier models, the programming keys
// followed by their closing key on the others. True when everything was sent.
bool SendChannel(IRequestContext& requests, uint8_t model, int channel);

} // namespace music
