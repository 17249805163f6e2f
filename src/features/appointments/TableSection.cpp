/*
 * Keeps the row handlers of one table section, each pointing back to the section while it belongs
 * there, and provides the header view that measures and places the title.
 */
#include "features/appointments/TableSection.h"

#include "kit/Layout.h"
#include "kit/controls/Label.h"

#include <QFontMetrics>

namespace qh {

// A missing title means no header, while an empty one still gives a header. The rows must not hold
// null.
TableSection::TableSection(std::optional<QString> title, Rows rows)
    : m_hasHeader(title.has_value()), m_title(title.value_or(QString())), m_rows(std::move(rows)) {
    for (const TableSectionRowHandler::Ptr &handler : m_rows)
        handler->m_tableSection = this;
}

// Unlike in the constructor, an empty title here takes the header away.
void TableSection::setTitle(const QString &title) {
    m_title = title;
    m_hasHeader = !title.isEmpty();
}

// An index equal to the number of rows appends. A null or repeated handler, or an index out of
// range, is ignored without notice.
void TableSection::addHander(const TableSectionRowHandler::Ptr &handler, qsizetype index) {
    if (!handler || m_rows.contains(handler) || index < 0 || index > m_rows.size())
        return;
    m_rows.insert(index, handler);
    handler->m_tableSection = this;
}

void TableSection::removeHandler(const TableSectionRowHandler::Ptr &handler) {
    // The back pointer is cleared only for a handler found here, so one that belongs to another
    // section keeps its own.
    if (m_rows.removeOne(handler))
        handler->m_tableSection = nullptr;
}

KVQTableViewSectionHeader::KVQTableViewSectionHeader(const QString &text, QWidget *parent)
    : View(parent), m_label(new Label(text, style::font(), style::kText, 0)), m_insets(5, 0, 5, 0) {
    m_label->setParent(this);
    m_label->setObjectName(u"section_header_label"_s);
}

void KVQTableViewSectionHeader::setInsets(const QMargins &insets) {
    m_insets = insets;
    updateGeometry();
    layoutSubviews();
}

// With the default insets, a width of 320 leaves 310 for the text to wrap in.
QSize KVQTableViewSectionHeader::sizeThatFits(QSize size) const {
    const int width = size.width() - m_insets.left() - m_insets.right();
    // An empty title is measured too: it still holds a line, which parts the section from the one above.
    const int textHeight =
        m_label->text().isEmpty() ? QFontMetrics(m_label->font()).height() : fittingHeight(m_label, std::max(width, 0));
    return {size.width(), textHeight + m_insets.top() + m_insets.bottom()};
}

void KVQTableViewSectionHeader::layoutSubviews() {
    m_label->setGeometry(rect() - m_insets);
}

} // namespace qh
