/*
 * Builds the button for an action type from a fixed table and later makes it match the action's
 * state. The inactive icon is set once, whereas the active one is kept untinted and coloured anew
 * whenever the theme or a contact request calls for it. A contact request has three states but a
 * button only selected and unselected, so the selected look itself is swapped between pending and
 * accepted.
 */
#include "detail/actions/LFDetailActionButton.h"

#include "detail/actions/AttendeeActions.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "theme/Stylesheet.h"
#include "theme/ThemeKeys.h"
#include "theme/Theming.h"
#include "theme/images/Images.h"

namespace qh {
namespace {

namespace Strings = QuillhavenStrings;

Image iconNamed(const QString &name) {
    return lf_bundleImageNamed(u"detail-view/default/icons/%1.png"_s.arg(name));
}

} // namespace

// Titles are function pointers, so the table can be constexpr while the text is fetched only when
// a button is made.
struct LFDetailActionButton::Definition {
    DetailActionType type;
    QString (*title)();
    QString (*selectedTitle)();
    const char *identifier;
    const char *inactiveIcon;
    const char *activeIcon;
};

LFDetailActionButton *LFDetailActionButton::actionButtonWithActionType(DetailActionType type) {
    using enum DetailActionType;
    using namespace Strings;
    // Share has no row and therefore yields null. The two bookmark types differ in nothing but the
    // type, which the button passes back when it is tapped.
    static constexpr Definition definitions[] = {
        {Note, NoteActionTitle, NoteActionTitle, "detailPage_actionBar_note", "icon_note", "icon_note_active"},
        {Bookmark, BookmarkActionTitle, BookmarkedActionTitle, "detailPage_actionBar_bookmark", "icon_bookmark",
         "icon_bookmark_active"},
        {ActivityBookmark, BookmarkActionTitle, BookmarkedActionTitle, "detailPage_actionBar_bookmark", "icon_bookmark",
         "icon_bookmark_active"},
        {Reminder, ReminderActionTitle, ReminderActionTitle, "detailPage_actionBar_reminder", "icon_reminder",
         "icon_reminder_active"},
        {Photo, PhotoShareActionTitle, PhotoShareActionTitle, "detailPage_actionBar_photo", "icon_photo",
         "icon_photo_active"},
        {AddToSchedule, AddToScheduleActionTitle, AddedToScheduleActionTitle, "detailPage_actionBar_add", "icon_add",
         "icon_add_active"},
        {Message, MessagingButtonTitle, MessagingButtonTitle, "detail_message_button", "icon_message",
         "icon_message_active"},
        {MeetingInvite, MeetingInviteButtonTitle, MeetingInviteButtonTitle, "detail_message_button", "icon_meeting",
         "icon_meeting_sent"},
        {AddContact, AddContactButtonTitle, AddContactPendingButtonTitle, "detail_add_contact_button", "icon-contact",
         "icon-contact-pending"},
    };
    const auto *definition = std::ranges::find(definitions, type, &Definition::type);
    // The button comes back without a parent, so the caller has to place it in a widget or delete
    // it.
    return definition == std::end(definitions) ? nullptr : new LFDetailActionButton(*definition);
}

LFDetailActionButton::LFDetailActionButton(const Definition &definition)
    : m_type(definition.type), m_activeIcon(iconNamed(definition.activeIcon)) {
    setObjectName(definition.identifier);
    setImagePosition(ImagePosition::Above, 2);
    setContentsMargins(0, 0, 0, 0);
    setTitleFont(lf_smallTextFont());
    setTitleColor(lf_darkGrayColor());
    setTitle(definition.title());
    setTitle(definition.selectedTitle(), ControlState::Selected);
    setImage(iconNamed(definition.inactiveIcon));
    // The images for the selected and pressed states are not set above; they come from
    // refreshThemedColors(), which needs m_activeIcon.
    followTheme(this, [this] { refreshThemedColors(); });
}

void LFDetailActionButton::showStateOf(const LFDetailAction &action) {
    const auto *exchange = dynamic_cast<const LFDetailActionAddContact *>(&action);
    // Any other action has just two looks, both already set by the constructor.
    if (!exchange)
        return setSelected(action.isHighlighted());

    using enum LFDetailActionAddContact::RequestState;
    // Requested gives the pending title and icon in the disabled colours, selected. Accepted gives
    // the accepted title and icon, with the icon in the theme's colour. None also prepares the
    // pending look, but the button stays unselected and does not show it.
    const bool isAccepted = exchange->requestState() == Accepted;
    setTitle(isAccepted ? Strings::AddContactAcceptedButtonTitle() : Strings::AddContactPendingButtonTitle(),
             ControlState::Selected);
    setTitleColor(isAccepted ? lf_darkGrayColor() : lf_disabledButtonTitleColor(), ControlState::Selected);
    m_activeIcon = iconNamed(isAccepted ? u"icon-contact-accepted"_s : u"icon-contact-pending"_s);
    // Clearing the colour hands the icon back to the theme; a set colour also survives later theme
    // changes.
    m_activeColor = isAccepted ? std::nullopt : std::optional(lf_disabledButtonBackgroundColor());
    // Has to follow the two assignments above, since it builds the images from both members.
    refreshThemedColors();
    setSelected(exchange->requestState() != None);
}

void LFDetailActionButton::refreshThemedColors() {
    const QColor color = m_activeColor.value_or(themeMarkColor(themeKey::kListSectionHeaderBase));
    setImage(m_activeIcon.tinted(color), ControlState::Selected);
    setImage(m_activeIcon.tinted(style::faded(color, 0.3)), ControlState::Highlighted);
}

} // namespace qh
