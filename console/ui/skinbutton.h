#pragma once
// The push button of every window and dialog of the console: it paints its own face (colours,
// flat or raised edge, icon or bitmap, caption) and, by its kind, text lines that describe a
// call or a station; it acts on calls, stations, CO lines and conference rooms, shows tool
// tips, counts a call's time, drops a pop-up menu, lets a call be dragged and takes a dropped
// call.
//
// Kinds: 0 plain, 1 call (queue), 2 station, 3 two-line label, 4 menu-strip button, 5 tool-bar
// picture button, 6 tool-bar text button, 7 park entry, 8 key-pad key, 9 call command, 10 SMS
// view button, 12 press ignored, 14 stop transfer, 15 speed-dial window, 16 dialog button,
// 20 small icon, 30-35 16-pixel icons, 36 CO line, 37 large icon, 38 conference room.
//
// Messages go through the message layer: to the main window (view requests), to the parent
// when it takes messages (answers, stop transfer) and to the windows the host names.

#include "msg/msg.h"
#include "ui/fontex.h"
#include "ui/laidouttext.h"
#include "ui/skinbuttontext.h"

#include <QImage>
#include <QPushButton>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

class CCOClass;
class CSTAInfo;
class VemoMenu;
class QDropEvent;
class QMimeData;

class CSkinButton : public QPushButton, public msg::MessageTarget {
    Q_OBJECT
public:
    // Results of the setters.
    enum Result : int {
        kOk = 0,
        kNoImage = 1,      // a picture cannot be loaded or read
        kNoMask = 2,       // a mask cannot be made
        kBadSlot = 3,      // colour slot above 5
        kBadAlign = 4,     // image alignment above 3
        kBadArgument = 5,  // offset out of range, or an argument that is missing
        kBadPressStyle = 6 // press style above 1
    };
    // Timers of the button; the call timer has the id its owner gives.
    static constexpr int kHoverTimer = 6000; // station button: the pointer rests, ask for detail
    static constexpr int kHintTimer = 6001;  // station button: show the hint
    static constexpr int kPressTimer = 6002; // call button: runs while the left button is held
    static constexpr int kTickMs = 1000;
    static constexpr int kRestMs = 100;
    // A drag of a call: more than this many pixels away from the press.
    static constexpr int kDragDistance = 10;
    // Calls dragged between buttons of this program: "<number>\t<CO number>".
    static constexpr char kCallMimeType[] = "application/x-tarvo-call";
    static constexpr int kMaxDropNumber = 32;
    // SetIcon's "out" id for a grey copy of the "in" icon.
    static constexpr int kGreyIcon = -2;
    // Menu commands removed on family-1 systems, and on long-id systems.
    static constexpr int kFamily1Command = 32926;
    static constexpr std::array<int, 2> kLongIdCommands{32842, 32940};
    // The speed-dial window's buttons.
    static constexpr int kSpeedDialKind = 15;

    explicit CSkinButton(QWidget* parent = nullptr);
    ~CSkinButton() override;

    // ---- fields the owner sets directly (then repaints) ----
    int kind = 0;
    int command = 0;           // tool-bar command, key, command of kinds 8 and 9, park entry
    uint16_t accelCommand = 0; // kind 6: its tool tip is this command's keyboard shortcut
    QString numberText;        // call number, station number or room text
    QString nameText;          // caller, station or label name
    QString groupText;         // kept for the station grid (the station's department)
    QString detailText;        // kept for the station grid (the station's message)
    bool showDisabledBitmap = true;
    QPoint imageOrigin{3, 3};

    // ---- images ----
    // Icons from the resources, 16 x 16 (32 x 32 for kind 37); `outId` 0 for none or
    // kGreyIcon for a grey copy of the "in" icon.
    int SetIcon(int inId, int outId = 0);
    // The "in" icon (hovered or pressed) and the "out" icon (none, or a grey copy); both are
    // drawn at their own size. kNoImage (and no icons) when the "in" icon is null.
    int SetIconHandles(const QImage& in, const QImage& out = {}, bool greyOut = false);
    // Bitmaps from the resources with their transparent colours (id 0: not given).
    int SetBitmaps(int id, uint32_t colour, int id2 = 0, uint32_t colour2 = 0, int id3 = 0,
                   uint32_t colour3 = 0);
    // The first is the one drawn; a later one only counts when the earlier one was given.
    int SetBitmapHandles(const QImage& bitmap, uint32_t colour, const QImage& bitmap2 = {},
                         uint32_t colour2 = 0, const QImage& bitmap3 = {}, uint32_t colour3 = 0);
    void FitToImage();
    // Where the caption goes: the button less the room its icon or bitmap takes beside it.
    QRect CaptionRect() const;

