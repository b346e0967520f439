/*
 * Draws and runs a push button whose look and behaviour follow an integer kind: call rows,
 * stations, outside lines, tool-bar pictures, menu and dialog buttons. Setters store images,
 * colours, texts and links. The mouse, key, focus and timer handlers change the hover, press and
 * tip state and call update(), and paintEvent later turns all of that into pixels. Actions leave
 * the button as messages posted to the parent or main window, or as calls on the shared host, and
 * some of these can destroy the button, so handlers watch it through a QPointer. The picture
 * caches and the last call number are shared by all buttons, so this code belongs on the GUI
 * thread. Set kind before the icons, because the icon size depends on it.
 */
#include "ui/skinbutton.h"

#include "calls/coclass.h"
#include "common/langtable.h"
#include "common/shared.h"
#include "gfx/colorref.h"
#include "msg/messages.h"
#include "stations/stainfo.h"
#include "ui/resourceimage.h"
#include "ui/skinbuttonhost.h"
#include "ui/vemomenu.h"

#include <QAction>
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QToolTip>

#include <map>
#include <tuple>
#include <utility>

namespace {

// Background of a call, station, tool-bar, park or room button that is hovered and pressed at
// once, and of one that only has the focus.
constexpr uint32_t kHoverPressed = 0xE9F0F3;
constexpr uint32_t kFocusedOnly = 0xE9F0F4;
// The raised edge's inner light line and the two dark lines.
constexpr uint32_t kEdgeInnerLight = 0xEBEFF0;
constexpr uint32_t kEdgeOuterDark = 0x3B4C52;
constexpr uint32_t kEdgeInnerDark = 0x7F9096;

// Tool tips of the tool-bar picture buttons by command.
struct ToolTipKey {
    int command;
    const char* key;
};
// UpdateHoverTip searches this table by the button's command. A command that is not listed leaves
// the tip as it was.
constexpr ToolTipKey kToolBarTips[] = {
    {32798, "#:toolbar_up_txt_sms"},
    {32799, "#:toolbar_up_txt_mystatus"},
    {32800, "#:toolbar_up_txt_wakeup"},
    {32801, "#:toolbar_up_txt_paging"},
    {32802, "#:toolbar_up_txt_email"},
    {32803, "#:toolbar_up_txt_print"},
    {32804, "#:toolbar_up_txt_logonoff"},
    {32921, "#:toolbar_up_txt_recorder"},
    {32937, "#:toolbar_up_txt_internal_paging"},
    {32938, "#:toolbar_up_txt_external_paging"},
    {32939, "#:toolbar_up_txt_systemall_paging"},
};
// The one command whose tip depends on the user type, and whose button is also repainted on every
// tip update.
constexpr int kSmsCommand = 32798;
// Compared for equality with the host's UserType(). A match swaps the tip key of kSmsCommand and
// changes no other tip.
constexpr char kPartnerUserType[] = "Pelmar";
// The call commands whose shortcuts are the tips of the call information window's buttons
// 18, 19 and 20 (camp-on, call-back, intrusion).
constexpr int kCallCommandBase = 32872 - 18;

// For these kinds BackgroundColour uses the two fixed colours above for hovered-and-pressed and
// for focus alone. Other kinds take both cases from their colour slots.
bool hasHoverColours(int kind) {
    return kind == 1 || kind == 2 || kind == 5 || kind == 7 || kind == 38;
}

// Kinds that always drop their hover look when the pointer leaves.
bool dropsHover(int kind) {
    // Covers 0 to 2, 4 to 7 and 36 to 38. A button of another kind loses its hover look in
    // ClearHover only when it is flat.
    return (kind >= 0 && kind <= 2) || (kind >= 4 && kind <= 7) || (kind >= 36 && kind <= 38);
}

// A one pixel pen makes drawRect cover one column and one row more than the size it is given,
// hence the minus 1. A rectangle 10 wide at x 0 is outlined in columns 0 to 9, inside its own
// area.
void frameRect(QPainter& p, const QRect& r, const QColor& colour) {
    p.setPen(colour);
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.x(), r.y(), r.width() - 1, r.height() - 1);
}

void polyline(QPainter& p, const QColor& colour, QPoint a, QPoint b, QPoint c) {
    skin::EdgeLine(p, colour, a, b);
    skin::EdgeLine(p, colour, b, c);
}

// The raised edge: light at the top and left (the outer light line not on kind 9), dark at the
// bottom and right.
void raisedEdges(QPainter& p, const QRect& r, const QColor& light, bool outerLight) {
    // R and B lie one past the last column and row, unlike in PaintEdge. For a 20 x 10 button at
    // the origin they are 20 and 10, so B - 1 is row 9, the last one.
    const int L = r.x(), T = r.y(), R = r.x() + r.width(), B = r.y() + r.height();
    if (outerLight)
        polyline(p, light, {L, B - 1}, {L, T}, {R, T});
    // The dark lines come after the light ones because they share pixels at the corners. The outer
    // light and outer dark lines both start at (L, B - 1), and whichever is drawn later covers the
    // other there.
    polyline(p, gfx::fromColorRef(kEdgeInnerLight), {L + 1, B - 1}, {L + 1, T + 1}, {R, T + 1});
    polyline(p, gfx::fromColorRef(kEdgeOuterDark), {L, B - 1}, {R - 1, B - 1}, {R - 1, T - 1});
    polyline(p, gfx::fromColorRef(kEdgeInnerDark), {L + 1, B - 2}, {R - 2, B - 2}, {R - 2, T});
}

// The face of a raised button at rest, its background and its edge, drawn once for each look
// and size and copied into every button that has it: the station grid's buttons, each drawn
// again on every status change, share a few. GUI thread only.
QImage restingFace(QSize size, uint32_t background, const QColor& light, bool outerLight) {
    // When 32 faces are held, the next new look empties the whole map. That costs some redrawing
    // and nothing else, since images already handed out keep their pixels alive by sharing.
    constexpr size_t kKept = 32;
    using Key = std::tuple<int, int, uint32_t, QRgb, bool>;
    static std::map<Key, QImage> faces;
    // The key holds everything the drawing below depends on. A new input to the drawing must be
    // added here too, or buttons would get a face made for another look. The light colour is part
    // of it so that a palette change leads to a new face.
    const Key key{size.width(), size.height(), background, light.rgb(), outerLight};
    if (const auto it = faces.find(key); it != faces.end())
        return it->second;
    if (faces.size() >= kKept)
        faces.clear();
    // The new image starts with undefined pixels, and the fill below covers them all. The size
    // must not be empty, which paintEvent checks before it asks for a face.
    QImage face(size, QImage::Format_RGB32);
    {
        // The painter has its own block so that it has finished with the image before the image is
        // copied into the map and shared.
        QPainter p(&face);
        const QRect r(QPoint(0, 0), size);
        p.fillRect(r, gfx::fromColorRef(background));
        raisedEdges(p, r, light, outerLight);
    }
    return faces.emplace(key, face).first->second;
}

// The pop-up a menu button shows: the menu's first sub-menu, else the menu itself.
VemoMenu* shownMenu(VemoMenu* menu) {
    // SetPopupMenu connects its signals to the menu chosen here, and OnClicked opens the menu
    // chosen here. Both must keep using this function, or a choice in the open menu would not be
    // reported.
    VemoMenu* sub = menu->GetSubMenu(0);
    return sub ? sub : menu;
}

