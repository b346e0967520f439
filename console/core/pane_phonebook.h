#pragma once
// The phone book window's pane: its child frame (frame 3) with the container view (view 3),
// the phone book and speed-dial forms, and the phone-book document (document 3).

class CDocTemplate;
class CMainFrame;
class QWidget;

QWidget* createPhoneBookPane(CMainFrame& mainFrame, const CDocTemplate& tmpl);
