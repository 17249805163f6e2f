/*
 * Keeps the texts and buttons of a prompt, shows it in an overlay and reports the answer. A button
 * is known by its index, which add returns, makeButton hands to dismiss, and dismissed finally
 * passes on. While shown, the prompt is owned by the table of shown prompts as well, so it must be
 * held by a shared pointer before makeButton or showIn is called. m_overlay is set only while an
 * answer is still awaited.
 */
#include "kit/overlays/Prompt.h"

#include "kit/Layout.h"
#include "kit/controls/Button.h"
#include "kit/controls/Label.h"
#include "kit/overlays/Overlay.h"
#include "kit/scrolling/ScrollView.h"

namespace qh {
namespace {

/// Keeps each prompt alive for as long as its overlay is.
QHash<const Overlay *, std::shared_ptr<Prompt>> shownPrompts;

/// As high as its content, unless there is less room.
class FittingScrollView : public ScrollView {
public:
    explicit FittingScrollView(QWidget *content) : m_content(content) {
        column({content}).into(contentView());
        setFocusPolicy(Qt::NoFocus);
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return fittingHeight(m_content, width); }

private:
    QWidget *m_content;
};

} // namespace

std::shared_ptr<Prompt> Prompt::topmost() {
    // An overlay without a prompt, or no overlay at all, is not in the table and gives null, even
    // if a prompt lies further down.
    const std::shared_ptr<Prompt> prompt = shownPrompts.value(Overlay::topmost());
    return prompt && prompt->isVisible() ? prompt : nullptr;
}

Prompt::Prompt(QString title, QString message, QString identifier)
    : m_title(std::move(title)), m_message(std::move(message)), m_identifier(std::move(identifier)) {}

int Prompt::add(Choice choice) {
    m_buttons.append(std::move(choice));
    return int(m_buttons.size()) - 1;
}

int Prompt::addCancelButton(const QString &title, Job action) {
    return add({title, ButtonRole::Cancel, std::move(action)});
}

int Prompt::addDestructiveButton(const QString &title, Job action) {
    return add({title, ButtonRole::Destructive, std::move(action)});
}

void Prompt::setAction(const QString &buttonTitle, Job action) {
    // Only the first button with that title is changed; without a match, the action is dropped.
    if (const auto found = std::ranges::find(m_buttons, buttonTitle, &Choice::title); found != m_buttons.end())
        found->action = std::move(action);
}

int Prompt::cancelButtonIndex() const {
    const auto found = std::ranges::find(m_buttons, ButtonRole::Cancel, &Choice::role);
    return found == m_buttons.end() ? kNoButton : int(found - m_buttons.begin());
}

QWidget *Prompt::makeHeading(qreal titleSize) const {
    if (m_title.isEmpty() && m_message.isEmpty())
        return nullptr;
    const auto line = [](const QString &text, const QFont &font, const QColor &color) -> Label * {
        if (text.isEmpty())
            return nullptr;
        auto *label = new Label(text, font, color, 0);
        label->setAlignment(Qt::AlignCenter);
        label->setLineSpacing(2);
        return label;
    };
    const QColor messageColor = m_title.isEmpty() ? style::kText : style::kSecondaryText;
    // With a title size of 17, the message gets 14 below a title, but 15 and the main text colour
    // when it stands alone.
    return column({line(m_title, style::boldFont(titleSize), style::kText),
                   line(m_message, style::font(titleSize - (m_title.isEmpty() ? 2 : 3)), messageColor)})
        .spacing(6)
        .toWidget();
}

QWidget *Prompt::scrolling(QWidget *content) {
    return content ? new FittingScrollView(content) : nullptr;
}

Button *Prompt::makeButton(int index) {
    auto *button = new Button(m_buttons[index].title);
    // The weak pointer keeps the button from holding the prompt alive.
    button->tapped.connect(weak_from_this(), [this, index] { dismiss(index); });
    return button;
}

void Prompt::showIn(Overlay *overlay, bool animated) {
    m_overlay = overlay;
    overlay->content()->setObjectName(m_identifier);
    shownPrompts.insert(overlay, shared_from_this());
    // Also runs when the overlay goes down with its host, unanswered. The local pointer keeps the
    // prompt alive to the end, as the table may have held the last reference. The comparison
    // spares a newer overlay, should the prompt have been shown again.
    QObject::connect(overlay, &QObject::destroyed, [overlay] {
        const std::shared_ptr<Prompt> self = shownPrompts.take(overlay);
        if (self->m_overlay == overlay)
            self->m_overlay = nullptr;
    });
    overlay->open(animated);
}

void Prompt::dismissUnshown() {
    // The captured pointer keeps the prompt alive until the queue gets to it.
    mainQueue().async([self = shared_from_this()] { self->dismissed.notify(kNoButton); });
}

void Prompt::withdraw() {
    // Goes without animation, runs no action and does not notify dismissed.
    if (Overlay *overlay = std::exchange(m_overlay, nullptr))
        overlay->remove();
}

void Prompt::dismiss(int buttonIndex, bool animated) {
    // Clearing the pointer first makes the first answer count: a second tap during the closing
    // animation finds null and returns.
    Overlay *overlay = std::exchange(m_overlay, nullptr);
    if (!overlay)
        return;
    overlay->close(animated, [self = shared_from_this(), buttonIndex] {
        // An index outside the list yields an empty choice, so no action runs, but dismissed is
        // still notified. By now the overlay has been removed.
        if (const Job action = self->m_buttons.value(buttonIndex).action)
            action();
        self->dismissed.notify(buttonIndex);
    });
}

} // namespace qh