// Accepts the ASCII digits, star and hash. A plus sign, a space or a digit of another script is
// refused.
bool isDialChar(QChar c) {
    return (c >= '0' && c <= '9') || c == '*' || c == '#';
}

// An icon of the resources as the buttons keep it (see-through where the artwork is), made
// once per id and size for all buttons, which share its pixels. GUI thread only.
QImage iconImage(int id, QSize size) {
    // Entries stay until the program ends. SetIcon asks for 16 x 16 or 32 x 32, so an id takes up
    // at most two of them.
    static std::map<std::tuple<int, int, int>, QImage> icons;
    // One search both finds and inserts: a new key gets an empty image, which is filled in just
    // below. An id without artwork leaves a null image in the map, so it is not looked up again.
    const auto [it, added] = icons.try_emplace({id, size.width(), size.height()});
    if (added)
        it->second = resourceImage(id, size).convertToFormat(QImage::Format_ARGB32);
    return it->second;
}

// A bitmap with its transparent colour see-through. The same picture given to many buttons
// (each station's picture of its state) is masked once and shared: the masks made last are
// kept by the picture's identity, which changes with any change of its pixels. GUI thread only.
QImage maskedBitmap(const QImage& image, uint32_t colour) {
    constexpr size_t kKept = 64;
    static std::map<std::pair<qint64, uint32_t>, QImage> masked;
    const std::pair<qint64, uint32_t> key{image.cacheKey(), colour};
    if (const auto it = masked.find(key); it != masked.end())
        return it->second;
    // Dropping all masks at once is harmless to buttons already set up, because they hold their
    // own shared copies in bitmaps_. A picture set again later is masked again.
    if (masked.size() >= kKept)
        masked.clear();
    return masked.emplace(key, skin::MaskedImage(image, colour)).first->second;
}

// A picture with premultiplied alpha, the form the painter blends: each picture is converted
// once, not on every paint, and the buttons that show the same picture share the converted one
// (its pixels blend to the same colours). GUI thread only.
QImage blendReady(const QImage& image) {
    // A null image, or one already in another format, is returned unchanged. Just the ARGB32
    // images that the icon code stores, and masks in that format, go through the map.
    if (image.isNull() || image.format() != QImage::Format_ARGB32)
        return image;
    constexpr size_t kKept = 64;
    static std::map<qint64, QImage> converted;
    if (const auto it = converted.find(image.cacheKey()); it != converted.end())
        return it->second;
    if (converted.size() >= kKept)
        converted.clear();
    return converted
        .emplace(image.cacheKey(), image.convertToFormat(QImage::Format_ARGB32_Premultiplied))
        .first->second;
}

} // namespace

CSkinButton::CSkinButton(QWidget* parent) : QPushButton(parent) {
    // The extra lines of text (number, name, elapsed time) are drawn from fontDesc_, while the
    // caption uses the widget's own font.
    fontDesc_ = FontDesc::DefaultGui();
    ResetColors(false);
    // Without tracking, move events would arrive only while a mouse button is held, and neither
    // the hover look nor the tips set in mouseMoveEvent would work.
    setMouseTracking(true);
    // Push buttons inside a QDialog are auto-default unless told otherwise. Turning this off keeps
    // the focus from making this button the one that Enter presses.
    setAutoDefault(false);
    // Keyboard clicks and mouse clicks both end in this signal, so check boxes and menus are
    // handled in one place, after the press and release handlers.
    connect(this, &QAbstractButton::clicked, this, [this] { OnClicked(); });
}

CSkinButton::~CSkinButton() = default;

// ---- images ----

int CSkinButton::SetIcon(int inId, int outId) {
    // The size is read from kind at this moment. Changing kind afterwards does not reload the
    // icons.
    const QSize size = kind == 37 ? QSize(32, 32) : QSize(16, 16);
    const QImage in = iconImage(inId, size);
    if (outId == kGreyIcon)
        return SetIconHandles(in, {}, true);
    return SetIconHandles(in, outId != 0 ? iconImage(outId, size) : QImage());
}

// The old icons are dropped before the new ones are checked, so a call with a null first image
// returns kNoImage and leaves the button without icons.
int CSkinButton::SetIconHandles(const QImage& in, const QImage& out, bool greyOut) {
    icons_ = {};
    int result = kOk;
    if (in.isNull()) {
        result = kNoImage;
    } else {
        icons_[0] = in.convertToFormat(QImage::Format_ARGB32);
        // With greyOut set, the image passed as out is not used. Otherwise a null out stays null,
        // and PaintIcon then falls back to the first icon.
        icons_[1] = greyOut ? skin::GrayImage(in) : out.convertToFormat(QImage::Format_ARGB32);
    }
    update();
    return result;
}

// Zero for id2 or id3 means not given. The first id has no such meaning: an id without artwork
// yields a null image, and the call returns kNoImage.
int CSkinButton::SetBitmaps(int id, uint32_t colour, int id2, uint32_t colour2, int id3,
                            uint32_t colour3) {
    return SetBitmapHandles(resourceImage(id), colour, id2 ? resourceImage(id2) : QImage(), colour2,
                            id3 ? resourceImage(id3) : QImage(), colour3);
}

// Takes up to three pictures, each with its own transparent colour, and stores them already
// masked. The pictures must be given without a gap: if the second is null, the third is not stored
// even when it was passed. PaintBitmap draws the first one.
int CSkinButton::SetBitmapHandles(const QImage& bitmap, uint32_t colour, const QImage& bitmap2,
                                  uint32_t colour2, const QImage& bitmap3, uint32_t colour3) {
    bitmaps_ = {};
    const std::pair<const QImage*, uint32_t> given[] = {
        {&bitmap, colour}, {&bitmap2, colour2}, {&bitmap3, colour3}};
    int result = kOk;
    for (size_t i = 0; i < 3; ++i) {
        const QImage& image = *given[i].first;
        if (image.isNull()) {
            if (i == 0)
                result = kNoImage;
            break; // a later bitmap counts only when the earlier one was given
        }
        bitmaps_[i] = {maskedBitmap(image, given[i].second), given[i].second};
    }
    if (result != kOk)
        bitmaps_ = {};
    update();
    return result;
}

// An icon takes precedence over a bitmap, and with neither the size stays as it is. Call this
// after the images are set. The image origin goes back to the corner so that the picture fills the
// resized button.
void CSkinButton::FitToImage() {
    QSize size;
    if (!icons_[0].isNull())
        size = icons_[0].size();
    else if (!bitmaps_[0].image.isNull())
        size = bitmaps_[0].image.size();
    else
        return;
    resize(size);
    imageOrigin = QPoint(0, 0);
}

// ---- look ----

void CSkinButton::repaintIf(bool repaint) {
    // Passing false lets a caller change several settings and ask for a single paint with the last
    // one.
    if (repaint)
        update();
}

// A flat button has no raised edge at rest, gains an edge on hover or press if its border is
// drawn, and always loses the hover look when the pointer leaves.
int CSkinButton::SetFlat(bool flat, bool repaint) {
    flat_ = flat;
    repaintIf(repaint);
    return kOk;
}

int CSkinButton::SetImageAlign(int align, bool repaint) {
    // A value outside 0 to 3 is refused and the earlier alignment stays.
    if (align < 0 || align > 3)
        return kBadAlign;
    imageAlign_ = align;
    repaintIf(repaint);
    return kOk;
}

