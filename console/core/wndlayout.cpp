/*
 * Computes pane rectangles by fixed offsets from the work area's edges. Each Get operation first
 * renews w_ and h_, then stores and returns its result. The lower panes build on one another: the
 * SMS pane follows the main pane, the schedule follows the SMS pane, and the preselect pane fills
 * what is left below the schedule.
 */
#include "core/wndlayout.h"

#include <algorithm>

void CWndLayout::UpdateWorkSize() {
    const WndRect r = area_.GetWorkRect();
    w_ = r.right - r.left - 5;
    h_ = r.bottom - r.top - 2;
}

// Leaves three pixels above whatever comes next: the park row at h_ - 69 if shown, else the lower
// tool bar at h_ - 34.
int32_t CWndLayout::bottomArea() const {
    return area_.Settings().park == 40 ? h_ - 72 : h_ - 37;
}

int32_t CWndLayout::mainBottom() const {
    const CFrameSettings& s = area_.Settings();
    if (!stationLayout())
        return bottomArea();
    switch (s.staSize) {
    case 1:
        return s.listIcon == 31 ? h_ - 226 : h_ - 206;
    case 2:
        if (s.park == 40)
            return bottomArea();
        return s.listIcon == 31 ? h_ - 121 : h_ - 119;
    default: // 0, and any size class the settings should not hold
        return h_ - 293;
    }
}

WndRect CWndLayout::GetMenuRect() {
    UpdateWorkSize();
    return menu_ = {0, 0, w_, 21};
}

WndRect CWndLayout::GetToolupRect() {
    UpdateWorkSize();
    return toolup_ = {0, 21, w_, 62};
}

WndRect CWndLayout::GetTooldownRect() {
    UpdateWorkSize();
    // Only the top is held at 65, so a very low frame gives a bottom above the top.
    return tooldown_ = {0, std::max(h_ - 34, 65), w_, h_};
}

WndRect CWndLayout::GetParkRect() {
    UpdateWorkSize();
    if (area_.Settings().park != 40)
        return park_ = kNoPane;
    return park_ = {0, std::max(h_ - 69, 65), w_, h_ - 34};
}

WndRect CWndLayout::GetQueueRect() {
    UpdateWorkSize();
    return queue_ = {3, 65, 326, h_ - 293};
}

WndRect CWndLayout::GetInformRect() {
    UpdateWorkSize();
    return inform_ = {3, std::max(h_ - 290, 65), 326, bottomArea()};
}

WndRect CWndLayout::GetMainPaneRect() {
    UpdateWorkSize();
    return mainPane_ = {329, 91, w_ - 30, mainBottom()};
}

WndRect CWndLayout::GetStationGroupRect() {
    UpdateWorkSize();
    // Keeps the group strip clear of the SMS pane when a low frame pushes that pane up.
    const int32_t limit = stationLayout() ? GetSMSRect().top - 3 : bottomArea();
    return stationGroup_ = {329, 65, w_ - 30, std::min(91, limit)};
}

WndRect CWndLayout::GetTitleRect() {
    UpdateWorkSize();
    return title_ = {std::max(w_ - 30, 329), 65, w_ - 3, mainBottom()};
}

WndRect CWndLayout::GetSMSRect() {
    UpdateWorkSize();
    if (!stationLayout())
        return sms_ = kNoPane;
    const WndRect main = GetMainPaneRect();
    // 60 % of the main pane's width plus 27, rounded half up.
    const auto share = static_cast<int32_t>(0.6 * (main.width() + 27) + 0.5);
    // With w_ = 1019 the main pane is 660 wide, the share is 412 and the left edge is 604.
    return sms_ = {w_ - share - 3, std::max(main.bottom + 3, 65), w_ - 3, bottomArea()};
}

WndRect CWndLayout::GetScheduleRect() {
    UpdateWorkSize();
    if (!stationLayout())
        return schedule_ = kNoPane;
    const WndRect sms = GetSMSRect();
    // The upper half less one pixel, cut to a whole number: an SMS pane from 408 to 661 gives 533,
    // and the preselect pane then starts at 536.
    const auto bottom = static_cast<int32_t>(sms.top + 0.5 * sms.height() - 1.0);
    return schedule_ = {329, sms.top, sms.left - 3, bottom};
}

WndRect CWndLayout::GetPreselectRect() {
    UpdateWorkSize();
    if (!stationLayout())
        return preselect_ = kNoPane;
    const WndRect sms = GetSMSRect();
    const WndRect schedule = GetScheduleRect();
    return preselect_ = {329, schedule.bottom + 3, sms.left - 3, sms.bottom};
}

// Each axis is handled alone: 1280 x 720 gives x = 128 with the full width of 1024, but y = 0 and
// a height of 712.
WndRect CWndLayout::PlaceMainFrame(int32_t maxWidth, int32_t maxHeight) {
    int32_t x = maxWidth / 2 - 512;
    int32_t y = maxHeight / 2 - 384;
    int32_t width = 1024;
    int32_t height = 768;
    if (x < 0) {
        x = 0;
        width = maxWidth - 8;
    }
    if (y < 0) {
        y = 0;
        height = maxHeight - 8;
    }
    return {x, y, x + width, y + height};
}
