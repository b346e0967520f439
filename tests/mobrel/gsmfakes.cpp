/*
 * Gives the sending tests near-zero pauses and a scripted prompt, but keeps the silence and write
 * limits at five seconds so that a slow machine does not fail a send.
 */
#include "gsmfakes.h"

namespace mobreltest {

mobrel::GsmTiming FastTiming() {
    mobrel::GsmTiming t;
    t.settleFirstMs = 0;
    t.settleSecondMs = 0;
    t.atPauseMs = 0;
    t.beforeSetupMs = 0;
    t.beforeWriteMs = 0;
    t.replyPollMs = 1;
    t.readPollMs = 10;
    t.silenceMs = 5000;
    t.writeLimitMs = 5000;
    t.segmentPauseMs = 0;
    t.beforeCtrlZMs = 0;
    t.endSessionMs = 0;
    return t;
}

void RecordingPrompt::Alert(const QByteArray& command, int code) {
    alerts.emplace_back(command, code);
}

bool RecordingPrompt::AskRetry() {
    // The bound is tested first, so a question past the list reads no element.
    const bool yes =
        static_cast<size_t>(asked) < answers.size() && answers[static_cast<size_t>(asked)];
    ++asked;
    return yes;
}

} // namespace mobreltest