    // ---- look ----
    int SetFlat(bool flat, bool repaint = true);
    int SetImageAlign(int align, bool repaint = true);
    int SetPressStyle(int style, bool repaint = true); // 0 shift (1, 1), 1 shift (0, 2)
    // A check-box button toggles its check state on a click.
    void SetCheckBox(bool checkBox) { isCheckBox_ = checkBox; }
    int SetCheckState(bool check, bool repaint = true);
    bool GetCheckState() const { return check_; }
    int ResetColors(bool repaint = true);
    int SetColorScheme(int scheme);
    int SetColor(int slot, uint32_t colour, bool repaint = true);
    int GetColor(int slot, uint32_t* colour) const;
    int ShiftColor(int slot, int offset, bool repaint = true);
    int SetTrackAlways(bool track);
    int SetBorderDrawn(bool draw, bool repaint = true);
    int SetFlatFocusDrawn(bool draw, bool repaint = true);
    // The parent shows through: no background is painted.
    void SetTransparent(bool repaint = true);
    // Every pixel of the button is painted by it (it is not see-through).
    bool PaintsItsWholeRect() const { return !transparent_; }
    bool IsDefaultButton() const { return isDefault(); }
    // The font of the text lines (each line sets its own height and weight on a copy).
    void SetTextBold(bool bold);
    void SetTextItalic(bool italic);
    void SetTextUnderline(bool underline);
    void SetTextHeight(int pixels);
    void SetTextWidth(int pixels);
    void SetTextFace(const QString& face);
    const FontDesc& TextFont() const { return fontDesc_; }

    // ---- links and call data ----
    void SetStation(CSTAInfo* station); // null is ignored
    CSTAInfo* GetStation() const { return station_; }
    void SetCOObject(CCOClass* line);
    CCOClass* GetCOObject() const { return coLine_; }
    // Links a call row's call: a call that is not of call kind 1 (outside) makes its caller
    // number the last call number.
    void LinkCall(int callKind, const QString& callerNumber);
    void SetCONumber(uint16_t co) { coNumber_ = co; }
    uint16_t GetCONumber() const { return coNumber_; }
    void SetFromName(const QString& from) { fromText_ = from; }
    void SetDID(const QString& did, const QString& didName);
    QString ElapsedText() const { return elapsedText_; }

    // ---- call timer ----
    void SetTimerId(int id) { timerId_ = id; }
    int GetTimerId() const { return timerId_; }
    // 1 restarts the count and the one-second timer (result 1); any other value starts
    // nothing and gives the value less one.
    int StartTimer(int start);
    // On a call button stops the timer (1 when it ran); on other kinds gives the kind less one.
    int StopTimer();

    // ---- drops, menu, tool tip ----
    // Takes calls dragged from call buttons of this program.
    void EnableDrop();
    // The menu of definition `menuId` (0: none) with the images of tool-bar strip `toolBarId`
    // (0: none) at `width` x `height`, `maskColour` see-through. A click drops its first
    // sub-menu below a menu-strip button (kind 4); the chosen command is posted as WM_COMMAND
    // to `menuWindow`. kNoImage, and no menu, when the definition or the strip is missing.
    // The menus have one drawing style: `xpStyle` is taken and not used.
    int SetMenu(int menuId, msg::MessageTarget* menuWindow, bool xpStyle, int toolBarId, int width,
                int height, uint32_t maskColour, bool repaint = true);
    // The same with a menu built by the owner (owned from here on; null removes the menu).
    // kBadArgument for a menu without a window.
    int SetPopupMenu(VemoMenu* menu, msg::MessageTarget* menuWindow, bool repaint = true);
    VemoMenu* PopupMenu() const { return menu_.get(); }
    bool IsMenuShown() const { return menuShown_; }
    // Sent (at once) before the menu opens: `message` with the sub-menu (VemoMenu*) as wParam.
    void SetMenuNotify(msg::MessageTarget* target, uint32_t message, intptr_t lParam);
    // Nothing for an empty text.
    void SetTipText(const QString& text, bool activate);
    void EnableTip(bool activate);
    QString TipText() const { return tipText_; }
    bool IsTipActive() const { return tipActive_ && !tipText_.isEmpty(); }

    bool IsHovered() const { return hover_; }
    QPoint LastMousePoint() const { return lastMousePoint_; }

    // How a call drag is carried out; tests record it in place of a real drag.
    using DragRunner = std::function<void(CSkinButton&, std::unique_ptr<QMimeData>)>;
    void SetDragRunner(DragRunner runner) { dragRunner_ = std::move(runner); }
    // The number and CO number of a call drag's data; none for data this program did not make
    // or whose number or CO number is not valid.
    static std::optional<std::pair<QString, uint16_t>> ParseCallDrop(const QMimeData* data);

