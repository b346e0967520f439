#pragma once
// What the console hands to the desktop's programs: a mail message (a mailto link) and the
// operator's guide, help.pdf. When no program takes it the operator is told why in a box.

#include <QString>

class CMainFrame;
class QUrl;

namespace desktoplinks {

// Opens a mailto link with the desktop's mail program; false (and nothing opened) for a link
// of any other scheme.
bool OpenMail(CMainFrame& frame, const QUrl& link);

// Where the operator's guide is: help.pdf of the data folder (a site's own guide), else the one
// installed with the program, <program folder>/../share/tarvo-attendant/help.pdf; empty when
// neither is there.
QString HelpFile(const QString& dataDir, const QString& programDir);
// Opens the guide with the desktop's PDF viewer, or says that there is none to open.
void OpenHelp(CMainFrame& frame);

} // namespace desktoplinks
