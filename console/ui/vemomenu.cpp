/*
 * Keeps a tree of menu levels in which the records in `items_` hold the state and the QActions
 * follow them. AddItem and RemoveAt change record and action together, so both lists keep the same
 * order. Operations by command first gather (menu, position) pairs with CollectCommand and then
 * edit those records. Pictures read from resources get the mask colour made transparent and end up
 * in the item itself or in the shared store. Stored texts stay untranslated until aboutToShow runs
 * TranslateItems, which writes the translations into the actions.
 */
#include "ui/vemomenu.h"

#include "common/appservices.h"
#include "common/langtable.h"
#include "ui/resourceimage.h"

#include <QActionGroup>
#include <QPainter>

#include <algorithm>

namespace vemomenu_detail {
// The process-wide image store (defined with the drawing).
int AddToSharedImages(const QPixmap& image, uint32_t command);
QList<QPixmap> WithEffects(const QPixmap& image);
QStyle* NewMenuStyle(QObject* owner);
} // namespace vemomenu_detail

using namespace vemomenu_detail;

namespace {

constexpr char kLogOnKey[] = "#:menu_file_log_on";
constexpr char kLogOffKey[] = "#:menu_file_log_off";

bool byPosition(unsigned flags) {
    return (flags & menuflag::kByPosition) != 0;
}

} // namespace

// Each level, pop-ups included, connects its own aboutToShow, so a level is translated when it
// opens and not with its parent.
VemoMenu::VemoMenu(QWidget* parent) : QMenu(parent) {
    setStyle(NewMenuStyle(this));
    connect(this, &QMenu::aboutToShow, this, &VemoMenu::TranslateItems);
}

// Runs while `items_` still exists, so the pop-ups and actions go through RemoveAt before QMenu
// deletes its remaining children.
VemoMenu::~VemoMenu() {
    DestroyMenu();
}

// ---- loading ----

bool VemoMenu::LoadMenu(int id) {
    // An unknown id leaves the present menu as it was, because DestroyMenu is called only in the
    // overload that takes the items.
    const MenuDef* def = FindMenuDef(id);
    return def && LoadMenu(def->items);
}

// The old items go first, then the levels are filled recursively. `fill` is a std::function so
// that the lambda can call itself by name; its captures are references and it is used only within
// this call.
bool VemoMenu::LoadMenu(std::span<const MenuItemDef> items) {
    DestroyMenu();
    // Each level is appended in order; a pop-up's items go into its own menu.
    const std::function<void(VemoMenu&, std::span<const MenuItemDef>)> fill =
        [&](VemoMenu& menu, std::span<const MenuItemDef> level) {
            for (const MenuItemDef& d : level) {
                const QString text = d.text ? QString::fromUtf8(d.text) : QString();
                if (d.IsPopup()) {
                    VemoMenu* popup = menu.AppendPopup(text);
                    fill(*popup, d.popup);
                } else if (d.IsSeparator()) {
                    // Command 0 without a sub-menu is what makes AddItem build a separator.
                    menu.AppendMenu(QString(), menuflag::kString, 0);
                } else {
                    menu.AppendMenu(text, menuflag::kString, d.command);
                    // AppendMenu has just put the new record at the end, so back() is the item
                    // this definition describes.
                    if (d.iconId >= 0)
                        menu.SetOwnImage(*menu.items_.back(), d.iconId);
                }
            }
        };
    // The flags below replace what AddItem stored for the top level, so this must follow the fill.
    // The levels under it keep their flags.
    fill(*this, items);
    // The top level is a bar of plain strings: what a window shows is one of its pop-ups.
    for (auto& item : items_)
        item->flags = menuflag::kByPosition | (item->subMenu ? menuflag::kPopup : 0);
    menuBarMode_ = true;
    loaded_ = true;
    return true;
}

void VemoMenu::DestroyMenu() {
    // Removing from the end keeps the remaining positions valid and avoids shifting records.
    while (!items_.empty())
        RemoveAt(int(items_.size()) - 1);
    // Takes out actions that were added to the QMenu without a record in `items_`.
    clear();
    // Only a top menu lets go of its check pictures; a pop-up keeps the reference it got from
    // NewPopup.
    if (checkImages_ && !parentMenu_)
        checkImages_.reset();
    loaded_ = false;
    menuBarMode_ = false;
}