int CSkinButton::SetPressStyle(int style, bool repaint) {
    if (style < 0 || style > 1)
        return kBadPressStyle;
    // The offset by which images, caption and shifting text lines move while the button is
    // pressed: style 0 goes one pixel right and down, style 1 two pixels straight down. Check
    // boxes do not move.
    pressShift_ = style == 0 ? QPoint(1, 1) : QPoint(0, 2);
    repaintIf(repaint);
    return kOk;
}

int CSkinButton::SetCheckState(bool check, bool repaint) {
    // On a button that is not a check box the state is ignored, yet the call still returns kOk.
    if (isCheckBox_)
        check_ = check;
    repaintIf(repaint);
    return kOk;
}

// Fills all six slots from the application's palette. They come in pairs of background and text: 0
// and 1 for hovered or pressed, 2 and 3 for rest, 4 and 5 for focus. The constructor calls it, and
// so does event() when the application palette changes, which overwrites colours set in between.
int CSkinButton::ResetColors(bool repaint) {
    const QPalette pal = QApplication::palette();
    const QColor face = pal.color(QPalette::Button);
    const QColor text = pal.color(QPalette::ButtonText);
    const uint32_t faceRef = gfx::rgb(face.red(), face.green(), face.blue());
    const uint32_t textRef = gfx::rgb(text.red(), text.green(), text.blue());
    colours_ = {faceRef, textRef, faceRef, textRef, faceRef, textRef};
    repaintIf(repaint);
    return kOk;
}

int CSkinButton::SetColorScheme(int scheme) {
    // An unknown scheme number leaves the colours alone and still returns kOk.
    if (const std::optional<skin::Colors> c = skin::SchemeColors(scheme))
        colours_ = *c;
    update();
    return kOk;
}

int CSkinButton::SetColor(int slot, uint32_t colour, bool repaint) {
    if (slot < 0 || slot >= skin::kColorSlots)
        return kBadSlot;
    colours_[size_t(slot)] = colour;
    repaintIf(repaint);
    return kOk;
}

int CSkinButton::GetColor(int slot, uint32_t* colour) const {
    // The slot is checked before the pointer, so a call with both wrong returns kBadSlot.
    if (slot < 0 || slot >= skin::kColorSlots)
        return kBadSlot;
    if (!colour)
        return kBadArgument;
    *colour = colours_[size_t(slot)];
    return kOk;
}

int CSkinButton::ShiftColor(int slot, int offset, bool repaint) {
    if (slot < 0 || slot >= skin::kColorSlots)
        return kBadSlot;
    // When no shifted colour can be computed, the slot keeps its old value and kBadArgument is
    // returned.
    const std::optional<uint32_t> shifted = skin::ShiftColor(colours_[size_t(slot)], offset);
    if (!shifted)
        return kBadArgument;
    colours_[size_t(slot)] = *shifted;
    repaintIf(repaint);
    return kOk;
}

int CSkinButton::SetTrackAlways(bool track) {
    // Lets the hover look appear even when the application has no active window. It takes effect
    // with the next mouse move.
    alwaysTrack_ = track;
    return kOk;
}

int CSkinButton::SetBorderDrawn(bool draw, bool repaint) {
    // Concerns flat buttons: paintEvent asks for it before drawing the hover or pressed edge. A
    // raised button draws its edges regardless.
    drawBorder_ = draw;
    repaintIf(repaint);
    return kOk;
}

int CSkinButton::SetFlatFocusDrawn(bool draw, bool repaint) {
    drawFlatFocus_ = draw;
    repaintIf(repaint);
    return kOk;
}

void CSkinButton::SetTransparent(bool repaint) {
    // The background is no longer filled, which also rules out the copied face in paintEvent,
    // since that face brings an opaque background with it.
    transparent_ = true;
    repaintIf(repaint);
}

void CSkinButton::SetTextBold(bool bold) {
    // The text setters change the description alone and ask for no paint. DrawLine compares the
    // description with the one it used last and builds a new font at the next paint.
    fontDesc_.weight = bold ? 700 : 400;
}
void CSkinButton::SetTextItalic(bool italic) {
    fontDesc_.italic = italic;
}
void CSkinButton::SetTextUnderline(bool underline) {
    fontDesc_.underline = underline;
}
void CSkinButton::SetTextHeight(int pixels) {
    // Stored negated, with the same sign DrawLine gives to a line's own height: 14 pixels become
    // -14.
    fontDesc_.height = -pixels;
}
void CSkinButton::SetTextWidth(int pixels) {
    fontDesc_.width = -pixels;
}
void CSkinButton::SetTextFace(const QString& face) {
    fontDesc_.faceName = face.left(FontDesc::kMaxFaceName);
}

// ---- links and call data ----

void CSkinButton::SetStation(CSTAInfo* station) {
    // A null pointer is ignored and the earlier station stays linked, whereas SetCOObject accepts
    // null and unlinks the line.
    if (station)
        station_ = station;
}

void CSkinButton::SetCOObject(CCOClass* line) {
    coLine_ = line;
}

// The number goes into the last call number shared by all buttons, which Answer sends for an
// intercom call. Kind 1 leaves that number alone.
void CSkinButton::LinkCall(int callKind, const QString& callerNumber) {
    if (callKind != 1)
        skinbutton::LastCallNumber() = callerNumber;
}

void CSkinButton::SetDID(const QString& did, const QString& didName) {
    didText_ = did;
    didNameText_ = didName;
}

int CSkinButton::StartTimer(int start) {
    // Any start value other than 1 starts nothing and returns the value less one: 0 gives -1, 3
    // gives 2.
    if (start != 1)
        return start - 1;
    // The count goes back to its beginning before the timer is set. onTimer advances it for kind 1
    // alone.
    count_.Reset();
    setTimer(timerId_, kTickMs);
    return 1;
}

int CSkinButton::StopTimer() {
    // Only kind 1 has its timer stopped here. For other kinds the result is the kind less one and
    // the timer is not touched, so it does not tell whether a timer ran.
    if (kind != 1)
        return kind - 1;
    // Must be read before the timer is killed, since the result tells whether it was still
    // running.
    const bool running = isTimerSet(timerId_);
    MessageTarget::killTimer(timerId_);
    return running ? 1 : 0;
}

// ---- menu and tool tip ----

int CSkinButton::SetMenu(int menuId, msg::MessageTarget* menuWindow, bool xpStyle, int toolBarId,
                         int width, int height, uint32_t maskColour, bool repaint) {
    (void)xpStyle;
    // The previous menu goes first, so a failed load below leaves the button without a menu rather
    // than with the old one. A menuId of 0 uses this to remove the menu.
    SetPopupMenu(nullptr, nullptr, false);
    if (menuId == 0) {
        repaintIf(repaint);
        return kOk;
    }
    auto menu = std::make_unique<VemoMenu>();
    if (!menu->LoadMenu(menuId))
        return kNoImage;
    // A toolBarId of 0 gives a menu without pictures, and the mask colour and image size are then
    // not used.
    if (toolBarId != 0) {
        menu->SetMaskColour(maskColour);
        menu->SetImageSize(width, height);
        if (!menu->AddToolBarImages(toolBarId))
            return kNoImage;
    }
    // Up to this point an early return frees the menu. From here on SetPopupMenu owns it, whatever
    // it returns.
    return SetPopupMenu(menu.release(), menuWindow, repaint);
}

