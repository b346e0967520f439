/*
 * Keeps the calls ringing at each hunt group, ordered by group name, and converts between them and
 * the texts of tree items. Updates and removals change the list and report whether the tree needs
 * attention. The text functions produce what the tree shows, and a clicked text is later matched
 * against the same functions' output to find the call to answer. A group stays listed only while
 * it has at least one call.
 */
#include "messaging/hunttree.h"

#include <algorithm>

namespace {

const QString kGroupMarker = QStringLiteral(" : ");

// A call of kind 1 is identified by its line, any other by the caller's number. The two sorts
// never match each other, even with equal numbers.
bool sameCall(const CHuntCallEntry& listed, const CHuntCallEntry& call) {
    if (listed.kind == 1)
        return call.kind == 1 && listed.coNumber == call.coNumber;
    return call.kind != 1 && listed.callerNumber == call.callerNumber;
}

} // namespace

// Matches the name exactly, including case. The pointer leads into groups_, so use it before the
// next insertion or removal there.
CHuntGroupEntry* CHuntGroupList::Find(const QString& name) {
    auto it = std::find_if(groups_.begin(), groups_.end(),
                           [&](const CHuntGroupEntry& g) { return g.name == name; });
    return it == groups_.end() ? nullptr : &*it;
}

// Refuses a call that lacks its group or its identifying number. `groupFlag` is stored only when
// the group is first created; a later call to a listed group leaves the stored flag as it was.
bool CHuntGroupList::Update(const QString& group, const QString& coNumber, int groupFlag,
                            const QString& callerNumber, const QString& callerName, int kind) {
    if (group.isEmpty() || (kind == 1 ? coNumber.isEmpty() : callerNumber.isEmpty()))
        return false;
    CHuntCallEntry call{coNumber, callerName, callerNumber, kind};
    CHuntGroupEntry* entry = Find(group);
    if (!entry) {
        // Byte-wise name order: before the first group whose name compares greater.
        const QByteArray key = group.toUtf8();
        auto at = std::find_if(groups_.begin(), groups_.end(),
                               [&](const CHuntGroupEntry& g) { return g.name.toUtf8() > key; });
        groups_.insert(at, CHuntGroupEntry{group, groupFlag, {call}});
        return true;
    }
    // A repeated call replaces its old entry and moves to the end: with 101 and 102 listed, a new
    // report of 101 gives 102, 101. CallToAnswer takes the front one for a group.
    std::erase_if(entry->calls, [&](const CHuntCallEntry& c) { return sameCall(c, call); });
    entry->calls.push_back(call);
    return true;
}

bool CHuntGroupList::Remove(const QString& group, const QString& coNumber,
                            const QString& callerNumber, int kind) {
    if (groups_.empty())
        return false;
    bool changed = false;
    auto removeFrom = [&](CHuntGroupEntry& g, auto&& match) {
        changed |= std::erase_if(g.calls, match) > 0;
    };
    if (kind == 1) {
        // For kind 1 an empty argument widens the removal: no group means the line in every group,
        // no line means the whole group. Both empty would name nothing, so that is refused.
        if (group.isEmpty() && coNumber.isEmpty())
            return false;
        auto onLine = [&](const CHuntCallEntry& c) {
            return c.coNumber == coNumber;
        };
        if (group.isEmpty()) {
            for (CHuntGroupEntry& g : groups_)
                removeFrom(g, onLine);
        } else if (coNumber.isEmpty()) {
            changed |= std::erase_if(groups_,
                                     [&](const CHuntGroupEntry& g) { return g.name == group; }) > 0;
        } else if (CHuntGroupEntry* g = Find(group)) {
            removeFrom(*g, onLine);
        }
    } else {
        const QString number = callerNumber.trimmed();
        if (group.isEmpty() || number.isEmpty())
            return false;
        if (CHuntGroupEntry* g = Find(group))
            removeFrom(*g, [&](const CHuntCallEntry& c) {
                return c.kind == 0 && c.callerNumber == number;
            });
    }
    // Dropping emptied groups here keeps a group with a count of 0 out of the tree.
    std::erase_if(groups_, [](const CHuntGroupEntry& g) { return g.calls.empty(); });
    return changed;
}

QString CHuntGroupList::GroupText(const CHuntGroupEntry& group) {
    return group.name + kGroupMarker + QString::number(group.calls.size());
}

QString CHuntGroupList::CallText(const CHuntCallEntry& call) {
    if (call.kind == 1) {
        const QString line = QStringLiteral("%1").arg(call.coNumber.toInt(), 3);
        if (call.callerNumber.isEmpty())
            return line;
        if (call.callerName.isEmpty())
            return QStringLiteral(" %1 / %2 ").arg(line, call.callerNumber);
        // Passing all the strings in one arg call keeps a "%1" inside a caller's name from being
        // replaced.
        return QStringLiteral(" %1 / %2 / %3").arg(line, call.callerNumber, call.callerName);
    }
    if (call.callerNumber.isEmpty())
        return QStringLiteral("ICM");
    if (call.callerName.isEmpty())
        return QStringLiteral(" ICM / %1 ").arg(call.callerNumber);
    return QStringLiteral(" ICM / %1 / %2").arg(call.callerNumber, call.callerName);
}

QString CHuntGroupList::ItemGroupName(const QString& itemText) {
    // Searching from the end keeps a marker inside the group's own name: "A : B : 3" yields "A :
    // B".
    const qsizetype at = itemText.lastIndexOf(kGroupMarker);
    if (at <= 0)
        return {};
    // The count after the marker must be a number, so a call text with " : " in a caller's name
    // is not taken for a group.
    bool isCount = false;
    itemText.mid(at + kGroupMarker.size()).toInt(&isCount);
    return isCount ? itemText.left(at) : QString();
}

// Tries the text as a group first, then as a single call, ignoring case in both. Only a group with
// flag 1 gives a call, and the first match decides, so no later group is tried. The result is a
// copy and stays valid when the list changes.
std::optional<CHuntCallEntry> CHuntGroupList::CallToAnswer(const QString& itemText) const {
    const QString name = ItemGroupName(itemText);
    if (!name.isEmpty()) {
        for (const CHuntGroupEntry& g : groups_)
            if (g.name.compare(name, Qt::CaseInsensitive) == 0) {
                if (g.groupFlag != 1 || g.calls.empty())
                    return std::nullopt;
                return g.calls.front();
            }
    }
    for (const CHuntGroupEntry& g : groups_)
        for (const CHuntCallEntry& c : g.calls)
            if (CallText(c).compare(itemText, Qt::CaseInsensitive) == 0)
                return g.groupFlag == 1 ? std::optional(c) : std::nullopt;
    return std::nullopt;
}
