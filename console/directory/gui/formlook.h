#pragma once
// The look of the phone book's forms and dialogs: the form colour (red 227, green 225,
// blue 218) under black texts, and the controls made with their control ids as object names.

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

} // namespace formlook
