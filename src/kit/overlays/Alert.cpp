/*
 * Shows a centred card with a heading, text fields and buttons, and keeps what is typed in m_form.
 * Each edit is stored there and the buttons are enabled anew, by the fields they depend on. show()
 * drops the alert when there is no window or its screen has gone; otherwise it builds a fresh card
 * from the stored state. Return and Escape answer through the same buttons as a click or by
 * dismiss().
 */
#include "kit/overlays/Alert.h"

#include "kit/Layout.h"
#include "kit/controllers/Window.h"
#include "kit/controls/Button.h"
#include "kit/controls/TextField.h"
#include "kit/overlays/Overlay.h"
#include "platform/Log.h"

#include <QKeyEvent>

namespace qh {
namespace {

constexpr int kCardWidth = 311;
constexpr int kPadding = 20;
constexpr int kButtonSpacing = 8;

} // namespace

// Refers to its alert throughout, so the alert must outlive it. m_buttons keeps the alert's own
// order, whatever the layout, because an index has to mean the same in both.
class Alert::Card : public View {
public:
    explicit Card(Alert &alert) : m_alert(alert) {
        setFocusPolicy(Qt::ClickFocus);
        const Stack content =
            column({scrolling(alert.makeHeading(17))}).spacing(18).margins({kPadding, 24, kPadding, kPadding});
        if (!alert.m_fields.isEmpty())
            content.add(makeFields());
        if (!alert.buttons().isEmpty())
            content.add(makeButtons());
        content.into(this);
        // Comes after makeButtons() has filled the list; a button that needs a still empty field
        // starts out disabled.
        refreshButtons();
    }

    // Without fields the card itself takes the focus, so that Return still reaches
    // keyPressEvent().
    void takeFocus() { m_fields.isEmpty() ? setFocus() : m_fields.first()->setFocus(); }

private:
    Stack makeFields() {
        const Stack stack = column().spacing(8);
        for (const Field &field : std::as_const(m_alert.m_fields)) {
            auto *input = new TextField(field.placeholder);
            input->setObjectName(field.key);
            input->setSecure(field.isSecure);
            // Filled from the form, so text typed earlier is there again when the alert is shown
            // anew. The connection follows afterwards, so this does not count as an edit.
            input->setText(m_alert.stringForKey(field.key));
            input->edited.connect(this, [this, key = field.key](const QString &text) {
                m_alert.m_form[key] = text;
                refreshButtons();
            });
            m_fields.append(input);
            stack.add(input);
        }
        return stack;
    }

    /// Two buttons share a row, cancel first, when their titles fit. Otherwise they are stacked, cancel last.
    Stack makeButtons() {
        for (int index = 0; index < m_alert.buttons().size(); ++index)
            m_buttons.append(makeButton(index));
        // A copy, as only the layout is reordered; refreshButtons() and the default button go by
        // the original index.
        QList<Button *> ordered = m_buttons;
        // (311 - 40 - 8) / 2 gives 131 pixels a button, so a size hint of up to 119 fits. One
        // wider title stacks both.
        constexpr int kHalf = (kCardWidth - 2 * kPadding - kButtonSpacing) / 2;
        const bool sharesRow = ordered.size() == 2 && std::ranges::all_of(ordered, [](const Button *button) {
                                   return button->sizeHint().width() + 12 <= kHalf;
                               });
        if (const int cancel = m_alert.cancelButtonIndex(); cancel != kNoButton)
            ordered.move(cancel, sharesRow ? 0 : ordered.size() - 1);

        const Stack stack = (sharesRow ? row() : column()).spacing(kButtonSpacing);
        for (Button *button : std::as_const(ordered))
            stack.add(sharesRow ? grow(button) : button);
        return stack;
    }

    Button *makeButton(int index) {
        Button *button = m_alert.makeButton(index);
        button->setFont(style::boldFont(15));
        button->setCornerRadius(12);
        button->setContentsMargins(6, 0, 6, 0);
        button->setFixedHeight(style::kTouchTarget);
        const bool isDestructive = m_alert.buttons()[index].role == ButtonRole::Destructive;
        // A destructive default cannot occur, so the white title is always on the tint.
        const bool isDefault = index == defaultIndex();
        button->setBackgroundColor(isDefault ? style::kTint : style::kFill);
        button->setTitleColor(isDefault ? QColor(Qt::white) : isDestructive ? style::kDestructive : style::kText);
        return button;
    }

