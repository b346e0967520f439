// tarvo-gallery [output.png]: renders the toolkit's controls, every kind and state, offscreen
// into one picture (default docs/gallery.png).

#include "gallery.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

int main(int argc, char** argv) {
    // Has to happen before QApplication is constructed, which is when Qt picks its platform
    // plugin. A value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : "docs/gallery.png";
    Gallery gallery;
    AddButtonSection(gallery);
    AddCaptionSection(gallery);
    AddPanelSection(gallery);
    AddDialogSection(gallery);
    AddListSection(gallery);
    // Saving does not create missing directories, so the target's path is made first.
    QDir().mkpath(QFileInfo(out).absolutePath());
    // The file's extension selects the image format.
    if (!gallery.Render().save(out)) {
        std::fprintf(stderr, "tarvo-gallery: cannot write %s\n", qPrintable(out));
        return 1;
    }
    std::printf("wrote %s\n", qPrintable(out));
    return 0;
}
