#include "ui/resourceimage.h"

#include <QPainter>
#include <QSvgRenderer>

#include <iterator>

namespace {

struct ResourceEntry {
    int id;
    const char* file;
};

// Every picture the program's windows use, by id.
constexpr ResourceEntry kResources[] = {
    {res::kMainFrame, ":/art/icon_128.svg"},     {res::kDialogTitle, ":/art/bitmap_173.svg"},
    {res::kCloseCross, ":/art/bitmap_302.svg"},  {res::kLogo, ":/art/bitmap_314.svg"},
    {res::kPartnerLogo, ":/art/bitmap_398.svg"}, {res::kTaskCurrent, ":/art/icon_287.svg"},
    {res::kTaskDone, ":/art/icon_290.svg"},      {res::kTaskPending, ":/art/icon_306.svg"},
};

} // namespace

QString resourceFile(int id) {
    for (const ResourceEntry& e : kResources)
        if (e.id == id)
            return QString::fromLatin1(e.file);
    return {};
}

QImage resourceImage(int id) {
    const QString file = resourceFile(id);
    if (file.isEmpty())
        return {};
    if (!file.endsWith(".svg"))
        return QImage(file);
    QSvgRenderer svg(file);
    if (!svg.isValid())
        return {};
    QImage image(svg.defaultSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    svg.render(&painter);
    return image;
}
