#pragma once
// The main frame's four registries: every view, frame, document and pop-up dialog stores itself
// in its fixed slot when it is made and clears the slot when it goes, so any part of the program
// reaches any window through them. An empty slot is a window that is not open.

#include <array>
#include <cstdint>

class QWidget;

// Base of the console's documents (plain classes that own a window's records).
class CDocument {
public:
    virtual ~CDocument() = default;
};

namespace wnd {

enum View : int {
    kViewQueue = 0,
    kViewInform = 1,
    kViewStation = 2,
    kViewPhoneBook = 3,
    kViewLogBook = 4,
    kViewSchedule = 5,
    kViewPreselect = 6,
    kViewSMS = 7,
    kViewTitle = 8,
    kViewStationGroup = 9,
    kViewQueueSub = 10,
    kViewPhoneBookSub = 11,
    kViewLogBookSub = 12,
    kViewMenu = 13,
    kViewToolup = 14,
    kViewTooldown = 15,
    kViewPark = 16,
    kViewSpeedSub = 17,
    kViewCount = 18
};

// In the order of the document templates.
enum Frame : int {
    kFrameQueue = 0,
    kFrameInform = 1,
    kFrameStation = 2,
    kFramePhoneBook = 3,
    kFrameLogBook = 4,
    kFrameSchedule = 5,
    kFramePreselect = 6,
    kFrameSMS = 7,
    kFrameTitle = 8,
    kFrameStationGroup = 9,
    kFrameMenu = 10,
    kFrameToolup = 11,
    kFrameTooldown = 12,
    kFramePark = 13,
    kFrameCount = 14
};

enum Doc : int {
    kDocQueue = 0,
    kDocInform = 1,
    kDocStation = 2,
    kDocPhoneBook = 3,
    kDocLogBook = 4,
    kDocSMS = 7,
    kDocCount = 10
};

enum Popup : int {
    kPopupStaGroupSet = 0,
    kPopupPreselectMsg = 1,
    kPopupOption = 2,
    kPopupFlexBtnList = 3,
    kPopupSendMail = 4,
    kPopupSMSSend = 5,
    kPopupSelectStn = 6,
    kPopupPrepaidCall = 7,
    kPopupConfRoomStatus = 8,
    kPopupSMSToPSTN = 9,
    kPopupZqFlexBtnList = 11,
    kPopupAlarmMessage = 12,
    kPopupVMIBGreeting = 13,
    kPopupAuthCode = 14,
    kPopupCount = 15
};

} // namespace wnd

// The four registries. Out-of-range indexes read as empty and are not stored.
class CWndRegistry {
public:
    QWidget* GetView(int i) const { return get(views_, i); }
    QWidget* GetFrame(int i) const { return get(frames_, i); }
    CDocument* GetDoc(int i) const { return get(docs_, i); }
    QWidget* GetPopup(int i) const { return get(popups_, i); }

    void SetView(int i, QWidget* view) { set(views_, i, view); }
    void SetFrame(int i, QWidget* frame) { set(frames_, i, frame); }
    void SetDoc(int i, CDocument* doc) { set(docs_, i, doc); }
    void SetPopup(int i, QWidget* popup) { set(popups_, i, popup); }

private:
    template <typename T, std::size_t N> static T* get(const std::array<T*, N>& a, int i) {
        return i >= 0 && static_cast<std::size_t>(i) < N ? a[i] : nullptr;
    }
    template <typename T, std::size_t N> static void set(std::array<T*, N>& a, int i, T* p) {
        if (i >= 0 && static_cast<std::size_t>(i) < N)
            a[i] = p;
    }

    std::array<QWidget*, wnd::kViewCount> views_{};
    std::array<QWidget*, wnd::kFrameCount> frames_{};
    std::array<CDocument*, wnd::kDocCount> docs_{};
    std::array<QWidget*, wnd::kPopupCount> popups_{};
};
