/*
 * Runs a notes screen that swaps a table of cards for a single note, which is first read and then
 * edited in the same text view. The controller's mode decides which of the two views shows and
 * which bar buttons go with it, and setMode is the one place that changes it. Notes come from the
 * model; the open one is held as a shared item, whose text is copied into the text view by
 * showNote and read back only when Done is pressed. Syncs report through notifications, which may
 * arrive before the views exist and must leave the text alone during editing.
 */
#include "features/notes/KVQNotesController.h"

#include "features/notes/KVQNotesExporter.h"
#include "foundation/dates/KVQDateHelper.h"
#include "foundation/strings/Strings.h"
#include "foundation/texts/LFLocalizationAndAccessibilityManager.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Animation.h"
#include "kit/Layout.h"
#include "kit/containers/NavigationController.h"
#include "kit/controls/Label.h"
#include "kit/gestures/Gesture.h"
#include "kit/scrolling/Changeset.h"
#include "kit/scrolling/RefreshControl.h"
#include "model/DetailUrl.h"
#include "model/event/Event.h"
#include "model/users/User.h"
#include "navigation/alerts/KVQAlertQueue.h"
#include "navigation/routes/Routes.h"
#include "navigation/screens/BarButtons.h"
#include "platform/Device.h"
#include "platform/Dispatch.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "platform/http/Reachability.h"
#include "sync/ScreenPorts.h"
#include "sync/scheduler/KVQBackgroundManager.h"
#include "sync/scheduler/ProcessIdentifiers.h"
#include "sync/user_data/KVQSyncDownUserAggregateOperation.h"
#include "telemetry/KVQMetricsManager.h"
#include "theme/KVQThemeEngine.h"
#include "theme/Stylesheet.h"
#include "views/KVQTiledTextureView.h"
#include "views/Separators.h"

#include <QApplication>
#include <QPixmap>
#include <QWheelEvent>

