/*
 * Cuts single pictures from the tree strip and wraps them as icons, asking for the strip anew on
 * each cut.
 */
#include "ui/treeimages.h"

#include "ui/resourceimage.h"

#include <QPixmap>

namespace treeimages {

QImage Image(int index) {
    const QImage strip = resourceImage(res::kTreeImages);
    // A null strip has width 0, so even index 0 ends here.
    if (index < 0 || (index + 1) * kWidth > strip.width())
        return {};
    return strip.copy(index * kWidth, 0, kWidth, strip.height());
}

QIcon GroupIcon() {
    QIcon icon(QPixmap::fromImage(Image(kClosedFolder)));
    icon.addPixmap(QPixmap::fromImage(Image(kOpenFolder)), QIcon::Selected);
    return icon;
}

QIcon MemberIcon() {
    return QIcon(QPixmap::fromImage(Image(kMember)));
}

} // namespace treeimages