// Takes ownership of the menu at once, so a refused menu is deleted and the caller must not use it
// again. A null menu just removes the current one. A menu without a window to receive its commands
// is refused with kBadArgument.
int CSkinButton::SetPopupMenu(VemoMenu* menu, msg::MessageTarget* menuWindow, bool repaint) {
    std::unique_ptr<VemoMenu> owned(menu);
    menu_.reset();
    menuWindow_ = nullptr;
    menuShown_ = false;
    if (owned) {
        if (!menuWindow)
            return kBadArgument;
        VemoMenu* shown = shownMenu(owned.get());
        // The window is read when an entry is chosen, not when the menu is set. Entries with
        // command 0 send nothing, and a command is sent as its low 16 bits.
        connect(shown, &QMenu::triggered, this, [this](QAction* action) {
            const uint32_t command = VemoMenu::CommandOf(action);
            if (menuWindow_ && command != 0)
                msg::postMessage(menuWindow_, msg::WM_COMMAND, uintptr_t(command & 0xFFFF));
        });
        // Ends the pressed look that OnClicked starts, whether an entry was chosen or the menu was
        // dismissed.
        connect(shown, &QMenu::aboutToHide, this, [this] {
            menuShown_ = false;
            update();
        });
        menu_ = std::move(owned);
        menuWindow_ = menuWindow;
    }
    repaintIf(repaint);
    return kOk;
}

void CSkinButton::SetMenuNotify(msg::MessageTarget* target, uint32_t message, intptr_t lParam) {
    // OnClicked sends this message with the menu's pointer just before it removes entries and
    // opens the menu. A null target turns the notice off.
    menuNotifyTarget_ = target;
    menuNotifyMessage_ = message;
    menuNotifyLParam_ = lParam;
}

void CSkinButton::SetTipText(const QString& text, bool activate) {
    // An empty text does not erase the tip: the earlier text and its active state both stay.
    if (text.isEmpty())
        return;
    tipText_ = text;
    tipActive_ = activate;
}

void CSkinButton::EnableTip(bool activate) {
    // A button without a tip text cannot be activated this way. SetTipText has to come first.
    if (!tipText_.isEmpty())
        tipActive_ = activate;
}

QString CSkinButton::TranslatedTip(const char* key) const {
    return TranslateKey(QString::fromLatin1(key));
}

// ---- drops ----

void CSkinButton::EnableDrop() {
    setAcceptDrops(true);
}

std::optional<std::pair<QString, uint16_t>> CSkinButton::ParseCallDrop(const QMimeData* data) {
    if (!data || !data->hasFormat(kCallMimeType))
        return std::nullopt;
    const QString text = QString::fromUtf8(data->data(kCallMimeType));
    // The first tab divides the text. A second one would end up in the line part and fail the
    // digit check there.
    const qsizetype tab = text.indexOf('\t');
    if (tab < 0)
        return std::nullopt;
    const QString number = text.left(tab);
    const QString coText = text.mid(tab + 1);
    // Five digits at most keep toUInt below from overflowing. "99999" still converts correctly and
    // is then refused by the range check, because it is above 0xFFFF.
    if (coText.isEmpty() || coText.size() > 5 || number.size() > kMaxDropNumber)
        return std::nullopt;
    for (const QChar c : coText)
        if (c < '0' || c > '9')
            return std::nullopt;
    const uint co = coText.toUInt();
    if (co > 0xFFFF)
        return std::nullopt;
    // An intercom call is answered by its number: it must be one that can be dialled. An
    // outside call is answered by its line; its number is only shown.
    if (co == 0xFFFF) {
        if (number.isEmpty())
            return std::nullopt;
        for (const QChar c : number)
            if (!isDialChar(c))
                return std::nullopt;
    } else {
        // The number of an outside call may be empty or hold letters, as long as each character
        // can be shown.
        for (const QChar c : number)
            if (!c.isPrint())
                return std::nullopt;
    }
    return std::make_pair(number, uint16_t(co));
}

QObject* CSkinButton::DragSourceOf(const QDropEvent* e) const {
    return e->source();
}

bool CSkinButton::AcceptsDrag(const QDropEvent* e) const {
    // The source is null when the drag comes from another application, and the cast then gives
    // null too. So a drag is taken only from a kind 1 button of this program, and only with
    // readable call data.
    const auto* source = qobject_cast<const CSkinButton*>(DragSourceOf(e));
    return source && source->kind == 1 && ParseCallDrop(e->mimeData()).has_value();
}

void CSkinButton::dragEnterEvent(QDragEnterEvent* e) {
    if (!AcceptsDrag(e)) {
        e->ignore();
        return;
    }
    e->setDropAction(Qt::LinkAction);
    e->accept();
}

void CSkinButton::dragMoveEvent(QDragMoveEvent* e) {
    // Entering is allowed for any kind that takes drops, and the kind is checked here, as the
    // pointer moves. Kinds 1 and 2 accept the drag, but dropEvent acts on kind 2 alone.
    if (!AcceptsDrag(e) || (kind != 1 && kind != 2)) {
        e->ignore();
        return;
    }
    e->setDropAction(kind == 2 ? Qt::LinkAction : Qt::CopyAction);
    e->accept();
}

void CSkinButton::dropEvent(QDropEvent* e) {
    if (!AcceptsDrag(e)) {
        e->ignore();
        return;
    }
    // AcceptsDrag has just parsed the same data successfully, so the result can be dereferenced
    // without another check.
    const auto call = ParseCallDrop(e->mimeData());
    e->setDropAction(Qt::CopyAction);
    e->accept();
    if (kind == 2)
        skinbutton::Host().SendDroppedNumber(numberText, call->first, call->second);
}

void CSkinButton::StartCallDrag() {
    auto data = std::make_unique<QMimeData>();
    data->setData(kCallMimeType, QString("%1\t%2").arg(numberText).arg(coNumber_).toUtf8());
    // exec() runs its own event loop until the drop, and the button may be destroyed meanwhile.
    // The pointer then reads null and EndPress is skipped.
    QPointer<CSkinButton> self(this);
    // A runner, when set, takes the call data and replaces the real drag. The press still ends
    // below in the same way.
    if (dragRunner_) {
        dragRunner_(*this, std::move(data));
    } else {
        auto* drag = new QDrag(this);
        // The drag object takes over the data, so the unique_ptr has to let go of it.
        drag->setMimeData(data.release());
        drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
    }
    // The drag took the button's release: the press ends with it.
    if (self)
        EndPress();
}

// Brings the button back to its unpressed state: drag disarmed, start point moved outside the
// button, press timer stopped. It is used after a drag and on a normal release of a call row.
void CSkinButton::EndPress() {
    dragArmed_ = false;
    dragStart_ = QPoint(-100, -100);
    MessageTarget::killTimer(kPressTimer);
    setDown(false);
}

// ---- mouse and keys ----

msg::MessageTarget* CSkinButton::ParentTarget() const {
    // Null when there is no parent or the parent takes no messages, so callers check before they
    // post.
    return dynamic_cast<msg::MessageTarget*>(parentWidget());
}

void CSkinButton::Answer() {
    msg::MessageTarget* parent = ParentTarget();
    if (!parent)
        return;
    if (coNumber_ == 0xFFFF)
        msg::postMessage(parent, msg::WM_ANSWER_ICM, 0, 0, skinbutton::LastCallNumber().toUtf8());
    else
        msg::postMessage(parent, msg::WM_ANSWER_CO, 0, coNumber_);
}

