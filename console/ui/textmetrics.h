#pragma once
// Measuring text for layouts that size themselves by it.

#include <QString>

class QFontMetrics;

// The lines `text` needs at `width` pixels a line: its trimmed pixel width divided by the width,
// rounded up; 0 for a text that is empty or only white space. Line breaks are measured like any
// other character, not obeyed.
int CountTextLines(const QString& text, const QFontMetrics& metrics, int width);
