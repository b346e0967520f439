#pragma once
// Measuring and cutting text for layouts that size themselves by it.
//
// Where a rule counts "bytes", a text is counted as the PBX's code page stores it: one byte for
// every character the single-byte code page holds, two for any other (a double-byte character).
// Cuts never split a character.

#include <QString>

#include <functional>

class QFontMetrics;

// The pixel width of a text in some font (a font's metrics, or a fixed rule in tests).
using TextWidthFn = std::function<int(const QString&)>;
TextWidthFn WidthIn(const QFontMetrics& metrics);

// The lines `text` needs at `width` pixels a line: its trimmed pixel width divided by the width,
// rounded up; 0 for a text that is empty or only white space. Line breaks are measured like any
// other character, not obeyed.
int CountTextLines(const QString& text, const QFontMetrics& metrics, int width);

// The code-page bytes of one character and of a text.
int CharBytes(QChar ch);
int ByteLength(const QString& text);
// The longest prefix of at most `bytes` bytes that ends on a whole character.
QString TruncateDbcs(const QString& text, int bytes);

// Trims blanks at both ends; an empty text stays empty. When the text is wider than `width`,
// the longest prefix (whole characters) that fits in `width` (empty when not even the first
// character does); otherwise the trimmed text. The caller appends its own continuation mark.
QString FitTextToWidth(const QString& text, const TextWidthFn& widthOf, int width);
