#pragma once
// The face the two tool bars share: the console's background in a raised frame, two grip
// bars at the left and an etched line after each group of buttons.

#include <QRect>

#include <cstdint>
#include <span>

class CSkinButton;
class QPainter;
class QString;

namespace toolbarface {

inline constexpr uint32_t kFace = 0xDAE1E3;
inline constexpr uint32_t kGripShadow = 0x9B9B9B;
inline constexpr int kTop = 4;

// `bottom` is where the grips and the lines end; each separator is the left x of its etched
// line (a three-pixel wide rectangle, the line at its right edge).
void Paint(QPainter& p, const QRect& client, int bottom, std::span<const int> separators);

// A bar button's caption: the text line the button draws for its kind (4 menu title, 5
// picture button, 6 text button).
void SetCaption(CSkinButton& button, const QString& text);

} // namespace toolbarface
