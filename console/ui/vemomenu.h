#pragma once
// The program's pop-up menu: a QMenu whose items are records of our own (stored text, command,
// images, flags) and which draws them itself. Item texts are language keys, translated each
// time the menu is shown; the item stored as "Log On/Off" shows the log-off text while the
// session is logged on and the log-on text otherwise. A text "label\tshortcut" shows the
// shortcut right-aligned; an "&" in the translation marks the item's mnemonic letter.
//
// A window loads a menu definition (menudefs.h) into a VemoMenu, optionally gives it the images
// of a tool-bar strip, takes GetSubMenu(0) and shows that as a pop-up. Images live in one
// process-wide store by command, so every menu that holds a command shows its image.

#include "ui/menudefs.h"

#include <QList>
#include <QMenu>
#include <QPixmap>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

class CLangTable;
class VemoMenu;

// Menu item flags, as the items' records keep them.
namespace menuflag {
inline constexpr unsigned kString = 0x0;
inline constexpr unsigned kGrayed = 0x1;
inline constexpr unsigned kDisabled = 0x2;
inline constexpr unsigned kChecked = 0x8;
inline constexpr unsigned kPopup = 0x10;
inline constexpr unsigned kOwnerDraw = 0x100;
inline constexpr unsigned kByPosition = 0x400;
inline constexpr unsigned kSeparator = 0x800;
} // namespace menuflag

// One item of a menu level.
struct MenuItemData {
    QString text;              // stored text: a language key, "Log On/Off" or plain text
    int imageIndex = -1;       // index in `images`
    int sharedImageIndex = -1; // index in the process-wide store
    int iconId = -1;           // >= 0: the item has images of its own
    unsigned flags = 0;
    uint32_t commandId = 0;      // 0 for separators and pop-ups
    VemoMenu* subMenu = nullptr; // the pop-up this item opens (owned by the menu)
    QList<QPixmap> images;       // own images: normal, and faded and shadow copies
    QAction* action = nullptr;   // the item as QMenu shows it
};

class VemoMenu : public QMenu {
    Q_OBJECT
public:
    explicit VemoMenu(QWidget* parent = nullptr);
    ~VemoMenu() override;

    // ---- loading ----
    // Replaces the menu by the definition: the top level holds the pop-ups (GetSubMenu(0) is
    // the one a window shows). False for an unknown id.
    bool LoadMenu(int id);
    bool LoadMenu(std::span<const MenuItemDef> items);
    // Removes every item and sub-menu.
    void DestroyMenu();
    bool IsLoaded() const { return loaded_; }

    // ---- images ----
    void SetImageSize(int width, int height);
    int ImageWidth() const;
    int ImageHeight() const;
    // The colour (0x00BBGGRR) that is transparent in bitmaps added to the menu; without one,
    // the button face colour is.
    void SetMaskColour(uint32_t colour);
    void ClearMaskColour() { maskColourSet_ = false; }
    // Gives the strip's images to the items of its commands; the image size grows to the
    // strip's. False when the strip or its picture is missing.
    bool AddToolBarImages(int toolBarId);
    bool AddToolBarImages(std::span<const int> toolBarIds);
    bool AddToolBarImages(const ToolBarDef& toolBar, const QImage& strip);
    // The pictures of checked items (image 1 when selected); both ids must be 1 or more.
    void SetCheckImages(int unselectedId, int selectedId);
    bool HasCheckImages() const { return checkImages_ != nullptr; }

    // ---- items ----
    // Command 0 (without kPopup) makes a separator. `toolBarImage` -1 takes the command's image
    // from the store when it has one. True when the item was added.
    bool AppendMenu(const QString& text, unsigned flags, uint32_t command, int toolBarImage = -1);
    // The item gets `bitmap` as its own image (a null bitmap: no image).
    bool AppendMenu(const QString& text, unsigned flags, uint32_t command, const QPixmap& bitmap);
    // Before `position` (with kByPosition; -1 the end) or before the item of command
    // `position` in whichever sub-menu holds it.
    bool InsertMenu(int position, const QString& text, unsigned flags, uint32_t command,
                    int toolBarImage = -1);
    // Every item of the command in the whole tree gets the text (null keeps it) and the
    // command's image: a tool-bar image, a bitmap, or a colour swatch. False when no item
    // has the command.
    bool ModifyMenu(const QString* text, uint32_t command, int toolBarImage);
    bool ModifyMenu(const QString* text, uint32_t command, const QPixmap& bitmap);
    bool ModifyMenu(const QString* text, uint32_t command, uint32_t fill, uint32_t border,
                    int hatch = -1, QSize swatch = {});
    // The item stored as `oldText` gets `newText` (null keeps it) and the picture `bitmapId`
    // as its own image.
    bool ModifyMenuByText(const QString& oldText, const QString* newText, int bitmapId);
    // A new pop-up appended to this level, sharing this menu's check images.
    VemoMenu* AppendPopup(const QString& text);
    // By position (kByPosition) or by command anywhere in the tree; a pop-up item takes its
    // sub-menu with it. Both names do the same.
    bool RemoveMenu(int positionOrCommand, unsigned flags);
    bool DeleteMenu(int positionOrCommand, unsigned flags);
    // The first item of this level stored as `text`; kind 1 and 2 also remove the item before
    // it, kind 3 the items before and after it.
    bool RemoveMenu(const QString& text, int kind);
    bool DeleteMenu(const QString& text, int kind);
    bool EnableMenuItem(uint32_t command, bool enable);
    bool CheckMenuItem(uint32_t command, bool check);