namespace qh {
namespace {

using namespace QuillhavenStrings;
namespace Pairs = LFLocalizationAndAccessibilityManager;

constexpr Seconds kModeTransition{0.25};

const QColor kLightGrey{160, 160, 160};
/// Parts the cards, and the first from the bar.
constexpr int kSpaceAboveCard = 6;

// Does nothing when there is no manager, so callers get no sign of whether the process was
// started.
void runEventProcess(const QString &identifier) {
    if (const auto manager = port<BackgroundManagers>().eventBackgroundManager())
        manager->runBackgroundProcessWithIdentifier(identifier);
}

bool isEventUserSignedIn() {
    const auto event = Event::selectedEvent();
    return event && event->user() && event->user()->isAuthenticated();
}

void showConnectionFailure() {
    KVQPopup(ConnectionFailureError(), CheckConnectivityMessage());
}

} // namespace

KVQNotesCell::KVQNotesCell()
    : m_noteCreatedAtLabel(new Label({}, style::font(11), kLightGrey, 1)),
      m_noteTextLabel(new Label({}, style::font(15), style::kText, 3)),
      m_entityNameLabel(new Label({}, style::font(13), kLightGrey, 2)) {
    m_noteCreatedAtLabel->setAlignment(Qt::AlignRight);
    m_noteTextLabel->setMaximumHeight(55);
    m_entityNameLabel->setMaximumHeight(38);
    m_entityNameLabel->setObjectName(u"note_entity_name"_s);
    // The handler reads the members at the time of the tap, so one connection made here serves
    // every note the cell is later configured with.
    onTap(m_entityNameLabel, [this] {
        // A card whose delete button is uncovered leads nowhere.
        if (m_notesItem && m_openEntity && !isInDeleteConfirmState())
            m_openEntity(*m_notesItem);
    });
    // The rule reaches 7 points further out than the texts on either side.
    setContent(column({column({m_noteCreatedAtLabel, m_noteTextLabel}).spacing(6).margins(7, 0),
                       new KVQHorizontalSeparator, column({m_entityNameLabel}).margins(7, 0)})
                   .spacing(6)
                   .margins(3, 10));
    setSpaceAbove(kSpaceAboveCard);
}

// Cells are reused, so each label is set even when its value is missing; otherwise a card could
// keep the text of the note it showed before. A missing or empty title also hides its label.
void KVQNotesCell::configure(const KVQNotesItemPtr &note, std::function<void(const KVQNotesItem &)> openEntity) {
    m_notesItem = note;
    m_openEntity = std::move(openEntity);
    const std::optional<QDateTime> updated = note->updatedAt();
    m_noteCreatedAtLabel->setText(updated ? KVQDateHelper::relativeDateStringForDate(*updated) : QString());
    m_noteTextLabel->setText(note->note.value_or(QString()));
    m_entityNameLabel->setText(note->title.value_or(QString()));
    m_entityNameLabel->setVisible(note->title && !note->title->isEmpty());
}

KVQNotesDetailView::KVQNotesDetailView()
    : View(Qt::white), m_header(new View(Qt::white, this)),
      m_titleLabel(new Label(u"Note Title"_s, style::font(13), kLightGrey, 1)), m_rule(new KVQHorizontalSeparator),
      m_textView(new TextView(QString(), this)) {
    m_titleLabel->setObjectName(u"note_detail_title"_s);
    m_titleLabel->setParent(m_header);
    m_rule->setParent(m_header);
    m_textView->setObjectName(u"note_text"_s);
    m_textView->setFont(style::font(15));
    m_textView->setBackgroundColor(Qt::white);
    // The text view is the younger sibling and would be stacked on top. The header has to lie
    // above it, since the text reaches slightly under the rule and the header slides across it.
    m_header->raise();
    // While the note is read, a press is not yet typing: a drag scrolls it, and only a tap starts the editor.
    m_textView->setFocusPolicy(Qt::TabFocus);

    m_textView->scrollGesture()->moved.connect(this, [this] {
        followDrag(m_textView->scrollGesture()->translation(), m_textView->scrollGesture()->velocity());
    });
    // The wheel scrolls the text as a drag would, and moves the header alike.
    m_textView->viewport()->installEventFilter(this);
}

// Watches the events of the text's viewport without consuming them: the result is left to the base
// class, whatever was done here. A tap is pieced together from a press and a release, because the
// focus policy used while reading ignores clicks.
bool KVQNotesDetailView::eventFilter(QObject *watched, QEvent *event) {
    // One notch of the wheel is as decided as a quick drag: towards the end of the text hides the header.
    if (event->type() == QEvent::Wheel && !m_isEditing) {
        // A positive turn is towards the start of the text and shows the header. A purely sideways
        // turn has a y of 0 and changes nothing.
        if (const int turn = static_cast<QWheelEvent *>(event)->angleDelta().y(); turn != 0)
            showHeader(turn > 0, true);
    }
    if (!m_isEditing && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)) {
        const auto &mouse = static_cast<const QMouseEvent &>(*event);
        if (mouse.button() == Qt::LeftButton && event->type() == QEvent::MouseButtonPress) {
            // Kept until the release, which is compared with it to tell a tap from a drag. With a
            // drag distance of 10, a release 6 across and 3 down (9 in all) is a tap, while 8 and
            // 5 (13) is not.
            m_pressedAt = mouse.position().toPoint();
        } else if (mouse.button() == Qt::LeftButton && m_pressedAt &&
                   (mouse.position().toPoint() - *m_pressedAt).manhattanLength() <= QApplication::startDragDistance()) {
            // The cursor goes to the tapped spot before the focus is given, so typing starts
            // there. The controller answers the start of editing by entering its Edit mode.
            m_textView->setTextCursor(m_textView->cursorForPosition(mouse.position().toPoint()));
            m_textView->setFocus(Qt::MouseFocusReason);
        }
        // Any release ends the pending press, so that a later one cannot be measured against an
        // old position.
        if (event->type() == QEvent::MouseButtonRelease)
            m_pressedAt.reset();
    }
    return View::eventFilter(watched, event);
}

// The focus is dropped only when editing really ends. Clicks may give focus during editing, but
// not while reading, where eventFilter decides; the header is always shown or hidden to match.
void KVQNotesDetailView::setEditing(bool editing, bool animated) {
    if (!editing && m_isEditing)
        m_textView->clearFocus();
    m_isEditing = editing;
    m_textView->setFocusPolicy(editing ? Qt::StrongFocus : Qt::TabFocus);
    showHeader(!editing, animated);
}

