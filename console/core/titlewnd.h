#pragma once
// The title window: the narrow strip at the left of the main area with the three layout tabs
// (stations, phone book, call log) and a decorative end at each end. A click on a tab asks the
// main window for that layout (WM_CAPTION_CLICK, caption kind 13); the main window answers with
// WM_VIEW_EVENT, and the tab of the layout in force is then drawn pressed.
//
// View 8 of the window registry while it exists. GUI thread only.

#include "common/paneviews.h"
#include "msg/msg.h"

#include <QWidget>

#include <array>
#include <cstdint>

class CCaptionBar;

class CTitleView : public QWidget, public msg::MessageTarget, public IPaneView {
    Q_OBJECT
public:
    static constexpr int kWidth = 27;
    static constexpr int kEndHeight = 25;
    static constexpr int kTabHeight = 110;
    // The bottom end is placed as if the pane were at least this high.
    static constexpr int kMinPaneHeight = 381;
    static constexpr uint32_t kFace = 0x94A8AD;

    // `layoutMode` is the main window's layout mode (60 to 62) at creation.
    explicit CTitleView(int layoutMode, QWidget* parent = nullptr);
    ~CTitleView() override;

    // The bottom end at the foot of a pane of this size.
    void PlaceBottomButton(int width, int height);
    // WM_VIEW_EVENT: the tab `index` (0-2) is the layout in force; any other index releases
    // all three.
    intptr_t OnViewEvent(uintptr_t index);
    int SelectedIndex() const { return selected_; }

    CCaptionBar* TopButton() const { return top_; }
    CCaptionBar* BottomButton() const { return bottom_; }
    CCaptionBar* LayoutButton(int index) const;

    void LayoutPane(int width, int height, int stationFlag) override;
    intptr_t onMessage(const msg::Message& m) override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    CCaptionBar* MakeStrip(int id, int subKind, const QRect& place);

    CCaptionBar* top_ = nullptr;
    CCaptionBar* bottom_ = nullptr;
    std::array<CCaptionBar*, 3> tabs_{};
    int selected_ = 0;
};