// ---- images ----

void VemoMenu::SetImageSize(int width, int height) {
    imageWidth_ = width;
    imageHeight_ = height;
}

// The size is read from the top menu, so a size set on a pop-up has no effect on this result.
int VemoMenu::ImageWidth() const {
    return Root()->imageWidth_;
}

int VemoMenu::ImageHeight() const {
    return Root()->imageHeight_;
}

// Masking is done when a picture is loaded, so a new colour affects later loads and leaves
// existing pictures alone.
void VemoMenu::SetMaskColour(uint32_t colour) {
    maskColour_ = colour;
    maskColourSet_ = true;
}

// Makes each fully opaque pixel of the key colour transparent; pixels that are already partly
// transparent stay. The conversion to ARGB32 comes first because the loop reads each scan line as
// an array of QRgb.
QImage VemoMenu::Masked(QImage image) const {
    if (image.isNull())
        return image;
    image = image.convertToFormat(QImage::Format_ARGB32);
    // The stored colour has red in its low byte, the reverse of QRgb: 0x00FF8000 becomes red 0x00,
    // green 0x80, blue 0xFF.
    const QRgb key = maskColourSet_ ? qRgb(int(maskColour_ & 0xFF), int((maskColour_ >> 8) & 0xFF),
                                           int((maskColour_ >> 16) & 0xFF))
                                    : palette().color(QPalette::Button).rgb();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] & 0xFFFFFF) == (key & 0xFFFFFF) && qAlpha(line[x]) == 255)
                line[x] = 0;
    }
    return image;
}

