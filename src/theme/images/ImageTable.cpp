#include "theme/images/ImageTable.h"

#include "kit/Style.h"
#include "platform/Bundle.h"
#include "platform/Files.h"
#include "platform/Log.h"

#include <QPainter>

#include <mutex>

namespace qh {

namespace {

/// What a line of the table asks for.
struct Recipe {
    explicit Recipe(const QStringList &words) : shape(words.value(0)) {
        const QStringList sides = words.value(1).split(u'x');
        size = {sides.first().toDouble(), sides.last().toDouble()};
        for (const QString &word : words.mid(2)) {
            if (word.startsWith(u'#'))
                color = QColor::fromString(word);
            else if (word.front().isDigit())
                cornerRadius = word.toDouble();
            else
                glyph = word;
        }
    }

    QString shape;
    QSizeF size;
    std::optional<QColor> color;
    qreal cornerRadius = 0;
    QString glyph;
};

/// A white glyph in the middle of a block that darkens towards its foot. The glyph is looked up when the block is
/// first drawn: the launch screen is one, and the fonts then load while the databases open.
Image emblem(const Recipe &recipe, qreal glyphFraction) {
    const QColor color = recipe.color.value_or(Qt::black);
    const qreal glyphSize = std::min(recipe.size.width(), recipe.size.height()) * glyphFraction;
    const auto glyph = std::make_shared<std::optional<Image>>();
    const auto lookup = std::make_shared<std::once_flag>();
    return Image::drawn(recipe.size, [=](QPainter &painter, const QRectF &rect) {
        std::call_once(*lookup, [&] { *glyph = Image::glyph(recipe.glyph, glyphSize); });
        QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
        gradient.setColorAt(0, style::mixed(color, Qt::white, 0.1));
        gradient.setColorAt(1, style::mixed(color, Qt::black, 0.12));
        painter.setBrush(gradient);
        painter.drawRoundedRect(rect, recipe.cornerRadius, recipe.cornerRadius);
        glyph->value().paintCentered(painter, rect, Qt::white);
    });
}

Image imageFor(const Recipe &recipe) {
    if (recipe.shape == u"@block")
        return Image::filled(recipe.color.value_or(style::kClear), recipe.size, recipe.cornerRadius);
    if (recipe.shape == u"@emblem")
        return emblem(recipe, 0.62);
    if (recipe.shape == u"@poster")
        return emblem(recipe, 0.28);
    const Image glyph = Image::glyph(recipe.shape, recipe.size.width());
    return recipe.color ? glyph.tinted(*recipe.color) : glyph;
}

} // namespace

ImageTable::ImageTable() {
    const QString table = QString::fromUtf8(readFile(Bundle::path() + u"/images.txt"_s).value_or(QByteArray()));
    for (const QString &line : table.split(u'\n')) {
        const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
        if (!words.isEmpty() && !line.startsWith(u'#'))
            m_recipes.insert(words.first(), words.mid(1));
    }
}

ImageTable &ImageTable::shared() {
    static auto &table = *new ImageTable;
    return table;
}

Image ImageTable::image(const QString &name) {
    if (!contains(name)) {
        logError("There is no image named %@", name);
        return {};
    }
    const std::scoped_lock lock(m_mutex);
    if (!m_images.contains(name))
        m_images.insert(name, imageFor(Recipe(m_recipes.value(name))));
    return m_images.value(name);
}

} // namespace qh