    /// The only button, or the last plain one: never a destructive one.
    int defaultIndex() const {
        const QList<Choice> &buttons = m_alert.buttons();
        if (buttons.size() == 1 && buttons.first().role == ButtonRole::Cancel)
            return 0;
        const auto found = std::ranges::find(buttons.crbegin(), buttons.crend(), ButtonRole::Plain, &Choice::role);
        // The search runs from the back. For cancel, plain, destructive it stops one step in,
        // crend() - found is 2 and the index is 1. With no plain button the difference is 0 and
        // the result -1.
        return int(buttons.crend() - found) - 1;
    }

    void refreshButtons() {
        for (int index = 0; index < m_buttons.size(); ++index)
            m_buttons[index]->setEnabled(m_alert.isButtonEnabled(index));
    }

    void keyPressEvent(QKeyEvent *event) override {
        if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) {
            // Other keys go on to the parent widget, Escape among them.
            event->ignore();
            return;
        }
        const qsizetype field = m_fields.indexOf(focusWidget());
        // Return moves from field to field and presses the default button from the last one, or
        // when no field has the focus. Without a default, value(-1) is null and nothing happens.
        if (field >= 0 && field + 1 < m_fields.size())
            m_fields[field + 1]->setFocus();
        else if (Button *button = m_buttons.value(defaultIndex()))
            button->click();
    }

    Alert &m_alert;
    QList<QWidget *> m_fields;
    QList<Button *> m_buttons;
};

Alert::Alert(QString title, QString message) : Prompt(std::move(title), std::move(message), u"alert"_s) {}

void Alert::addTextField(Field field, const QString &text) {
    // Fields with the same key share one entry, and the later text replaces the earlier. The key
    // is read before the field is moved from.
    m_form[field.key] = text;
    m_fields.append(std::move(field));
}

int Alert::addButton(const QString &title, const QStringList &dependencyKeys,
                     std::function<void(const Form &)> action) {
    // The action gets the form as it stands when the button is answered, not as it was when the
    // button was added.
    const int index = addButton(title, action ? Job([this, action] { action(m_form); }) : Job());
    m_dependencies[index] = dependencyKeys;
    return index;
}

bool Alert::isButtonEnabled(int index) const {
    const QStringList keys = m_dependencies.value(index);
    // Only fields named in the keys count: each must have text and pass isValid if it has one. A
    // button without dependencies is therefore always enabled.
    return std::ranges::all_of(m_fields, [&](const Field &field) {
        const QString text = stringForKey(field.key);
        return !keys.contains(field.key) || (!text.isEmpty() && (!field.isValid || field.isValid(text)));
    });
}

void Alert::show() {
    if (isVisible())
        return;
    if (!Window::current()) {
        logWarn("There is no window to show \"%@\" in", title());
        dismissUnshown();
        return;
    }
    // An alert with no screen set skips this test. One that was given a screen needs it to exist
    // still, be visible and lie in the current window.
    if (m_screen && !(*m_screen && (*m_screen)->isVisible() && (*m_screen)->window() == Window::current())) {
        logInfo("\"%@\" is not shown, as the screen it speaks of has gone", title());
        dismissUnshown();
        return;
    }
    auto *card = new Card(*this);
    const Overlay::Look look{Overlay::Placement::Center, Overlay::Motion::Zoom, 0.4, 22, {kCardWidth, 0}, true};
    auto *overlay = new Overlay(Window::current(), card, look);
    overlay->escaped.connect(weak_from_this(), [this] {
        // Escape answers a lone plain button as if it were cancel. With no such button and no
        // cancel, or with that button disabled, the alert stays.
        const int index =
            buttons().size() == 1 && buttons().first().role == ButtonRole::Plain ? 0 : cancelButtonIndex();
        if (index != kNoButton && isButtonEnabled(index))
            dismiss(index);
    });
    showIn(overlay, true);
    card->takeFocus();
}

} // namespace qh