// A drag of some speed and length: up hides the header, down brings it back.
void KVQNotesDetailView::followDrag(QPointF translation, QPointF velocity) {
    // Distance and speed must both pass this value in the same direction. A drag 60 up that is now
    // moving down at 50 meets neither test, so the header stays as it is.
    constexpr qreal kThreshold = 40;
    if (m_isEditing)
        return;
    if (translation.y() < -kThreshold && velocity.y() < -kThreshold)
        showHeader(false, true);
    else if (translation.y() > kThreshold && velocity.y() > kThreshold)
        showHeader(true, true);
}

void KVQNotesDetailView::showHeader(bool shown, bool animated) {
    // A header at rest in the wanted state needs nothing. During a slide the call goes on, since
    // the header is then somewhere between its two ends.
    if (shown == m_isHeaderShown && !m_slide.isRunning())
        return;
    m_isHeaderShown = shown;
    // The slide starts from the present share, not from an end, so turning back midway causes no
    // jump. Called back at 0.4, the header is at 0.4 + 0.6 * 0.5 = 0.7 halfway through.
    const qreal from = m_headerShare;
    const qreal to = shown ? 1 : 0;
    m_slide.start(durationIf(animated, Seconds(0.3)), [this, from, to](qreal progress) {
        m_headerShare = from + (to - from) * progress;
        place();
    });
}

// Placing by the current share keeps a resize in the middle of a slide from disturbing it.
void KVQNotesDetailView::layoutSubviews() {
    place();
}

// Derives all geometry from the header's share, so this may run at any moment. With a title 16
// high the header is 33 high: at share 1 it sits at 0 and the text starts at 31; at share 0 it
// sits at -33 and the text starts at 0. Widths and heights are held at 0 or more for very small
// views.
void KVQNotesDetailView::place() {
    // The title in the middle, 8 points in from either side; the rule along the whole foot.
    const int titleHeight = m_titleLabel->sizeHint().height();
    const int height = titleHeight + 17;
    const int top = qRound(-height * (1 - m_headerShare));
    m_header->setGeometry(0, top, width(), height);
    m_titleLabel->setGeometry(8, (height - titleHeight) / 2, std::max(0, width() - 16), titleHeight);
    m_rule->setGeometry(0, height - m_rule->height(), width(), m_rule->height());
    // The text tucks 2 points under the header's rule, and takes the top once the header is gone.
    const int textTop = qRound((height - 2) * m_headerShare);
    m_textView->setGeometry(0, textTop, width(), std::max(0, this->height() - textTop));
}

// The observers are set up here, before loadView has run, which is why they and the methods they
// call test for the table and the text view first.
KVQNotesController::KVQNotesController() {
    setTitle(MyNotesTitle());
    m_model->setNotesController(this);
    setModel(m_model);
    notifications().observe(kKVQUserHTTPClientUserUpdatedNotification, this, [this](const Notice &) { updateNotes(); });
    notifications().observe(kKVQUserAggregateReloaded, this, [this](const Notice &) {
        endRefreshing();
        m_model->reload();
        // The editor is left as it is: a sync never touches what is being typed.
        if (m_mode != Edit) {
            showNote();
            // The share button depends on the number of rows, which the reload may have changed.
            setupNavBar();
        }
        if (tableView())
            tableView()->reloadData();
    });
    notifications().observe(kKVQUserAggregateReloadFailure, this, [this](const Notice &) {
        // A failed sync that no pull is waiting for passes silently. The spinner is stopped in any
        // case, but the popup also needs the user to be where the pull was made.
        if (tableView() && tableView()->refreshControl()->isRefreshing()) {
            if (m_refreshAsked && m_refreshAsked->holds())
                showConnectionFailure();
            endRefreshing();
        }
    });
}

QWidget *KVQNotesController::loadView() {
    auto *root = new View;
    root->setObjectName(Pairs::MyNotesTitle().accessibilityIdentifier.value_or(QString()));
    root->setBackgroundColor(style::kGroupedBackground);

    auto *table = new KVQTableView;
    table->registerCell<KVQNotesCell>(KVQNotesCell::reuseIdentifier());
    table->setEstimatedRowHeight(130);
    // The table sits inside this background view, so it is the background that setMode shows,
    // hides and takes a picture of.
    m_listView = KVQTiledTextureView::detailBackgroundBehind(table);
    setTableView(table);

    m_detailView = new KVQNotesDetailView;
    onTap(m_detailView->header(), [this] {
        if (m_currentNotesItem)
            openEntity(*m_currentNotesItem);
    });
    m_textView = m_detailView->textView();
    // Only reading turns into editing here. When Edit is already the mode, gaining focus again
    // must not run the change a second time.
    m_textView->beganEditing.connect(this, [this] {
        if (m_mode == Detail)
            setMode(Edit);
    });
    // Matches the initial mode, List, for which setMode has not been called.
    m_detailView->hide();

    column({grow(m_listView.data()), grow(m_detailView.data())}).into(root);
    return root;
}

