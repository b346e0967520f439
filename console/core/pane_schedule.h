#pragma once
// The schedule pane (frame 5, view 5): the schedule view, and the timers that open the contact
// store at start-up and run the automatic schedule import.

class CDocTemplate;
class CMainFrame;
class QWidget;

QWidget* createSchedulePane(CMainFrame& mainFrame, const CDocTemplate& tmpl);
