#pragma once
// What the tests of files private to the user need: a umask and an environment variable for the
// length of a scope, a file's rights as a number (0600), and the trace lines written meanwhile.
// Header only.

#include <QByteArray>
#include <QFile>
#include <QMessageLogContext>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <mutex>

#include <sys/stat.h>

namespace testenv {

// The rights of a file or folder (without the kind bits); -1 when it is not there.
inline int ModeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// The process's umask while the scope lasts.
class UmaskScope {
public:
    explicit UmaskScope(mode_t mask) : previous_(::umask(mask)) {}
    ~UmaskScope() { ::umask(previous_); }
    UmaskScope(const UmaskScope&) = delete;
    UmaskScope& operator=(const UmaskScope&) = delete;

private:
    mode_t previous_;
};

// An environment variable's value while the scope lasts (the data folder elsewhere).
class EnvScope {
public:
    EnvScope(const char* name, const QString& value) : name_(name), previous_(qgetenv(name)) {
        qputenv(name, value.toUtf8());
    }
    ~EnvScope() { qputenv(name_, previous_); }
    EnvScope(const EnvScope&) = delete;
    EnvScope& operator=(const EnvScope&) = delete;

private:
    const char* name_;
    QByteArray previous_;
};

// The trace lines of any thread while the recorder lasts (one recorder at a time).
class TraceLines {
public:
    TraceLines() {
        std::lock_guard lock(Mutex());
        Lines().clear();
        Previous() = qInstallMessageHandler(&Record);
    }
    ~TraceLines() { qInstallMessageHandler(Previous()); }
    TraceLines(const TraceLines&) = delete;
    TraceLines& operator=(const TraceLines&) = delete;

    // The lines holding every one of `parts`.
    QStringList With(const QStringList& parts) const {
        std::lock_guard lock(Mutex());
        QStringList found;
        for (const QString& line : Lines()) {
            bool all = true;
            for (const QString& part : parts)
                all = all && line.contains(part);
            if (all)
                found << line;
        }
        return found;
    }

private:
    static void Record(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        QtMessageHandler previous = nullptr;
        {
            std::lock_guard lock(Mutex());
            Lines() << text;
            previous = Previous();
        }
        if (previous)
            previous(type, context, text);
    }
    static std::mutex& Mutex() {
        static std::mutex mutex;
        return mutex;
    }
    static QStringList& Lines() {
        static QStringList lines;
        return lines;
    }
    static QtMessageHandler& Previous() {
        static QtMessageHandler previous = nullptr;
        return previous;
    }
};

} // namespace testenv
