#pragma once
// The CO line window: every outside line of the PBX as a small skinned button in a grid, its
// icon showing the line's state. A left click acts on the line (CCOClass::DoAction); a right
// click opens a menu to disable, enable or drop it.
//
// CCOLineStateDlg is the modeless window the main frame owns (dialog 361: title band, close
// button, dragged by its face); CCOLineStateSubView inside it holds the buttons, one per line
// in CO number order, in as many columns of 82 pixels as its width takes, scrolling when the
// lines need more rows than it shows. The CO line objects announce state changes with
// WM_CO_STATE_CHANGED; the session reset empties the grid, and the next change builds it anew.
//
// GUI thread only.

#include "msg/msg.h"

#include <QDialog>
#include <QRect>
#include <QSize>
#include <QScrollArea>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class CCaptionBar;
class CCOClassManager;
class CSkinButton;
class IRequestContext;
class VemoMenu;

// What the CO line window needs of the main frame.
class ICOLineWindowHost {
public:
    virtual ~ICOLineWindowHost() = default;
    virtual CCOClassManager& COLines() = 0;
    // The requests (and the session facts: own number, logged on).
    virtual IRequestContext& RequestContext() = 0;
    // The close button hid the window: the main frame records it as hidden.
    virtual void OnCOLineWindowHidden() = 0;
};

class CCOLineStateSubView : public QScrollArea, public msg::MessageTarget {
    Q_OBJECT
public:
    static constexpr int kViewId = 118;
    static constexpr int kFirstButtonId = 180000;
    static constexpr int kMenuId = 389;
    static constexpr int kCmdDisable = 32930;
    static constexpr int kCmdEnable = 32931;
    static constexpr int kCmdDrop = 32933;
    static constexpr int kButtonWidth = 80;
    static constexpr int kButtonHeight = 20;
    static constexpr int kColumnPitch = 83;
    static constexpr int kRowPitch = 23;
    static constexpr int kIdleIcon = 372;

    struct PickedLine {
        uint16_t co = 0;
        QString name;
    };

    CCOLineStateSubView(ICOLineWindowHost& host, QWidget* parent);
    ~CCOLineStateSubView() override;

    void CreateCOButtons();
    void LayoutCOButtons();
    void UpdateCOButton(uint16_t co);
    void RemoveAllCOButtons();
    // The rectangle of button `index` (from 0) in a view `viewWidth` wide.
    static QRect ButtonRect(int index, int viewWidth);
    static int ColumnCount(int viewWidth);

    // The right-button menu: its variant (1 for a disabled line), and the line it acts on.
    int LoadPopupMenu(int variant);
    void ClearSelectedCO() { picked_.clear(); }
    void AddSelectedCO(uint16_t co, const QString& name) { picked_.push_back({co, name}); }
    const std::vector<PickedLine>& PickedLines() const { return picked_; }
    int MenuVariant() const { return menuVariant_; }
    // The menu shown by the last WM_CO_LINE_MENU, while it is open.
    VemoMenu* ShownMenu() const;

    const std::vector<CSkinButton*>& Buttons() const { return buttons_; }
    bool ButtonsCreated() const { return created_; }
    QWidget* Grid() const { return grid_; }

    // WM_CO_LINE_MENU shows the menu; WM_COMMAND (wParam the command) acts on the picked line.
    intptr_t onMessage(const msg::Message& m) override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void ShowMenu();
    void OnCommand(int command);

    ICOLineWindowHost& host_;
    QWidget* grid_ = nullptr;
    std::vector<CSkinButton*> buttons_;
    std::vector<PickedLine> picked_;
    std::unique_ptr<VemoMenu> menu_;
    int menuVariant_ = 0;
    bool created_ = false;
    bool shownOnce_ = false;
};

class CCOLineStateDlg : public QDialog, public msg::MessageTarget {
    Q_OBJECT
public:
    static constexpr int kDialogId = 361;
    static constexpr int kCaptionId = 1328;
    static constexpr int kCloseId = 1004;
    static constexpr int kCaptionKind = 17;
    static constexpr int kTitleSubKind = 23;

    CCOLineStateDlg(ICOLineWindowHost& host, QWidget* owner);
    ~CCOLineStateDlg() override;

    void RemoveAllCOButtons();
    // The window around `lines` CO lines laid out as the view lays them: as many columns as
    // its largest size holds (no more than there are lines), and rows up to that size, past
    // which the view scrolls.
    static QSize FittingSize(int lines);
    void FitToLines();
    CCOLineStateSubView* View() const { return view_; }
    CCaptionBar* Caption() const { return caption_; }
    CSkinButton* CloseButton() const { return close_; }

    // WM_CO_STATE_CHANGED (wParam the CO number); WM_COMMAND 1004 (the close button).
    intptr_t onMessage(const msg::Message& m) override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void HideWindow();

    ICOLineWindowHost& host_;
    CCaptionBar* caption_ = nullptr;
    CSkinButton* close_ = nullptr;
    CCOLineStateSubView* view_ = nullptr;
};
