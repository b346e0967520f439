/*
 * Settles before the toolkit starts whether the program runs at all, then turns a failed window
 * system start into one line and exit status 1. AnswerBeforeStart looks only at the arguments and
 * the environment and returns an exit status or nothing. DisplayFailureGuard then swaps in its own
 * message handler, which reaches the guard through a file-wide pointer, queues platform messages
 * and ends the process on a fatal one. Releasing it puts the earlier handler back and replays the
 * queue.
 */
#include "commandline.h"

#include <QByteArray>
#include <QList>
#include <QtGlobal>

#include <cstdlib>
#include <string_view>

#ifndef TARVO_VERSION
#define TARVO_VERSION "unknown"
#endif

namespace commandline {
namespace {

constexpr char kUsage[] =
    "Usage: tarvo-attendant [options]\n"
    "The PBX attendant console: logs on to the PBX as an attendant position and shows and\n"
    "drives its calls, stations and CO lines.\n"
    "\n"
    "  -h, --help               print this text and exit\n"
    "  --version                print the version and exit\n"
    "  -platform NAME           the window system plug-in (xcb, wayland, offscreen)\n"
    "  -display DISPLAY         the X display to open\n"
    "\n"
    "It needs a display: a desktop session, or a virtual one (xvfb-run -a tarvo-attendant).\n"
    "Settings: $XDG_CONFIG_HOME/NRV New Qx Kelmorant/Tarvo Attendant.ini\n"
    "Data (database, language file, trace logs): $TARVO_HOME, else\n"
    "$XDG_DATA_HOME/tarvo-attendant\n";

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to an empty string counts as not set.
    return value && *value;
}

// The toolkit takes its own options with one dash or two.
bool IsToolkitOption(std::string_view arg, std::string_view name) {
    if (arg.starts_with("--"))
        arg.remove_prefix(1);
    // The size test comes first, so an empty argument never reaches arg[0]. "--platform" arrives
    // here as "-platform", 9 characters against 8 + 1; "-platform=xcb" has 13 and does not match.
    return arg.size() == name.size() + 1 && arg[0] == '-' && arg.substr(1) == name;
}

// The one guard the toolkit's message handler reports to while it is held.
DisplayFailureGuard* activeGuard = nullptr;

} // namespace

std::optional<int> AnswerBeforeStart(int argc, char** argv, FILE* out, FILE* err) {
    bool platformNamed = IsSet("QT_QPA_PLATFORM");
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, out);
            return 0;
        }
        if (arg == "--version") {
            std::fprintf(out, "tarvo-attendant %s\n", TARVO_VERSION);
            return 0;
        }
        if (IsToolkitOption(arg, "platform") || IsToolkitOption(arg, "display"))
            platformNamed = true;
    }
    // Tested after the whole loop, so --help and --version answer without a display wherever they
    // stand.
    if (!platformNamed && !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY")) {
        std::fputs("tarvo-attendant: no display (DISPLAY and WAYLAND_DISPLAY are not set): start "
                   "it in a desktop session, or under xvfb-run -a\n",
                   err);
        return 1;
    }
    return std::nullopt;
}

DisplayFailureGuard::DisplayFailureGuard() {
    activeGuard = this;
    active_ = true;
    previous_ = qInstallMessageHandler(&DisplayFailureGuard::Handle);
}

DisplayFailureGuard::~DisplayFailureGuard() {
    Release();
}

void DisplayFailureGuard::Release() {
    if (!active_)
        return;
    // Cleared first, so the destructor's call after an explicit Release() does nothing.
    active_ = false;
    qInstallMessageHandler(previous_);
    activeGuard = nullptr;
    for (const Held& message : held_) {
        const QByteArray category = message.category.toUtf8();
        // The context keeps only the pointer, so category must outlive the call below. File, line
        // and function were not held and go out empty.
        const QMessageLogContext context(nullptr, 0, nullptr, category.constData());
        if (previous_)
            previous_(message.type, context, message.text);
    }
    held_.clear();
}

void DisplayFailureGuard::Handle(QtMsgType type, const QMessageLogContext& context,
                                 const QString& text) {
    DisplayFailureGuard* guard = activeGuard;
    const bool platform =
        context.category && std::string_view(context.category).starts_with("qt.qpa");
    if (guard && type == QtFatalMsg) {
        // The toolkit found no window system it could start: say why in one line, from the
        // platform's own first message where it gave one.
        const QString reason =
            guard->held_.isEmpty() ? text.section('\n', 0, 0) : guard->held_.first().text;
        std::fprintf(stderr, "tarvo-attendant: cannot open the display: %s\n",
                     reason.toLocal8Bit().constData());
        std::fflush(stderr);
        // Returning from a fatal message would let the toolkit abort. _Exit runs no destructors
        // and flushes no streams, hence the fflush before it.
        std::_Exit(1);
    }
    if (guard && platform) {
        guard->held_.append({type, QString::fromUtf8(context.category), text});
        return;
    }
    // Other messages pass at once, so they can overtake platform messages still held.
    if (guard && guard->previous_)
        guard->previous_(type, context, text);
}

} // namespace commandline
