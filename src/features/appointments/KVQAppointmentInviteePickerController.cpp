/*
 * Lets the user search attendees and collect them as invitees: the recipient bar shows those
 * chosen, the table those matching the search. Both read from m_model, which receives m_invitees
 * in viewWillAppear, so setInvitees must be called before the page appears. Typed text goes
 * through updateWithSearchText to the model's filter; selecting a row or deleting a token changes
 * the model first and then refreshes the bar, table and Done button. Cancel and Done only send
 * signals, and closing the page is up to the presenter.
 */
#include "features/appointments/KVQAppointmentInviteePickerController.h"

#include "features/appointments/KVQAppointmentInviteeTableViewCell.h"
#include "foundation/texts/LFLocalizationAndAccessibilityManager.h"
#include "kit/Layout.h"
#include "kit/containers/Bars.h"
#include "kit/containers/NavigationController.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "model/people/Attendee.h"
#include "navigation/screens/BarButtons.h"
#include "navigation/screens/BarColors.h"
#include "platform/Device.h"
#include "platform/NotificationCenter.h"
#include "theme/KVQThemeEngine.h"
#include "theme/ThemeKeys.h"
#include "theme/Theming.h"
#include "theme/images/Images.h"
#include "theme/images/KVQAvatarImageFactory.h"

