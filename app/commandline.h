#pragma once
// What the program answers on its command line before it starts, and its one-line farewell when
// the window system cannot be reached.

#include <QList>
#include <QString>
#include <QtMessageHandler>

#include <cstdio>
#include <optional>

namespace commandline {

// --help (-h) prints the usage and --version the version, to `out`, and the program ends with
// 0. Without a display (neither DISPLAY nor WAYLAND_DISPLAY set, and no platform named by
// QT_QPA_PLATFORM or -platform) it says so in one line on `err` and ends with 1. Otherwise
// nothing: the program starts.
std::optional<int> AnswerBeforeStart(int argc, char** argv, FILE* out = stdout, FILE* err = stderr);

// Held over the toolkit's start: a display that cannot be opened ends the program with one line
// on standard error and status 1, in place of the toolkit's abort. The platform's messages are
// held back meanwhile; Release() (or the guard's end) hands them on as they came.
class DisplayFailureGuard {
public:
    DisplayFailureGuard();
    ~DisplayFailureGuard();
    DisplayFailureGuard(const DisplayFailureGuard&) = delete;
    DisplayFailureGuard& operator=(const DisplayFailureGuard&) = delete;
    void Release();

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text);

    struct Held {
        QtMsgType type;
        QString category;
        QString text;
    };
    QtMessageHandler previous_ = nullptr;
    QList<Held> held_;
    bool active_ = false;
};

} // namespace commandline
