#pragma once
// The station group window (view 9): the one-row strip above the station window that offers the
// groups to look at: all groups, the selected stations, or one user group (a department of the
// stations' phone-book entries), one caption strip each. The chosen group is published as a
// title (GetGroupTitle) that the station panes filter by; a change of choice asks the station
// window to refresh. Group strips that do not fit scroll with the back and forward arrows.
// While the main area shows the phone book or the call log the strip shows that window's title.
//
// GUI thread only.

#include "common/paneviews.h"
#include "msg/msg.h"

#include <QRect>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

class CCaptionBar;
class CWndRegistry;
class IStationWindowHost;

class CSTAGroupView : public QWidget,
                      public msg::MessageTarget,
                      public IPaneView,
                      public IStationGroupPane {
    Q_OBJECT
public:
    static constexpr int kCaptionKind = 11;
    // Sub-kinds of the strips, and the selection values they stand for.
    static constexpr int kTitle = 0;
    static constexpr int kBack = 1;
    static constexpr int kForward = 2;
    static constexpr int kSelected = 3;
    static constexpr int kFirstGroup = 4;
    static constexpr int kFirstGroupId = 140000;
    static constexpr int kStripWidth = 164;
    static constexpr int kGroupWidth = 90;
    static constexpr int kHeight = 26;
    static constexpr int kArrowWidth = 20;

    CSTAGroupView(IStationWindowHost& host, CWndRegistry& registry, QWidget* parent);
    ~CSTAGroupView() override;

    // The title of the choice: all groups, the selected stations or a group's name (the
    // all-groups text for an empty name), in the current language.
    QString GetGroupTitle() const;
    int Selection() const { return selection_; }
    // The strip laid out for a client width; over the phone book and the log book only their
    // title shows.
    void RecalcLayout(int cx, int cy);
    // The groups built again from the stations (log-on, a change of the groups).
    void BuildGroupButtons();

    // ---- IPaneView, IStationGroupPane ----
    void LayoutPane(int width, int height, int stationFlag) override;
    void ShowGroups(int show) override;
    void OnShowChild(int) override {}

    CCaptionBar* TitleStrip() const { return title_; }
    CCaptionBar* SelectedStrip() const { return selected_; }
    CCaptionBar* BackArrow() const { return back_; }
    CCaptionBar* ForwardArrow() const { return forward_; }
    struct GroupButton {
        CCaptionBar* strip = nullptr;
        QString name;
        QRect rect;
    };
    const std::vector<GroupButton>& Groups() const { return groups_; }

    // WM_VIEW_EVENT (a strip's sub-kind), WM_CAPTION_CLICK, WM_LOGON, WM_LOGOFF,
    // WM_GROUP_SELECTION_CHANGED.
    intptr_t onMessage(const msg::Message& m) override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    CCaptionBar* NewStrip(int subKind, const QString& text);
    void FreeGroups();
    void MarkSelection();
    void Choose(int subKind);
    void Scroll(int by);
    int Limit() const;
    bool StationsShown() const;
    // Logged on: the title and the group strips (or the selected-stations strip) placed.
    void PlaceStrips();

    IStationWindowHost& host_;
    CWndRegistry& registry_;
    CCaptionBar* title_ = nullptr;
    CCaptionBar* selected_ = nullptr;
    CCaptionBar* back_ = nullptr;
    CCaptionBar* forward_ = nullptr;
    std::vector<GroupButton> groups_;
    int selection_ = kTitle;
};