void CSkinButton::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) {
        QPushButton::mousePressEvent(e);
        return;
    }
    msg::MessageTarget* main = skinbutton::Host().MainWindow();
    switch (kind) {
    case 1:
        dragStart_ = e->position().toPoint();
        // From here the press can end in two ways: a move beyond the drag distance starts a drag,
        // and a release inside the button answers the call.
        dragArmed_ = true;
        skinbutton::LastCallNumber() = numberText;
        setTimer(kPressTimer, kRestMs);
        break;
    case 2:
    case 7:
        // The release of a station button acts only if this flag is set, so a release without a
        // press on the same button does nothing.
        clickArmed_ = 1;
        break;
    case 3:
    case 12:
        return; // the press is ignored: the button is not pressed
    case 8:
    case 9:
        // Kinds 8 to 10 post their request as soon as they are pressed, while kind 7 waits for the
        // release. The first parameter tells them apart: 1 for 8 and 9, 2 for 10, 0 for 7.
        if (main)
            msg::postMessage(main, msg::WM_VIEW_REQUEST, 1, command);
        break;
    case 10:
        if (main)
            msg::postMessage(main, msg::WM_VIEW_REQUEST, 2, command);
        break;
    case 14:
        if (msg::MessageTarget* parent = ParentTarget())
            msg::postMessage(parent, msg::WM_STOP_TRANSFER);
        // The base class does not see this press, so the button does not go down and no click
        // follows.
        return;
    default:
        break;
    }
    QPushButton::mousePressEvent(e);
}

void CSkinButton::mouseDoubleClickEvent(QMouseEvent* e) {
    // A double click is a second press.
    mousePressEvent(e);
}

void CSkinButton::mouseReleaseEvent(QMouseEvent* e) {
    // The kind's own action runs before the default release, and it may destroy the button. The
    // pointer guards what follows, including the base class call that emits the click.
    QPointer<CSkinButton> self(this);
    const QPoint pos = e->position().toPoint();
    if (e->button() == Qt::RightButton) {
        OnRightRelease();
    } else if (e->button() == Qt::LeftButton) {
        switch (kind) {
        case 1:
            EndPress();
            setDown(true); // the default release below still sees the press
            // Moving off the row before letting go cancels the answer.
            if (rect().contains(pos))
                Answer();
            break;
        case 2:
            if (station_ && clickArmed_ == 1)
                skinbutton::Host().StationAction(*station_, int(e->modifiers()), pos, *this);
            if (self)
                clickArmed_ = 0;
            break;
        case 7:
            if (msg::MessageTarget* main = skinbutton::Host().MainWindow())
                msg::postMessage(main, msg::WM_VIEW_REQUEST, 0, command);
            break;
        case 36:
            if (coLine_)
                coLine_->DoAction();
            break;
        default:
            break;
        }
    }
    if (self)
        QPushButton::mouseReleaseEvent(e);
}

// The message that opens the menu carries nothing about the button. The station, line or room is
// therefore selected in the host first, and the message is posted afterwards.
void CSkinButton::OnRightRelease() {
    ISkinButtonHost& host = skinbutton::Host();
    switch (kind) {
    case 2:
        if (station_) {
            QString email, mobile;
            host.LookupStation(station_->GetNumber(), &email, &mobile);
            // Systems with long ids select a station by its link number, others by its plain
            // number. The lookup above uses the plain number in both cases.
            const QString text = IsLongIdSystem(host.SystemType()) ? station_->GetLinkNumber()
                                                                   : station_->GetNumber();
            host.SelectStation(text, email, mobile);
            if (msg::MessageTarget* view = host.StationView())
                msg::postMessage(view, msg::WM_STA_RIGHT_MENU);
        }
        break;
    case 36:
        host.SelectCOLine(coNumber_, host.COState(coNumber_) == 0x83 ? 1 : 0);
        if (msg::MessageTarget* view = host.COLineSubView())
            msg::postMessage(view, msg::WM_CO_LINE_MENU);
        break;
    case 38:
        // The menu is requested only if the host accepted the room.
        if (host.SelectConfRoom(numberText))
            if (msg::MessageTarget* dialog = host.ConfRoomDialog())
                msg::postMessage(dialog, msg::WM_CONFROOM_MENU);
        break;
    default:
        break;
    }
}

// Runs on mouse moves for the kinds that get past the early returns in mouseMoveEvent, so the tip
// follows changes of name, shortcut or language without anyone having to refresh it.
void CSkinButton::UpdateHoverTip() {
    ISkinButtonHost& host = skinbutton::Host();
    switch (kind) {
    case 5:
        for (const ToolTipKey& t : kToolBarTips) {
            if (t.command != command)
                continue;
            const bool partner = command == kSmsCommand && host.UserType() == kPartnerUserType;
            SetTipText(TranslatedTip(partner ? "#:toolbar_up_txt_private_sms" : t.key), true);
        }
        if (command == kSmsCommand)
            update();
        break;
    case 6:
        if (accelCommand != 0)
            SetTipText(host.ShortcutText(accelCommand), true);
        break;
    case 7:
    case 38:
        SetTipText(nameText, true);
        break;
    case 9:
        // Commands 18 to 20 map to the shortcuts of 32872 to 32874: 18 added to a base of 32854
        // gives 32872.
        if (command == 12)
            SetTipText(TranslatedTip("#:call_infowind_btn_search"), true);
        else if (command == 13)
            SetTipText(TranslatedTip("#:call_infowind_btn_maketrans"), true);
        else if (command >= 18 && command <= 20)
            SetTipText(host.ShortcutText(kCallCommandBase + command), true);
        break;
    case 36:
        if (coLine_)
            SetTipText(coLine_->GetToolTipText(), true);
        break;
    default:
        break;
    }
}

void CSkinButton::mouseMoveEvent(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    // Recorded before any return, because onTimer compares this point later to see whether the
    // pointer has stayed where it was.
    cursorPoint_ = pos;
    if (kind == 1) {
        if (dragArmed_) {
            const QPoint d = dragStart_ - pos;
            // Comparing squares avoids a square root. StartCallDrag may return with the button
            // destroyed, so nothing may touch a member between that call and the return below.
            if (d.x() * d.x() + d.y() * d.y() > kDragDistance * kDragDistance)
                StartCallDrag();
        } else {
            SetTipText(skin::CallTipText(numberText, didText_, didNameText_, nameText, coNumber_),
                       true);
        }
        return; // no pressed look following the pointer, no hover look
    }
    if (kind == 3)
        return;
    if (kind == 2) {
        if (station_ && pos.x() != lastMousePoint_.x() && pos.y() != lastMousePoint_.y()) {
            // Begins the station hint: if the pointer still rests at this point when the timer
            // runs out, onTimer asks for the details and later shows the tip.
            setTimer(kHoverTimer, kRestMs);
            lastMousePoint_ = pos;
        }
    } else {
        UpdateHoverTip();
    }
    QPushButton::mouseMoveEvent(e);
    // A button that is not already hovered does not take on the hover look while the left button
    // is held.
    if ((e->buttons() & Qt::LeftButton) && !hover_)
        return;
    const bool active = alwaysTrack_ || QApplication::activeWindow() != nullptr;
    if (rect().contains(pos) && active) {
        if (!hover_) {
            hover_ = true;
            update();
        }
    } else {
        // While a press holds the mouse, moves keep arriving from outside the button, so the hover
        // look has to be ended here as well as in leaveEvent.
        ClearHover();
    }
}