void KVQNotesController::viewDidLoad() {
    tableView()->setDataSource(m_model.get());
    if (const auto tint = KVQThemeEngine::sharedInstance().fetchThemeableColorForKey(u"list_section_header_text"_s))
        tableView()->refreshControl()->setColor(*tint);
    tableView()->refreshControl()->triggered.connect(this, [this] { refreshPulled(); });
    // Kept because setupNavBar replaces the left button for a note and needs this one again for
    // the list. If the screen came with none, a tablet gets a button that pops the screen and
    // other devices the directory's button.
    m_listViewBackButton = navigationItem().leftBarButtonItem();
    if (!m_listViewBackButton)
        m_listViewBackButton = Device::isTablet() ? KVQBackBarButtonItem::backButtonItemWithTarget(
                                                        this,
                                                        [this] {
                                                            if (NavigationController *stack = navigationController())
                                                                stack->popViewController();
                                                        })
                                                  : directoryBackButton();
}

void KVQNotesController::viewWillAppear(bool animated) {
    KVQSwipeToDeleteTableViewController::viewWillAppear(animated);
    updateNotes();
}

void KVQNotesController::viewDidAppear(bool animated) {
    KVQSwipeToDeleteTableViewController::viewDidAppear(animated);
    logMetricPageView();
}

void KVQNotesController::logMetricPageView() {
    KVQMetricsManager::sharedInstance().pageView(u"My Notes"_s,
                                                 KVQMetricsManager::dictionaryWithTitle(title(), u"list"_s));
}

void KVQNotesController::updateNotes() {
    if (isEventUserSignedIn())
        runEventProcess(kKVQAggregateSync);
    // The notes already held are loaded without looking at how the sync fared; its outcome reaches
    // the observers set up in the constructor.
    m_model->loadData();
    // The open note is found again by its oid: a sync may have reordered the list under it.
    if (m_currentNotesItem) {
        if (KVQNotesItemPtr again = m_model->noteWithOid(m_currentNotesItem->tesselItemOid)) {
            // The held text wins over the newly read one during editing. It may be text that a
            // failed Done has put into the item; what is being typed lives in the text view and is
            // not touched here.
            if (m_mode == Edit)
                again->note = m_currentNotesItem->note;
            m_currentNotesItem = std::move(again);
        } else if (m_mode == Detail) {
            // A note that is gone closes its reading view. In Edit the old item is kept instead,
            // so that Done still has something to work on.
            m_currentNotesItem.reset();
            setMode(List);
        }
    }
    if (m_mode != Edit)
        showNote();
    if (tableView())
        tableView()->reloadData();
    setupNavBar();
}

// Modes

void KVQNotesController::setMode(ViewMode mode) {
    // True only when the list is entered or left. Detail to Edit stays in the same view, so it
    // gets no dissolve.
    const bool switchesView = m_listView && (mode == List) != (m_mode == List);
    QWidget *outgoingView = m_mode == List ? static_cast<QWidget *>(m_listView) : m_detailView;
    // The picture has to be taken before the mode and the visibility change below. Without a
    // switch or without animations it stays empty and the cost of grabbing is spared.
    const QPixmap outgoing = switchesView && Animation::isEnabled() ? outgoingView->grab() : QPixmap();
    m_mode = mode;
    // Before the views are loaded, only the mode and the bar change.
    if (m_listView) {
        m_listView->setVisible(mode == List);
        m_detailView->setVisible(mode != List);
        if (mode != List)
            m_detailView->setEditing(mode == Edit);
        if (mode == List) {
            // The list does not go through setEditing, so the focus is dropped here. The detail
            // view's own editing flag is put right when the next note is opened.
            m_textView->clearFocus();
            tableView()->reloadData();
        }
        // The list and a note replace one another in a short dissolve.
        dissolve(outgoingView->parentWidget(), outgoing, kModeTransition);
    }
    setupNavBar();
}

