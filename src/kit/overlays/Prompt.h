#pragma once

#include "platform/Dispatch.h"
#include "platform/Signal.h"

#include <QList>

class QWidget;

namespace qh {

class Button;
class Overlay;

/// What alerts and action sheets share: a question answered with one of its buttons.
///
/// Make it with `std::make_shared`, on any thread; show it on the main thread, where it keeps itself alive until it is
/// answered. Then it leaves the screen, the button's action runs, and `dismissed` is told, in that order.
class Prompt : public std::enable_shared_from_this<Prompt> {
public:
    enum class ButtonRole { Plain, Cancel, Destructive };
    struct Choice {
        QString title;
        ButtonRole role = ButtonRole::Plain;
        Job action;
    };
    /// The index of a dismissal without a button.
    static constexpr int kNoButton = -1;

    virtual ~Prompt() = default;

    /// The prompt that waits for the user's answer, above all else; null when there is none.
    static std::shared_ptr<Prompt> topmost();

    const QString &title() const { return m_title; }
    const QString &message() const { return m_message; }
    const QList<Choice> &buttons() const { return m_buttons; }
    /// `kNoButton` when there is none.
    int cancelButtonIndex() const;

    /// Each answers the button's index. Wherever it was added, the cancel button is shown in its usual place.
    int addButton(const QString &title, Job action = {}) { return add({title, ButtonRole::Plain, std::move(action)}); }
    int addCancelButton(const QString &title, Job action = {});
    int addDestructiveButton(const QString &title, Job action = {});
    /// Replaces the action of the button with that title.
    void setAction(const QString &buttonTitle, Job action);

    /// The identifier of the card.
    void setAccessibilityIdentifier(const QString &identifier) { m_identifier = identifier; }

    bool isVisible() const { return m_overlay; }
    /// Answers it as if that button had been tapped.
    void dismiss(int buttonIndex, bool animated = true);

    /// With the index of the button.
    Signal<int> dismissed;

protected:
    Prompt(QString title, QString message, QString identifier);

    /// Shows the overlay, whose content is the card.
    void showIn(Overlay *overlay, bool animated);
    /// The card's title and message, or null when it has neither.
    QWidget *makeHeading(qreal titleSize) const;
    /// Lets that part of the card scroll when the window is too low for it. Null stays null.
    static QWidget *scrolling(QWidget *content);
    /// A button that answers with that index.
    Button *makeButton(int index);
    /// Tells the listeners, later, that it was not shown.
    void dismissUnshown();
    /// What it stands in while shown, or null.
    Overlay *overlay() const { return m_overlay; }
    /// Takes it off the screen at once, unanswered, so that it can be shown again.
    void withdraw();

private:
    int add(Choice choice);

    QString m_title;
    QString m_message;
    QString m_identifier;
    QList<Choice> m_buttons;
    Overlay *m_overlay = nullptr;
};

} // namespace qh
