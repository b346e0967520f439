// Menus, lists and progress: the owner-drawn menu, the sortable, colour and report lists with a
// cell editor, the log-on's task progress dialog, the progress window and the hot-key edit.

#include "gallery.h"

#include "common/langtable.h"
#include "ui/colorlistctrl.h"
#include "ui/hotkeyedit.h"
#include "ui/inplaceedit.h"
#include "ui/menudefs.h"
#include "ui/progresswnd.h"
#include "ui/sortlistctrl.h"
#include "ui/taskprogressdlg.h"
#include "ui/vemomenu.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QWidget>

namespace {

// The empty second entry takes a position too: counted from 0, command 32912 is at 4 and 32913 at
// 5. AddListSection passes such positions to menu(), while checking and disabling go by command
// number.
constexpr MenuItemDef kFileItems[] = {
    {kLogOnOffText, 32865},
    {},
    {"#:sms_left_pop_keyset_sms\tCtrl+K", 32910, 290},
    {"#:sms_left_pop_mobile_sms\tF5", 32911, 287},
    {"#:dlg_progress_task_list", 32912},
    {"#:dlg_cancel", 32913, 306},
};
constexpr MenuItemDef kMoreItems[] = {{"#:dlg_ok", 32914}};
constexpr MenuItemDef kBar[] = {
    {"File", 0, -1, kFileItems},
};

// The File menu as it shows with the item at `active` under the mouse (-1 none).
QPixmap menu(bool loggedOn, int active) {
    VemoMenu bar;
    bar.LoadMenu(kBar);
    // Set before the menu pops up, so the log-on state is known by the time its texts are shown.
    bar.SetLoggedOnQuery([loggedOn] { return loggedOn; });
    VemoMenu* file = bar.GetSubMenu(0);
    VemoMenu* more = file->AppendPopup("#:dlg_progress_task_tasks");
    for (const MenuItemDef& d : kMoreItems)
        more->AppendMenu(d.text, menuflag::kString, d.command);
    file->CheckMenuItem(32912, true);
    file->EnableMenuItem(32913, false);
    file->popup(QPoint(20, 20));
    // Takes a position in the menu, not a command number; -1 leaves no item active.
    if (active >= 0)
        file->setActiveAction(file->Item(active)->action);
    // The menu is already a shown window of its own, so it is grabbed directly and not through
    // Grab(); pending events still have to run first.
    QApplication::processEvents();
    const QPixmap picture = file->grab();
    file->hide();
    return picture;
}

// Paired by index with kNumbers. fill() counts by this list, so kNumbers must have at least as
// many entries.
const QStringList kPeople = {"Nadia", "tom", "Ari", "Bo", "Emil"};
// Mixes a leading zero, signs and a text that is not wholly a number, to exercise sorting by
// value.
const QStringList kNumbers = {"01012345678", "305", "-3", "+4", "9a"};

// Creates each row with its number in column 0, then sets the name in column 1 of that same row.
void fill(CListCtrl& list) {
    list.InsertColumn(0, "Number", 100);
    list.InsertColumn(1, "Name", 80);
    for (int i = 0; i < int(kPeople.size()); ++i) {
        list.InsertItem(i, kNumbers[i]);
        list.SetItemText(i, 1, kPeople[i]);
    }
}

// Sorts by calling the column-click handler `clicks` times: once for ascending, twice for
// descending.
QPixmap sortedList(int clicks, int column, bool editing) {
    QWidget window;
    window.resize(190, 130);
    auto* list = new CSortListCtrl(&window);
    list->setGeometry(window.rect());
    fill(*list);
    for (int i = 0; i < clicks; ++i)
        list->OnColumnClick(column);
    // The handler is called directly, without a click on the header, so the arrow is set here from
    // the list's own state.
    list->header()->setSortIndicatorShown(true);
    list->header()->setSortIndicator(column, list->IsAscending() ? Qt::AscendingOrder
                                                                 : Qt::DescendingOrder);
    list->Row(1)->setSelected(true);
    // The picture is dropped. The call is made to get the window shown, laid out and active before
    // the cell editor opens over a cell.
    Grab(window);
    if (editing) {
        CInPlaceEdit* edit = list->EditLabel(2, 1);
        edit->setText("Ari K.");
        // Sent as a key press so that it runs through the editor's key handling, which setText
        // does not.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Exclam, Qt::NoModifier, "!");
        QApplication::sendEvent(edit, &key); // grows with its text
    }
    return Grab(window);
}

// Formats at three levels: whole rows, a single cell and a whole column. Each colour set here is
// paired with a style call carrying the matching kUseTextColor or kUseBkColor flag. Column 0's
// colour also crosses the bold row 0 and the coloured row 3, so the picture shows how the levels
// combine.
QPixmap colourList() {
    QWidget window;
    window.resize(190, 130);
    auto* list = new CColorListCtrl(&window);
    list->setGeometry(window.rect());
    fill(*list);
    list->SetRowFontStyle(0, CItemFormat::kBold);
    list->SetCellTextColor(1, 1, 0x0000C0);
    list->SetCellFontStyle(1, 1, CItemFormat::kUseTextColor | CItemFormat::kItalic);
    list->SetRowBkColor(3, 0xC0F0FF);
    list->SetRowFontStyle(3, CItemFormat::kUseBkColor);
    list->SetColumnTextColor(0, 0x606060);
    list->SetColumnFontStyle(0, CItemFormat::kUseTextColor);
    list->Row(4)->setSelected(true);
    return Grab(window);
}

// Twelve tasks; the finished dialog in AddListSection passes 12 as its count, so the two must
// change together.
const char* const kTaskKeys[] = {
    "#:log_on_process_qvnid",   "#:log_on_process_logver",     "#:log_on_process_mpbver",
    "#:log_on_process_extnum",  "#:log_on_process_trknum",     "#:log_on_process_spdrange",
    "#:log_on_process_sysinfo", "#:lon_on_process_netstninfo", "#:log_on_process_trkcode",
    "#:log_on_process_extinfo", "#:log_on_process_stnstatus",  "#:log_on_process_trkinfo",
};

// Tasks count from 0, so the first unfinished one has index doneTasks. With (3, 40), tasks 0 to 2
// get 100 and task 3 gets 40. With (12, -1) all twelve get 100, and the negative percent skips the
// extra call, which would name a task past the end.
QPixmap taskProgress(int doneTasks, int percent) {
    CTaskProgressDlg dialog;
    QStringList names;
    for (const char* key : kTaskKeys)
        names << TranslateKey(key);
    dialog.SetTasks(names);
    dialog.Create(nullptr);
    for (int task = 0; task < doneTasks; ++task)
        dialog.SetProgress(100, task);
    if (percent >= 0)
        dialog.SetProgress(percent, doneTasks);
    return Grab(dialog);
}

QPixmap progressWindow(QString& title) {
    CProgressWnd progress;
    progress.SetSavePosition(false);
    progress.Create(nullptr, "Progress");
    progress.SetRange(0, 200, 1);
    progress.SetText("Exporting the phone book to Excel \nPress Esc to stop.");
    // A quarter of the range: 50 of 200.
    progress.SetPos(50);
    // Read after SetPos, so the caller gets the title as it stands at that position.
    title = progress.Window()->windowTitle();
    return Grab(*progress.Window());
}

QPixmap hotKey() {
    QWidget window;
    window.resize(150, 26);
    auto* edit = new CHotKeyEdit(&window);
    edit->setGeometry(window.rect());
    // Three presses with no release between them and no modifier flags, so the edit has to build
    // the combination from the keys themselves.
    for (int key : {Qt::Key_Control, Qt::Key_Shift, Qt::Key_F5}) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(edit, &e);
    }
    return Grab(window);
}

} // namespace