QPixmap VemoMenu::LoadBitmap(int id) const {
    const QImage image = Masked(resourceImage(id));
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

bool VemoMenu::AddToolBarImages(int toolBarId) {
    const ToolBarDef* def = FindToolBarDef(toolBarId);
    const QImage strip = resourceImage(toolBarId);
    return def && !strip.isNull() && AddToolBarImages(*def, strip);
}

bool VemoMenu::AddToolBarImages(std::span<const int> toolBarIds) {
    bool all = true;
    // The call stands before `&& all`, so one failing strip does not stop the later ones from
    // being added.
    for (int id : toolBarIds)
        all = AddToolBarImages(id) && all;
    return all;
}

bool VemoMenu::AddToolBarImages(const ToolBarDef& toolBar, const QImage& stripImage) {
    if (stripImage.isNull())
        return false;
    // The size only grows: with 16 x 15 set, a strip of 24 x 12 images gives 24 x 15.
    imageWidth_ = std::max(imageWidth_, toolBar.imageWidth);
    imageHeight_ = std::max(imageHeight_, toolBar.imageHeight);
    const QImage strip = Masked(stripImage);
    int image = 0; // gaps between buttons have no image
    for (uint16_t command : toolBar.commands) {
        if (command == 0)
            continue;
        // The index is counted before the look-up, since a button whose command is not in this
        // menu still takes a place in the strip. For commands 5, 0, 7 and a width of 16, command 7
        // has index 1 and is cut at x = 16.
        const int index = image++;
        if (!FindItemByCommand(command))
            continue;
        const QImage one =
            strip.copy(index * toolBar.imageWidth, 0, toolBar.imageWidth, toolBar.imageHeight);
        // The null text keeps the items' texts; the picture goes to each item of the command in
        // this tree.
        GiveImage(command, nullptr, QPixmap::fromImage(one));
    }
    return true;
}

// Ids below 1 leave the current pair alone, but a picture that fails to load drops it, so the pair
// is never half filled.
void VemoMenu::SetCheckImages(int unselectedId, int selectedId) {
    if (unselectedId < 1 || selectedId < 1)
        return;
    auto images = std::make_shared<CheckImages>();
    images->unselected = LoadBitmap(unselectedId);
    images->selected = LoadBitmap(selectedId);
    if (images->unselected.isNull() || images->selected.isNull()) {
        checkImages_.reset();
        return;
    }
    checkImages_ = images;
}

// ---- items ----

const VemoMenu* VemoMenu::Root() const {
    const VemoMenu* m = this;
    while (m->parentMenu_)
        m = m->parentMenu_;
    return m;
}

// The pop-up is a QObject child of this menu and shares the check pictures by pointer. The pointer
// is copied once, so a later SetCheckImages here does not reach it.
VemoMenu* VemoMenu::NewPopup() {
    auto* popup = new VemoMenu(this);
    popup->parentMenu_ = this;
    popup->checkImages_ = checkImages_;
    return popup;
}

// Inserts record and action at the same place; a position outside 0 to the item count means the
// end, which is why callers pass -1. The returned pointer stays valid when the vector grows,
// because the vector holds unique_ptrs, and ends with the item's removal.
MenuItemData* VemoMenu::AddItem(int position, const QString& text, unsigned flags, uint32_t command,
                                VemoMenu* subMenu) {
    if (position < 0 || position > int(items_.size()))
        position = int(items_.size());
    auto item = std::make_unique<MenuItemData>();
    if (command == 0 && !subMenu) {
        // A separator keeps only kByPosition of the flags passed in, so kGrayed or kChecked is
        // lost here.
        flags = menuflag::kSeparator | menuflag::kOwnerDraw | (flags & menuflag::kByPosition);
    } else {
        flags |= menuflag::kOwnerDraw;
    }
    item->text = text;
    item->flags = flags;
    item->commandId = subMenu ? 0 : command;
    item->subMenu = subMenu;
    QAction* action = nullptr;
    if (subMenu) {
        // A pop-up is shown through its own menuAction, which belongs to the sub-menu. It gets no
        // command data, so CommandOf gives 0 for it.
        action = subMenu->menuAction();
    } else {
        action = new QAction(this);
        action->setSeparator(command == 0);
        action->setData(QVariant::fromValue<uint>(command));
    }
    item->action = action;
    // Must be read before the record is inserted, while `position` still names the item that will
    // follow. A null action makes insertAction append.
    QAction* before = position < int(items_.size()) ? items_[size_t(position)]->action : nullptr;
    insertAction(before, action);
    ApplyFlags(*item);
    MenuItemData* raw = item.get();
    items_.insert(items_.begin() + position, std::move(item));
    return raw;
}

// Either kGrayed or kDisabled disables the action. An item without kChecked is not made checkable
// here; CheckMenuItem does that when first used.
void VemoMenu::ApplyFlags(MenuItemData& item) {
    item.action->setEnabled((item.flags & (menuflag::kGrayed | menuflag::kDisabled)) == 0);
    if (item.flags & menuflag::kChecked) {
        item.action->setCheckable(true);
        item.action->setChecked(true);
    }
}

// Gives an index in the shared store, or -1 for no image. With a tool-bar id it also adds the cut
// picture to the store under the command, so the call is more than a look-up despite being const.
int VemoMenu::ToolBarImageFor(uint32_t command, int toolBarImage) const {
    if (toolBarImage == -1)
        return SharedImageIndexOf(command);
    const ToolBarDef* def = toolBarImage >= 0 ? FindToolBarDef(toolBarImage) : nullptr;
    const QImage strip = def ? Masked(resourceImage(toolBarImage)) : QImage();
    if (strip.isNull())
        return -1;
    int image = 0;
    for (uint16_t c : def->commands) {
        // Gaps take no room in the strip, so `image` counts only real buttons, as in
        // AddToolBarImages.
        if (c == 0)
            continue;
        if (c == command)
            return AddToSharedImages(
                QPixmap::fromImage(
                    strip.copy(image * def->imageWidth, 0, def->imageWidth, def->imageHeight)),
                command);
        ++image;
    }
    return -1;
}

bool VemoMenu::AppendMenu(const QString& text, unsigned flags, uint32_t command, int toolBarImage) {
    MenuItemData* item = AddItem(-1, text, flags, command, nullptr);
    if (command != 0)
        item->sharedImageIndex = ToolBarImageFor(command, toolBarImage);
    return true;
}

bool VemoMenu::AppendMenu(const QString& text, unsigned flags, uint32_t command,
                          const QPixmap& bitmap) {
    MenuItemData* item = AddItem(-1, text, flags, command, nullptr);
    if (!bitmap.isNull()) {
        item->images = WithEffects(bitmap);
        // Any value of 0 or more marks the item as having its own images; this one came from the
        // caller and has no resource id.
        item->iconId = 0;
        item->imageIndex = 0;
    }
    return true;
}

// Without kByPosition, `position` is a command, and the first match in depth-first order supplies
// both the level and the place. If no item has it, nothing is inserted.
bool VemoMenu::InsertMenu(int position, const QString& text, unsigned flags, uint32_t command,
                          int toolBarImage) {
    VemoMenu* menu = this;
    if (!byPosition(flags)) {
        std::vector<std::pair<VemoMenu*, int>> found;
        CollectCommand(uint32_t(position), found);
        if (found.empty())
            return false;
        std::tie(menu, position) = found.front();
    }
    MenuItemData* item =
        menu->AddItem(position, text, flags | menuflag::kByPosition, command, nullptr);
    if (command != 0)
        item->sharedImageIndex = ToolBarImageFor(command, toolBarImage);
    return true;
}

// Sets the shared picture on each matching item and clears its own images. A null picture
// therefore leaves the items with no image at all. The text goes only into the record and reaches
// the action at the next TranslateItems.
bool VemoMenu::GiveImage(uint32_t command, const QString* text, const QPixmap& image) {
    std::vector<std::pair<VemoMenu*, int>> found;
    CollectCommand(command, found);
    if (found.empty())
        return false;
    const int shared = image.isNull() ? -1 : AddToSharedImages(image, command);
    for (auto [menu, position] : found) {
        MenuItemData& item = *menu->items_[size_t(position)];
        if (text)
            item.text = *text;
        item.imageIndex = -1;
        item.iconId = -1;
        item.images.clear();
        item.sharedImageIndex = shared;
        item.commandId = command;
        item.flags = (item.flags & ~menuflag::kByPosition) | menuflag::kOwnerDraw;
    }
    return true;
}

bool VemoMenu::ModifyMenu(const QString* text, uint32_t command, int toolBarImage) {
    std::vector<std::pair<VemoMenu*, int>> found;
    CollectCommand(command, found);
    // Checked before ToolBarImageFor, so that a command this tree lacks adds nothing to the shared
    // store.
    if (found.empty())
        return false;
    const int shared = ToolBarImageFor(command, toolBarImage);
    return GiveImage(command, text, shared >= 0 ? SharedImage(shared) : QPixmap());
}

bool VemoMenu::ModifyMenu(const QString* text, uint32_t command, const QPixmap& bitmap) {
    return GiveImage(command, text, bitmap);
}

bool VemoMenu::ModifyMenu(const QString* text, uint32_t command, uint32_t fill, uint32_t border,
                          int hatch, QSize swatch) {
    return GiveImage(command, text, SwatchBitmap(fill, border, hatch, swatch));
}

// The text is changed even when the bitmap cannot be loaded; the item then loses its own images
// and the result is still true.
bool VemoMenu::ModifyMenuByText(const QString& oldText, const QString* newText, int bitmapId) {
    MenuItemData* item = FindItemByText(oldText);
    if (!item)
        return false;
    if (newText)
        item->text = *newText;
    SetOwnImage(*item, bitmapId);
    return true;
}

// Sets the three fields together, so `iconId` and `imageIndex` are 0 or more only when `images` is
// filled, given an id that is not negative.
void VemoMenu::SetOwnImage(MenuItemData& item, int bitmapId) const {
    const QPixmap bitmap = LoadBitmap(bitmapId);
    item.images = bitmap.isNull() ? QList<QPixmap>() : WithEffects(bitmap);
    item.iconId = bitmap.isNull() ? -1 : bitmapId;
    item.imageIndex = bitmap.isNull() ? -1 : 0;
}

VemoMenu* VemoMenu::AppendPopup(const QString& text) {
    VemoMenu* popup = NewPopup();
    AddItem(-1, text, menuflag::kPopup, 0, popup);
    return popup;
}

// Pairs come out in item order, with a pop-up's contents at the pop-up's place. Command 0 matches
// nothing, which keeps separators out. The positions hold only until a level is changed, so
// callers that insert or remove use just the first pair.
void VemoMenu::CollectCommand(uint32_t command, std::vector<std::pair<VemoMenu*, int>>& out) {
    for (size_t i = 0; i < items_.size(); ++i) {
        const MenuItemData& item = *items_[i];
        if (item.subMenu)
            item.subMenu->CollectCommand(command, out);
        else if (command != 0 && item.commandId == command)
            out.emplace_back(this, int(i));
    }
}

bool VemoMenu::RemoveAt(int position) {
    if (position < 0 || position >= int(items_.size()))
        return false;
    // The record is moved out before the erase, so its action and sub-menu can still be reached
    // for deletion.
    std::unique_ptr<MenuItemData> item = std::move(items_[size_t(position)]);
    items_.erase(items_.begin() + position);
    removeAction(item->action);
    if (item->subMenu) {
        // The sub-tree is emptied first; the sub-menu's destructor calls DestroyMenu again and
        // finds no items.
        item->subMenu->DestroyMenu();
        delete item->subMenu; // its action goes with it
    } else {
        delete item->action;
    }
    return true;
}

bool VemoMenu::RemoveMenu(int positionOrCommand, unsigned flags) {
    if (byPosition(flags))
        return RemoveAt(positionOrCommand);
    std::vector<std::pair<VemoMenu*, int>> found;
    CollectCommand(uint32_t(positionOrCommand), found);
    return !found.empty() && found.front().first->RemoveAt(found.front().second);
}

bool VemoMenu::DeleteMenu(int positionOrCommand, unsigned flags) {
    return RemoveMenu(positionOrCommand, flags);
}

bool VemoMenu::RemoveMenu(const QString& text, int kind) {
    const int index = FindItemIndexByText(text);
    if (index < 0 || !RemoveAt(index))
        return false;
    // Kinds 1 and 2 take the separator before the item too; kind 3 also the one after it.
    const int extra = kind == 1 || kind == 2 ? 1 : kind == 3 ? 2 : 0;
    // With the item at 3 removed, the first pass removes 2, and the old item 4 has by then moved
    // to 2, where kind 3's second pass takes it. For an item at 0 the position is -1 and RemoveAt
    // does nothing.
    for (int i = 0; i < extra; ++i)
        RemoveAt(index - 1);
    return true;
}

bool VemoMenu::DeleteMenu(const QString& text, int kind) {
    return RemoveMenu(text, kind);
}

bool VemoMenu::EnableMenuItem(uint32_t command, bool enable) {
    std::vector<std::pair<VemoMenu*, int>> found;
    CollectCommand(command, found);
    for (auto [menu, position] : found) {
        MenuItemData& item = *menu->items_[size_t(position)];
        // Enabling clears both bits, since either one disables the item in ApplyFlags; disabling
        // sets only kGrayed.
        item.flags = enable ? item.flags & ~(menuflag::kGrayed | menuflag::kDisabled)
                            : item.flags | menuflag::kGrayed;
        item.action->setEnabled(enable);
    }
    return !found.empty();
}

bool VemoMenu::CheckMenuItem(uint32_t command, bool check) {
    std::vector<std::pair<VemoMenu*, int>> found;
    CollectCommand(command, found);
    for (auto [menu, position] : found) {
        MenuItemData& item = *menu->items_[size_t(position)];
        item.flags = check ? item.flags | menuflag::kChecked : item.flags & ~menuflag::kChecked;
        // The checked state has effect only on a checkable action, so this comes first. The action
        // stays checkable after it is unchecked.
        item.action->setCheckable(true);
        item.action->setChecked(check);
    }
    return !found.empty();
}

// ---- look-ups ----

const MenuItemData* VemoMenu::Item(int position) const {
    return position >= 0 && position < int(items_.size()) ? items_[size_t(position)].get()
                                                          : nullptr;
}

VemoMenu* VemoMenu::GetSubMenu(int position) const {
    const MenuItemData* item = Item(position);
    return item ? item->subMenu : nullptr;
}

VemoMenu* VemoMenu::GetSubMenu(const QString& text) const {
    const int index = FindItemIndexByText(text);
    return index < 0 ? nullptr : items_[size_t(index)]->subMenu;
}

// Searches this whole level before any pop-up, unlike CollectCommand. If a pop-up holding command
// 7 stands before a plain item 7, this finds the plain item, while CollectCommand lists the
// pop-up's first.
MenuItemData* VemoMenu::FindItemByCommand(uint32_t command) const {
    for (const auto& item : items_)
        if (!item->subMenu && command != 0 && item->commandId == command)
            return item.get();
    for (const auto& item : items_)
        if (item->subMenu)
            if (MenuItemData* found = item->subMenu->FindItemByCommand(command))
                return found;
    return nullptr;
}

// Goes depth first in item order, testing a pop-up's own text before its contents. The comparison
// is with the stored text, not the translation.
MenuItemData* VemoMenu::FindItemByText(const QString& text) const {
    for (const auto& item : items_) {
        if (item->text == text)
            return item.get();
        if (item->subMenu)
            if (MenuItemData* found = item->subMenu->FindItemByText(text))
                return found;
    }
    return nullptr;
}

int VemoMenu::FindItemIndexByText(const QString& text) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i]->text == text)
            return int(i);
    return -1;
}

