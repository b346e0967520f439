#pragma once
// The panes of the call windows: the call queue window and the park window, each in its child
// frame with what it needs of the main frame.

class CDocTemplate;
class CMainFrame;
class QWidget;

QWidget* createQueuePane(CMainFrame& mainFrame, const CDocTemplate& tmpl);
QWidget* createParkPane(CMainFrame& mainFrame, const CDocTemplate& tmpl);
