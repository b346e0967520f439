// The window registry's typed slots: a window is found by what it offers as long as it holds its
// slot, and a subclass's interfaces go before the rest of the window.

#include "common/paneviews.h"
#include "common/wndregistry.h"
#include "msg/msg.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace wndregistrytest {

class INumbered {
public:
    virtual ~INumbered() = default;
    virtual int Number() const = 0;
};
class INeverOffered {
public:
    virtual ~INeverOffered() = default;
};

// A window with a message target and a pane view before the interface it lists.
struct Window : QWidget, msg::MessageTarget, IPaneView, INumbered, INeverOffered {
    explicit Window(int n) : number(n) {}
    intptr_t onMessage(const msg::Message&) override { return 0; }
    void LayoutPane(int, int, int) override {}
    int Number() const override { return number; }
    int number;
};

TEST(WndRegistryTest, AWindowIsFoundByWhatItOffersWhileItHoldsItsSlot) {
    CWndRegistry r;
    Window first(1), second(2);
    r.SetView(wnd::kViewQueue, &first, wnd::offers<INumbered>);

    EXPECT_EQ(r.GetView(wnd::kViewQueue), &first);
    EXPECT_EQ(r.FindView<Window>(wnd::kViewQueue), &first);
    EXPECT_EQ(r.FindView<msg::MessageTarget>(wnd::kViewQueue),
              static_cast<msg::MessageTarget*>(&first));
    EXPECT_EQ(r.FindView<IPaneView>(wnd::kViewQueue), static_cast<IPaneView*>(&first));
    ASSERT_NE(r.FindView<INumbered>(wnd::kViewQueue), nullptr);
    EXPECT_EQ(r.FindView<INumbered>(wnd::kViewQueue)->Number(), 1);
    // Not listed, another slot, another registry, out of range: not found.
    EXPECT_EQ(r.FindView<INeverOffered>(wnd::kViewQueue), nullptr);
    EXPECT_EQ(r.FindView<INumbered>(wnd::kViewInform), nullptr);
    EXPECT_EQ(r.FindPopup<INumbered>(wnd::kViewQueue), nullptr);
    EXPECT_EQ(r.FindView<INumbered>(-1), nullptr);
    EXPECT_EQ(r.FindView<INumbered>(wnd::kViewCount), nullptr);
    r.SetView(wnd::kViewCount, &first, wnd::offers<INumbered>);
    EXPECT_EQ(r.FindView<INumbered>(wnd::kViewCount), nullptr);

    // A window taking the slot offers its own, nothing of the one before.
    r.SetView(wnd::kViewQueue, &second);
    EXPECT_EQ(r.FindView<Window>(wnd::kViewQueue), &second);
    EXPECT_EQ(r.FindView<INumbered>(wnd::kViewQueue), nullptr);
    r.SetView(wnd::kViewQueue, &second, wnd::offers<INumbered>);
    EXPECT_EQ(r.FindView<INumbered>(wnd::kViewQueue)->Number(), 2);

    // Emptied, the slot offers nothing; taken again, it offers again.
    r.SetView(wnd::kViewQueue, nullptr);
    EXPECT_EQ(r.FindView<Window>(wnd::kViewQueue), nullptr);
    EXPECT_EQ(r.FindView<msg::MessageTarget>(wnd::kViewQueue), nullptr);
    EXPECT_EQ(r.FindView<INumbered>(wnd::kViewQueue), nullptr);
    r.SetView(wnd::kViewQueue, &first, wnd::offers<INumbered>);
    EXPECT_EQ(r.FindView<INumbered>(wnd::kViewQueue)->Number(), 1);
}

// A dialog that holds its pop-up slot while it lives and notes, as it goes, what the slot still
// offers; its subclass adds an interface.
struct BaseDialog : QWidget {
    BaseDialog(CWndRegistry& registry, bool* numberedAtBaseEnd)
        : registry_(registry), numberedAtBaseEnd_(numberedAtBaseEnd) {
        registry_.SetPopup(wnd::kPopupAuthCode, this);
    }
    ~BaseDialog() override {
        if (numberedAtBaseEnd_)
            *numberedAtBaseEnd_ = registry_.FindPopup<INumbered>(wnd::kPopupAuthCode) != nullptr;
        if (registry_.GetPopup(wnd::kPopupAuthCode) == this)
            registry_.SetPopup(wnd::kPopupAuthCode, nullptr);
    }
    CWndRegistry& registry_;
    bool* numberedAtBaseEnd_;
};
struct NumberedDialog final : BaseDialog, INumbered {
    NumberedDialog(CWndRegistry& registry, int n, bool* numberedAtBaseEnd = nullptr)
        : BaseDialog(registry, numberedAtBaseEnd), number(n),
          offers(registry, wnd::kPopupAuthCode, this, wnd::offers<INumbered>) {}
    int Number() const override { return number; }
    int number;
    CWndRegistry::SubclassOffers offers;
};

TEST(WndRegistryTest, ASubclassInterfacesGoBeforeTheRestOfTheWindow) {
    CWndRegistry r;
    bool numberedAtBaseEnd = true;
    {
        NumberedDialog dialog(r, 7, &numberedAtBaseEnd);
        EXPECT_EQ(r.FindPopup<BaseDialog>(wnd::kPopupAuthCode), &dialog);
        ASSERT_NE(r.FindPopup<INumbered>(wnd::kPopupAuthCode), nullptr);
        EXPECT_EQ(r.FindPopup<INumbered>(wnd::kPopupAuthCode)->Number(), 7);
    }
    EXPECT_FALSE(numberedAtBaseEnd) << "the subclass's interface outlived the subclass";
    EXPECT_EQ(r.GetPopup(wnd::kPopupAuthCode), nullptr);

    // Offers for a window that does not hold the slot are not added; offers withdrawn take
    // nothing that the window offered itself.
    Window holder(1), stranger(2);
    r.SetPopup(wnd::kPopupAuthCode, &holder, wnd::offers<INumbered>);
    {
        CWndRegistry::SubclassOffers notHeld(r, wnd::kPopupAuthCode, &stranger,
                                             wnd::offers<INeverOffered>);
        EXPECT_EQ(r.FindPopup<INeverOffered>(wnd::kPopupAuthCode), nullptr);
        CWndRegistry::SubclassOffers again(r, wnd::kPopupAuthCode, &holder,
                                           wnd::offers<INumbered, INeverOffered>);
        EXPECT_NE(r.FindPopup<INeverOffered>(wnd::kPopupAuthCode), nullptr);
    }
    EXPECT_EQ(r.FindPopup<INeverOffered>(wnd::kPopupAuthCode), nullptr);
    ASSERT_NE(r.FindPopup<INumbered>(wnd::kPopupAuthCode), nullptr);
    EXPECT_EQ(r.FindPopup<INumbered>(wnd::kPopupAuthCode)->Number(), 1);
}

} // namespace wndregistrytest
