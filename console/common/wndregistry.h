#pragma once
// The main frame's four registries: every view, frame, document and pop-up dialog stores itself
// in its fixed slot when it is made and clears the slot when it goes, so any part of the program
// reaches any window through them. An empty slot is a window that is not open.
//
// A window offers its interfaces with its slot: its own class, its message target and pane view
// when it has them, and the interfaces it lists (`wnd::offers<IFoo, IBar>`). Whoever needs the
// window asks its slot for the interface and gets a typed pointer, or null when the window is not
// open or does not offer it. The conversion to each interface happens once, where the window
// registers and its class is known (the compiler checks it); no caller casts.

#include "common/paneviews.h"
#include "msg/msg.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <type_traits>
#include <typeinfo>
#include <vector>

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

// The interfaces a window lists as it takes its slot: `wnd::offers<IFoo, IBar>`.
template <typename... I> struct Offers {};
template <typename... I> inline constexpr Offers<I...> offers{};

} // namespace wnd

// The four registries. Out-of-range indexes read as empty and are not stored.
class CWndRegistry {
    struct Offer {
        const std::type_info* type;
        void* iface;
    };

    // One registry: each slot's window and what it offers.
    template <typename T> class Slots {
    public:
        explicit Slots(std::size_t count) : slots_(count) {}
        T* Window(int i) const { return InRange(i) ? slots_[std::size_t(i)].window : nullptr; }
        void Set(int i, T* window, std::vector<Offer> offers) {
            if (!InRange(i))
                return;
            Slot& slot = slots_[std::size_t(i)];
            slot.window = window;
            slot.offers = window ? std::move(offers) : std::vector<Offer>{};
        }
        template <typename I> I* Find(int i) const {
            if (!InRange(i))
                return nullptr;
            for (const Offer& offer : slots_[std::size_t(i)].offers)
                if (*offer.type == typeid(I))
                    return static_cast<I*>(offer.iface);
            return nullptr;
        }
        // More offers of the window the slot holds; false when it holds another.
        bool Add(int i, T* window, const std::vector<Offer>& added) {
            if (!InRange(i) || !window || slots_[std::size_t(i)].window != window)
                return false;
            std::vector<Offer>& offers = slots_[std::size_t(i)].offers;
            offers.insert(offers.end(), added.begin(), added.end());
            return true;
        }
        // Each added offer once, the last of its kind (what the window offered itself stays).
        void Withdraw(int i, const std::vector<Offer>& added) {
            if (!InRange(i))
                return;
            std::vector<Offer>& offers = slots_[std::size_t(i)].offers;
            for (const Offer& a : added) {
                const auto same = [&a](const Offer& offer) {
                    return offer.iface == a.iface && *offer.type == *a.type;
                };
                const auto last = std::find_if(offers.rbegin(), offers.rend(), same);
                if (last != offers.rend())
                    offers.erase(std::next(last).base());
            }
        }

    private:
        struct Slot {
            T* window = nullptr;
            std::vector<Offer> offers;
        };
        bool InRange(int i) const { return i >= 0 && std::size_t(i) < slots_.size(); }

        std::vector<Slot> slots_;
    };

    // One interface of a window, converted where the window's class is known.
    template <typename I, typename W> static Offer OfferOf(W* window) {
        I* const iface = window;
        return {&typeid(I), iface};
    }
    // The listed interfaces.
    template <typename... I, typename W>
    static std::vector<Offer> Listed([[maybe_unused]] W* window) {
        return {OfferOf<I>(window)...};
    }
    // The window's own class, its message target and pane view when it has them (every window
    // of a kind is asked for those by its slot number), then the listed interfaces.
    template <typename W, typename... I> static std::vector<Offer> OffersOf(W* window) {
        std::vector<Offer> list{OfferOf<W>(window)};
        if constexpr (std::is_base_of_v<msg::MessageTarget, W>)
            list.push_back(OfferOf<msg::MessageTarget>(window));
        if constexpr (std::is_base_of_v<IPaneView, W>)
            list.push_back(OfferOf<IPaneView>(window));
        (list.push_back(OfferOf<I>(window)), ...);
        return list;
    }

