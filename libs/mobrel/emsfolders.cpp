/*
 * Works out one base folder for the library and derives six subfolders from it. InitEmsFolders
 * takes the base from GetHostFolder, joins names straight onto it, which is why the base must end
 * in a separator, and creates each folder through CreateFolderPath. The host pointer is only
 * tested for null.
 */
#include "mobrel/emsfolders.h"

#include <QDir>
#include <QStandardPaths>

namespace mobrel {

QString GetHostFolder(const QCoreApplication* host) {
    if (!host)
        return {};
    QString dir = qEnvironmentVariable("TARVO_HOME");
    if (dir.isEmpty()) {
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        if (data.isEmpty())
            return {};
        dir = data + "/tarvo-attendant";
    }
    // absolutePath drops a trailing slash except at the root, so /srv/t/ becomes /srv/t and gets
    // one back, while / must not become //.
    dir = QDir(dir).absolutePath();
    return dir.endsWith(u'/') ? dir : dir + u'/';
}

void CreateFolderPath(const QString& path) {
    QDir().mkpath(path);
}

void InitEmsFolders(EmsFolders& folders, const QCoreApplication* host) {
    const QString base = GetHostFolder(host);
    if (base.isEmpty())
        return;
    folders.base = base;
    folders.newbox = base + "Newbox/";
    CreateFolderPath(folders.newbox);
    folders.picture = base + "Picture/";
    folders.animation = base + "Animation/";
    folders.sound = base + "Sound/";
    folders.predefinedAnimation = base + "PdAnimation/";
    folders.predefinedSound = base + "PdSound/";
    for (const QString* path : {&folders.picture, &folders.animation, &folders.sound,
                                &folders.predefinedAnimation, &folders.predefinedSound})
        CreateFolderPath(*path);
}

} // namespace mobrel
