#pragma once
// The window that dialogs without a parent belong to (the main frame while it exists), so a box
// opened from code that has no window of its own still stays in front of the console.

class QWidget;

namespace ui {

QWidget* OwnerWindow();
// The application sets it when the main frame is made and clears it when the frame goes.
void SetOwnerWindow(QWidget* window);

} // namespace ui
