#pragma once
// The phone book window's container (view 3): the phone book form and the speed-dial form, one
// shown at a time (mode 4 the phone book, 3 the speed dial), laid out in the main pane, with the
// services other windows use (focus the list, select a station's or a contact's row).

#include "common/paneviews.h"
#include "common/wndregistry.h"
#include "directory/phonebookpane.h"
#include "msg/msg.h"

#include <QWidget>

class CPhoneBookSubView;
class CSpeedSubView;
class IPhoneBookWindowHost;
struct ContactInfo;

class CPhoneBookView : public QWidget,
                       public msg::MessageTarget,
                       public IPaneView,
                       public IPhoneBookViewFocus,
                       public IPhoneBookPane {
    Q_OBJECT
public:
    static constexpr int kModeSpeed = 3;
    static constexpr int kModePhoneBook = 4;
    // Show the phone book with its All tab (posted by the speed-dial form).
    static constexpr uint32_t WM_SHOW_PHONEBOOK_ALL = 0x435;

    CPhoneBookView(IPhoneBookWindowHost& host, CWndRegistry& registry, QWidget* parent = nullptr);
    ~CPhoneBookView() override;

    CPhoneBookSubView& PhoneBook() const { return *phoneBook_; }
    CSpeedSubView& SpeedDial() const { return *speed_; }
    int Mode() const { return mode_; }

    // Kind 3 shows the speed-dial form; any other the phone book with that tab (0-2).
    void SetMode(int kind);
    // Both forms placed in the main pane (width x height).
    void ResizeSubViews(int width, int height);
    // Focuses the list of the form shown.
    void SetFocusToList() override;
    // ---- IPhoneBookPane ----
    void SelectStationInList(const QString& station) override;
    void SelectContactInList(const ContactInfo& contact) override;
    void EditStationEntry(const QString& station) override;
    void SaveColumnOrders() override;
    void SetNameColumnOrder(int order) override;
    void ReloadList() override;
    // Both forms take their texts anew (the settings changed).
    void ApplyLanguage();

    // IPaneView: the main pane's size.
    void LayoutPane(int width, int height, int stationFlag) override;

    intptr_t onMessage(const msg::Message& m) override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    CWndRegistry& registry_;
    CPhoneBookSubView* phoneBook_;
    CSpeedSubView* speed_;
    int mode_ = kModePhoneBook;
};
