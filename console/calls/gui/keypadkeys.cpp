/*
 * Builds the keypad's buttons as children of a caller's widget and keeps them in key order, so one
 * index finds the button, its control id, its command text and its flash timer. Flash hides a key
 * and starts that key's timer; onTimer stops the timer and shows the key again. SetVisible stops
 * the timers first, so a flash still running cannot bring back a key of a hidden keypad.
 */
#include "calls/gui/keypadkeys.h"

#include "common/langtable.h"
#include "directory/dialtarget.h"
#include "ui/skinbutton.h"

#include <QRect>
#include <QWidget>

namespace keypadkeys_detail {

constexpr int kFlashTimerBase = 100;
constexpr int kDialScheme = 3;
constexpr int kCommandScheme = 4;

// The texts of the twelve dial keys, in key order.
constexpr const char* kDialTexts[CKeypadKeys::kDialKeys] = {"1", "2", "3", "4", "5", "6",
                                                            "7", "8", "9", "0", "*", "#"};

struct CommandKey {
    const char* textKey;
    int command;
};
constexpr CommandKey kCommandKeys[] = {{"#:call_infowind_btn_call", 14},
                                       {"#:call_infowind_btn_redial", 15},
                                       {"#:call_infowind_btn_clean", 16},
                                       {"#:dlg_cancel", 17}};

} // namespace keypadkeys_detail

using namespace keypadkeys_detail;

CKeypadKeys::CKeypadKeys(QWidget* parent, int count, bool visible) {
    for (int i = 0; i < count; ++i) {
        auto* key = new CSkinButton(parent);
        key->setObjectName(QString::number(kFirstControlId + i));
        key->kind = 8;
        key->setFocusPolicy(Qt::NoFocus);
        if (i < kDialKeys) {
            key->command = i;
            key->setText(QString::fromLatin1(kDialTexts[i]));
            key->SetColorScheme(kDialScheme);
        } else {
            // The table starts at key 12, so key 13 takes row 1, Redial with command 15. It has
            // four rows, which limits count to 16.
            key->command = kCommandKeys[i - kDialKeys].command;
            key->SetColorScheme(kCommandScheme);
        }
        key->setVisible(visible);
        keys_.push_back(key);
    }
    SetCommandTexts();
}

CKeypadKeys::~CKeypadKeys() = default;

QPoint CKeypadKeys::Cell(int key) {
    // Key 5 ("6") gives column 2, row 1. The last row is out of key order: key 9 ("0") stands in
    // the middle and key 10 ("*") on the left.
    if (key < 9)
        return QPoint(key % 3, key / 3);
    return QPoint(key == 9 ? 1 : key == 10 ? 0 : 2, 3);
}

CSkinButton* CKeypadKeys::Key(int index) const {
    return index >= 0 && index < Count() ? keys_[size_t(index)] : nullptr;
}

void CKeypadKeys::SetCommandTexts() {
    for (int i = kDialKeys; i < Count(); ++i)
        keys_[size_t(i)]->setText(TranslateKey(kCommandKeys[i - kDialKeys].textKey));
}

void CKeypadKeys::SetVisible(bool visible) {
    for (size_t i = 0; i < keys_.size(); ++i) {
        killTimer(kFlashTimerBase + int(i));
        keys_[i]->setVisible(visible);
    }
}

void CKeypadKeys::Move(int index, const QRect& rect) {
    if (CSkinButton* key = Key(index))
        key->setGeometry(rect);
}

int CKeypadKeys::Flash(QChar ch) {
    const int index = KeypadKeyOf(ch);
    CSkinButton* key = Key(index);
    if (!key)
        return -1;
    key->hide();
    setTimer(kFlashTimerBase + index, kFlashMs);
    return key->command;
}

bool CKeypadKeys::IsFlashing(int index) const {
    return isTimerSet(kFlashTimerBase + index);
}

void CKeypadKeys::onTimer(int id) {
    // The timer id carries the key: 109 is key 9, "0".
    killTimer(id);
    if (CSkinButton* key = Key(id - kFlashTimerBase))
        key->show();
}
