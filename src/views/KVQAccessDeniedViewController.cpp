/*
 * Lays out a toolbar with a Done button, a picture and two centred labels by hand, from top to
 * bottom. The texts and the picture are kept in members, so they can be set before the view
 * exists; viewWillAppear() copies them into the widgets. Once the widgets exist, each setter
 * updates its own widget and runs the layout again. Done and goBack() both end in didFinish, and
 * nothing here closes the screen.
 */
#include "views/KVQAccessDeniedViewController.h"

#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Layout.h"
#include "kit/controls/Button.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "theme/Theming.h"

namespace qh {
namespace {

/// The labels keep this much of the view's width free, half on either side.
constexpr int kLabelInset = 20;
constexpr int kMessageGap = 40;
constexpr int kInstructionsGap = 20;
/// Where the centre of the picture lies, as a share of the view's height.
constexpr double kImageCentre = 0.3;

Label *centredLabel(const QFont &font) {
    auto *label = new Label({}, font, style::kText, 0);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

} // namespace

KVQAccessDeniedViewController::KVQAccessDeniedViewController(QString message, QString instructions, Image image)
    : m_message(std::move(message)), m_instructions(std::move(instructions)), m_image(std::move(image)) {}

void KVQAccessDeniedViewController::setMessage(const QString &message) {
    m_message = message;
    // Null until viewDidLoad() has run; until then the text only waits in m_message.
    if (m_messageLabel) {
        m_messageLabel->setText(message);
        // A new text may wrap to another number of lines, and the instructions start where the
        // message ends.
        viewDidLayoutSubviews();
    }
}

void KVQAccessDeniedViewController::setInstructions(const QString &instructions) {
    m_instructions = instructions;
    if (m_instructionsLabel) {
        m_instructionsLabel->setText(instructions);
        viewDidLayoutSubviews();
    }
}

void KVQAccessDeniedViewController::setImage(const Image &image) {
    m_image = image;
    if (m_instructionsImageView) {
        m_instructionsImageView->setImage(image);
        // The picture is placed at its own size, so another one can move both labels.
        viewDidLayoutSubviews();
    }
}

bool KVQAccessDeniedViewController::goBack() {
    didFinish.notify();
    // Tells the caller that going back is dealt with here, by the notice to whoever presents the
    // screen.
    return true;
}

void KVQAccessDeniedViewController::viewDidLoad() {
    setBackgroundColor(Qt::white);
    auto *done = new Button(QuillhavenStrings::DoneButtonTitle());
    done->tapped.connect(this, [this] { didFinish.notify(); });
    setTitleColorWithThemeKey(done, themeKey::kNavBarText);
    auto *toolbar = new View(view());
    toolbar->setFixedHeight(style::kTouchTarget + 8);
    setBackgroundColorWithThemeKey(toolbar, themeKey::kNavBarBackground);
    // The stretch takes the free width and so pushes the button to the end of the bar.
    row({stretch(), done}).margins(style::kMargin, 0).into(toolbar);
    m_toolbar = toolbar;

    m_instructionsImageView = new ImageView({}, ContentMode::Center);
    m_instructionsImageView->setObjectName(u"access_denied_image"_s);
    m_messageLabel = centredLabel(style::boldFont(24));
    m_instructionsLabel = centredLabel(style::font(17));
    // These three are created without a parent. From here on the view owns them and they are part
    // of what it shows.
    for (QWidget *part : std::initializer_list<QWidget *>{m_instructionsImageView, m_messageLabel, m_instructionsLabel})
        part->setParent(view());
}

void KVQAccessDeniedViewController::viewWillAppear(bool) {
    m_messageLabel->setText(m_message);
    m_instructionsLabel->setText(m_instructions);
    m_instructionsImageView->setImage(m_image);
    viewDidLayoutSubviews();
}

void KVQAccessDeniedViewController::viewDidLayoutSubviews() {
    // A layout can be asked for before the view has loaded; the toolbar stands for all the parts
    // in this check.
    if (!m_toolbar)
        return;
    const int width = view()->width();
    m_toolbar->setGeometry(0, 0, width, m_toolbar->height());

    QRect image({}, m_instructionsImageView->sizeHint());
    image.moveCenter({width / 2, int(view()->height() * kImageCentre)});
    m_instructionsImageView->setGeometry(image);

    // A view 320 wide gives labels 300 wide that start at 10. A view narrower than the inset gives
    // 0 and not a negative width.
    const int labelWidth = std::max(0, width - kLabelInset);
    const auto placeBelow = [&](Label *label, int top) {
        label->setGeometry((width - labelWidth) / 2, top, labelWidth, label->heightForWidth(labelWidth));
        // QRect::bottom() is the last row inside the rectangle, so one more is the first free row:
        // a label at 200 that is 50 high returns 250, and the instructions then start at 270.
        return label->geometry().bottom() + 1;
    };
    const int messageBottom = placeBelow(m_messageLabel, image.bottom() + 1 + kMessageGap);
    placeBelow(m_instructionsLabel, messageBottom + kInstructionsGap);
}

} // namespace qh
