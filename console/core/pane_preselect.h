#pragma once
// The preselected message pane (frame 6, view 6): the window that shows the message of the
// station the call information window shows.

class CDocTemplate;
class CMainFrame;
class QWidget;

QWidget* createPreselectPane(CMainFrame& mainFrame, const CDocTemplate& tmpl);
