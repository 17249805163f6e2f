/*
 * Lays out a picture, a title, a message and a button in a centred column, where the texts and the
 * button may be absent. The constructor does all the work, and later only the button's colour
 * changes, with the theme.
 */
#include "views/EmptySetView.h"

#include "foundation/strings/Strings.h"
#include "kit/Layout.h"
#include "kit/controls/Button.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "theme/Theming.h"

namespace qh {

namespace {

Label *centeredLabel(const EmptySetView::Text &text, const QFont &font, const QColor &color) {
    // Without text there is no label, and the column is handed a null entry in its place.
    if (!lf_hasText(text.localizedString))
        return nullptr;
    auto *label = new Label({}, font, color, 0);
    label->setAlignment(Qt::AlignCenter);
    label->setLineSpacing(2);
    lf_applyLocalizationAndAccessibility(label, text);
    return label;
}

} // namespace

EmptySetView::EmptySetView(const Text &title, const Text &message, const Image &image, const Text &buttonTitle,
                           Job buttonAction)
    : m_button(Button::filled({})) {
    auto *picture = new ImageView(image);
    picture->setTintColor(style::faded(style::kPlaceholder, 0.7));
    // The gap below the picture goes away when there is no picture.
    picture->setContentsMargins(0, 0, 0, image ? 8 : 0);

    lf_applyLocalizationAndAccessibility(m_button, buttonTitle);
    if (buttonAction)
        m_button->tapped.connect(this, std::move(buttonAction));
    followTheme(this, [this] { m_button->setBackgroundColor(themeAccentColor()); });

    // Spare height is shared 4 to 5, which puts the content a little above the middle: of 90 to
    // spare, 40 go above and 50 below.
    QWidget *content = column({stretch(4), centered(picture), centeredLabel(title, style::boldFont(18), style::kText),
                               centeredLabel(message, style::font(15), style::kSecondaryText), space(8),
                               centered(m_button), stretch(5)})
                           .spacing(8)
                           .toWidget();
    content->setMaximumWidth(style::kReadableWidth);
    row({stretch(), grow(content, 100), stretch()}).margins(32, style::kMargin).into(this);
    // The button is hidden, not left out, since the theme block above uses m_button in any case.
    if (!lf_hasText(buttonTitle.localizedString))
        m_button->hide();
}

} // namespace qh