    // ---- look-ups ----
    int GetMenuItemCount() const { return int(items_.size()); }
    const MenuItemData* Item(int position) const;
    VemoMenu* GetSubMenu(int position) const;
    // The pop-up of the item stored as `text` in this level.
    VemoMenu* GetSubMenu(const QString& text) const;
    MenuItemData* FindItemByCommand(uint32_t command) const;
    MenuItemData* FindItemByText(const QString& text) const;
    int FindItemIndexByText(const QString& text) const;
    // By position of this level (kByPosition) or by command anywhere in the tree.
    QString GetMenuText(int positionOrCommand, unsigned flags) const;
    bool SetMenuText(int positionOrCommand, const QString& text, unsigned flags);
    // The command of an item's action (0 for none).
    static uint32_t CommandOf(const QAction* action);

    // ---- showing ----
    // Where the menu asks whether the session is logged on (for the "Log On/Off" item); a
    // sub-menu asks its top menu. Without one the session counts as logged off.
    void SetLoggedOnQuery(std::function<bool()> query) { loggedOn_ = std::move(query); }
    // The text an item shows: the translation of its stored text ("" for a text that is no
    // language key; in "key\tshortcut" the key), the log-on or log-off text for "Log On/Off".
    QString DisplayText(const MenuItemData& item) const;
    // Translates every item of this level into its action (done each time the menu shows).
    void TranslateItems();
    // Shows the menu at `pos` and returns the chosen command, 0 for none.
    uint32_t TrackPopupMenu(const QPoint& pos);
    // The position of the first item whose shown text has "&" and `c` (either case), or -1.
    static int HandleMenuChar(QChar c, const VemoMenu* menu);

    // ---- drawing ----
    struct ItemState {
        bool selected = false;
        bool grayed = false;
        bool checked = false;
        bool radio = false;
        bool popup = false;
    };
    // The item's size for a shown text.
    QSize MeasureItem(const MenuItemData& item, const QString& shownText) const;
    void DrawItem(QPainter& p, const QRect& r, const MenuItemData& item, const QString& shownText,
                  const ItemState& state) const;

    // Each channel of a 0x00BBGGRR colour moved toward white by `factor` (0 < factor <= 1);
    // any other factor leaves the colour as it is.
    static uint32_t BlendToWhite(uint32_t colour, double factor);
    // The size of an item showing `shownText` (a separator shows none).
    QSize MeasureText(bool separator, const QString& shownText) const;

    // The process-wide image store's image of a command (null when it has none), and its
    // index (-1).
    static QPixmap SharedImage(int index);
    static int SharedImageIndexOf(uint32_t command);

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    struct CheckImages;
    using Items = std::vector<std::unique_ptr<MenuItemData>>;

    MenuItemData* AddItem(int position, const QString& text, unsigned flags, uint32_t command,
                          VemoMenu* subMenu);
    void ApplyFlags(MenuItemData& item);
    const VemoMenu* Root() const;
    VemoMenu* NewPopup();
    // Every (menu, position) whose item has the command, depth first.
    void CollectCommand(uint32_t command, std::vector<std::pair<VemoMenu*, int>>& out);
    bool RemoveAt(int position);
    QPixmap LoadBitmap(int id) const;
    void SetOwnImage(MenuItemData& item, int bitmapId) const;
    QString DisplayKey(const MenuItemData& item) const;
    QString Translated(CLangTable& lang, const MenuItemData& item) const;
    QImage Masked(QImage image) const;
    int ToolBarImageFor(uint32_t command, int toolBarImage) const;
    bool GiveImage(uint32_t command, const QString* text, const QPixmap& image);
    QPixmap SwatchBitmap(uint32_t fill, uint32_t border, int hatch, QSize swatch) const;

    Items items_;
    int imageWidth_ = 16;
    int imageHeight_ = 15;
    uint32_t maskColour_ = 0xC0C0C0;
    bool maskColourSet_ = false;
    std::shared_ptr<CheckImages> checkImages_;
    bool loaded_ = false;
    bool menuBarMode_ = false;
    VemoMenu* parentMenu_ = nullptr;
    std::function<bool()> loggedOn_;
};

// The check-mark pictures a menu shares with its pop-ups (the drawing reads them too).
struct VemoMenu::CheckImages {
    QPixmap unselected;
    QPixmap selected;
};