// Overwrites whatever the text view holds. The syncing paths therefore skip it in Edit, while
// Cancel calls it there on purpose to discard the typing.
void KVQNotesController::showNote() {
    if (!m_currentNotesItem || !m_textView)
        return;
    m_detailView->titleLabel()->setText(m_currentNotesItem->title.value_or(QString()));
    m_textView->setText(m_currentNotesItem->note.value_or(QString()));
}

// The text is filled in before the mode changes, so the detail view never appears with the
// previous note in it.
void KVQNotesController::openNote(const KVQNotesItemPtr &note) {
    m_currentNotesItem = note;
    showNote();
    setMode(Detail);
}

// Rebuilds title and buttons from the mode, the row count and the sign-in state. It keeps no watch
// on them, so it has to be called again after any of them changes.
void KVQNotesController::setupNavBar() {
    NavigationItem &item = navigationItem();
    switch (m_mode) {
    case List:
        item.setTitle(Pairs::MyNotesTitle().localizedString.value_or(QString()));
        item.setLeftBarButtonItem(m_listViewBackButton);
        // There must be rows to share and a signed-in user; otherwise a button left from an
        // earlier call is removed.
        if (m_model->rowCount() > 0 && KVQIsAuthenticatedUser()) {
            item.setRightBarButtonItem(shareButtonWithTarget(this, [this] { handleShareButton(); }));
        } else {
            item.setRightBarButtonItem(nullptr);
        }
        break;
    case Detail:
        item.setTitle(NotesDetailViewTitle());
        item.setLeftBarButtonItem(
            KVQBackBarButtonItem::backButtonItemWithTarget(this, [this] { notesDetailViewDidPressCancel(); }));
        item.setRightBarButtonItem(nullptr);
        break;
    case Edit:
        item.setTitle(NotesEditViewTitle());
        {
            const BarButtonItemPtr cancel = cancelButtonWithTarget(this, [this] { notesDetailViewDidPressCancel(); });
            const BarButtonItemPtr done = doneButtonWithTarget(this, [this] { notesDetailViewDidPressDone(); });
            // Both buttons get their wording and accessibility identifier from a localization
            // pair, in place of what they were built with.
            for (const auto &[button, pair] :
                 {std::pair(cancel, Pairs::NotesEntityNoteCancel()), std::pair(done, Pairs::NotesEntityNoteDone())}) {
                button->setTitle(pair.localizedString.value_or(QString()));
                button->setAccessibilityIdentifier(pair.accessibilityIdentifier.value_or(QString()));
            }
            item.setLeftBarButtonItem(cancel);
            item.setRightBarButtonItem(done);
            break;
        }
    }
}

// Serves both Cancel and the back button, and steps back one mode: Edit to Detail, Detail to List.
void KVQNotesController::notesDetailViewDidPressCancel() {
    if (m_mode == Edit) {
        // Done writes the typed text into the item before saving, so after a failed save the item
        // differs from the store. The stored message is put back before it is shown; with nothing
        // stored, the item keeps its text.
        if (const auto stored = m_currentNotesItem ? m_currentNotesItem->associatedTesselItem() : nullptr)
            m_currentNotesItem->note = stored->message;
        showNote();
        setMode(Detail);
    } else {
        setMode(List);
    }
}

void KVQNotesController::notesDetailViewDidPressDone() {
    if (!m_currentNotesItem)
        return;
    const QString text = m_textView->text();
    m_currentNotesItem->note = text;
    // Text decides between storing and deleting: a note without any is removed, and saved then
    // tells whether the deletion worked.
    const bool keeps = lf_isStringWithAnyText(text);
    const bool saved = keeps ? m_model->updateNote(*m_currentNotesItem) : m_model->deleteNote(*m_currentNotesItem);
    // Logged while the item is still held, since its entity is reported along. This comes before
    // the outcome is looked at, so a failed save is logged too.
    KVQMetricsManager::sharedInstance().logCountedMetric(
        u"event_note_taken"_s,
        Value::Object{{"word_count", qint64(wordCount(text))},
                      {"entity_table_name", m_currentNotesItem->entityTableName.value_or(QString())},
                      {"entity_oid", m_currentNotesItem->entityRecordOid.value_or(QString())},
                      {"context", "detail"}});
    // A note that was not stored stays in the editor with what was typed, rather than vanish.
    if (!saved && m_currentNotesItem->associatedTesselItem())
        return;
    // Reached after a success, or when the note has no stored counterpart to return to. The model
    // is reloaded first because setMode(List) redraws the table from it.
    m_model->reload();
    m_currentNotesItem.reset();
    setMode(List);
}