void CSkinButton::leaveEvent(QEvent* e) {
    // A point no button contains. It makes the comparisons in onTimer fail, so a hint that is
    // under way is dropped and the press timer stops.
    cursorPoint_ = QPoint(-10000, -10000);
    ClearHover();
    QPushButton::leaveEvent(e);
}

// Kinds that drop their hover always do so, and flat buttons do so whatever their kind. If the
// first test has cleared the flag, the second does nothing.
void CSkinButton::ClearHover() {
    if (dropsHover(kind) && hover_) {
        hover_ = false;
        update();
    }
    if (flat_ && hover_) {
        hover_ = false;
        update();
    }
}

// Enter on a call row or a station button is that button's own key: it answers the call or
// acts on the station. Chords with a modifier stay the window's (transfer, search, ...).
bool CSkinButton::TakesEnter(const QKeyEvent& e) const {
    const bool enter = e.key() == Qt::Key_Return || e.key() == Qt::Key_Enter;
    // Enter on the numeric keypad carries the keypad modifier, which must not count as a chord.
    const bool plain = (e.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    return enter && plain && (kind == 1 || (kind == 2 && station_));
}

void CSkinButton::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        QPointer<CSkinButton> self(this);
        if (kind == 1) {
            // Answer reads the shared number, so it has to be set first, just as on a mouse press.
            skinbutton::LastCallNumber() = numberText;
            Answer();
        } else if (kind == 2 && station_) {
            skinbutton::Host().StationAction(*station_, 0, QPoint(0, 0), *this);
        }
        // The station action may have destroyed the button, in which case the base class must not
        // see the key.
        if (!self)
            return;
    }
    QPushButton::keyPressEvent(e);
}

void CSkinButton::focusInEvent(QFocusEvent*) {
    // The focus does not make the button the dialog's default one.
    update();
}

void CSkinButton::focusOutEvent(QFocusEvent* e) {
    QPushButton::focusOutEvent(e);
    ClearHover();
}

// When the window loses activation or the button is disabled, the pointer may stay where it is and
// no leave event need come, so the hover look is cleared here.
void CSkinButton::changeEvent(QEvent* e) {
    QPushButton::changeEvent(e);
    switch (e->type()) {
    case QEvent::ActivationChange:
        if (!isActiveWindow())
            ClearHover();
        break;
    case QEvent::EnabledChange:
        if (!isEnabled())
            ClearHover();
        break;
    default:
        break;
    }
}

bool CSkinButton::focusNextPrevChild(bool next) {
    // Returning true tells Qt that the focus change has been dealt with, so Tab leaves the focus
    // where it is.
    if (kind == kSpeedDialKind && !isEnabled())
        return true;
    return QPushButton::focusNextPrevChild(next);
}

bool CSkinButton::event(QEvent* e) {
    switch (e->type()) {
    case QEvent::ShortcutOverride:
        // The window's Enter chord (make call) must not take the key from the focused button.
        if (TakesEnter(*static_cast<QKeyEvent*>(e))) {
            // Accepting this event makes Qt deliver the key to the button as an ordinary key press
            // instead of running a shortcut, so keyPressEvent gets it.
            e->accept();
            return true;
        }
        break;
    case QEvent::ToolTip:
        if (IsTipActive()) {
            QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), tipText_, this);
        } else {
            // A tip still on display is taken away, and the event is ignored because this button
            // has nothing to show.
            QToolTip::hideText();
            e->ignore();
        }
        return true;
    case QEvent::ApplicationPaletteChange:
        ResetColors(true);
        break;
    default:
        break;
    }
    return QPushButton::event(e);
}

void CSkinButton::OnClicked() {
    // A check box toggles and stops here, so a menu set on it does not open.
    if (isCheckBox_) {
        check_ = !check_;
        update();
        return;
    }
    if (!menu_)
        return;
    ISkinButtonHost& host = skinbutton::Host();
    menuShown_ = true;
    update();
    VemoMenu* shown = shownMenu(menu_.get());
    // The target hears of the menu before entries are removed and before it opens, which gives it
    // the chance to adjust the menu through the pointer.
    if (menuNotifyTarget_)
        msg::sendMessage(menuNotifyTarget_, menuNotifyMessage_, uintptr_t(shown),
                         menuNotifyLParam_);
    if (SystemFamilyOf(host.SystemType()) == 1)
        shown->DeleteMenu(kFamily1Command, 0);
    if (IsLongIdSystem(host.SystemType()))
        for (int c : kLongIdCommands)
            shown->DeleteMenu(c, 0);
    // popup() returns at once, so the pressed look has to last until the menu's aboutToHide
    // signal. For other kinds no menu opens here and the pressed look ends right below.
    if (kind == 4) {
        // Open below the button; the menu's hiding ends the pressed look, its choice is posted.
        shown->popup(mapToGlobal(QPoint(0, height())));
        return;
    }
    menuShown_ = false;
    update();
}

// ---- timers ----

void CSkinButton::onTimer(int id) {
    ISkinButtonHost& host = skinbutton::Host();
    if (id == kHoverTimer) {
        // The hover and hint timers are stopped as soon as they fire, so each works once per rest
        // of the pointer. The first requests the station's details and starts the second, which
        // builds the tip.
        MessageTarget::killTimer(kHoverTimer);
        if (station_ && cursorPoint_ == lastMousePoint_) {
            setTimer(kHintTimer, kRestMs);
            host.RequestStationDetail(station_->GetPort());
        }
    } else if (id == kHintTimer) {
        MessageTarget::killTimer(kHintTimer);
        if (station_ && cursorPoint_ == lastMousePoint_) {
            SetTipText(host.StationHint(*station_), true);
            // The tip is shown directly at the pointer, without waiting for Qt's own tool tip
            // event.
            if (IsTipActive() && isVisible())
                QToolTip::showText(mapToGlobal(cursorPoint_), tipText_, this);
        }
    } else if (id == kPressTimer) {
        // The press timer keeps running while the pointer is inside the button and stops at the
        // first tick that finds it outside.
        if (!rect().contains(cursorPoint_))
            MessageTarget::killTimer(kPressTimer);
    } else if (id == timerId_ && kind == 1) {
        elapsedText_ = count_.Tick();
        update();
    }
}

// ---- painting ----

bool CSkinButton::isPressedLook() const {
    if (isCheckBox_)
        return isDown() || check_;
    // A menu button looks pressed for as long as its menu is open, although the mouse button is
    // already up.
    return isDown() || (menuShown_ && menu_);
}

QColor CSkinButton::TextColor() const {
    // Focus alone does not change the text colour: it stays that of slot 3, even where the
    // background changes.
    return gfx::fromColorRef(colours_[hover_ || isPressedLook() ? 1 : 3]);
}

skin::LineContext CSkinButton::LineContextFor(const QRect& item) const {
    ISkinButtonHost& host = skinbutton::Host();
    // Gathers what the line layouts depend on, from the button and from the host, so that the
    // functions that compute them get it all in one value.
    skin::LineContext c;
    c.kind = kind;
    c.command = command;
    c.item = item;
    c.hasDid = !didText_.isEmpty() || !didNameText_.isEmpty();
    c.nameBytes = ByteLength(nameText);
    c.park = host.ParkMode();
    c.dlgOrInform = host.DlgOrInform();
    c.wideParkNumber = IsLongIdSystem(host.SystemType()) || host.IdentifierMode();
    return c;
}

