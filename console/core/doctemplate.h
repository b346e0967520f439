#pragma once
// A document template: how one kind of console window (document, frame and view) is made. The
// application registers fourteen of them at start-up and opens one document of each.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>
#include <vector>

class CMainFrame;

// Bits of the window mask that opens, closes and shows the console's windows.
namespace wndmask {
inline constexpr unsigned kMenu = 0x001;
inline constexpr unsigned kToolUp = 0x002;
inline constexpr unsigned kQueue = 0x004;
inline constexpr unsigned kInform = 0x008;
inline constexpr unsigned kPark = 0x010;
inline constexpr unsigned kToolDown = 0x020;
inline constexpr unsigned kSchedule = 0x040;
inline constexpr unsigned kPreselect = 0x080;
inline constexpr unsigned kSMS = 0x100;
inline constexpr unsigned kStationGroup = 0x200;
inline constexpr unsigned kTitle = 0x400;
inline constexpr unsigned kMainArea = 0x800; // Station, PhoneBook and LogBook together
inline constexpr unsigned kAll = 0xFFF;
} // namespace wndmask

class CDocTemplate {
public:
    // Makes a new window of the template in the main frame: its frame, which holds its view and
    // stores itself in the frame registry.
    using FrameFactory = QWidget* (*)(CMainFrame& mainFrame, const CDocTemplate& tmpl);

    CDocTemplate(int stringId, QString docString, int frameIndex, FrameFactory factory);
    ~CDocTemplate();

    // One new, empty document with its frame and view; shown when asked.
    QWidget* OpenDocumentFile(CMainFrame& mainFrame, bool makeVisible);
    // Closes every document of the template (their frames go with them).
    void CloseAllDocuments();
    int OpenCount() const;

    int StringId() const { return stringId_; }
    int FrameIndex() const { return frameIndex_; }
    // A field of the seven-field document string (1 is the window's name, "Queue Window").
    QString DocString(int field) const;
    QString WindowName() const { return DocString(1); }

private:
    int stringId_;
    QString docString_;
    int frameIndex_;
    FrameFactory factory_;
    std::vector<QPointer<QWidget>> frames_;
};

inline constexpr int kTemplateCount = 14;

// The fourteen templates in registration order (which is also the frame registry's order).
std::array<std::unique_ptr<CDocTemplate>, kTemplateCount> CreateDocTemplates();
// The window-mask bit that opens, closes and shows a template's window.
unsigned WindowMaskBit(int frameIndex);
