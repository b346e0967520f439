#pragma once
// The log book pane: its window (document, outer and inner form) in its child frame, with
// what it needs of the main frame.

class CDocTemplate;
class CMainFrame;
class QWidget;

QWidget* createLogBookPane(CMainFrame& mainFrame, const CDocTemplate& tmpl);

// The log book's commands of the main frame: printing the call log (the upper tool bar's Print
// button and the menu strip's Print item) and the page set-up of its printer. False for any
// other command.
bool RunLogBookCommand(CMainFrame& mainFrame, int command);
