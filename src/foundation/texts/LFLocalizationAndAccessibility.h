#pragma once

#include "platform/Text.h"

namespace qh {

/// A text to show, and the accessibility identifier of the view that shows it.
struct LFLocalizationAndAccessibility {
    MaybeText localizedString;
    MaybeText accessibilityIdentifier;

    static LFLocalizationAndAccessibility newWithLocalizedString(const QString &text) { return {text, {}}; }
    static LFLocalizationAndAccessibility newWithAccessibilityIdentifier(const QString &identifier) {
        return {{}, identifier};
    }

    friend bool operator==(const LFLocalizationAndAccessibility &, const LFLocalizationAndAccessibility &) = default;
};

/// Gives the pair to a label, button or bar item: anything with `setText` or `setTitle`, and an object name.
/// A half that is absent clears what the view had.
template <class View>
void lf_applyLocalizationAndAccessibility(View *view, const LFLocalizationAndAccessibility &pair) {
    const QString text = pair.localizedString.value_or(QString());
    if constexpr (requires { view->setTitle(text); })
        view->setTitle(text);
    else
        view->setText(text);
    view->setObjectName(pair.accessibilityIdentifier.value_or(QString()));
}

/// Sets a button's title for one state, and leaves its identifier.
template <class Button, class State>
void lf_applyLocalizationAndAccessibilityTitle(Button *button, const LFLocalizationAndAccessibility &pair,
                                               State state) {
    button->setTitle(pair.localizedString.value_or(QString()), state);
}

/// Sets a button's title for one state, and its identifier.
template <class Button, class State>
void lf_applyLocalizationAndAccessibility(Button *button, const LFLocalizationAndAccessibility &pair, State state) {
    lf_applyLocalizationAndAccessibilityTitle(button, pair, state);
    button->setObjectName(pair.accessibilityIdentifier.value_or(QString()));
}

} // namespace qh
