#pragma once
// Colours are written in code as the design gives them: 0x00BBGGRR numbers (red in the low byte).

#include <QColor>

#include <cstdint>

namespace gfx {

constexpr uint32_t rgb(uint8_t r, uint8_t g, uint8_t b) {
    return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16);
}

inline QColor fromColorRef(uint32_t c) {
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

} // namespace gfx
