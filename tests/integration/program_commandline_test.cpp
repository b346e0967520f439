// The program and the test PBX on their command lines, as a user meets them first: --help and
// --version answer without starting (and without a display), a missing or unreachable display
// ends the program with one line and status 1 instead of an abort, and the test PBX names the
// option it did not take.

#include "testdeadline.h"
#include "testenv.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

// A namespace of its own: the suite is compiled as one unity file.
namespace programcommandlinetest {

struct Ended {
    int code = -1;
    QString out;
    QString err;
};

// The environment of a machine without a display, in folders of the test's own.
QProcessEnvironment NoDisplay() {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(name);
    const QString home = testenv::root() + "/commandline";
    QDir().mkpath(home);
    env.insert("XDG_CONFIG_HOME", home + "/config");
    env.insert("TARVO_HOME", home + "/data");
    // The sanitizers' leak report at exit would change the exit status.
    env.insert("ASAN_OPTIONS", "detect_leaks=0");
    return env;
}

Ended RunCommand(const QString& program, const QStringList& arguments,
          const QProcessEnvironment& env = NoDisplay()) {
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, arguments);
    Ended ended;
    if (!process.waitForFinished(testenv::DeadlineMs())) {
        process.kill();
        process.waitForFinished(testenv::DeadlineMs());
        return ended;
    }
    ended.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
    ended.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    ended.err = QString::fromLocal8Bit(process.readAllStandardError());
    return ended;
}

TEST(ProgramCommandLine, HelpAndVersionAnswerWithoutStarting) {
    const struct {
        const char* argument;
        const char* firstLine;
    } cases[] = {
        {"--help", "Usage: tarvo-attendant [options]"},
        {"-h", "Usage: tarvo-attendant [options]"},
        {"--version", "tarvo-attendant " TARVO_VERSION},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        const Ended ended = RunCommand(TARVO_PROGRAM, {c.argument});
        EXPECT_EQ(ended.code, 0) << ended.err.toStdString();
        EXPECT_EQ(ended.out.section('\n', 0, 0).toStdString(), c.firstLine);
        EXPECT_TRUE(ended.err.isEmpty()) << ended.err.toStdString();
    }
}

TEST(ProgramCommandLine, NoDisplayIsOneLineAndStatusOne) {
    QProcessEnvironment unreachable = NoDisplay();
    // No X server listens on this display number.
    unreachable.insert("DISPLAY", ":64999");
    const struct {
        const char* name;
        QProcessEnvironment env;
        const char* says;
    } cases[] = {
        {"none set", NoDisplay(), "tarvo-attendant: no display"},
        {"unreachable", unreachable, "tarvo-attendant: cannot open the display"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Ended ended = RunCommand(TARVO_PROGRAM, {}, c.env);
        EXPECT_EQ(ended.code, 1) << ended.err.toStdString();
        EXPECT_TRUE(ended.err.startsWith(c.says)) << ended.err.toStdString();
        EXPECT_EQ(ended.err.count('\n'), 1) << ended.err.toStdString();
        EXPECT_TRUE(ended.err.endsWith('\n')) << ended.err.toStdString();
    }
}

TEST(PbxsimCommandLine, NamesTheOptionItDidNotTakeBeforeItsUsage) {
    const struct {
        QStringList arguments;
        const char* firstLine;
    } cases[] = {
        {{"--stations", "4", "--bogus"}, "pbxsim: --bogus: unknown option"},
        {{"--port"}, "pbxsim: --port: needs a value"},
        {{"--transport", "tcp"}, "pbxsim: unknown transport tcp"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firstLine);
        const Ended ended = RunCommand(TARVO_PBXSIM, c.arguments);
        EXPECT_EQ(ended.code, 2);
        EXPECT_EQ(ended.err.section('\n', 0, 0).toStdString(), c.firstLine);
        EXPECT_TRUE(ended.err.contains("Usage: pbxsim [options]")) << ended.err.toStdString();
    }
}

} // namespace programcommandlinetest
