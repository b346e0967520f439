#pragma once
// The hunt-group calls of the SMS window's tree: the groups the PBX reports ringing calls for,
// each with its calls, oldest first. The call queue feeds it (rings and their ends); the tree
// items are made from it, and a double-clicked item's text finds the call to answer.
//
// Item texts: a group "name : count"; a call " %3d / number / name" (outside line) or
// " ICM / number / name" (intercom), shorter forms when number or name are missing. They are
// read back by their markers (" : ", "/"), never by counted positions.

#include <QString>

#include <optional>
#include <vector>

struct CHuntCallEntry {
    QString coNumber; // decimal text of the CO line, outside-line calls
    QString callerName;
    QString callerNumber; // caller's number, or the calling station's for intercom calls
    int kind = 0;         // 1 outside line, 0 intercom
};

struct CHuntGroupEntry {
    QString name;
    int groupFlag = 0; // 1: a double click answers its calls
    std::vector<CHuntCallEntry> calls;
};

class CHuntGroupList {
public:
    // A ring: a new call (at the end of its group; a new group in name order) or, for the same
    // CO line (outside) or calling station (intercom) in the group, the call replaced and moved
    // to the end. False when the key fields are missing (nothing changed).
    bool Update(const QString& group, const QString& coNumber, int groupFlag,
                const QString& callerNumber, const QString& callerName, int kind);
    // A ring ended: outside (kind 1) an empty group removes the CO line's calls from every
    // group, an empty CO number the whole group; intercom the station's calls of that group.
    // Groups left without calls go. False when nothing changed.
    bool Remove(const QString& group, const QString& coNumber, const QString& callerNumber,
                int kind);
    // Log-on and log-off.
    void Clear() { groups_.clear(); }

    const std::vector<CHuntGroupEntry>& Groups() const { return groups_; }

    // The call a double click on an item with this text answers: the oldest call of the named
    // group, or the call whose text it is; none when its group's flag is not 1.
    std::optional<CHuntCallEntry> CallToAnswer(const QString& itemText) const;

    static QString GroupText(const CHuntGroupEntry& group);
    static QString CallText(const CHuntCallEntry& call);
    // The group name of a group item's text (before " : "); empty for any other text.
    static QString ItemGroupName(const QString& itemText);

private:
    CHuntGroupEntry* Find(const QString& name);

    std::vector<CHuntGroupEntry> groups_;
};
