// The desktop's "open": whether the opener took the link is told, not guessed.

#include "shellopen/shellopen.h"
#include "testdeadline.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <optional>

namespace shellopentest {

// An opener that records its argument and ends with `status`, as xdg-open does (3: no program
// for the link).
QString FakeOpener(const QTemporaryDir& dir, const QString& name, int status) {
    const QString path = dir.filePath(name);
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly))
        return {};
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1.arg'\nexit %2\n")
                     .arg(path)
                     .arg(status)
                     .toUtf8());
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return path;
}

std::optional<bool> OpenWith(const QString& opener, const QUrl& url) {
    QObject owner;
    std::optional<bool> opened;
    shellopen::Open(
        url, [&](bool ok) { opened = ok; }, &owner, opener);
    // The tick bounds each wait for an event, so the deadline is seen.
    QTimer tick;
    tick.start(10);
    QElapsedTimer waited;
    waited.start();
    while (!opened && waited.elapsed() < testenv::DeadlineMs())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    return opened;
}

TEST(ShellOpen, TellsWhetherTheOpenerTookTheLink) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString good = FakeOpener(dir, "good", 0);
    EXPECT_EQ(OpenWith(good, QUrl("mailto:a@example.com?subject=Call%20back")), true);
    QFile arg(good + ".arg");
    ASSERT_TRUE(arg.open(QIODevice::ReadOnly));
    EXPECT_EQ(arg.readAll(), "mailto:a@example.com?subject=Call%20back");
    // A local file goes as its path.
    EXPECT_EQ(OpenWith(good, QUrl::fromLocalFile(dir.filePath("help.pdf"))), true);
    arg.close();
    ASSERT_TRUE(arg.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(arg.readAll()), dir.filePath("help.pdf"));
    // No program for the link, and no opener at all.
    EXPECT_EQ(OpenWith(FakeOpener(dir, "none", 3), QUrl("mailto:")), false);
    EXPECT_EQ(OpenWith(dir.filePath("missing"), QUrl("mailto:")), false);
}

TEST(ShellOpen, NothingIsToldOnceTheOwnerIsGone) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString slow = dir.filePath("slow");
    QFile script(slow);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nexec sleep 30\n");
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    bool told = false;
    {
        QObject owner;
        shellopen::Open(
            QUrl("mailto:"), [&](bool) { told = true; }, &owner, slow);
    }
    EXPECT_FALSE(told);
}

} // namespace shellopentest
