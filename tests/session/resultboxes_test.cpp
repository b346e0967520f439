// The session's boxes: shown after the work in hand, one at a time, each kind counted while it
// is open or waiting, other kinds in the order they came.

#include "msg/msg.h"
#include "session/resultboxes.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

namespace resultboxestest {

// Records the boxes; `whileOpen` runs inside the first box, as its modal loop would deliver
// what comes meanwhile.
class FakeView : public IResultBoxView {
public:
    void ShowMessageBox(const QString& title, const QString& textKey) override {
        Run(title + "|" + textKey);
    }
    void ShowMessageText(const QString& title, const QString& text) override {
        Run(title + "|" + text);
    }
    void UpdateMessageText(const QString& title, const QString& text) override {
        updates << title + "|" + text;
    }
    void Run(const QString& box) {
        ++depth;
        deepest = std::max(deepest, depth);
        shown << box;
        if (whileOpen)
            std::exchange(whileOpen, nullptr)();
        --depth;
    }
    QStringList shown, updates;
    int depth = 0, deepest = 0;
    std::function<void()> whileOpen;
};

TEST(ResultBoxes, OneBoxPerKindCountedWhileOpenOrWaiting) {
    FakeView view;
    CResultBoxes boxes(view, [](const QString& key) {
        return key == "#:msgbox_result_count" ? QString("(%1)") : "T" + key;
    });
    boxes.PostBox("ok", "a");
    boxes.PostBox("ok", "a");
    EXPECT_TRUE(view.shown.isEmpty()); // not inside the work that posted them
    view.whileOpen = [&] {
        boxes.PostBox("ok", "a"); // counted into the open box, which shows the count
        boxes.PostText("err", "cut");
        boxes.PostBox("ok", "b");
        boxes.PostText("err", "cut");
        msg::dispatchPosted(); // the modal loop delivers: nothing opens inside this box
    };
    msg::dispatchPosted();
    EXPECT_EQ(view.deepest, 1);
    EXPECT_EQ(view.shown, (QStringList{"ok|Ta\n(2)", "err|cut\n(2)", "ok|b"}));
    EXPECT_EQ(view.updates, QStringList{"ok|Ta\n(3)"});
    EXPECT_FALSE(boxes.IsOpen());
    EXPECT_EQ(boxes.Waiting(), 0);

    // A result after its box closed opens a new one.
    boxes.PostBox("ok", "a");
    msg::dispatchPosted();
    EXPECT_EQ(view.shown.back(), "ok|a");
}

} // namespace resultboxestest