QString VemoMenu::GetMenuText(int positionOrCommand, unsigned flags) const {
    if (byPosition(flags)) {
        const MenuItemData* item = Item(positionOrCommand);
        return item ? item->text : QString();
    }
    const MenuItemData* item = FindItemByCommand(uint32_t(positionOrCommand));
    return item ? item->text : QString();
}

bool VemoMenu::SetMenuText(int positionOrCommand, const QString& text, unsigned flags) {
    // Item() serves readers and returns a const record; the cast is valid because this method is
    // not const and the records themselves are not const objects.
    MenuItemData* item = byPosition(flags) ? const_cast<MenuItemData*>(Item(positionOrCommand))
                                           : FindItemByCommand(uint32_t(positionOrCommand));
    if (!item)
        return false;
    item->text = text;
    return true;
}

uint32_t VemoMenu::CommandOf(const QAction* action) {
    return action ? action->data().toUInt() : 0;
}

// ---- showing ----

QString VemoMenu::DisplayKey(const MenuItemData& item) const {
    // Only the exact stored text is switched; any other text is its own key. The query is asked on
    // every call, so the text follows the session without the record changing.
    if (item.text != QLatin1String(kLogOnOffText))
        return item.text;
    const VemoMenu* root = Root();
    const bool loggedOn = root->loggedOn_ && root->loggedOn_();
    return QLatin1String(loggedOn ? kLogOffKey : kLogOnKey);
}

