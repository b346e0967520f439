#pragma once
// The custom messages 11 to 20 that stations can carry: their texts are kept in the session's
// message table and registered with the PBX, one request every 50 ms.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class CRequestSequence;
class IRequestContext;

namespace custommsg {

constexpr int kFirst = 11;
constexpr int kCount = 10;
constexpr int kMaxLength = 24;
constexpr int kPauseMs = 50;
constexpr uint8_t kKind = 0x10;

// The PBX counts messages from 2: the code of message `number` is one more.
constexpr uint8_t CodeOf(int number) {
    return uint8_t(number + 1);
}

// Stores the ten texts (messages 11 to 20, missing ones empty) through `store` at once, then
// queues their registrations on `sequence`, 50 ms apart, every text whether changed or not.
void StoreAndRegister(const QStringList& texts,
                      const std::function<void(int number, const QString& text)>& store,
                      IRequestContext& requests, CRequestSequence& sequence);

} // namespace custommsg
