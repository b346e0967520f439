#include "ui/resourceimage.h"

#include <QPainter>
#include <QSvgRenderer>

#include <iterator>
#include <map>
#include <mutex>
#include <tuple>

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
    {res::kTreeImages, ":/art/bitmap_241.svg"},
};

// The skinned buttons' pictures, as the owners of call, station, CO line and park buttons set
// them.
constexpr ResourceEntry kButtonArt[] = {
    // Call buttons: the call's kind and state.
    {207, ":/art/bitmap_207.svg"},
    {208, ":/art/bitmap_208.svg"},
    {210, ":/art/bitmap_210.svg"},
    {211, ":/art/bitmap_211.svg"},
    {212, ":/art/bitmap_212.svg"},
    {318, ":/art/bitmap_318.svg"},
    {319, ":/art/bitmap_319.svg"},
    {333, ":/art/bitmap_333.svg"},
    {369, ":/art/bitmap_369.svg"},
    // Station buttons: the station pictures by kind and state (large 25 x 28, small 23 x 21),
    // the station, message and room icons.
    {161, ":/art/bitmap_161.svg"},
    {194, ":/art/bitmap_194.svg"},
    {196, ":/art/bitmap_196.svg"},
    {198, ":/art/bitmap_198.svg"},
    {199, ":/art/bitmap_199.svg"},
    {200, ":/art/bitmap_200.svg"},
    {202, ":/art/bitmap_202.svg"},
    {203, ":/art/bitmap_203.svg"},
    {227, ":/art/bitmap_227.svg"},
    {228, ":/art/bitmap_228.svg"},
    {229, ":/art/bitmap_229.svg"},
    {230, ":/art/bitmap_230.svg"},
    {231, ":/art/bitmap_231.svg"},
    {233, ":/art/bitmap_233.svg"},
    {234, ":/art/bitmap_234.svg"},
    {281, ":/art/bitmap_281.svg"},
    {342, ":/art/bitmap_342.svg"},
    {343, ":/art/bitmap_343.svg"},
    {344, ":/art/bitmap_344.svg"},
    {345, ":/art/bitmap_345.svg"},
    {346, ":/art/bitmap_346.svg"},
    {347, ":/art/bitmap_347.svg"},
    {312, ":/art/icon_312.svg"},
    {352, ":/art/icon_352.svg"},
    {419, ":/art/icon_419.svg"},
    // CO line buttons by state.
    {372, ":/art/icon_372.svg"},
    {373, ":/art/icon_373.svg"},
    {374, ":/art/icon_374.svg"},
    {376, ":/art/icon_376.svg"},
    // Conference room buttons: activated, not activated.
    {392, ":/art/icon_392.svg"},
    {394, ":/art/icon_394.svg"},
    // Park entry, add button, wake-up tool-bar button.
    {253, ":/art/bitmap_253.svg"},
    {340, ":/art/icon_340.svg"},
    {191, ":/art/bitmap_191.svg"},
    // The upper tool bar's other pictures: e-mail, paging, print, SMS, own status, log on, log
    // off, call recorder.
    {186, ":/art/bitmap_186.svg"},
    {187, ":/art/bitmap_187.svg"},
    {188, ":/art/bitmap_188.svg"},
    {189, ":/art/bitmap_189.svg"},
    {190, ":/art/bitmap_190.svg"},
    {285, ":/art/bitmap_285.svg"},
    {304, ":/art/bitmap_304.svg"},
    {375, ":/art/bitmap_375.svg"},
    // The customize dialog's up, down and browse buttons.
    {328, ":/art/icon_328.svg"},
    {329, ":/art/icon_329.svg"},
    {330, ":/art/icon_330.svg"},
    // The store folder dialog's folders: plain, contacts (normal, selected), calendar (normal,
    // selected).
    {258, ":/art/icon_258.svg"},
    {261, ":/art/icon_261.svg"},
    {263, ":/art/icon_263.svg"},
    {267, ":/art/icon_267.svg"},
    {270, ":/art/icon_270.svg"},
    // The alarm window's pass-on buttons: to a key set, to a mobile.
    {379, ":/art/icon_379.svg"},
    {371, ":/art/icon_371.svg"},
};

