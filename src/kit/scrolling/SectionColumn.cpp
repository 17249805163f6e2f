#include "kit/scrolling/SectionColumn.h"

#include <QEvent>
#include <QLayout>

namespace qh {

/// Places the sections of a `SectionColumn` from the top down.
class SectionLayout : public QLayout {
public:
    struct Section {
        QList<QLayoutItem *> items;
        SectionColumn::Spacing spacing;
    };

    explicit SectionLayout(QWidget *parent) : QLayout(parent) { setContentsMargins({}); }
    ~SectionLayout() override {
        for (const Section &section : m_sections)
            qDeleteAll(section.items);
    }

    void addSection(const QList<QWidget *> &widgets, const SectionColumn::Spacing &spacing) {
        Section section{{}, spacing};
        for (QWidget *widget : widgets) {
            if (!widget)
                continue;
            addChildWidget(widget);
            section.items << new QWidgetItem(widget);
        }
        m_sections << section;
        invalidate();
    }

    QList<Section> &sections() { return m_sections; }
    const QList<Section> &sections() const { return m_sections; }
    /// The view within which short content is centred, if any.
    QPointer<const QWidget> centringView;

    void addItem(QLayoutItem *item) override {
        // Only for Qt's own use; a section of its own keeps the item in the layout's care.
        m_sections << Section{{item}, {}};
    }
    int count() const override {
        int count = 0;
        for (const Section &section : m_sections)
            count += int(section.items.size());
        return count;
    }
    QLayoutItem *itemAt(int index) const override {
        for (const Section &section : m_sections) {
            if (index < section.items.size())
                return section.items[index];
            index -= int(section.items.size());
        }
        return nullptr;
    }
    QLayoutItem *takeAt(int index) override {
        for (Section &section : m_sections) {
            if (index < section.items.size())
                return section.items.takeAt(index);
            index -= int(section.items.size());
        }
        return nullptr;
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(QRect(0, 0, width, 0), false); }
    QSize sizeHint() const override {
        int width = 0;
        for (const Section &section : m_sections) {
            for (const QLayoutItem *item : section.items) {
                if (!item->isEmpty())
                    width = std::max(width, item->sizeHint().width() + section.spacing.insets.left() +
                                                section.spacing.insets.right());
            }
        }
        return {width, heightForWidth(width)};
    }
    QSize minimumSize() const override { return {0, 0}; }
    Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }

    void setGeometry(const QRect &rect) override {
        QLayout::setGeometry(rect);
        place(rect, true);
    }

private:
    static int heightOf(const QLayoutItem &item, int width) {
        const int height = item.hasHeightForWidth() ? item.heightForWidth(width) : item.sizeHint().height();
        return std::clamp(height, item.minimumSize().height(), item.maximumSize().height());
    }

    struct Extent {
        /// Where the last section ends, its insets included.
        int end = 0;
        /// Where the last item ends.
        int lastItem = 0;
    };

    /// Stacks the sections from `top` down and answers where they end; with `apply`, also moves the items there.
    Extent stack(const QRect &rect, int top, bool apply) const {
        int y = top;
        int lastItem = top;
        for (const Section &section : m_sections) {
            const QMargins &insets = section.spacing.insets;
            y += insets.top();
            const int left = rect.left() + insets.left();
            const int width = std::max(0, rect.width() - insets.left() - insets.right());
            bool isFirst = true;
            for (QLayoutItem *item : section.items) {
                if (item->isEmpty())
                    continue;
                if (!isFirst)
                    y += section.spacing.lineSpacing;
                isFirst = false;
                const int height = heightOf(*item, width);
                if (apply)
                    item->setGeometry(QRect(left, y, width, height));
                y += height;
                lastItem = y;
            }
            y += insets.bottom();
        }
        return {y, lastItem};
    }

    /// Answers the height of the content; with `apply`, also moves the items there.
    int place(const QRect &rect, bool apply) const {
        const Extent content = stack(rect, 0, false);
        if (apply) {
            // Everything moves down by half the room that the view leaves under the last item, whatever insets lie
            // below it; content that reaches the view's bottom stays where it is.
            const int room = centringView ? centringView->height() - content.lastItem : 0;
            const int shift = room > 0 ? qRound(room * 0.5) : 0;
            stack(rect, rect.top() + shift, true);
        }
        return std::max(0, content.end);
    }

    QList<Section> m_sections;
};

SectionColumn::SectionColumn(QWidget *parent) : QWidget(parent), m_layout(new SectionLayout(this)) {}

int SectionColumn::addSection(const QList<QWidget *> &items, const Spacing &spacing) {
    m_layout->addSection(items, spacing);
    return sectionCount() - 1;
}

int SectionColumn::sectionCount() const {
    return int(m_layout->sections().size());
}

QList<QWidget *> SectionColumn::items(int section) const {
    QList<QWidget *> widgets;
    if (section >= 0 && section < sectionCount()) {
        for (QLayoutItem *item : m_layout->sections()[section].items)
            widgets << item->widget();
    }
    return widgets;
}

SectionColumn::Spacing SectionColumn::spacing(int section) const {
    return section >= 0 && section < sectionCount() ? m_layout->sections()[section].spacing : Spacing{};
}

void SectionColumn::setSpacing(int section, const Spacing &spacing) {
    if (section < 0 || section >= sectionCount() || m_layout->sections()[section].spacing == spacing)
        return;
    m_layout->sections()[section].spacing = spacing;
    m_layout->invalidate();
}

void SectionColumn::setCentresShortContentIn(QWidget *view) {
    if (m_centringView && m_centringView != this)
        m_centringView->removeEventFilter(this);
    m_centringView = view;
    m_layout->centringView = view;
    // A view that is not the column may change its height while the column keeps its own.
    if (view && view != this)
        view->installEventFilter(this);
    m_layout->invalidate();
}

bool SectionColumn::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_centringView && event->type() == QEvent::Resize)
        m_layout->invalidate();
    return QWidget::eventFilter(watched, event);
}

} // namespace qh
