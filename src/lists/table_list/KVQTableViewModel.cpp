/*
 * Holds the rows in sections, answers the table's questions from them, and passes loading reports
 * to the delegate. Each report stores the new state before it calls the delegate, which can
 * therefore rely on it. Looking up a row that does not exist gives null or nothing instead of
 * failing. Deleting is handed on to the screen, provided that it is a swipe-to-delete one.
 */
#include "lists/table_list/KVQTableViewModel.h"

#include "lists/table_list/KVQSwipeToDeleteTableViewController.h"
#include "views/KVQGroupedTableViewCell.h"
#include "views/KVQSectionHeaderView.h"

namespace qh {
namespace {

constexpr int kUntitledHeaderHeight = 10;

} // namespace

KVQTableViewController *KVQTableViewModel::controller() const {
    // The pointer is held as a QObject and turns null when the screen is destroyed, so the cast
    // then gives null as well.
    return dynamic_cast<KVQTableViewController *>(m_controller.data());
}

void KVQTableViewModel::setController(KVQTableViewController *controller) {
    m_controller = controller;
}

void KVQTableViewModel::didStartLoad() {
    m_state = State::Loading;
    m_modelDelegate->tableViewModelDidStartLoad(*this);
}

void KVQTableViewModel::didFinishLoad() {
    m_state = State::Loaded;
    m_modelDelegate->tableViewModelDidFinishLoad(*this);
}

void KVQTableViewModel::didError(const Error &error) {
    m_state = State::Failed;
    m_modelDelegate->tableViewModelDidError(*this, error);
}

int KVQTableViewModel::rowCount() const {
    qsizetype count = 0;
    for (const Section &section : m_sections)
        count += section.rows.size();
    return static_cast<int>(count);
}

KVQTableItemPtr KVQTableViewModel::objectAtIndexPath(IndexPath indexPath) const {
    // Both steps use value(), which accepts any index. With two sections, {7, 0} finds an empty
    // list and then a null item.
    return rowsInSection(indexPath.section).value(indexPath.row);
}

std::optional<IndexPath> KVQTableViewModel::indexPathForItem(const KVQTableItemPtr &item) const {
    for (int section = 0; section < m_sections.size(); ++section) {
        // Compares pointers, so it finds this very item and not another with equal text. If the
        // item is listed twice, the first place wins.
        if (const qsizetype row = m_sections[section].rows.indexOf(item); row >= 0)
            return IndexPath{section, static_cast<int>(row)};
    }
    return std::nullopt;
}

std::optional<SectionPosition> KVQTableViewModel::sectionPositionForIndexPath(IndexPath indexPath) const {
    // The position is worked out from the row number and the count alone, so a row that does not
    // exist has to be turned away first.
    if (!objectAtIndexPath(indexPath))
        return std::nullopt;
    return sectionPositionOfRow(indexPath.row, rowCountForSection(indexPath.section));
}

int KVQTableViewModel::addSectionWithTitle(const QString &title) {
    m_sections.append({title, {}});
    return static_cast<int>(m_sections.size()) - 1;
}

IndexPath KVQTableViewModel::addObject(KVQTableItemPtr item) {
    if (m_sections.isEmpty())
        addSectionWithTitle({});
    KVQTableItems &rows = m_sections.last().rows;
    rows.append(std::move(item));
    return {static_cast<int>(m_sections.size()) - 1, static_cast<int>(rows.size()) - 1};
}

void KVQTableViewModel::removeObjectAtIndexPath(IndexPath indexPath) {
    // A section that loses its last row stays, empty, so the indexes of the other sections hold.
    // Rows below the removed one move up: {0, 3} becomes {0, 2} once {0, 2} is gone.
    if (objectAtIndexPath(indexPath))
        m_sections[indexPath.section].rows.removeAt(indexPath.row);
}

QWidget *KVQTableViewModel::themedHeader(TableView &table, int section) const {
    const QString title = m_sections.value(section).headerTitle;
    // A dequeued header may have served another section, so its title and height limit are both
    // set every time. Otherwise a titled section could inherit the slim band's height.
    auto *header = table.dequeue<KVQSectionHeaderView>();
    header->setSectionTitle(title);
    // A section without a title is still set apart, by a slim band.
    header->setMaximumHeight(title.isEmpty() ? kUntitledHeaderHeight : QWIDGETSIZE_MAX);
    return header;
}

Cell *KVQTableViewModel::cellForRow(TableView &table, IndexPath indexPath) {
    const KVQTableItemPtr item = objectAtIndexPath(indexPath);
    return item ? cellForTableView(table, indexPath, item) : nullptr;
}

QStringList KVQTableViewModel::sectionIndexTitles(TableView &) {
    // One section with both a title and rows is enough to show the index.
    const bool lettered = std::any_of(m_sections.begin(), m_sections.end(), [](const Section &section) {
        return !section.headerTitle.isEmpty() && !section.rows.isEmpty();
    });
    if (!m_alphabeticalIndex || !lettered)
        return {};
    QStringList letters;
    for (char letter = 'A'; letter <= 'Z'; ++letter)
        letters.append(QString(QChar::fromLatin1(letter)));
    letters.append(u"#"_s);
    return letters;
}

int KVQTableViewModel::sectionForIndexTitle(TableView &, const QString &title, int index) {
    if (!m_alphabeticalIndex)
        return index;
    // Takes the first section whose title does not sort before the letter, so titled sections must
    // stand in rising order. With sections A, C and M, the letter B leads to C at index 1, while T
    // and "#" find no match and fall through to M at index 2.
    for (int section = 0; section < m_sections.size(); ++section) {
        const QString &header = m_sections[section].headerTitle;
        if (title != u"#"_s && !header.isEmpty() && header.compare(title, Qt::CaseInsensitive) >= 0)
            return section;
    }
    // Without sections this gives 0 instead of -1.
    return std::max(0, static_cast<int>(m_sections.size()) - 1);
}

bool KVQTableViewModel::canDeleteRow(TableView &, IndexPath) {
    // With no screen, or one of another class, the cast gives null and the row cannot be deleted.
    const auto *screen = dynamic_cast<KVQSwipeToDeleteTableViewController *>(controller());
    return screen && !screen->rowsAreSwipeToDeleteCards();
}

void KVQTableViewModel::deleteRow(TableView &, IndexPath indexPath) {
    if (auto *screen = dynamic_cast<KVQSwipeToDeleteTableViewController *>(controller()))
        screen->cellExecuteDeleteAction(indexPath);
}

} // namespace qh