QString VemoMenu::Translated(CLangTable& lang, const MenuItemData& item) const {
    // "key\tshortcut": the key is translated, the shortcut shown as written.
    const QString key = DisplayKey(item);
    const qsizetype tab = key.indexOf(QLatin1Char('\t'));
    if (tab < 0)
        return lang.Translate(key);
    // mid(tab) keeps the tab itself: "key\tF5" gives the translation of "key" followed by "\tF5".
    return lang.Translate(key.left(tab)) + key.mid(tab);
}

QString VemoMenu::DisplayText(const MenuItemData& item) const {
    CLangTable lang(AppLangMode());
    return Translated(lang, item);
}

void VemoMenu::TranslateItems() {
    CLangTable lang(AppLangMode());
    for (const auto& item : items_)
        if (!(item->flags & menuflag::kSeparator))
            item->action->setText(Translated(lang, *item));
}

// Blocks until the menu closes; exec returns null when nothing was chosen, which CommandOf turns
// into 0.
uint32_t VemoMenu::TrackPopupMenu(const QPoint& pos) {
    return CommandOf(exec(pos));
}

int VemoMenu::HandleMenuChar(QChar c, const VemoMenu* menu) {
    if (!menu)
        return -1;
    // Both sides are lowered, so 'F' finds "&File" as "&f". Translated is used instead of the
    // action's text, so the menu need not have been shown yet.
    const QString search = QLatin1Char('&') + c.toLower();
    CLangTable lang(AppLangMode());
    for (size_t i = 0; i < menu->items_.size(); ++i)
        if (menu->Translated(lang, *menu->items_[i]).toLower().contains(search))
            return int(i);
    return -1;
}
