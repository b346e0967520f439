#pragma once
// The paging of a received-message page (key-set, mobile): the position of the message shown
// among `count` messages, oldest first, and how the navigation and delete buttons move it.

#include <QString>

class CSmsPager {
public:
    // The message to show: the position held inside 0 .. count - 1; -1 when there is none.
    int Shown(int count) const;
    // "%d / %d" of the message shown and the count; empty without messages.
    QString Label(int count) const;

    void First() { position_ = 0; }
    void Previous();
    void Next(int count);
    void Last(int count) { position_ = count - 1; }
    // After the message at the position was deleted (`count` is the new count): a position at or
    // past the new last message steps back by one, not below 0.
    void AfterDelete(int count);

    int Position() const { return position_; }

private:
    int position_ = 0;
};
