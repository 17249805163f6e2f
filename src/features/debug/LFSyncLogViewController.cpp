/*
 * Shows the stored sync replies of the selected event as a table, one section to a log, and copies
 * one or all of them to the clipboard. readLogs fills m_logFiles, and the section count, the rows,
 * the headers and the copied text are all taken from that list, so a section's number is also an
 * index into it. Once the table is showing, a new reading has to be followed by a reload, or the
 * sections and the list fall out of step.
 */
#include "features/debug/LFSyncLogViewController.h"

#include "kit/Layout.h"
#include "kit/controls/Button.h"
#include "kit/controls/Label.h"
#include "model/event/Event.h"
#include "theme/Stylesheet.h"
#include "theme/Theming.h"

#include <QClipboard>
#include <QGuiApplication>

namespace qh {
namespace {

// A row holds a whole log, hence an estimate far taller than a line of text.
constexpr int kEstimatedRowHeight = 1000;

/// One log's text.
class LFSyncLogCell final : public Cell {
public:
    LFSyncLogCell() {
        setHighlightColor(style::kClear);
        column({syncLogLabel}).margins(style::kMargin, 10).into(this);
    }

    Label *syncLogLabel = new Label({}, style::font(12), style::kText, 0);
};

/// A log's name, and the button that copies it.
class LFSyncLogSectionHeader final : public View {
public:
    LFSyncLogSectionHeader() : View(style::kGroupedBackground) {
        setFixedHeight(LFSyncLogViewController::kHeaderHeight);
        copyButton->setObjectName(u"copyButton"_s);
        copyButton->setTitleColor(themeAccentColor());
        row({grow(filenameLabel), copyButton}).spacing(8).margins(style::kMargin, 0).into(this);
    }

    Label *filenameLabel = new Label({}, style::font(14, QFont::DemiBold), style::kText);
    Button *copyButton = new Button(u"Copy"_s);
};

void putOnPasteboard(const QString &text) {
    QGuiApplication::clipboard()->setText(text);
}

} // namespace

LFViewSyncLogsCell::LFViewSyncLogsCell() : KVQDebugCell(u"Sync Logs"_s) {
    detailLabel()->setText(u"The server's replies to the open event's last five down-syncs."_s);
    Button *button = actionButton(u"View Sync Logs"_s);
    button->setObjectName(u"viewSyncLogsButton"_s);
    button->tapped.connect(this, [this] { handleButtonTap(); });
    setControls({button});
}

LFSyncLogViewController::LFSyncLogViewController() {
    setTitle(u"Sync Logs"_s);
}

void LFSyncLogViewController::readLogs() {
    // With no event selected, m_logFiles keeps its earlier contents instead of being emptied.
    if (const MaybeText eventOid = Event::selectedEventOid())
        m_logFiles = LFEventSyncLogger::contentsOfSyncFilesForEvent(eventOid);
}

void LFSyncLogViewController::refreshButtonPressed() {
    readLogs();
    m_tableView->reloadData();
    m_tableView->scrollToTop(true);
}

void LFSyncLogViewController::copyAllPressed() {
    putOnPasteboard(buildCopyString(-1));
}

void LFSyncLogViewController::handleCopyFileButtonPressed(int section) {
    // The number was fixed when the header was made, and a refresh may have shortened the list
    // since; buildCopyString reads with at(), which needs a valid index.
    if (section >= 0 && section < m_logFiles.size())
        putOnPasteboard(buildCopyString(section));
}

// For logs a and b, index 0 gives a's name and contents alone, while -1 gives both, each followed
// by the double rule, the last one too. With no logs, -1 gives an empty string.
QString LFSyncLogViewController::buildCopyString(int index) const {
    if (index >= 0) {
        const SyncLogFile &log = m_logFiles.at(index);
        return log.filename + u" \n "_s + log.contents;
    }
    QString text;
    for (const SyncLogFile &log : m_logFiles)
        text += log.filename + u" \n "_s + log.contents + u" \n\n===============\n===============\n\n"_s;
    return text;
}

QWidget *LFSyncLogViewController::loadView() {
    m_tableView = new TableView;
    return m_tableView;
}

void LFSyncLogViewController::viewDidLoad() {
    KVQDebugScreen::viewDidLoad();
    navigationItem().setRightBarButtonItems(
        {BarButtonItem::withTitle(u"Refresh"_s, this, [this] { refreshButtonPressed(); }),
         BarButtonItem::withTitle(u"Copy All"_s, this, [this] { copyAllPressed(); })});
    m_tableView->setEstimatedRowHeight(kEstimatedRowHeight);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    readLogs();
}

Cell *LFSyncLogViewController::cellForRow(TableView &table, IndexPath indexPath) {
    auto *cell = table.dequeue<LFSyncLogCell>();
    // Sections 0 and 2 are plain, 1 and 3 grey. Both colours are set explicitly, since a dequeued
    // cell may come from a section of the other shade.
    cell->setBackgroundColor(indexPath.section % 2 ? lf_lightGrayColor() : style::kBackground);
    cell->syncLogLabel->setText(m_logFiles.value(indexPath.section).contents);
    return cell;
}

QWidget *LFSyncLogViewController::viewForHeader(TableView &, int section) {
    auto *header = new LFSyncLogSectionHeader;
    header->filenameLabel->setText(m_logFiles.value(section).filename);
    // The button holds the section's number, not its text, so a tap copies whatever m_logFiles has
    // at that place by then.
    header->copyButton->tapped.connect(this, [this, section] { handleCopyFileButtonPressed(section); });
    return header;
}

} // namespace qh