// Draws one line of text, or nothing if the layout gives no place or the text is empty. Font,
// shortened text and laid-out text are kept per line, so repainting an unchanged button measures
// nothing again.
void CSkinButton::DrawLine(QPainter& p, Line line, const std::optional<skin::LineSpec>& spec,
                           const QString& text, bool pressed) {
    if (!spec || text.isEmpty())
        return;
    QRect r = spec->rect;
    if (spec->pressShift && pressed && !isCheckBox_)
        r.translate(pressShift_);
    FontDesc desc = fontDesc_;
    // A height of 0 in the layout means that the line uses the button's own text size and weight.
    if (spec->height != 0) {
        desc.height = -spec->height;
        desc.weight = spec->weight;
    }
    LineMemo& memo = lines_[size_t(line)];
    // A new font makes the shortened text invalid, since it was measured in the old one, and the
    // resolved drawing font as well. Both are therefore reset here.
    if (!memo.hasFont || !(memo.desc == desc)) {
        memo.desc = desc;
        memo.font = desc.ToFont();
        memo.hasFont = true;
        memo.hasText = false;
        memo.drawnOn.reset();
    }
    // The font the painter draws the line in: what it leaves open taken from the button's own.
    if (!memo.drawnOn || !(*memo.drawnOn == font())) {
        memo.drawnOn = font();
        memo.drawFont = memo.font.resolve(font());
    }
    // The cut of the line: the station and park buttons' name rules, else the line's own width.
    const bool isName = line == kNameLine && (kind == 2 || kind == 7);
    // The kind is remembered for name lines because kinds 2 and 7 shorten names differently. All
    // other lines store -1 and use the layout's own width, where a negative width means the text
    // is not shortened.
    const int cut = isName ? kind : -1;
    const int width = isName ? r.width() : spec->fitWidth;
    if (!memo.hasText || memo.text != text || memo.cut != cut || memo.width != width) {
        // Station names are spread over two lines. Park names are first cut by bytes and then
        // shrunk to the width. Other lines are fitted when they have a width, and the result is
        // kept until the text, the rule or the width changes.
        const TextWidthFn widthOf = WidthIn(QFontMetrics(memo.font));
        if (kind == 2 && isName)
            memo.shown = skin::TwoLineName(text, widthOf, width);
        else if (isName)
            memo.shown = skin::ShrinkToWidth(skin::ByteCutName(text, width), widthOf, width);
        else if (width >= 0)
            memo.shown = skin::FittedText(text, widthOf, width);
        else
            memo.shown = text;
        memo.text = text;
        memo.cut = cut;
        memo.width = width;
        memo.hasText = true;
    }
    const QString& shown = memo.shown;
    const int flags = spec->align | Qt::AlignTop | (spec->wordWrap ? Qt::TextWordWrap : 0);
    // Disabled text looks engraved: a light copy one pixel right and down, then the dark text over
    // it. The light copy must come first.
    if (!isEnabled()) {
        p.setPen(palette().color(QPalette::Light));
        memo.laidOut.Draw(p, r.translated(1, 1), flags, shown, memo.drawFont);
        p.setPen(palette().color(QPalette::Dark));
    } else {
        p.setPen(TextColor());
    }
    memo.laidOut.Draw(p, r, flags, shown, memo.drawFont);
}

QRect CSkinButton::CaptionRect() const {
    // Gives the area the caption is centred in. PlaceImage receives caption by reference and can
    // change it, first for the icon and then for the bitmap, in the order paintEvent uses. The
    // conditions here must match those in paintEvent.
    const QRect item = rect();
    QRect caption = item;
    const bool hasCaption = !text().isEmpty();
    // The same placements the paint steps make, unpressed.
    if (kind == 2 || kind == 38 || !icons_[0].isNull())
        skin::PlaceImage(imageAlign_, hasCaption, item, caption, icons_[0].size(), imageOrigin,
                         false, pressShift_);
    if (!bitmaps_[0].image.isNull())
        skin::PlaceImage(imageAlign_, hasCaption, item, caption, bitmaps_[0].image.size(),
                         imageOrigin, false, pressShift_);
    return caption;
}

// Paints from back to front: face and edge, icon, bitmap, caption, text lines, focus dots. Later
// parts lie over earlier ones, so the order matters.
void CSkinButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const bool pressed = isPressedLook();
    const bool focused = hasFocus();
    const QRect item = rect();
    QRect r = item;

    // A raised face at rest comes whole from the faces drawn before: the same pixels, where a
    // copy gives them (a kind of button with steps of its own draws them itself).
    const bool copiedFace = !flat_ && !pressed && !focused && !isDefault() && !transparent_ &&
                            !item.isEmpty() && metaObject() == &staticMetaObject &&
                            skin::PixelForPixel(p);
    // A hovered button may use the copy as well: on a raised, unpressed button hovering changes
    // just the background, and that is part of the key.
    if (copiedFace) {
        p.drawImage(item.topLeft(), restingFace(item.size(), BackgroundColour(),
                                                palette().color(QPalette::Light), kind != 9));
    } else {
        // The black frame takes the outermost pixel, and everything that uses r afterwards stays
        // inside it. An 80 x 24 button goes on with 78 x 22 at (1, 1).
        if (!flat_ && (focused || isDefault())) {
            frameRect(p, r, Qt::black);
            r.adjust(1, 1, -1, -1);
        }
        if (!transparent_)
            PaintBackground(p, r);
        // A pressed raised button gets a single dark frame instead of its raised edge. A flat one
        // gets the sunken edge, if its border is drawn.
        if (pressed) {
            if (flat_) {
                if (drawBorder_)
                    PaintEdge(p, r);
                if (kind == 7)
                    frameRect(p, r.adjusted(1, 1, 0, 0), Qt::black);
            } else {
                frameRect(p, r, palette().color(QPalette::Dark));
            }
        } else if (flat_) {
            if (hover_ && drawBorder_)
                PaintEdge(p, r);
            if (kind == 7)
                frameRect(p, r.adjusted(0, 0, -1, -1), Qt::black);
        } else {
            raisedEdges(p, r, palette().color(QPalette::Light), kind != 9);
        }
    }

    const QString caption = text();
    QRect captionRect = item;
    // Kinds 2 and 38 go through the icon step even without an icon, because it also works out the
    // caption's area. With no image nothing is drawn.
    if (kind == 2 || kind == 38 || !icons_[0].isNull())
        PaintIcon(p, !caption.isEmpty(), item, captionRect);
    if (!bitmaps_[0].image.isNull())
        PaintBitmap(p, !caption.isEmpty(), item, captionRect);
    if (!caption.isEmpty())
        PaintCaption(p, caption, captionRect);

    const skin::LineContext c = LineContextFor(item);
    const QString own = skinbutton::Host().OwnNumber();
    DrawLine(p, kNumberLine, skin::NumberLineSpec(c), skin::NumberLine(numberText, fromText_, own),
             pressed);
    DrawLine(p, kDidLine, skin::DidLineSpec(c), skin::DidLine(didText_, didNameText_), pressed);
    DrawLine(p, kNameLine, skin::NameLineSpec(c), nameText, pressed);
    if (kind == 1) {
        DrawLine(p, kElapsedLine, skin::ElapsedLineSpec(), elapsedText_, pressed);
        // 0xFFFF marks an intercom call, which has no outside line to show.
        if (coNumber_ != 0xFFFF)
            DrawLine(p, kCoLine, skin::CoLineSpec(), QString("CO %1").arg(coNumber_), pressed);
    }

    if (focused && (!flat_ || drawFlatFocus_)) {
        QPen dotted(palette().color(QPalette::WindowText), 1, Qt::DotLine);
        p.setPen(dotted);
        p.setBrush(Qt::NoBrush);
        // The dots sit three pixels inside r, which a focused raised button has already made
        // smaller. For 80 x 24 that gives a rectangle of 72 x 16 at (4, 4).
        const QRect f = r.adjusted(3, 3, -3, -3);
        p.drawRect(f.x(), f.y(), f.width() - 1, f.height() - 1);
    }
}

