/*
 * Works on a bare position and the count the caller passes, so a position beyond the list is
 * clamped when shown rather than corrected.
 */
#include "messaging/smspager.h"

#include <algorithm>

int CSmsPager::Shown(int count) const {
    if (count <= 0)
        return -1;
    return std::clamp(position_, 0, count - 1);
}

QString CSmsPager::Label(int count) const {
    const int shown = Shown(count);
    if (shown < 0)
        return {};
    return QStringLiteral("%1 / %2").arg(shown + 1).arg(count);
}

void CSmsPager::Previous() {
    if (position_ > 0)
        --position_;
}

void CSmsPager::Next(int count) {
    if (position_ + 1 < count)
        ++position_;
}

void CSmsPager::AfterDelete(int count) {
    // From position 2 of three messages, the new count 2 gives 2 >= 1, so it moves to 1.
    if (position_ >= count - 1)
        position_ = std::max(0, position_ - 1);
}
