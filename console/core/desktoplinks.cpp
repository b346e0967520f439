/*
 * Hands links to the desktop through one asynchronous helper and locates the guide file. OpenMail
 * and OpenHelp each build or vet a URL, then give it to OpenOrSay with the text key for their own
 * failure. The failure box appears from the callback, so both functions can return before the
 * outcome is known.
 */
#include "core/desktoplinks.h"

#include "core/mainframe.h"
#include "paths/paths.h"
#include "session/session.h"
#include "session/sessionwindows.h"
#include "shellopen/shellopen.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace desktoplinks {

namespace {

constexpr char kHelpFile[] = "help.pdf";
// Beside the program's folder, as the install lays it out.
constexpr char kInstalledHelpFolder[] = "../share/tarvo-attendant";

// Opens the link; when nothing took it, the box with `textKey` says why.
void OpenOrSay(CMainFrame& frame, const QUrl& link, const char* textKey) {
    // The callback keeps the bare textKey pointer, so callers must pass text that outlives the
    // call, such as a string literal.
    shellopen::Open(
        link,
        [&frame, textKey](bool opened) {
            if (!opened)
                frame.Session().Windows().ShowMessageBox(QStringLiteral("#:title_error"),
                                                         QString::fromLatin1(textKey));
        },
        &frame);
}

} // namespace

bool OpenMail(CMainFrame& frame, const QUrl& link) {
    // QUrl stores the scheme in lower case, so "MAILTO:" links pass too.
    if (link.scheme() != QLatin1String("mailto"))
        return false;
    OpenOrSay(frame, link, "#:error_msg_no_mail_program");
    return true;
}

QString HelpFile(const QString& dataDir, const QString& programDir) {
    // The order decides which guide wins. With programDir /opt/a/bin the second candidate folder
    // is /opt/a/share/tarvo-attendant.
    for (const QString& folder :
         {dataDir, QDir::cleanPath(programDir + '/' + QLatin1String(kInstalledHelpFolder))}) {
        const QFileInfo file(QDir(folder).filePath(QLatin1String(kHelpFile)));
        // An empty folder would make QDir look in the working directory, so it is skipped.
        if (!folder.isEmpty() && file.isFile())
            return file.absoluteFilePath();
    }
    return {};
}

void OpenHelp(CMainFrame& frame) {
    const QString file = HelpFile(paths::dataDir(), QCoreApplication::applicationDirPath());
    if (file.isEmpty()) {
        frame.Session().Windows().ShowMessageBox(QStringLiteral("#:title_error"),
                                                 QStringLiteral("#:error_msg_help_not_found"));
        return;
    }
    OpenOrSay(frame, QUrl::fromLocalFile(file), "#:error_msg_help_no_viewer");
}

} // namespace desktoplinks
