#pragma once

#include "kit/overlays/Prompt.h"

#include <QMap>
#include <QPointer>
#include <QStringList>

namespace qh {

/// A card in the middle of the dimmed window, with buttons and, if wanted, text fields.
///
/// Escape answers with the cancel button, or with the only button. Return answers with the highlighted one.
class Alert : public Prompt {
public:
    /// The texts of the fields, by key.
    using Form = QMap<QString, QString>;
    using Validator = std::function<bool(const QString &)>;
    struct Field {
        QString key;
        QString placeholder;
        /// None accepts any text.
        Validator isValid;
        bool isSecure = false;
    };

    explicit Alert(QString title, QString message = {});

    void addTextField(Field field, const QString &text = {});
    /// What the field holds, also after the dismissal.
    QString stringForKey(const QString &key) const { return m_form.value(key); }

    using Prompt::addButton;
    /// A button that is enabled only while each of those fields holds valid text.
    int addButton(const QString &title, const QStringList &dependencyKeys, std::function<void(const Form &)> action);

    /// Ties it to the screen it speaks of: when that screen has left the window by the time the alert would show,
    /// the alert is dropped unshown, and it never stands over another screen.
    void setScreen(QWidget *screen) { m_screen = screen; }

    /// Shows it in the current window, above everything else.
    void show();

private:
    class Card;

    bool isButtonEnabled(int index) const;

    QList<Field> m_fields;
    Form m_form;
    QMap<int, QStringList> m_dependencies;
    std::optional<QPointer<QWidget>> m_screen;
};

using AlertPtr = std::shared_ptr<Alert>;

} // namespace qh
