#pragma once
// The button pane of the station window: one skinned station button per displayable station,
// in a scrollable grid of small (display mode 31) or large (32) buttons. Each button shows its
// station's number, name, status picture and message or room icon; the station group window's
// title decides which buttons show, and they are ordered by name or by number. A click, Enter,
// the right button, the hint and a dropped call are the station button's own behaviour.
//
// The pane is told of changes port by port: a status change updates and repaints the one button
// of that port; only a refresh (group, order, layout, a station turning valid or invalid) places
// the buttons again. The buttons of a large site are made a slice at a time, each slice in a
// turn of the event loop of its own, so the operator can work while the grid fills. GUI thread
// only.

#include <QImage>
#include <QScrollArea>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

class CSkinButton;
class CSTAInfo;
class IStationWindowHost;

class CSTABtnSubView : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kControlId = 120002;
    static constexpr int kFirstButtonId = 130000;
    static constexpr int kStationKind = 2;
    static constexpr int kColorScheme = 1;
    // The message-waiting, room-state and plain icons of a button.
    static constexpr int kMessageIcon = 312;
    static constexpr int kRoomIcon = 419;
    static constexpr int kPlainIcon = 352;
    static constexpr uint32_t kFace = 0xDAE1E3;
    // At most this many stations get their button in one turn of the event loop.
    static constexpr size_t kButtonsPerSlice = 200;

    CSTABtnSubView(IStationWindowHost& host, QWidget* parent);
    ~CSTABtnSubView() override;

    // What CreateButtons does with the stations' names: keeps them, or reads them again from
    // the phone book (CSTADoc::RefreshNames), each slice of stations just before its buttons.
    enum class Names { Kept, Loaded };
    // One button per displayable station of the document, in its order, each updated, shown by
    // the group and placed as it is made. Beyond the first slice of stations the buttons follow
    // in later turns of the event loop; a slice places only its own buttons when they follow the
    // ones placed in the display order.
    void CreateButtons(Names names = Names::Kept);
    void DeleteButtons();
    // Buttons are still to be made.
    bool IsFilling() const { return nextPending_ < pending_.size(); }
    // The main pane is `width` x `height`: the pane takes its place in it, and with `refill`
    // the buttons are refreshed and placed again.
    void LayoutPane(int width, int height, int refill);
    // The buttons updated from their stations, the group applied and the shown ones placed.
    void RefreshButtons(int arrange);
    // The button of a port updated from its station and repainted; nothing for a port without a
    // button or an invalid station.
    void UpdateButtonByPort(uint16_t port);
    void UpdateAllButtons();
    // Every button's name line again (the name setting changed).
    void RefreshButtonNames();
    // 1 by name, 0 by number; a change places the buttons again.
    void SetOrderByName(int byName);
    int OrderByName() const { return orderByName_; }

    const std::vector<CSkinButton*>& Buttons() const { return buttons_; }
    CSkinButton* ButtonOfPort(uint16_t port) const;
    // The shown buttons in their display order.
    std::vector<CSkinButton*> ShownButtons() const;
    QWidget* Grid() const { return grid_; }
    // The status picture a button shows (its resource id); 0 for none yet.
    int ShownBitmap(const CSkinButton* button) const;
    // How many times a button was given its cell since the buttons were made: the placing work,
    // which a fill keeps to about once a button.
    size_t Placements() const { return placements_; }

signals:
    // The last slice of CreateButtons(Names::Loaded) is made: every station's names are read
    // again.
    void namesLoaded();

protected:
    // The arrow keys, Home and End on a button.
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Where the last placing left off: the grid's measures then, how many shown buttons were
    // placed, the last of them and its cell's bottom. `inOrder` is false once anything may have
    // moved a placed button in the order (a group applied, a number or name changed); the next
    // placing is then a whole one.
    struct Placed {
        bool inOrder = false;
        int width = 0;
        int columns = 0;
        bool small = false;
        int byName = 0;
        int count = 0;
        const CSkinButton* last = nullptr;
        int bottom = 0;
    };

    // Makes the next slice of buttons, updates and places them; the next slice follows in a
    // turn of its own.
    void MakeSlice();
    void UpdateButton(CSkinButton& button);
    // The buttons from `from` on shown or hidden by the chosen group; true in the selection
    // mode.
    bool ApplyGroup(size_t from);
    // Every shown button placed in the display order.
    void Arrange();
    // The grid's measures now.
    Placed Measures() const;
    // `buttons` placed in the cells after the ones placed.
    void Place(const std::vector<CSkinButton*>& buttons);
    // The shown buttons from `from` on placed after the ones placed before, or every shown
    // button again when they do not simply follow them.
    void PlaceAdded(size_t from);
    // The shown buttons from `from` on, in the display order.
    std::vector<CSkinButton*> ShownInOrder(size_t from) const;
    QImage Picture(int id);
    bool SmallButtons() const;
    // The width of a button, by the longest station number.
    int ButtonWidth() const;

    IStationWindowHost& host_;
    QWidget* grid_ = nullptr;
    std::vector<CSkinButton*> buttons_;
    std::unordered_map<uint16_t, CSkinButton*> byPort_;
    // What each button shows now, so an update changes only what changed.
    struct Shown {
        int bitmap = 0;
        int icon = 0;
    };
    std::unordered_map<const CSkinButton*, Shown> shown_;
    std::map<int, QImage> pictures_;
    // The ports of the document's stations in its order, the next one to take, and the id of
    // the next button.
    std::vector<uint16_t> pending_;
    size_t nextPending_ = 0;
    int nextId_ = kFirstButtonId;
    Names names_ = Names::Kept;
    QTimer* sliceTimer_ = nullptr;
    Placed placed_;
    size_t placements_ = 0;
    int orderByName_ = 0;
    int paneWidth_ = 0;
    int paneHeight_ = 0;
};
