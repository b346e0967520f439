#pragma once
// The face of the call windows' panes (queue and park): the console's face colour framed by a
// dark line, and a raised edge one pixel inside it.

class QPainter;
class QRect;
class QColor;

void PaintPaneFace(QPainter& p, const QRect& r, const QColor& shadow);
