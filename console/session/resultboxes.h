#pragma once
// The session's message boxes: every box a PBX reply, a session timer or the session's own work
// shows goes through here. A box is shown after the work in hand (never inside the handling of
// a packet), one at a time (never one inside another), and boxes of one kind (the same title and
// text) never pile up: while one is open or waiting, further ones of its kind are counted into
// it, and the open box shows the count as it grows. Boxes of other kinds wait their turn, each
// kind once.
//
// GUI thread only.

#include "msg/msg.h"

#include <QString>

#include <deque>
#include <functional>
#include <optional>

// Where the boxes are shown: modal boxes with an OK button, and the text of the open one.
class IResultBoxView {
public:
    virtual ~IResultBoxView() = default;
    // Run modally; they return when the box is closed. Keys are language keys.
    virtual void ShowMessageBox(const QString& titleKey, const QString& textKey) = 0;
    virtual void ShowMessageText(const QString& titleKey, const QString& text) = 0;
    // Changes the text of the box that is open now.
    virtual void UpdateMessageText(const QString& titleKey, const QString& text) = 0;
};

class CResultBoxes : public msg::MessageTarget {
public:
    // `translate` turns a language key into its text.
    CResultBoxes(IResultBoxView& view, std::function<QString(const QString&)> translate)
        : view_(view), translate_(std::move(translate)) {}

    // A box with a text key, and one with a finished text.
    void PostBox(const QString& titleKey, const QString& textKey);
    void PostText(const QString& titleKey, const QString& text);

    // Kinds waiting for their turn; whether a box is open and how many of its kind it counts.
    int Waiting() const { return int(waiting_.size()); }
    bool IsOpen() const { return open_.has_value(); }
    int OpenCount() const { return open_ ? open_->count : 0; }

    intptr_t onMessage(const msg::Message& m) override;

private:
    struct Box {
        QString titleKey;
        QString textKey; // empty for a finished text
        QString text;
        int count = 1;
        bool SameKind(const Box& other) const {
            return titleKey == other.titleKey && textKey == other.textKey && text == other.text;
        }
    };
    void Post(Box box);
    // The box's text with the count of its kind when there is more than one.
    QString TextOf(const Box& box) const;

    IResultBoxView& view_;
    std::function<QString(const QString&)> translate_;
    std::deque<Box> waiting_;
    std::optional<Box> open_;
    bool posted_ = false;
    bool showing_ = false;
};
