#pragma once
// The text of a PBX alarm: the code picks a language key (an index on the long-identifier
// systems, a single bit value on the others), a faulty board adds its slot, a bath alarm the
// station text that came with it.

#include <QString>

#include <cstdint>
#include <functional>

namespace alarmtext {

// The language key of an alarm code.
QString KeyOf(uint16_t systemType, uint16_t code);
// The text shown: the translated key, with the slot of a faulty board (behind the text in
// language mode 1, in front of it otherwise) or ": " and the alarm's own text for a bath alarm.
QString Format(uint16_t systemType, uint16_t code, uint8_t slot, const QString& text, int langMode,
               const std::function<QString(const QString&)>& translate);

} // namespace alarmtext