    template <typename W, typename... I, typename T>
    static void Take(Slots<T>& kind, int i, W* window) {
        T* const base = window;
        kind.Set(i, base, OffersOf<W, I...>(window));
    }

public:
    QWidget* GetView(int i) const { return views_.Window(i); }
    QWidget* GetFrame(int i) const { return frames_.Window(i); }
    CDocument* GetDoc(int i) const { return docs_.Window(i); }
    QWidget* GetPopup(int i) const { return popups_.Window(i); }

    // A slot emptied (null), or taken by a window that offers nothing but itself as a widget.
    void SetView(int i, QWidget* view) { views_.Set(i, view, {}); }
    void SetFrame(int i, QWidget* frame) { frames_.Set(i, frame, {}); }
    void SetDoc(int i, CDocument* doc) { docs_.Set(i, doc, {}); }
    void SetPopup(int i, QWidget* popup) { popups_.Set(i, popup, {}); }

    // A window takes its slot with its interfaces; what the slot's previous window offered goes.
    // A null window empties the slot.
    template <typename W, typename... I> void SetView(int i, W* view, wnd::Offers<I...> = {}) {
        Take<W, I...>(views_, i, view);
    }
    template <typename W, typename... I> void SetFrame(int i, W* frame, wnd::Offers<I...> = {}) {
        Take<W, I...>(frames_, i, frame);
    }
    template <typename W, typename... I> void SetDoc(int i, W* doc, wnd::Offers<I...> = {}) {
        Take<W, I...>(docs_, i, doc);
    }
    template <typename W, typename... I> void SetPopup(int i, W* popup, wnd::Offers<I...> = {}) {
        Take<W, I...>(popups_, i, popup);
    }

    // The interface I of the window in a slot; null when the slot is empty or its window does
    // not offer I.
    template <typename I> I* FindView(int i) const { return views_.template Find<I>(i); }
    template <typename I> I* FindFrame(int i) const { return frames_.template Find<I>(i); }
    template <typename I> I* FindDoc(int i) const { return docs_.template Find<I>(i); }
    template <typename I> I* FindPopup(int i) const { return popups_.template Find<I>(i); }

    // Interfaces that a subclass of a registered window adds to the slot its base class took,
    // held as a member of the subclass: they are withdrawn as the subclass goes, before its base
    // class empties the slot, so no look-up reaches a part of the window already destroyed.
    class SubclassOffers {
    public:
        template <typename W, typename... I>
        SubclassOffers(CWndRegistry& registry, wnd::Frame slot, W* window, wnd::Offers<I...>)
            : SubclassOffers(registry.frames_, slot, window, Listed<I...>(window)) {}
        template <typename W, typename... I>
        SubclassOffers(CWndRegistry& registry, wnd::Popup slot, W* window, wnd::Offers<I...>)
            : SubclassOffers(registry.popups_, slot, window, Listed<I...>(window)) {}
        ~SubclassOffers() { kind_.Withdraw(slot_, added_); }
        SubclassOffers(const SubclassOffers&) = delete;
        SubclassOffers& operator=(const SubclassOffers&) = delete;

    private:
        SubclassOffers(Slots<QWidget>& kind, int slot, QWidget* window, std::vector<Offer> added)
            : kind_(kind), slot_(slot), added_(std::move(added)) {
            if (!kind_.Add(slot_, window, added_))
                added_.clear();
        }

        Slots<QWidget>& kind_;
        int slot_;
        std::vector<Offer> added_;
    };

private:
    Slots<QWidget> views_{wnd::kViewCount};
    Slots<QWidget> frames_{wnd::kFrameCount};
    Slots<CDocument> docs_{wnd::kDocCount};
    Slots<QWidget> popups_{wnd::kPopupCount};
};
