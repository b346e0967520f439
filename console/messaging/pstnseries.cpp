/*
 * Walks the rows by position_, one answer at a time: Start marks them pending, OnResult moves on,
 * and a failure or the last accepted row ends the run with position_ at -1. The marks stay after
 * the end.
 */
#include "messaging/pstnseries.h"

bool CPstnSmsSeries::Start(int rows) {
    if (running_ || rows <= 0)
        return false;
    marks_.clear();
    for (int i = 0; i < rows; ++i)
        marks_ << kPending;
    running_ = true;
    position_ = 0;
    return true;
}

CPstnSmsSeries::Step CPstnSmsSeries::Fail() {
    if (position_ >= 0 && position_ < marks_.size())
        marks_[position_] = kFailed;
    running_ = false;
    position_ = -1;
    return kStopped;
}

CPstnSmsSeries::Step CPstnSmsSeries::OnResult(bool accepted) {
    // Tested before running_, so a refusal while idle still gives kStopped; position_ is -1 then
    // and Fail changes no mark.
    if (!accepted)
        return Fail();
    if (!running_)
        return kIgnored;
    marks_[position_] = kSent;
    // With three rows, an answer for row 2 gives 2 + 1 >= 3, so the series is done.
    if (position_ + 1 >= marks_.size()) {
        running_ = false;
        position_ = -1;
        return kDone;
    }
    ++position_;
    return kSendNext;
}

CPstnSmsSeries::Step CPstnSmsSeries::OnTimeout() {
    if (!running_)
        return kIgnored;
    return Fail();
}

void CPstnSmsSeries::Stop() {
    running_ = false;
    position_ = -1;
}

void CPstnSmsSeries::RemoveRows(int count) {
    marks_.clear();
    for (int i = 0; i < count; ++i)
        marks_ << QString();
}