// The caption strips' pictures: group strip, title window tabs, dialog bands and two-tab
// headers.
constexpr ResourceEntry kCaptionArt[] = {
    {174, ":/art/bitmap_174.svg"}, {175, ":/art/bitmap_175.svg"}, {178, ":/art/bitmap_178.svg"},
    {179, ":/art/bitmap_179.svg"}, {180, ":/art/bitmap_180.svg"}, {181, ":/art/bitmap_181.svg"},
    {182, ":/art/bitmap_182.svg"}, {183, ":/art/bitmap_183.svg"}, {184, ":/art/bitmap_184.svg"},
    {185, ":/art/bitmap_185.svg"}, {254, ":/art/bitmap_254.svg"}, {256, ":/art/bitmap_256.svg"},
    {259, ":/art/bitmap_259.svg"}, {262, ":/art/bitmap_262.svg"}, {325, ":/art/bitmap_325.svg"},
    {334, ":/art/bitmap_334.svg"}, {335, ":/art/bitmap_335.svg"}, {336, ":/art/bitmap_336.svg"},
    {337, ":/art/bitmap_337.svg"}, {338, ":/art/bitmap_338.svg"}, {339, ":/art/bitmap_339.svg"},
};

// The call panels' faces and pictures.
constexpr ResourceEntry kPanelArt[] = {
    {132, ":/art/bitmap_132.svg"},
    {206, ":/art/bitmap_206.svg"},
    {214, ":/art/bitmap_214.svg"},
    {215, ":/art/bitmap_215.svg"},
    {223, ":/art/bitmap_223.svg"},
    {272, ":/art/bitmap_272.svg"},
    {277, ":/art/bitmap_277.svg"},
    {279, ":/art/bitmap_279.svg"},
    // The call pop-up, the partner brand's, and the pop-up's icon.
    {316, ":/art/bitmap_316.svg"},
    {399, ":/art/bitmap_399.svg"},
    {196, ":/art/icon_196.svg"},
};

// The call information window, the dial keypad and the MDN pick list.
constexpr ResourceEntry kDialArt[] = {
    {225, ":/art/bitmap_225.svg"}, {226, ":/art/bitmap_226.svg"}, {288, ":/art/bitmap_288.svg"},
    {313, ":/art/bitmap_313.svg"}, {413, ":/art/bitmap_413.svg"}, {414, ":/art/bitmap_414.svg"},
    {415, ":/art/bitmap_415.svg"}, {416, ":/art/bitmap_416.svg"}, {417, ":/art/bitmap_417.svg"},
};

template <size_t N> const char* findIn(const ResourceEntry (&table)[N], int id) {
    for (const ResourceEntry& e : table)
        if (e.id == id)
            return e.file;
    return nullptr;
}

} // namespace

QString resourceFile(int id) {
    for (const char* file : {findIn(kResources, id), findIn(kButtonArt, id),
                             findIn(kCaptionArt, id), findIn(kPanelArt, id), findIn(kDialArt, id)})
        if (file)
            return QString::fromLatin1(file);
    return {};
}

QImage resourceImage(int id) {
    return resourceImage(id, QSize());
}

namespace {

// The picture of an id at a size, drawn from its file.
QImage drawResource(int id, QSize size) {
    const QString file = resourceFile(id);
    if (file.isEmpty())
        return {};
    if (!file.endsWith(".svg")) {
        const QImage image(file);
        return size.isValid() && !image.isNull() && image.size() != size
                   ? image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                   : image;
    }
    QSvgRenderer svg(file);
    if (!svg.isValid())
        return {};
    QImage image(size.isValid() ? size : svg.defaultSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    svg.render(&painter);
    return image;
}

} // namespace

QImage resourceImage(int id, QSize size) {
    // Each picture is drawn once per size: the artwork is part of the program and never
    // changes, and the images share their pixels with every copy handed out (a caller that
    // paints into its copy gets its own).
    static std::mutex lock;
    static std::map<std::tuple<int, int, int>, QImage> drawn;
    const std::tuple<int, int, int> key{id, size.width(), size.height()};
    std::lock_guard guard(lock);
    auto it = drawn.find(key);
    if (it == drawn.end())
        it = drawn.emplace(key, drawResource(id, size)).first;
    return it->second;
}