void AddListSection(Gallery& gallery) {
    gallery.Section("Menus, lists and progress",
                    "The owner-drawn menu (texts translated when shown), the sortable list "
                    "(numbers by value, a cell editor), the colour list and the progress "
                    "displays.");
    gallery.Row("owner-drawn menu");
    gallery.Cell("logged off", menu(false, -1));
    gallery.Cell("logged on, image item under the mouse", menu(true, 2));
    gallery.Cell("checked item under the mouse", menu(true, 4));
    gallery.Cell("disabled item under the mouse", menu(true, 5));
    gallery.Row("sortable list");
    gallery.Cell("Number ascending", sortedList(1, 0, false));
    gallery.Cell("Number descending", sortedList(2, 0, false));
    gallery.Cell("Name ascending, cell editor open", sortedList(1, 1, true));
    gallery.Cell("colour list: bold, italic, row colour", colourList());
    gallery.Row("task progress dialog");
    gallery.Cell("three tasks done, the fourth at 40%", taskProgress(3, 40));
    gallery.Cell("the last task done: OK", taskProgress(12, -1));
    gallery.Row("progress window, hot-key edit");
    QString title;
    // Grabbed into a local first because the call also fills `title`. Inside the Cell call, the
    // caption could be built before the title was set, as argument order is not fixed.
    const QPixmap window = progressWindow(title);
    gallery.Cell("range 0-200 at 50, title \"" + title + "\"", window);
    gallery.Cell("Ctrl, Shift, F5 pressed", hotKey());
}
