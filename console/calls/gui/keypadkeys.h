#pragma once
// The dial keypad's skinned keys, shared by the call information window (15 keys) and the
// keypad pop-up (16, with Cancel): "1" to "9", "0", "*", "#", then Call, Redial, Clean and
// Cancel. Each key is a keypad key (kind 8) whose `command` goes to the call information window
// when it is pressed. A key flashes when its character is typed: it hides and shows again 18 ms
// later, on a timer.

#include "msg/msg.h"

#include <QChar>
#include <QPoint>
#include <QString>

#include <vector>

class CSkinButton;
class QRect;
class QWidget;

// The window modes that place the keypad: "DlgOrInform" (in the call information window or a
// pop-up of its own) and "IsKeypad" (shown or hidden).
namespace keypadmode {
inline constexpr int kInWindow = 20;
inline constexpr int kPopup = 21;
inline constexpr int kShown = 10;
inline constexpr int kHidden = 11;
} // namespace keypadmode

class CKeypadKeys : public msg::MessageTarget {
public:
    static constexpr int kDialKeys = 12;
    static constexpr int kCallKey = 12;
    static constexpr int kRedialKey = 13;
    static constexpr int kCleanKey = 14;
    static constexpr int kCancelKey = 15;
    static constexpr int kFirstControlId = 101033;
    static constexpr int kFlashMs = 18;

    // Makes `count` keys (15 or 16) as hidden or visible children of `parent`.
    CKeypadKeys(QWidget* parent, int count, bool visible);
    ~CKeypadKeys() override;

    // The column (x) and row (y) of a dial key in the 3 x 4 grid: "1" to "9" in three rows,
    // then "*", "0", "#".
    static QPoint Cell(int key);

    int Count() const { return int(keys_.size()); }
    CSkinButton* Key(int index) const;
    // The language texts of the command keys (Call, Redial, Clean, Cancel).
    void SetCommandTexts();
    void SetVisible(bool visible);
    void Move(int index, const QRect& rect);

    // The key of a dial character hides for a moment; its `command`, or -1 for a character
    // that has no key.
    int Flash(QChar ch);
    bool IsFlashing(int index) const;

    void onTimer(int id) override;

private:
    std::vector<CSkinButton*> keys_;
};
