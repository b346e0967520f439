#pragma once
// The look of the phone book's forms and dialogs: the form colour (red 227, green 225,
// blue 218) under black texts, and the controls made with their control ids as object names.

#include <span>

class CSkinButton;
class QFrame;
class QGroupBox;
class QLabel;
class QRadioButton;
class QWidget;

namespace formlook {

// The form colour as the widget's background, black texts.
void Paint(QWidget* w);
QFrame* NewFrame(QWidget* parent, int id);
QRadioButton* NewRadio(QWidget* parent, int id);
QGroupBox* NewGroup(QWidget* parent, int id);
QLabel* NewLabel(QWidget* parent, int id);
// A skinned button of the forms (colour scheme 6).
CSkinButton* NewFormButton(QWidget* parent, int id);
// Places the tab choices of a form side by side from (left, top), each as wide as its text
// needs in the font in use and `gap` apart, in a frame that holds them; returns the frame's
// right end.
int PlaceTabs(QFrame* frame, std::span<QRadioButton* const> tabs, int left, int top, int gap);

} // namespace formlook
