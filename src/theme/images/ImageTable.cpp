#include "theme/images/ImageTable.h"

#include "kit/Style.h"
#include "platform/Bundle.h"
#include "platform/Dispatch.h"
#include "platform/Files.h"
#include "platform/Log.h"

#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <future>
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

/// A glyph that a worker looks up, since the first lookup loads the fonts, which takes longer than a bare window's
/// whole start. A view that is painted before it has come is painted again when it comes.
class GlyphLookup {
public:
    GlyphLookup(const QString &name, qreal size) : m_state(std::make_shared<State>()) {
        m_state->glyph = m_state->promise.get_future().share();
        globalQueue().async([state = m_state, name, size] {
            state->promise.set_value(Image::glyph(name, size));
            const std::scoped_lock lock(state->mutex);
            mainQueue().async([views = std::exchange(state->waitingViews, {})] {
                for (const QPointer<QWidget> &view : views) {
                    if (view)
                        view->update();
                }
            });
        });
    }

    /// The glyph, unless it is still on its way and the painter paints a view. A picture being drawn waits for it.
    const Image *glyphFor(const QPainter &painter) const {
        if (auto *view = dynamic_cast<QWidget *>(painter.device())) {
            const std::scoped_lock lock(m_state->mutex);
            if (m_state->glyph.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
                m_state->waitingViews.append(view);
                return nullptr;
            }
        }
        return &m_state->glyph.get();
    }

private:
    struct State {
        std::promise<Image> promise;
        std::shared_future<Image> glyph;
        std::mutex mutex;
        QList<QPointer<QWidget>> waitingViews;
    };
    std::shared_ptr<State> m_state;
};

/// Paints in bands of fewer device rows than the raster engine shares out among threads of its own. It waits for those
/// threads, and on a busy machine their start held the launch screen's first frame up by several milliseconds.
void paintInBands(QPainter &painter, const QRectF &rect, const std::function<void()> &paint) {
    constexpr qreal kBandRows = 64;
    const qreal deviceHeight = painter.deviceTransform().mapRect(rect).height();
    const qreal band = deviceHeight > 0 ? rect.height() * kBandRows / deviceHeight : rect.height();
    for (qreal top = rect.top(); top < rect.bottom(); top += band) {
        painter.save();
        painter.setClipRect(QRectF(rect.left(), top, rect.width(), band), Qt::IntersectClip);
        paint();
        painter.restore();
    }
}

/// A white glyph in the middle of a block that darkens towards its foot. The launch screen is one, so that its first
/// frame shows the block at once, and the glyph as soon as the fonts have loaded.
Image emblem(const Recipe &recipe, qreal glyphFraction) {
    const QColor color = recipe.color.value_or(Qt::black);
    const auto glyph = std::make_shared<GlyphLookup>(recipe.glyph, std::min(recipe.size.width(), recipe.size.height()) *
                                                                       glyphFraction);
    return Image::drawn(recipe.size, [=](QPainter &painter, const QRectF &rect) {
        // Straight down, so that each row is one colour: a slanted gradient costs the first frame a millisecond.
        QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
        gradient.setColorAt(0, style::mixed(color, Qt::white, 0.1));
        gradient.setColorAt(1, style::mixed(color, Qt::black, 0.12));
        painter.setBrush(gradient);
        const Image *image = glyph->glyphFor(painter);
        paintInBands(painter, rect, [&] {
            painter.drawRoundedRect(rect, recipe.cornerRadius, recipe.cornerRadius);
            if (image)
                image->paintCentered(painter, rect, Qt::white);
        });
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
    // The launch screen needs one line of the table, so the others are split into words when they are first used.
    for (const QStringView line : QStringView(table).split(u'\n')) {
        const QStringView words = line.trimmed();
        if (words.isEmpty() || line.startsWith(u'#'))
            continue;
        // A name in double quotes may hold spaces.
        const bool isQuoted = words.startsWith(u'"');
        const qsizetype nameEnd = isQuoted ? words.indexOf(u'"', 1) : words.indexOf(u' ');
        if (isQuoted && nameEnd < 0)
            continue;
        const QStringView name = isQuoted ? words.mid(1, nameEnd - 1) : words.left(nameEnd);
        const qsizetype recipe = isQuoted ? nameEnd + 1 : nameEnd;
        m_recipes.insert(name.toString(), nameEnd < 0 ? QString() : words.mid(recipe).trimmed().toString());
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
        m_images.insert(name, imageFor(Recipe(m_recipes.value(name).split(u' ', Qt::SkipEmptyParts))));
    return m_images.value(name);
}

} // namespace qh