// The list

Cell *KVQNotesController::cellForNote(TableView &table, const KVQNotesItemPtr &note) {
    // The cast holds because loadView registers KVQNotesCell under this identifier. Delegate and
    // callback are set on each use, as for any reused cell.
    auto *cell = static_cast<KVQNotesCell *>(table.dequeueCell(KVQNotesCell::reuseIdentifier()));
    cell->setSwipeToDeleteDelegate(this);
    cell->configure(note, [this](const KVQNotesItem &item) { openEntity(item); });
    return cell;
}

bool KVQNotesController::handleRowClick(TableView &table, IndexPath indexPath) {
    // One sliding card blocks taps on every row, not only on its own.
    for (Cell *cell : table.visibleCells()) {
        if (const auto *card = dynamic_cast<const KVQSwipeToDeleteCardViewCell *>(cell);
            card && card->isAnimatingSwipeToDelete())
            return false;
    }
    if (auto *card = dynamic_cast<KVQSwipeToDeleteCardViewCell *>(table.cellAt(indexPath));
        card && cellIsInDeleteConfirmState(*card)) {
        // The tap is used up by covering the button, so the note opens only on a further tap.
        card->concealDeleteButton();
        return false;
    }
    return true;
}

void KVQNotesController::didSelectRow(TableView &table, IndexPath indexPath) {
    // Done before the tap is judged, so that a refused row does not stay selected either.
    table.deselect();
    if (!handleRowClick(table, indexPath))
        return;
    if (const auto note = m_model->objectAtIndexPath<KVQNotesItem>(indexPath))
        openNote(note);
}

// The stored note goes first, then the model's row, then the table's. A failure at the first step
// leaves the card in place. The table is told last because its change must agree with the data
// source: with 3 rows, the model already counts 2 when the removal is applied.
void KVQNotesController::cellExecuteDeleteAction(IndexPath indexPath) {
    const auto note = m_model->objectAtIndexPath<KVQNotesItem>(indexPath);
    if (!note || !m_model->deleteNote(*note)) {
        logError("A note could not be deleted");
        return;
    }
    m_model->removeObjectAtIndexPath(indexPath);
    tableView()->applyChanges({.removedIndexPaths = {indexPath}});
    // Deleting the last note takes the share button away.
    setupNavBar();
}

// Reached from a card's entity label and from the detail header. The focus is dropped first, so
// that typing ends before another screen opens.
void KVQNotesController::openEntity(const KVQNotesItem &note) {
    if (m_textView)
        m_textView->clearFocus();
    KVQOpenUrl(KVQDetailUrl(note.entityTableName, note.entityRecordOid));
}

void KVQNotesController::handleShareButton() {
    const QList<KVQNotesItemPtr> notes = m_model->allNotes();
    // Asked again at the time of the press, as the event or the notes may have changed since the
    // button was put up.
    if (const auto event = Event::selectedEvent(); event && !notes.isEmpty())
        KVQNotesExporter::emailNotes(notes, event);
}

// Each branch has to see to the spinner. Offline or signed out, no sync is started that could end
// it, so it stops at once; otherwise it runs on until the reloaded or the failure notification
// arrives.
void KVQNotesController::refreshPulled() {
    if (!Reachability::isOnline()) {
        showConnectionFailure();
        endRefreshing();
    } else if (isEventUserSignedIn()) {
        m_refreshAsked.emplace(*this);
        runEventProcess(kKVQAggregateSync);
    } else {
        endRefreshing();
    }
}

// Also called for reloads that nobody pulled for, and possibly before the table exists, hence both
// tests.
void KVQNotesController::endRefreshing() {
    if (tableView() && tableView()->refreshControl()->isRefreshing())
        tableView()->refreshControl()->endRefreshing();
}

} // namespace qh
