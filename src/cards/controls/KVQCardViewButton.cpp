/*
 * Makes a card's footer and the icon buttons in it, with pictures and tints from the theme.
 * definitionOf maps a button type to its picture keys and names, and both the buttons and the
 * strip get their pictures through showThemeImage, called from their followTheme callbacks. The
 * row builds its buttons from a list of types, passes their taps on through one signal, and paints
 * the strip and the separators itself.
 */
#include "cards/controls/KVQCardViewButton.h"

#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Layout.h"
#include "platform/Dispatch.h"
#include "theme/KVQThemeEngine.h"
#include "theme/Theming.h"
#include "views/Separators.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace qh {
namespace {

constexpr QSizeF kIconBounds{24, 24};
constexpr int kSeparatorWidth = 3;

// The picture keys of a button's two looks, its object name, and the name for screen readers. A
// type such as Share gives the same key twice, so its looks differ in tint alone.
struct Definition {
    const char *activeKey;
    const char *inactiveKey;
    const char *identifier;
    QString spokenName;
};

Definition definitionOf(CardButtonType type) {
    using enum CardButtonType;
    namespace Strings = QuillhavenStrings;
    switch (type) {
    case Notes:
        return {"footer_note_highlight", "footer_note", "cardViewButtonNotes", Strings::NoteActionTitle()};
    case Bookmark:
        return {"footer_bookmark_highlight", "footer_bookmark", "cardViewButtonBookmark",
                Strings::BookmarkActionTitle()};
    case Reminder:
        return {"footer_reminder_highlight", "footer_reminder", "cardViewButtonReminder",
                Strings::ReminderActionTitle()};
    case Map:
        return {"footer_location", "footer_location", "cardViewButtonMap",
                Strings::AddScheduleItemLocationPlaceholder()};
    case Photo:
        return {"footer_camera", "footer_camera", "cardViewButtonPhoto", Strings::PhotoShareActionTitle()};
    case Messaging:
        return {"footer_message", "footer_message", "cardViewButtonMessaging", Strings::MessagingButtonTitle()};
    case Contact:
        return {"footer_contact", "footer_contact", "cardViewButtonContact", Strings::AddContactButtonTitle()};
    case Location:
        return {"footer_location", "footer_location", "cardViewButtonLocation",
                Strings::AddScheduleItemLocationPlaceholder()};
    case ImageMaps:
        return {"map_marker_highlight", "map_marker", "cardViewButtonImageMaps",
                Strings::AddScheduleItemLocationPlaceholder()};
    case Share:
        return {"footer_share", "footer_share", "cardViewButtonShare", Strings::SharingShare()};
    }
    // The switch has no default and covers every enumerator, so a new type needs a case above:
    // reaching this line is undefined behaviour.
    Q_UNREACHABLE();
}

/// Shows the picture at hand now, and the event's own once that has come.
void showThemeImage(const QString &key, const Owner &owner, const std::function<void(const Image &)> &show) {
    const KVQThemeEngine &theme = KVQThemeEngine::sharedInstance();
    // This comes before the fetch, so that the fetched picture replaces this one and not the other
    // way round. `show` can therefore run twice and has to bear repeating.
    show(theme.themeableImageForKey(key));
    theme.fetchThemeableImageForKeyWithoutFallback(key, guarded(owner, show));
}

} // namespace

KVQCardViewButton::KVQCardViewButton(CardButtonType type, QWidget *parent) : Button(parent), m_type(type) {
    const Definition definition = definitionOf(type);
    setObjectName(definition.identifier);
    setAccessibleName(definition.spokenName);
    // The icon's width has no say here, which leaves the widths to the equal stretch factors in
    // the row.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    followTheme(this, [this] { applyTheme(); });
}

void KVQCardViewButton::applyTheme() {
    const auto dress = [this](ControlState state, const QString &key, const QColor &tint) {
        setTitleColor(tint, state);
        // The state is captured by value because a fetched picture may arrive after `dress` has
        // returned.
        showThemeImage(key, this, [this, state](const Image &image) { setImage(image.fitted(kIconBounds), state); });
    };
    const Definition definition = definitionOf(m_type);
    dress(ControlState::Normal, definition.inactiveKey, style::kSecondaryText);
    // setActive works by selecting the button, so an active button looks the same as one that is
    // being pressed.
    for (const ControlState state : {ControlState::Highlighted, ControlState::Selected})
        dress(state, definition.activeKey, themeAccentColor());
}

KVQCardViewButtonRow::KVQCardViewButtonRow(const CardButtonTypes &types, QWidget *parent) : View(parent) {
    setFixedHeight(kHeight);
    // The empty layout has to exist before setButtonRowType runs, which casts layout() to a box
    // layout and adds the buttons to it.
    row().into(this);
    followTheme(this, [this] {
        showThemeImage(u"footer_background"_s, this, [this](const Image &image) {
            m_background = image;
            update();
        });
    });
    setButtonRowType(types);
}

KVQCardViewButton *KVQCardViewButtonRow::buttonOfType(CardButtonType type) const {
    const auto found = std::ranges::find(m_buttons, type, &KVQCardViewButton::type);
    return found == m_buttons.end() ? nullptr : *found;
}

void KVQCardViewButtonRow::setButtonRowType(const CardButtonTypes &types) {
    // A button's own tap may be what refills the card.
    for (KVQCardViewButton *button : std::exchange(m_buttons, {})) {
        // deleteLater keeps the button alive until control is back in the event loop, so it is
        // hidden now to leave the layout's room to the new buttons. std::exchange has already
        // emptied m_buttons, so the list never mixes old and new.
        button->hide();
        button->deleteLater();
    }
    for (const CardButtonType type : types) {
        auto *button = new KVQCardViewButton(type, this);
        button->tapped.connect(this, [this, button] { buttonTapped.notify(button); });
        // The same stretch of 1 for each button gives them equal widths.
        static_cast<QBoxLayout *>(layout())->addWidget(button, 1);
        m_buttons.append(button);
    }
    update();
}

void KVQCardViewButton::setActive(bool isActive) {
    m_isActive = isActive;
    // The job reads m_isActive when it runs instead of capturing the argument. After
    // setActive(true) and setActive(false) in one turn, both jobs show false, while isActive()
    // gives the latest value at once.
    mainQueue().async(this, [this] { setSelected(m_isActive); });
}

void KVQCardViewButtonRow::draw(QPainter &painter) {
    // The shape reaches above the strip, so that only its lower corners are round.
    constexpr qreal radius = kCornerRadius;
    QPainterPath shape;
    // With a radius of 4 and a height of 47, the shape runs from -4 to 47, and its upper arcs fall
    // outside the widget, where they are clipped.
    shape.addRoundedRect(QRectF(rect()).adjusted(0, -radius, 0, 0), radius, radius);
    // Without a picture the strip stays unfilled and just the separators are drawn. The picture is
    // brought to the strip's height but keeps its width, and as a brush it repeats from side to
    // side.
    if (m_background)
        painter.fillPath(shape, m_background.resized({m_background.size().width(), kHeight}).toImage());

    // Each button after the first starts with an upright separator, as high as the strip.
    for (const KVQCardViewButton *button : m_buttons.mid(1))
        KVQVerticalSeparator::drawLines(
            painter, QRect(button->x(), m_separatorInset, kSeparatorWidth, height() - 2 * m_separatorInset));
}

} // namespace qh
