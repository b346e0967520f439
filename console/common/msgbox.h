#pragma once
// The console's message box as a service, for code that has no window of its own: every
// warning, error, notice and confirmation the operator sees goes through here (and so through
// the modal service, where tests answer it).

#include <QString>

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

// Button styles: 0 OK and Cancel, 1 OK only, 2 Cancel only.
enum MsgBoxStyle : int { kMsgBoxOkCancel = 0, kMsgBoxOk = 1, kMsgBoxCancel = 2 };

// Shows texts that are already translated; returns IDOK or IDCANCEL.
int ShowMsgBox(const QString& message, const QString& title, int style = kMsgBoxOkCancel);
// Translates a message key and a title key in the application's language mode, then shows them.
int ShowMsgBoxKeys(const QString& messageKey, const QString& titleKey, int style = kMsgBoxOkCancel);
