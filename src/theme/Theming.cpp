/*
 * Resolves theme keys to colours and ties views to them. The setters go through bindColor to
 * followTheme, which applies the colour at once and repeats this on each notice from the engine,
 * looking the key up afresh.
 */
#include "theme/Theming.h"

#include "kit/controls/Button.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "platform/NotificationCenter.h"
#include "theme/Attachment.h"
#include "theme/KVQThemeEngine.h"
#include "theme/Stylesheet.h"

namespace qh {

namespace {

void bindColor(QWidget *widget, const QString &role, const QString &key, const QColor &fallback,
               const std::function<void(const QColor &)> &apply) {
    // The role keeps a view's bindings apart, so a new text colour does not end the one for its
    // background. The key and fallback are captured by value because the job runs again long after
    // this call.
    if (!key.isEmpty())
        followTheme(renewAttachment(widget, role), [=] { apply(themeColor(key, fallback)); });
}

} // namespace

QColor themeColor(const QString &key, const QColor &fallback) {
    return KVQThemeEngine::sharedInstance().fetchThemeableColorForKey(key).value_or(fallback);
}

QColor themeAccentColor() {
    for (const QString &key : {themeKey::kNavBarBackground, themeKey::kNavBarText}) {
        // White stands in for a missing colour and is never dark, so the loop moves on. A white
        // bar with dark text thus yields the text's colour.
        if (const QColor color = themeColor(key, Qt::white); isDarkColor(color))
            return color;
    }
    return lf_darkGrayColor();
}

QColor themeMarkColor(const QString &key, const QColor &fallback) {
    return legibleMarkColor(themeColor(key, fallback), style::kBackground, themeAccentColor());
}

QColor legibleMarkColor(const QColor &color, const QColor &background, const QColor &standIn) {
    // What a small figure needs to be made out against its background.
    constexpr qreal kLegibleContrast = 3;
    // A colour equal to its background has a ratio of 1 and is replaced; exactly 3 still passes.
    return style::contrastRatio(color, background) >= kLegibleContrast ? color : standIn;
}

void followTheme(const Owner &owner, const Job &apply) {
    // A theme that changes both colours and pictures posts two notices, so the job runs twice and
    // must bear repeating.
    notifications().observe({KVQThemeEngineColorsDidChangeNotification, KVQThemeEngineImagesDidChangeNotification},
                            owner, [apply](const Notice &) { apply(); });
    apply();
}

void setBackgroundColorWithThemeKey(View *view, const QString &key, const QColor &fallback) {
    bindColor(view, u"themedBackground"_s, key, fallback,
              [view](const QColor &color) { view->setBackgroundColor(color); });
}

void setTextColorWithThemeKey(Label *label, const QString &key, const QColor &fallback) {
    bindColor(label, u"themedText"_s, key, fallback, [label](const QColor &color) { label->setTextColor(color); });
}

void setTitleColorWithThemeKey(Button *button, const QString &key, const QColor &fallback) {
    bindColor(button, u"themedTitle"_s, key, fallback, [button](const QColor &color) { button->setTitleColor(color); });
}

void setTintColorWithThemeKey(ImageView *view, const QString &key, const QColor &fallback) {
    bindColor(view, u"themedTint"_s, key, fallback, [view](const QColor &color) { view->setTintColor(color); });
}

} // namespace qh
