#pragma once
// The SMS pane: the SMS document and window in their child frame, with what they need of the
// main frame.

class CDocTemplate;
class CMainFrame;
class QWidget;

QWidget* createSMSPane(CMainFrame& mainFrame, const CDocTemplate& tmpl);
