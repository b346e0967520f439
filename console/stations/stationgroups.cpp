/*
 * Decides which stations a pane shows and builds the list of group names to choose from. The
 * titles of both language modes are loaded once and handed to a filter, which compares its title
 * with them in the constructor and keeps only the outcome, so a new title or view mode needs a new
 * filter. The group list is built separately from the stations' departments.
 */
#include "stations/stationgroups.h"

#include "common/langtable.h"
#include "stations/stainfo.h"

namespace stationgroups_detail {

constexpr char kAllKey[] = "#:group_title_allgroup";
constexpr char kSelectedKey[] = "#:group_title_selectstn";

// Empty texts are passed over, so an empty title matches neither the "all" nor the "selected"
// title.
bool ContainsText(const QStringList& texts, const QString& title) {
    for (const QString& t : texts) {
        if (!t.isEmpty() && t.compare(title, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool IsNetworkMarked(const QString& name) {
    return name.size() >= 2 && name.left(2).compare(QLatin1String("N_"), Qt::CaseInsensitive) == 0;
}

} // namespace stationgroups_detail

GroupTitles GroupTitles::Load() {
    GroupTitles t;
    for (int mode : {1, 2}) {
        CLangTable lang(mode);
        t.all << lang.Translate(stationgroups_detail::kAllKey);
        t.selected << lang.Translate(stationgroups_detail::kSelectedKey);
    }
    return t;
}

bool GroupTitles::IsAll(const QString& title) const {
    return stationgroups_detail::ContainsText(all, title);
}

bool GroupTitles::IsSelected(const QString& title) const {
    return stationgroups_detail::ContainsText(selected, title);
}

// Any view mode other than 101 counts as group mode.
StationFilter::StationFilter(int viewMode, const QString& title, const GroupTitles& titles)
    : groupMode_(viewMode != kSelectMode), title_(title), all_(titles.IsAll(title)),
      selected_(titles.IsSelected(title)) {}

// The validity test comes first, so even the "all" title hides invalid stations. In group mode the
// selected flag plays no part.
bool StationFilter::Shows(const CSTAInfo& s) const {
    if (!s.IsDisplayable() || s.GetStatus() == StationStatus::Invalid)
        return false;
    if (all_)
        return true;
    if (groupMode_)
        return s.GetDepartment().compare(title_, Qt::CaseInsensitive) == 0;
    return selected_ && s.GetSelectedFlag();
}

QStringList BuildStationGroups(const CSTADoc::StationList& stations) {
    QStringList names;
    for (const auto& s : stations) {
        const QString& department = s->GetDepartment();
        // A name listed once already (a network station in a local group) adds no second group.
        if (department.isEmpty() || names.contains(department, Qt::CaseInsensitive))
            continue;
        const bool network = s->GetNetworkFlag() == 1;
        qsizetype at = 0;
        for (; at < names.size(); ++at) {
            const bool marked = stationgroups_detail::IsNetworkMarked(names[at]);
            const bool notBefore = names[at].compare(department, Qt::CaseInsensitive) >= 0;
            // A local name stops at the first marked name or the first one not before it; a
            // network name looks only at marked ones. With "Sales", "N_Paris" in the list, local
            // "Zoo" goes in at 1, and so does network "N_Berlin".
            if (network ? marked && notBefore : marked || notBefore)
                break;
        }
        names.insert(at, department);
    }
    return names;
}
