#pragma once
// What the GSM library's tests give it besides the scripted modem (fakeserialdevice.h): timing
// short enough for tests and a prompt that records the dialogue's alerts.

#include "mobrel/gsmcontext.h"

#include <QByteArray>

#include <utility>
#include <vector>

namespace mobreltest {

// Waits short enough for tests: a command's reply ends after 10 ms without bytes.
mobrel::GsmTiming FastTiming();

// Records the dialogue's alerts and answers its retry questions from a list (then "No").
class RecordingPrompt : public mobrel::IGsmPrompt {
public:
    void Alert(const QByteArray& command, int code) override;
    bool AskRetry() override;
    std::vector<std::pair<QByteArray, int>> alerts;
    std::vector<bool> answers;
    int asked = 0;
};

} // namespace mobreltest
