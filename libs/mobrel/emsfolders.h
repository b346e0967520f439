#pragma once
// The folders of enhanced messages beside the host program, each path kept with a trailing
// separator. The host program's folder is its data folder: $TARVO_HOME when set, else
// <XDG data home>/tarvo-attendant, where the console keeps what sits beside the program.

#include <QString>

class QCoreApplication;

namespace mobrel {

struct EmsFolders {
    QString base;
    QString newbox;
    QString picture;
    QString animation;
    QString sound;
    QString predefinedAnimation;
    QString predefinedSound;
};

// The host's folder with a trailing separator; empty without a host.
QString GetHostFolder(const QCoreApplication* host);
// Creates every folder of the path; failures (existing folders, no rights) are ignored.
void CreateFolderPath(const QString& path);
// Sets the paths from the host's folder and creates the folders (Newbox first). Without a
// host folder nothing changes.
void InitEmsFolders(EmsFolders& folders, const QCoreApplication* host);

} // namespace mobrel
