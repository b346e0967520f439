#pragma once
// The pane layout of the main frame: where each of the fourteen child frames sits, computed from
// the frame's work rectangle and its display settings. A CWndLayout is made on the stack for one
// computation and thrown away; each operation reads the work size again.

#include "common/framesettings.h"

#include <cstdint>

// A rectangle as the layout gives it: right and bottom are exclusive, so the size is right - left
// by bottom - top. A pane that is not shown is all -1.
struct WndRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t width() const { return right - left; }
    int32_t height() const { return bottom - top; }
    bool isNone() const { return left == -1 && top == -1 && right == -1 && bottom == -1; }
    bool operator==(const WndRect&) const = default;
};

inline constexpr WndRect kNoPane{-1, -1, -1, -1};

// What the layout reads of the main frame.
class IWorkArea {
public:
    virtual ~IWorkArea() = default;
    // (0, 0, client width, client height), as the frame keeps it on every resize.
    virtual WndRect GetWorkRect() const = 0;
    virtual const CFrameSettings& Settings() const = 0;
};

class CWndLayout {
public:
    explicit CWndLayout(const IWorkArea& area) : area_(area) {}
    virtual ~CWndLayout() = default;

    WndRect GetMenuRect();
    WndRect GetToolupRect();
    WndRect GetTooldownRect();
    WndRect GetParkRect();
    WndRect GetQueueRect();
    WndRect GetInformRect();
    WndRect GetMainPaneRect();
    WndRect GetStationGroupRect();
    WndRect GetTitleRect();
    WndRect GetScheduleRect();
    WndRect GetPreselectRect();
    WndRect GetSMSRect();

    int32_t Width() const { return w_; }
    int32_t Height() const { return h_; }

    // Where the main frame goes: 1024 x 768 centred on the maximised screen area; a screen too
    // small for that puts the frame at its edge, that many pixels less 8 wide or high.
    static WndRect PlaceMainFrame(int32_t maxWidth, int32_t maxHeight);

private:
    void UpdateWorkSize();
    int32_t bottomArea() const; // B: the bottom of the left column and the lower panes
    int32_t mainBottom() const; // Bm: the bottom of the main pane
    bool stationLayout() const { return area_.Settings().layoutMode == kLayoutStations; }

    const IWorkArea& area_;
    int32_t w_ = 0;
    int32_t h_ = 0;
    // The last rectangle each operation computed.
    WndRect menu_, toolup_, tooldown_, park_, queue_, inform_, mainPane_, stationGroup_, title_,
        schedule_, preselect_, sms_;
};
