#pragma once
// The menu strip: the thin window across the top of the main window with the four title
// buttons File, Tool, Setting and Help. Each drops its menu; the chosen command comes back to
// the strip, which runs it with its guards (core/commands.h); every item is always enabled. The
// Help menu holds the help item too while the administrator lock is on.
//
// View 13 of the window registry while it exists. GUI thread only.

#include "common/paneviews.h"
#include "core/commands.h"
#include "msg/msg.h"

#include <QWidget>

#include <array>
#include <cstdint>

class CSkinButton;
class VemoMenu;

// What the strip needs beyond running commands.
class IMenuStripHost : public ICommandHost {
public:
    virtual bool AdminLockOn() const = 0;
    // The strip changed its buttons: the main frame places it again (layout bit 0x100).
    virtual void RelayoutMenuStrip() = 0;
};

class CMenuView : public QWidget, public msg::MessageTarget, public IPaneView {
    Q_OBJECT
public:
    static constexpr int kFirstButtonId = 101023;
    static constexpr int kButtonTop = 2;
    static constexpr int kButtonBottom = 20;
    static constexpr int kFirstButtonLeft = 2;
    static constexpr int kMinTitleWidth = 40;
    static constexpr uint32_t kFace = 0xDAE1E3;
    static constexpr uint32_t kEdge = 0x313032;

    CMenuView(IMenuStripHost& host, QWidget* parent = nullptr);
    ~CMenuView() override;

    // The four captions in the language in use.
    void SetMenuTexts();
    // The width of title button `index` (0-3): its caption's width, at least 40; 50 for any
    // other index.
    int GetMenuTitleWidth(int index) const;
    // Makes the four buttons again (the Help menu by the lock); with `onlyIfLocked` 1 only
    // while the lock is on.
    void RebuildMenuButtons(bool onlyIfLocked);
    CSkinButton* TitleButton(int index) const;
    // The menu of a title button (the pop-up it drops).
    VemoMenu* ButtonMenu(int index) const;

    // Set while an import of the calendar runs, so a second one is refused.
    void SetImportBusy(int busy) { importBusy_ = busy ? 1 : 0; }
    int IsImportBusy() const { return importBusy_; }

    // IPaneView: the captions follow the language on every layout.
    void LayoutPane(int width, int height, int stationFlag) override;
    // WM_COMMAND: a command of the menus.
    intptr_t onMessage(const msg::Message& m) override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void CreateButtons();
    void DeleteButtons();

    IMenuStripHost& host_;
    std::array<CSkinButton*, 4> buttons_{};
    int importBusy_ = 0;
};