    void onTimer(int id) override;

protected:
    // Paint steps, in order; each may be replaced by a kind of button with a look of its own.
    virtual void PaintBackground(QPainter& p, const QRect& r);
    virtual void PaintEdge(QPainter& p, const QRect& r);
    virtual void PaintIcon(QPainter& p, bool hasCaption, const QRect& item, QRect& caption);
    virtual void PaintBitmap(QPainter& p, bool hasCaption, const QRect& item, QRect& caption);
    virtual void PaintCaption(QPainter& p, const QString& caption, const QRect& captionRect);
    // Where a drag came from: the button that started it in this program, else null.
    virtual QObject* DragSourceOf(const QDropEvent* e) const;

    void paintEvent(QPaintEvent* e) override;
    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void changeEvent(QEvent* e) override;
    // Disabling a focused button moves the focus to the next tab item, except on a speed-dial
    // window button (kind 15), which keeps it until it is enabled again.
    bool focusNextPrevChild(bool next) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    struct Bitmap {
        QImage image; // with its transparent colour see-through
        uint32_t colour = 0;
    };

    bool isPressedLook() const;
    bool TakesEnter(const QKeyEvent& e) const;
    // The background's colour in the present state (hovered, pressed, focused).
    uint32_t BackgroundColour() const;
    void ClearHover();
    void OnClicked();
    void Answer();
    void StartCallDrag();
    void EndPress();
    void OnRightRelease();
    void UpdateHoverTip();
    // The text lines a button draws, each with what it was last drawn with.
    enum Line { kNumberLine, kDidLine, kNameLine, kElapsedLine, kCoLine, kLineCount };
    // One text line; the name line of a station or park button is cut by its own rule.
    void DrawLine(QPainter& p, Line line, const std::optional<skin::LineSpec>& spec,
                  const QString& text, bool pressed);
    bool AcceptsDrag(const QDropEvent* e) const;
    skin::LineContext LineContextFor(const QRect& item) const;
    QColor TextColor() const;
    msg::MessageTarget* ParentTarget() const;
    QString TranslatedTip(const char* key) const;
    void repaintIf(bool repaint);

    QString fromText_;
    QString didText_;
    QString didNameText_;
    QString elapsedText_ = QStringLiteral("00:00");
    skin::CallTimerCount count_;
    int timerId_ = 0;
    int clickArmed_ = 0;
    CSTAInfo* station_ = nullptr;
    CCOClass* coLine_ = nullptr;
    uint16_t coNumber_ = 0xFFFF;

    FontDesc fontDesc_;
    QPoint pressShift_{1, 1};
    QPoint lastMousePoint_{0, 0};
    QPoint cursorPoint_{-10000, -10000}; // where the pointer was last seen over the button
    bool flat_ = false;
    bool hover_ = false;
    bool transparent_ = false;
    bool isCheckBox_ = false;
    bool check_ = false;
    int imageAlign_ = 0;
    bool drawBorder_ = true;
    bool drawFlatFocus_ = false;
    bool alwaysTrack_ = true;
    skin::Colors colours_{};

    // A line's font, and its text as cut to its width, kept while the font description, the
    // text and the width stay the same: a repaint neither makes the font nor measures the text
    // again.
    struct LineMemo {
        FontDesc desc;
        QFont font;
        bool hasFont = false;
        QString text;
        int cut = -1; // how it was cut: the kind of a name line, else -1
        int width = -1;
        QString shown;
        bool hasText = false;
        // The button's font when drawFont was made; none until it is made (a default font
        // would pass for a button that keeps the default one).
        std::optional<QFont> drawnOn;
        QFont drawFont;      // `font` completed from the button's font
        LaidOutText laidOut; // the shown text's lines, shaped once
    };
    std::array<LineMemo, kLineCount> lines_;

    std::array<QImage, 2> icons_; // 0 "in" (hovered or pressed), 1 "out"
    std::array<Bitmap, 3> bitmaps_;

    std::unique_ptr<VemoMenu> menu_;
    msg::MessageTarget* menuWindow_ = nullptr;
    bool menuShown_ = false;
    msg::MessageTarget* menuNotifyTarget_ = nullptr;
    uint32_t menuNotifyMessage_ = 0;
    intptr_t menuNotifyLParam_ = 0;

    QPoint dragStart_{-1, -1};
    bool dragArmed_ = false;
    DragRunner dragRunner_;

    QString tipText_;
    bool tipActive_ = false;
};

// A dialog's push button (kind 16 on the console's face) with its control id as object name.
CSkinButton* NewDialogButton(QWidget* parent, int id, const QString& text = {});
// A dialog's close button: a dialog button showing the close cross, out of the Tab chain.
CSkinButton* NewCloseButton(QWidget* parent, int id);
