#pragma once
// The panes of the main frame's own windows: the menu strip, the upper and lower tool bars and
// the title window, each in its child frame with what it needs of the main frame.

class CDocTemplate;
class CMainFrame;
class QWidget;

QWidget* createMenuPane(CMainFrame& mainFrame, const CDocTemplate& tmpl);
QWidget* createToolupPane(CMainFrame& mainFrame, const CDocTemplate& tmpl);
QWidget* createTooldownPane(CMainFrame& mainFrame, const CDocTemplate& tmpl);
QWidget* createTitlePane(CMainFrame& mainFrame, const CDocTemplate& tmpl);
