/*
 * Draws the sample event's pictures on demand and writes its one HTML page. A table of kinds gives
 * each sort of picture its count, size and drawing function. The same table serves to make a file
 * from its name and to list the files of the package, so a new kind needs just one entry. Names
 * come from one function, and a request must match its result exactly.
 */
#include "sample/Assets.h"

#include "sample/Drawing.h"
#include "sample/Texts.h"

#include <QBuffer>

namespace qh::services {
namespace {

constexpr QSize kTile(128, 128);
constexpr QSize kSplashSizes[] = {{375, 667}, {320, 480}, {768, 1024}, {1024, 768}};
constexpr int kPortraitCount = 500; // Speakers, accounts, then attendees.

// Numbers run from 1 to `count`. The first `packagedCount` of them are listed in the package, so
// it must not exceed `count`; the others, such as the splash pictures, can still be made by name.
struct Kind {
    const char *name;
    int count;
    int packagedCount;
    std::function<QSize(int number)> size;
    std::function<void(QPainter &, const QRectF &, const EventProfile &, int number)> draw;
};

const std::vector<Kind> &kinds() {
    const auto always = [](QSize size) { return [size](int) { return size; }; };
    const int companyCount = int(companies().size()), trackCount = int(tracks().size());
    static const std::vector<Kind> kKinds = {
        {"portrait", kPortraitCount, int(speakers().size()), always(kTile),
         [](QPainter &painter, const QRectF &area, const EventProfile &, int n) { drawPortrait(painter, area, n); }},
        {"logo", companyCount, companyCount, always(kTile),
         [](QPainter &painter, const QRectF &area, const EventProfile &, int n) { drawLogo(painter, area, n); }},
        {"track", trackCount, trackCount, always(kTile),
         [](QPainter &painter, const QRectF &area, const EventProfile &, int n) { drawTrackTile(painter, area, n); }},
        {"scene", kSceneCount, kSceneCount, always({320, 240}), drawScene},
        {"banner", kBannerCount, kBannerCount, always({384, 90}), drawBanner},
        {"tablet_banner", kBannerCount, kBannerCount, always({368, 100}), drawBanner},
        {"splash", int(std::size(kSplashSizes)), 0, [](int n) { return kSplashSizes[n - 1]; },
         [](QPainter &painter, const QRectF &area, const EventProfile &event, int) {
             drawSplash(painter, area, event);
         }},
    };
    return kKinds;
}

// Drawing uses the unscaled size whatever the scale: a tile of 128 by 128 at scale 2 has 256 by
// 256 pixels, but `draw` still gets an area of 128 by 128.
std::string render(QSize size, int scale, const char *format,
                   const std::function<void(QPainter &, const QRectF &)> &draw) {
    QImage image(size * scale, QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    // A new image holds undefined pixels, so parts that are not drawn need this fill.
    image.fill(Qt::white);
    {
        // The painter ends with this block, so the drawing is finished before the image is
        // encoded.
        QPainter painter(&image);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.setPen(Qt::NoPen);
        draw(painter, QRectF(QPointF(), size));
    }
    QBuffer buffer;
    if (!image.save(&buffer, format, qstrcmp(format, "jpg") == 0 ? 92 : -1))
        throw std::runtime_error(std::string("Cannot encode ") + format);
    return buffer.data().toStdString();
}

std::string handout(const EventProfile &event) {
    return R"(<!doctype html><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<title>Session notes</title>
<body style="font: 16px/1.55 Inter, sans-serif; color: #1e2235; max-width: 36em; margin: 0 auto; padding: 16px 24px">
<p style="color: #667085">)" +
           event.name() + R"(</p><h1>Three things to try on Monday</h1>
<ol><li><p><b>Watch one person use what you made.</b> Say nothing, and write down where they hesitate.
<li><p><b>Remove something.</b> Pick a setting, a meeting or a report that nobody would miss.
<li><p><b>Write the decision down.</b> One page: what you chose, what you did not, and what would change your mind.</ol>)";
}

} // namespace

std::optional<std::string> makeAsset(const EventProfile &event, const std::string &name, int scale) {
    if (name == "handout.html")
        return handout(event);
    if (name == "icon.png")
        return render(kTile, scale, "png",
                      [&](QPainter &painter, const QRectF &area) { drawIcon(painter, area, event); });

    // For "portrait-7.jpg" the number is 7, as `atoi` stops at the dot. Without a hyphen `npos` +
    // 1 wraps to 0, and the name is read from its start.
    const int number = std::atoi(name.c_str() + name.find('-') + 1);
    for (const Kind &kind : kinds()) {
        // Comparing with the rebuilt name refuses other spellings: "portrait-07.jpg" also gives 7,
        // but is not "portrait-7.jpg".
        if (number >= 1 && number <= kind.count && name == assetName(kind.name, number)) {
            return render(kind.size(number), scale, "jpg",
                          [&](QPainter &painter, const QRectF &area) { kind.draw(painter, area, event, number); });
        }
    }
    return {};
}

std::vector<std::string> packagedAssetFiles() {
    std::vector<std::string> names = {"handout.html"};
    for (const Kind &kind : kinds()) {
        for (int number = 1; number <= kind.packagedCount; ++number)
            names.push_back(assetName(kind.name, number));
    }
    return names;
}

// The search for "banner" rules out both kinds of banner, and the ending rules out the icon and
// the page.
bool hasThumbnail(const std::string &name) {
    return name.ends_with(".jpg") && name.find("banner") == std::string::npos;
}

std::string assetName(const std::string &kind, int number) {
    return kind + '-' + std::to_string(number) + ".jpg";
}

} // namespace qh::services
