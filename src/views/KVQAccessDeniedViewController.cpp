#include "views/KVQAccessDeniedViewController.h"

#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Layout.h"
#include "kit/controls/Button.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "theme/Theming.h"

namespace qh {

KVQAccessDeniedViewController::KVQAccessDeniedViewController(QString message, QString instructions, Image image)
    : m_message(std::move(message)), m_instructions(std::move(instructions)), m_image(std::move(image)) {}

bool KVQAccessDeniedViewController::goBack() {
    didFinish.notify();
    return true;
}

void KVQAccessDeniedViewController::viewDidLoad() {
    auto *done = new Button(QuillhavenStrings::DoneButtonTitle());
    done->tapped.connect(this, [this] { didFinish.notify(); });
    setTitleColorWithThemeKey(done, themeKey::kNavBarText);
    auto *toolbar = new View;
    toolbar->setFixedHeight(style::kTouchTarget + 8);
    setBackgroundColorWithThemeKey(toolbar, themeKey::kNavBarBackground);
    row({stretch(), done}).margins(style::kMargin, 0).into(toolbar);

    auto *message = new Label(m_message, style::boldFont(24), style::kText, 0);
    auto *instructions = new Label(m_instructions, style::font(17), style::kSecondaryText, 0);
    message->setAlignment(Qt::AlignHCenter);
    instructions->setAlignment(Qt::AlignHCenter);
    column({toolbar, stretch(1),
            column({centered(new ImageView(m_image)), space(40), message, space(20), instructions}).margins(24, 0),
            stretch(2)})
        .into(view());
}

} // namespace qh
