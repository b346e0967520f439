#pragma once
// The station groups an operator can look at: all groups, the selected stations, or one user
// group (a department text of the stations' phone-book entries). The group window publishes the
// chosen title; the button grid and the station list show the stations it names. Titles are
// compared with the texts of both languages, so a switch of the language mode keeps the choice.

#include "stations/stadoc.h"

#include <QString>
#include <QStringList>

class CSTAInfo;

// The "all groups" and "selected stations" titles in both languages.
struct GroupTitles {
    QStringList all;
    QStringList selected;
    // The titles of the language file in modes 1 and 2.
    static GroupTitles Load();
    bool IsAll(const QString& title) const;
    bool IsSelected(const QString& title) const;
};

// Which stations a pane shows.
class StationFilter {
public:
    // "IsViewGroupOrSelectStn": 100 by groups, 101 all or the selected stations.
    static constexpr int kGroupMode = 100;
    static constexpr int kSelectMode = 101;

    StationFilter(int viewMode, const QString& title, const GroupTitles& titles);
    // Only displayable, valid stations show: in the group mode those of the title's department
    // (or all for the all title); in the other mode all for the all title, the selected ones
    // for the selected title, none for any other title.
    bool Shows(const CSTAInfo& station) const;
    bool ShowsAll() const { return all_; }

private:
    bool groupMode_;
    QString title_;
    bool all_;
    bool selected_;
};

// The user groups of the stations, each once: local departments first in alphabetical order
// (letter case ignored, the first form met names the group), then the network-marked ones
// ("N_..."), which a network station's department joins.
QStringList BuildStationGroups(const CSTADoc::StationList& stations);
