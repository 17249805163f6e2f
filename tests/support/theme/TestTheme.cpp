/*
 * Builds theme JSON and pictures for tests and loads a theme through the shared engine, returning
 * when its finishing notice arrives.
 */
#include "support/theme/TestTheme.h"

#include "foundation/Json.h"
#include "support/platform/Recorders.h"
#include "support/platform/Wait.h"
#include "theme/KVQThemeEngine.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace qh::test {

QString themeJson(const QMap<QString, QString> &colors, const Value::Object &images) {
    Value::Object elements;
    for (const auto &[key, rgb] : colors.asKeyValueRange())
        elements.insert(key, Value::Object{{"rgb", rgb}});
    // A colour `nav_bar_text` of `0,0,0` becomes `{"theme": {"colors": {"nav_bar_text": {"rgb":
    // "0,0,0"}}, "images": {}}}`.
    return *stringWithJsonObject(Value::Object{{"theme", Value::Object{{"colors", elements}, {"images", images}}}});
}

void applyTheme(const QMap<QString, QString> &colors, const Value::Object &images) {
    // Listens before the load begins, or a notice posted during the load would be missed.
    const NoticeRecorder finished{KVQThemeEngineSyncDidFinishNotification};
    KVQThemeEngine::sharedInstance().loadThemeFromJson(themeJson(colors, images));
    EXPECT_TRUE(waitUntil([&] { return finished.count() > 0; }));
}

QByteArray pngOf(const QColor &color, QSize size) {
    QImage picture(size, QImage::Format_ARGB32);
    picture.fill(color);
    QBuffer buffer;
    // The image writer opens the closed buffer itself.
    picture.save(&buffer, "png");
    return buffer.data();
}

} // namespace qh::test