namespace qh {
namespace {

namespace Texts = LFLocalizationAndAccessibilityManager;

/// A token for an entry of the invitee list.
KVQRecipientCell *tokenFor(const ScheduleItemInvitee &invitee) {
    // Created without a parent and handed to the recipient bar. If the invitee has no attendee,
    // the token gets an empty name, and the default picture is passed with no avatar address.
    auto *token = new KVQRecipientCell;
    const auto attendee = invitee.attendee();
    const QString name = attendee ? attendee->displayableName().value_or(QString()) : QString();
    token->setObjectName(u"invitee_token"_s);
    token->setAccessibleName(name);
    token->textLabel()->setText(name);
    KVQAvatarImageFactory::loadAvatar(token->imageView(), attendee ? attendee->avatarUrl : std::nullopt,
                                      KVQRecipientCell::kAvatarImageSize, lf_defaultAvatarImage());
    return token;
}

} // namespace

// Starts with an empty list, so m_invitees can be dereferenced even if setInvitees is never
// called. Don't pass null to setInvitees, because viewWillAppear reads maximumInvitees from the
// list.
KVQAppointmentInviteePickerController::KVQAppointmentInviteePickerController()
    : m_invitees(std::make_shared<KVQScheduleItemInvitees>()) {}

void KVQAppointmentInviteePickerController::viewDidLoad() {
    setBackgroundColor(style::kBackground);
    // Connected while m_tableView is still null. That works because the table is created further
    // down, before viewWillAppear asks the model to fetch.
    m_model.didUpdate.connect(view(), [this] {
        m_tableView->reloadData();
        updateDoneButton();
    });

    m_recipientBar = new KVQRecipientBar;
    const LFLocalizationAndAccessibility placeholder = Texts::AddScheduleItemInviteesSearchPlaceholder();
    m_recipientBar->setPlaceholder(placeholder.localizedString.value_or(QString()));
    m_recipientBar->setObjectName(placeholder.accessibilityIdentifier.value_or(QString()));
    m_recipientBar->setDataSource(this);
    m_recipientBar->setDelegate(this);

    m_tableView = new TableView(TableView::Style::Plain);
    m_tableView->setObjectName(u"invitee_picker_results"_s);
    m_tableView->setEstimatedRowHeight(64);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    // The results hide while the search is too short; the bar keeps its place at the top meanwhile.
    QSizePolicy keepsPlace = m_tableView->sizePolicy();
    keepsPlace.setRetainSizeWhenHidden(true);
    m_tableView->setSizePolicy(keepsPlace);
    column({m_recipientBar, grow(m_tableView)}).into(view());

    // The banner is not part of the column; it floats over the table as a child of the view, and
    // viewDidLayoutSubviews gives it its place. It starts hidden until updateWithSearchText
    // decides whether it is needed.
    m_searchBanner = new Label({}, style::font(16), QColor(0, 0, 0, 128), 0);
    lf_applyLocalizationAndAccessibility(m_searchBanner, Texts::ScheduleAddInviteesEmptySet());
    m_searchBanner->setAlignment(Qt::AlignCenter);
    // Lets clicks pass through the text to whatever lies beneath it.
    m_searchBanner->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_searchBanner->setParent(view());
    m_searchBanner->hide();

    // Editing ends before the signal goes out, since the presenter may close the page in response.
    navigationItem().setLeftBarButtonItem(cancelButtonWithTarget(view(), [this] {
        m_recipientBar->endEditing();
        didCancel.notify();
    }));
    // Hands over the shared list itself, not a copy, so the presenter gets the object that was
    // given to the model.
    m_doneButton = doneButtonWithTarget(view(), [this] {
        m_recipientBar->endEditing();
        didFinish.notify(m_invitees);
    });
    navigationItem().setRightBarButtonItem(m_doneButton);

    // On a phone the bar takes the event's colours, and follows them.
    if (!Device::isTablet()) {
        notifications().observe(KVQThemeEngineColorsDidChangeNotification, view(), [this](const Notice &notice) {
            const QStringList keys = notice.userInfo.value(KVQThemeEngineChangeKeys).toTextList();
            applyBarTheme(keys.contains(themeKey::kNavBarText), keys.contains(themeKey::kNavBarBackground));
        });
    }
}

// Does nothing on a tablet or outside a navigation stack. The two flags let a theme notice refresh
// just the colours whose keys changed, while viewWillAppear asks for both.
void KVQAppointmentInviteePickerController::applyBarTheme(bool text, bool background) {
    NavigationController *stack = navigationController();
    if (Device::isTablet() || !stack)
        return;
    if (background)
        lf_setTintColor(stack->navigationBar(), themeColor(themeKey::kNavBarBackground));
    if (text)
        lf_setNavBarTitleColor(stack->navigationBar(), themeColor(themeKey::kNavBarText));
}

// The model gets the list before the fetch and the refreshes, because the Done button depends on
// how many invitees the model holds. The bar's limit is read from the same list.
void KVQAppointmentInviteePickerController::viewWillAppear(bool) {
    applyBarTheme(true, true);
    m_model.setInvitees(m_invitees);
    m_recipientBar->setMaximumRecipients(m_invitees->maximumInvitees);
    m_model.fetchAttendees();
    m_tableView->reloadData();
    updateDoneButton();
}

// Each appearance starts with an empty search. updateWithSearchText is called directly, so hiding
// the results and showing the banner does not depend on the bar reporting a text set by code.
void KVQAppointmentInviteePickerController::viewDidAppear(bool) {
    m_recipientBar->setText({});
    updateWithSearchText(m_recipientBar->text());
    reloadBar();
    m_recipientBar->textField()->setFocus(Qt::OtherFocusReason);
    m_tableView->flashScrollIndicator();
}

void KVQAppointmentInviteePickerController::viewDidLayoutSubviews() {
    // Sized to its text and centred in the view.
    const QSize size = m_searchBanner->sizeHint().boundedTo(view()->size());
    QRect banner({}, size);
    // For example, a text 500 wide and 20 high in a view of 375 by 600 is cut to 375 by 20 and
    // placed at x 0, y 290.
    banner.moveCenter(view()->rect().center());
    m_searchBanner->setGeometry(banner);
}

void KVQAppointmentInviteePickerController::reloadData() {
    reloadBar();
    m_tableView->reloadData();
    updateDoneButton();
}

void KVQAppointmentInviteePickerController::reloadBar() {
    m_recipientBar->reloadData();
    m_recipientBar->scrollToBottom();
}

// Shows either the banner or the results, never both: a text shorter than kMinimumFilterLength
// gives the banner, one of exactly that length already gives the results. The model gets the text
// in both cases, so its filter stays in step with the search field. Table and Done button are
// refreshed in the callback, once the model has filtered.
void KVQAppointmentInviteePickerController::updateWithSearchText(const QString &text) {
    const bool isTooShort = text.size() < KVQAppointmentInviteesModel::kMinimumFilterLength;
    m_tableView->setHidden(isTooShort);
    m_searchBanner->setVisible(isTooShort);
    m_searchBanner->raise();
    m_model.filterWithText(text, guarded(view(), [this] {
                               m_tableView->reloadData();
                               updateDoneButton();
                           }));
}

// Counts the people chosen, not the matches, so Done stays enabled during a search without
// results. The button is null until viewDidLoad has created it.
void KVQAppointmentInviteePickerController::updateDoneButton() {
    if (m_doneButton)
        m_doneButton->setEnabled(m_model.numberOfInvitees() > 0);
}

// The path counts filtered attendees, not chosen invitees. If the model has nobody at that index,
// the cell is emptied instead of keeping the person it showed before.
Cell *KVQAppointmentInviteePickerController::cellForRow(TableView &table, IndexPath indexPath) {
    auto *cell = table.dequeue<KVQAppointmentInviteeTableViewCell>();
    const auto invitee = m_model.appointmentInviteeAtIndex(indexPath.row);
    if (!invitee) {
        cell->setPerson({}, {}, {}, {});
        return cell;
    }
    cell->setPerson(invitee->displayableName(), invitee->jobTitle, invitee->organizationName, invitee->avatarUrl);
    // People to choose from show no answer, so the icon stays hidden.
    cell->setStatus(std::nullopt);
    return cell;
}

void KVQAppointmentInviteePickerController::didSelectRow(TableView &table, IndexPath indexPath) {
    table.deselect();
    const auto attendee = m_model.attendeeAtIndex(indexPath.row);
    if (!attendee)
        return;
    // Counted before the invitee is added, since adding may already change the matches. With 5
    // matches, a single row is removed only if removeFilteredAttendee succeeds and 4 are left; any
    // other outcome reloads the table, because a changeset of one row would not fit the new count.
    const qsizetype matches = m_model.numberOfFilteredAttendees();
    // If the model refuses the invitee, the choice is unchanged, so bar and Done button need no
    // refresh.
    if (!m_model.addInvitee(ScheduleItemInvitee::scheduleItemInviteeWithAttendee(*attendee)))
        return table.reloadData();
    // The new invitee leaves the matches; anything else than that one row going means the table starts afresh.
    if (m_model.removeFilteredAttendee(attendee->ident) && m_model.numberOfFilteredAttendees() == matches - 1) {
        Changeset changes;
        changes.removedIndexPaths = {indexPath};
        table.applyChanges(changes);
    } else {
        table.reloadData();
    }
    // Runs after either kind of table update, as the new invitee needs a token in both cases.
    reloadBar();
    updateDoneButton();
}

KVQRecipientCell *KVQAppointmentInviteePickerController::recipientBarCellAtIndex(KVQRecipientBar &, int index) {
    const auto invitee = m_model.inviteeAtIndex(index);
    return invitee ? tokenFor(*invitee) : nullptr;
}

// The index counts tokens, which follow the model's chosen invitees. An unknown index or a refused
// removal leaves the page as it is.
void KVQAppointmentInviteePickerController::recipientBarDidDeleteItem(KVQRecipientBar &, int index) {
    const auto invitee = m_model.inviteeAtIndex(index);
    if (!invitee || !m_model.removeInvitee(invitee))
        return;
    // The bar and the button are brought up to date at once, without waiting for the matches,
    // which are refreshed through the callback below.
    reloadBar();
    updateDoneButton();
    // The person may match the search again.
    m_model.reloadFilteredAttendees(guarded(view(), [this] {
        m_tableView->reloadData();
        updateDoneButton();
    }));
}

// Tokens of people already asked cannot be selected, in line with the invitee list, where their
// rows cannot be deleted.
bool KVQAppointmentInviteePickerController::recipientBarShouldSelectItem(KVQRecipientBar &, int index) {
    const auto invitee = m_model.inviteeAtIndex(index);
    return invitee && !invitee->isInvited();
}

} // namespace qh