void CSkinButton::PaintBackground(QPainter& p, const QRect& r) {
    p.fillRect(r, gfx::fromColorRef(BackgroundColour()));
}

// Hover and press come before focus, and focus before rest. A kind 1 button that is hovered and
// pressed takes kHoverPressed, while a kind 16 button in the same state takes slot 0. restingFace
// uses the result as part of its key.
uint32_t CSkinButton::BackgroundColour() const {
    const bool pressed = isPressedLook();
    uint32_t colour;
    if (hasHoverColours(kind)) {
        if (hover_ && pressed)
            colour = kHoverPressed;
        else if (hover_ || pressed)
            colour = colours_[0];
        else if (hasFocus())
            colour = kFocusedOnly;
        else
            colour = colours_[2];
    } else if (hover_ || pressed) {
        colour = colours_[0];
    } else if (hasFocus()) {
        colour = colours_[4];
    } else {
        colour = colours_[2];
    }
    return colour;
}

void CSkinButton::PaintEdge(QPainter& p, const QRect& r) {
    const bool pressed = isPressedLook();
    const QColor light = palette().color(QPalette::Light);
    const QColor dark = palette().color(QPalette::Dark);
    // Swapping the two colours turns the raised edge into a sunken one when pressed.
    const QColor topLeft = pressed ? dark : light;
    const QColor bottomRight = pressed ? light : dark;
    // R and B are the last column and row here. The top and left lines stop one pixel short of
    // them, so the top right and bottom left corners take the colour of the bottom and right
    // lines.
    const int L = r.x(), T = r.y(), R = r.x() + r.width() - 1, B = r.y() + r.height() - 1;
    p.setPen(topLeft);
    p.drawLine(L, T, R - 1, T);
    p.drawLine(L, T, L, B - 1);
    p.setPen(bottomRight);
    p.drawLine(R, T, R, B);
    p.drawLine(L, B, R, B);
}

void CSkinButton::PaintIcon(QPainter& p, bool hasCaption, const QRect& item, QRect& caption) {
    const bool pressed = isPressedLook();
    // A check box changes its icon with its state alone. Other buttons change it on hover too.
    const bool useIn = isCheckBox_ ? pressed : (pressed || hover_);
    const QImage& image = useIn || icons_[1].isNull() ? icons_[0] : icons_[1];
    // Comes before the test for a null image because it also sets the caption's area, which is
    // needed even without an icon.
    QRect placed = skin::PlaceImage(imageAlign_, hasCaption, item, caption, image.size(),
                                    imageOrigin, pressed && !isCheckBox_, pressShift_);
    // Some kinds have a fixed place for the icon, which replaces the computed one. The caption's
    // area stays as PlaceImage left it.
    if (const std::optional<QRect> fixed = skin::FixedIconRect(kind, pressed, item, placed))
        placed = *fixed;
    if (image.isNull())
        return;
    const QImage shown = isEnabled() ? blendReady(image)
                                     : skin::DisabledImage(image, palette().color(QPalette::Light),
                                                           palette().color(QPalette::Dark));
    // The image is cut to its place; one that fits there needs no cut.
    if (placed.contains(QRect(placed.topLeft(), shown.deviceIndependentSize().toSize()))) {
        p.drawImage(placed.topLeft(), shown);
        return;
    }
    // The clip is undone afterwards, or it would cut off the bitmap and the text drawn next.
    p.save();
    p.setClipRect(placed);
    p.drawImage(placed.topLeft(), shown);
    p.restore();
}

void CSkinButton::PaintBitmap(QPainter& p, bool hasCaption, const QRect& item, QRect& caption) {
    const bool pressed = isPressedLook();
    const QImage& image = bitmaps_[0].image;
    QRect placed = skin::PlaceImage(imageAlign_, hasCaption, item, caption, image.size(),
                                    imageOrigin, pressed && !isCheckBox_, pressShift_);
    // Kinds 0, 1 and 5 shift the computed place by a fixed amount: with kind 0 a picture placed at
    // (130, 30) is drawn at (3, 4). Kinds 2 and 7 set the left side outright, whatever the
    // alignment gave.
    switch (kind) {
    case 0:
        placed.translate(-127, -26);
        break;
    case 1:
        placed.translate(-124, -6);
        break;
    case 5:
        placed.translate(-40, 1);
        break;
    case 2:
        placed.moveLeft(5);
        if (skinbutton::Host().ListIcon() != 31)
            placed.moveTop(5);
        break;
    case 7:
        placed.moveLeft(item.x() + 4);
        break;
    default:
        break;
    }
    // With showDisabledBitmap off, a disabled button keeps its normal picture, and just its texts
    // and icon look disabled.
    if (!isEnabled() && showDisabledBitmap)
        p.drawImage(placed.topLeft(), skin::DisabledImage(image, palette().color(QPalette::Light),
                                                          palette().color(QPalette::Dark)));
    else
        p.drawImage(placed.topLeft(), blendReady(image));
}

void CSkinButton::PaintCaption(QPainter& p, const QString& caption, const QRect& captionRect) {
    QRect r = captionRect;
    if (isPressedLook() && !isCheckBox_)
        r.translate(pressShift_);
    p.setFont(font());
    const int flags = Qt::AlignHCenter | Qt::TextWordWrap | Qt::TextShowMnemonic;
    // The wrapped text is measured first and then centred by hand in both directions. Text of 40 x
    // 14 in an area of 100 x 30 starts 30 pixels in and 8 down.
    const QRect measured = p.boundingRect(r, flags, caption);
    const QRect centred(r.x() + (r.width() - measured.width()) / 2,
                        r.y() + (r.height() - measured.height()) / 2, measured.width(),
                        measured.height());
    if (!isEnabled()) {
        p.setPen(palette().color(QPalette::Light));
        p.drawText(centred.translated(1, 1), flags, caption);
        p.setPen(palette().color(QPalette::Dark));
    } else {
        p.setPen(TextColor());
    }
    p.drawText(centred, flags, caption);
}

// The parent owns the new button. The id becomes its object name in decimal digits, so it can be
// found again among the parent's children.
CSkinButton* NewDialogButton(QWidget* parent, int id, const QString& text) {
    auto* button = new CSkinButton(parent);
    button->setObjectName(QString::number(id));
    button->kind = 16;
    button->SetColorScheme(0);
    button->setText(text);
    return button;
}

CSkinButton* NewCloseButton(QWidget* parent, int id) {
    constexpr uint32_t kCrossBackground = 0xDEDFE7;
    CSkinButton* button = NewDialogButton(parent, id);
    // The same cross serves as all three bitmaps, with its background colour made see-through so
    // the button's own face shows around it.
    button->SetBitmaps(res::kCloseCross, kCrossBackground, res::kCloseCross, kCrossBackground,
                       res::kCloseCross, kCrossBackground);
    // Escape closes from the keyboard; Tab passes it by, and a dialog opening does not give it
    // the focus (nor, through it, to the default button past the fields).
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}
