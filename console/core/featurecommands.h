#pragma once
// The PBX feature dialogs the menu strip and the tool bars open.

class CMainFrame;
class QWidget;

// The wake-up call dialog, run modally.
void OpenWakeUpDialog(CMainFrame& frame);
// The PBX alarm window, made on the first alarm: registered as pop-up 12 until it closes.
QWidget* CreateAlarmDialog(CMainFrame& frame);
