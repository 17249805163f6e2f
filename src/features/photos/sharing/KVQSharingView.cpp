/*
 * Draws the sharing composer and turns taps, typing and keyboard changes into calls on its
 * delegate. The constructor builds the message area and the bar from the item's share type, while
 * the network row and the photo column are added later on request. Geometry is worked out in
 * layoutSubviews from the keyboard state, the share type and the view's size, so the other methods
 * store what changed and ask for a layout. A photo comes in two steps: setupPhotoImageViewWithSize
 * reserves a frame with a spinner, and resizeAndShowLastPhotoTaken later fills it on the main
 * queue.
 */
#include "features/photos/sharing/KVQSharingView.h"

#include "foundation/texts/LFLocalizationAndAccessibilityManager.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/containers/Bars.h"
#include "kit/controls/ActivityIndicator.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "kit/controls/TextView.h"
#include "kit/gestures/Gesture.h"
#include "platform/Device.h"
#include "theme/KVQThemeEngine.h"
#include "theme/Theming.h"
#include "theme/images/Images.h"
#include "views/KVQTiledTextureView.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QPainter>
#include <QPointer>

namespace qh {
namespace {

constexpr int kBarHeight = 44;
constexpr int kButtonRowHeight = 46;
constexpr int kGap = 8;
const QColor kCountDownColor{0x70, 0x70, 0x70};

} // namespace

KVQSocialButton::KVQSocialButton(QString key, QString title, QString image, QWidget *parent)
    : View(parent), m_key(std::move(key)), m_title(std::move(title)), m_image(std::move(image)) {
    // Reads m_key, not key, which the initialiser list has already moved from.
    setObjectName(u"sharing_network_"_s + m_key);
    setSpokenText(m_title);
    setCursor(Qt::PointingHandCursor);
    setCornerRadius(kRound);
    // The flip comes before the signal because the listener in setupSocialButtons reads
    // isSelected() to decide between the select and the unselect call. Notifying first would
    // report the opposite of what the button then shows.
    onTap(this, [this] {
        setSelected(!m_isSelected);
        pressed.notify();
    });
    resize(sizeHint());
}

// A type other than 1 or 3 falls through to the feed button, so an unknown number gives a working
// button and not null.
KVQSocialButton *KVQSocialButton::buttonWithSocialButtonType(int type, QWidget *parent) {
    switch (type) {
    case 1:
        return new KVQSocialButton(kTesselItemSocialNetworkKeyTwitter, u"Twitter"_s, u"sharing/network_twitter.png"_s,
                                   parent);
    case 3:
        return new KVQSocialButton(kTesselItemSocialNetworkKeyLinkedIn, u"LinkedIn"_s,
                                   u"sharing/network_linkedin.png"_s, parent);
    default:
        return new KVQSocialButton(kTesselItemSocialNetworkKeyTessel, u"Activity Feed"_s,
                                   u"sharing/network_tessel.png"_s, parent);
    }
}

void KVQSocialButton::setSelected(bool selected) {
    m_isSelected = selected;
    update();
}

// The 54 pixels beside the title have to hold what draw puts there: 12 before the icon, the icon
// itself and 6 after it. A title 60 wide gives a button of 114 by 36. Change these numbers
// together with those in draw.
QSize KVQSocialButton::sizeHint() const {
    return {QFontMetrics(style::mediumFont(14)).horizontalAdvance(m_title) + 22 + 32, 36};
}

void KVQSocialButton::draw(QPainter &painter) {
    const QColor accent = themeAccentColor();
    // Inset by half the 1.5 pen, so that the whole stroke falls inside the widget and is not cut
    // at its edges.
    const QRectF pill = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    painter.setPen(QPen(m_isSelected ? accent : style::kSeparator, 1.5));
    painter.setBrush(m_isSelected ? accent : QColor(Qt::white));
    painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    const QColor ink = m_isSelected ? QColor(Qt::white) : style::kSecondaryText;
    const QImage icon = lf_bundleImageNamed(m_image).toImage(devicePixelRatioF());
    QImage tinted = icon;
    QPainter tint(&tinted);
    // SourceIn takes the colour from the fill and keeps the icon's own alpha, so one image serves
    // for both the selected and the unselected ink. The tinting painter has to end before the
    // image is changed and drawn below.
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(tinted.rect(), ink);
    tint.end();
    tinted.setDevicePixelRatio(devicePixelRatioF());
    // Back from device pixels to layout units: an icon 44 pixels wide at a ratio of 2 takes 22
    // units, and the title then starts at 12 + 22 + 6 = 40.
    const QSizeF iconSize = QSizeF(tinted.size()) / devicePixelRatioF();
    painter.drawImage(QPointF(12, (height() - iconSize.height()) / 2), tinted);
    painter.setPen(ink);
    painter.setFont(style::mediumFont(14));
    painter.drawText(QRectF(12 + iconSize.width() + 6, 0, width(), height()), Qt::AlignVCenter, m_title);
}

// The delegate is neither owned nor required: each call to it checks for null first. One that is
// given must outlive the view or at least its last event.
KVQSharingView::KVQSharingView(TesselItem::Ptr tesselItem, KVQSharingViewDelegate *delegate, QWidget *parent)
    : View(Qt::white, parent), m_tesselItem(std::move(tesselItem)), m_delegate(delegate) {
    setObjectName(u"sharing_view"_s);
    buildSubviews();
    buildNavigationBar();
    // Both signals are needed, since a keyboard can move or change size while it stays visible.
    // The call after them replaces the initial state of 0, which would otherwise lay the view out
    // for a keyboard until the first signal.
    if (QInputMethod *method = QGuiApplication::inputMethod()) {
        QObject::connect(method, &QInputMethod::visibleChanged, this, [this] { updateKeyboardState(); });
        QObject::connect(method, &QInputMethod::keyboardRectangleChanged, this, [this] { updateKeyboardState(); });
    }
    updateKeyboardState();
}

int KVQSharingView::keyboardStateFor(bool visible, const QRectF &keyboard, const QRectF &window) {
    // A keyboard whose place is not known is taken to be over the window.
    return visible && (keyboard.isEmpty() || keyboard.intersects(window)) ? 0 : 1;
}

void KVQSharingView::updateKeyboardState() {
    const QInputMethod *method = QGuiApplication::inputMethod();
    const QWidget *root = window();
    const int state = method ? keyboardStateFor(method->isVisible(), method->keyboardRectangle(), root->rect()) : 1;
    // One keyboard change may raise both signals; only a real change of state costs a layout.
    if (state == m_keyboardState)
        return;
    m_keyboardState = state;
    setNeedsLayout();
}

KVQSharingView::~KVQSharingView() = default;

// Without an item the type is Unknown, which takes the default paths: a Post button that starts
// disabled, and the layout of a text post.
ShareType KVQSharingView::shareType() const {
    return m_tesselItem ? m_tesselItem->shareTypePrimitive() : ShareType::Unknown;
}

void KVQSharingView::buildSubviews() {
    m_backgroundView = new KVQTiledTextureView(KVQThemeEngine::sharedInstance().detailBackgroundKey(),
                                               themeKey::kEventBackgroundColor, this);
    m_contentView = new View(Qt::white, this);
    m_textView = new TextView({}, m_contentView);
    m_textView->setObjectName(u"sharing_text"_s);
    m_textView->setFont(style::font(14));
    m_textView->setTextColor(Qt::black);
    // QTextEdit raises this for changes made by code as well as for typing, so a delegate that
    // sets the text while handling it is called again from within.
    QObject::connect(m_textView, &QTextEdit::textChanged, this, [this] {
        if (m_delegate)
            m_delegate->sharingViewDidChangeText(m_textView->text());
        m_textView->ensureCursorVisible();
    });
    m_countDownLabel = new Label(m_contentView);
    m_countDownLabel->setObjectName(u"sharing_count_down"_s);
    m_countDownLabel->setTextColor(kCountDownColor);
    m_countDownLabel->setFont(style::font(12));
    // Hidden, yet placed in each layout pass. This class neither shows it nor writes its count;
    // countDownLabel() hands it out for that.
    m_countDownLabel->hide();
}

void KVQSharingView::buildNavigationBar() {
    m_navigationBar = new NavigationBar(this);
    m_navigationItem = std::make_shared<NavigationItem>();
    const LFLocalizationAndAccessibility cancel =
        shareType() == ShareType::Note
            ? LFLocalizationAndAccessibilityManager::NotesEntityNoteCancel()
            : LFLocalizationAndAccessibility{QuillhavenStrings::CancelButtonTitle(), u"sharing_cancel"_s};
    m_cancelItem = BarButtonItem::withTitle(
        cancel.localizedString.value_or(QString()), this,
        [this] {
            if (m_delegate)
                m_delegate->sharingViewDidCancel();
        },
        BarButtonItem::Role::Back);
    // The share type decides which delegate call the right button makes: check-ins and notes end
    // in sharingViewDidPressDone, everything else in sharingViewDidPressShare.
    switch (shareType()) {
    case ShareType::Checkin:
        m_confirmItem = BarButtonItem::withTitle(
            QuillhavenStrings::DoneButtonTitle(), this, [this] { donePressedWhileKeyboardShown(); },
            BarButtonItem::Role::Done);
        break;
    case ShareType::Note:
        m_confirmItem = BarButtonItem::withTitle(
            u"Save"_s, this, [this] { donePressedWhileKeyboardShown(); }, BarButtonItem::Role::Done);
        break;
    default:
        m_confirmItem = BarButtonItem::withTitle(
            QuillhavenStrings::SharingPost(), this,
            [this] {
                if (m_delegate)
                    m_delegate->sharingViewDidPressShare();
            },
            BarButtonItem::Role::Done);
        // A photo can be posted at once, without a word typed. Other types wait until the button
        // is enabled through confirmItem().
        m_confirmItem->setEnabled(shareType() == ShareType::Photo);
    }
    m_navigationItem->setLeftBarButtonItem(m_cancelItem);
    m_navigationItem->setRightBarButtonItem(m_confirmItem);
    m_navigationBar->setTopItem(m_navigationItem);
    followTheme(this, [this] {
        m_navigationBar->setBarColor(themeColor(themeKey::kNavBarBackground, style::kBackground));
        const QColor text = themeColor(themeKey::kNavBarText, style::kText);
        m_navigationBar->setTitleColor(text);
        m_navigationBar->setTintColor(text);
    });
}

// Both buttons are disabled before the delegate hears, so a second tap can neither send the item
// twice nor cancel it midway. This class does not enable them again.
void KVQSharingView::donePressedWhileKeyboardShown() {
    m_textView->clearFocus();
    m_cancelItem->setEnabled(false);
    m_confirmItem->setEnabled(false);
    if (m_delegate)
        m_delegate->sharingViewDidPressDone();
}

void KVQSharingView::setupSocialButtons() {
    if (m_buttonContainer)
        return;
    m_buttonContainer = new View(this);
    // All three must be created here: layoutSubviews uses the Twitter, LinkedIn and feed buttons
    // without a null check as soon as m_buttonContainer exists.
    for (const int type : {1, 3, 0}) {
        KVQSocialButton *button = KVQSocialButton::buttonWithSocialButtonType(type, m_buttonContainer);
        button->hide();
        button->pressed.connect(this, [this, button] {
            if (!m_delegate)
                return;
            if (button->isSelected())
                m_delegate->sharingViewDidSelectSocialNetwork(button->socialNetworkSelectionKey());
            else
                m_delegate->sharingViewDidUnselectSocialNetwork(button->socialNetworkSelectionKey());
        });
        m_socialButtons.insert(button->socialNetworkSelectionKey(), button);
    }
    m_buttonContainer->show();
    setNeedsLayout();
}

// The result has one entry for each key, so positions match the input. QMap gives null for an
// unknown key, and for every key before setupSocialButtons has run, so callers must test each
// button.
QList<KVQSocialButton *> KVQSharingView::socialButtonsForSocialNetworkSelectionKeys(const QStringList &keys) const {
    QList<KVQSocialButton *> buttons;
    for (const QString &key : keys)
        buttons.append(m_socialButtons.value(key));
    return buttons;
}

// Returns a wish, not a final height: it can exceed the room under the bar or fall below zero, and
// layoutSubviews clamps it. A note on a 4.7 inch phone, 667 high in portrait with the keyboard up,
// gets 667 - 320 = 347; in landscape at 280 high it gets -20, which becomes 0.
int KVQSharingView::contentHeight(ShareType type, bool keyboardOnScreen, bool portrait, int height, int barHeight) {
    const bool isTablet = Device::isTablet();
    if (type == ShareType::Checkin || type == ShareType::Note) {
        if (!keyboardOnScreen)
            return height;
        if (!portrait)
            return height - 300;
        if (isTablet)
            return height - 140;
        switch (Device::screenClass()) {
        case ScreenClass::Phone47Inch:
            return height - 320;
        case ScreenClass::Phone55Inch:
            return height - 330;
        default:
            return height - 310;
        }
    }
    // Without a keyboard the network buttons below stay in sight.
    if (!keyboardOnScreen)
        return isTablet ? height - 200 : height - barHeight - (kGap + kButtonRowHeight + kGap);
    if (portrait)
        return isTablet ? height - 240 : height - 384;
    return isTablet ? height - 390 : height;
}

// Reads the geometry of the text view and the count-down label, so layoutSubviews must have placed
// both before. In a view 400 wide the column is 100 and the photo may be 84 wide, after a gap on
// either side.
QSize KVQSharingView::maximumPhotoImageViewSize() const {
    // The label's top within the white area, less the area's own top within the view.
    const int countDownTop = m_countDownLabel->y();
    return {m_contentView->width() - (m_textView->x() + m_textView->width()) - 2 * kGap,
            std::max(0, countDownTop - m_contentView->y() - 2 * kGap)};
}

QSize KVQSharingView::scaleSize(QSizeF size, QSizeF box) {
    if (size.isEmpty() || box.isEmpty())
        return {};
    // The larger ratio wins, so the tighter side fills the box and the other stays within it. A
    // photo of 4000 by 3000 in a box of 84 by 200 has ratios of 47.6 and 15, and comes out at 84
    // by 63. Empty input has returned above, before it could lead to a division by zero.
    const qreal ratio = std::max(size.width() / box.width(), size.height() / box.height());
    return {qRound(size.width() / ratio), qRound(size.height() / ratio)};
}

void KVQSharingView::layoutSubviews() {
    // The kit's bar keeps a height of its own, which may be more than a phone's.
    const int barHeight = std::max(kBarHeight, m_navigationBar->height());
    m_navigationBar->setGeometry(0, 0, width(), barHeight);
    const bool portrait = height() >= width();
    const ShareType type = shareType();
    // Reckoned from the whole height, under the bar; what would reach below the view is cut off.
    const int content = contentHeight(type, m_keyboardState == 0, portrait, height(), barHeight);
    // A text post on a phone in landscape with the keyboard up asks for the whole height: of 375,
    // under a bar of 44, it gets 331.
    m_contentView->setGeometry(0, barHeight, width(), std::clamp(content, 0, height() - barHeight));
    const bool isPhoto = type == ShareType::Photo;
    const int textWidth = isPhoto ? m_contentView->width() - maximumPhotoPreviewColumnWidth() : m_contentView->width();
    m_textView->setGeometry(0, 0, textWidth, m_contentView->height());
    placeCountDownLabel();

    if (type == ShareType::Checkin || type == ShareType::Note) {
        m_backgroundView->hide();
        return;
    }
    // QRect::bottom() is the last row inside the rectangle, hence the 1 to reach the first row
    // below it.
    const int below = m_contentView->geometry().bottom() + 1;
    m_backgroundView->show();
    m_backgroundView->setGeometry(0, below, width(), height() - below);
    m_backgroundView->lower();
    if (m_buttonContainer) {
        m_buttonContainer->setGeometry(kGap, below + kGap, width() - 2 * kGap, kButtonRowHeight);
        // The feed on the left, the others from the right.
        int right = m_buttonContainer->width();
        // Twitter takes the right end and LinkedIn stands 5 to its left: in a row 384 wide, a
        // button of 100 sits at 284 and the next ends at 279. Visibility is not looked at, so a
        // hidden button keeps its place.
        for (KVQSocialButton *button : {twitterButton(), linkedInButton()}) {
            button->move(right - button->width(), 0);
            right -= button->width() + 5;
        }
        tesselButton()->move(0, 0);
        m_buttonContainer->raise();
    }
    if (isPhoto && m_photoImageView) {
        const QSize fitted = scaleSize(m_photoSize, maximumPhotoImageViewSize());
        m_photoImageView->setGeometry(m_contentView->width() - maximumPhotoPreviewColumnWidth() + kGap, kGap,
                                      fitted.width(), fitted.height());
        // As wide as the photo, but never too narrow for its count.
        m_countDownLabel->setGeometry(m_photoImageView->x(), m_countDownLabel->y(),
                                      std::max(m_photoImageView->width(), m_countDownLabel->width()),
                                      m_countDownLabel->height());
        if (m_photoSpinner)
            m_photoSpinner->move(m_photoImageView->rect().center() - m_photoSpinner->rect().center());
    }
}

void KVQSharingView::placeCountDownLabel() {
    // Room for "-999" is kept even for shorter counts. Outside photo posts the label hangs from
    // the right edge, so it would otherwise shift as digits come and go. Setting the width afresh
    // also undoes the widening to the photo's width from the last layout.
    const QSize size = QFontMetrics(m_countDownLabel->font()).size(0, u"-999"_s) + QSize(4, 0);
    m_countDownLabel->resize(std::max(size.width(), m_countDownLabel->sizeHint().width()), size.height());
    const int x = shareType() == ShareType::Photo ? m_textView->width() + kGap
                                                  : m_contentView->width() - m_countDownLabel->width() - kGap;
    m_countDownLabel->move(x, m_contentView->height() - m_countDownLabel->height());
}

// May be called again for another photo: the frame is kept, its image cleared and its spinner
// replaced. The size is stored first so that layout can shape the frame before there is a picture.
void KVQSharingView::setupPhotoImageViewWithSize(QSize size) {
    m_photoSize = size;
    if (!m_photoImageView) {
        m_photoImageView = new ImageView(m_contentView);
        m_photoImageView->setObjectName(u"sharing_photo"_s);
        m_photoImageView->setContentMode(ContentMode::AspectFit);
        m_photoImageView->setCornerRadius(4);
        m_photoImageView->setBackgroundColor(style::kGroupedBackground);
        m_photoImageView->show();
    }
    m_photoImageView->setImage({});
    delete m_photoSpinner;
    m_photoSpinner = new ActivityIndicator(m_photoImageView);
    m_photoSpinner->startAnimating();
    m_photoSpinner->show();
    setNeedsLayout();
}

void KVQSharingView::resizeAndShowLastPhotoTaken(const QImage &photo, std::function<void()> completion) {
    // The view may be gone by the time the queue gets here, so it is held by a QPointer. In that
    // case the completion is not called either.
    mainQueue().async([view = QPointer<KVQSharingView>(this), photo, completion = std::move(completion)] {
        if (!view)
            return;
        delete view->m_photoSpinner;
        // Cleared at once, because the layout a few lines down tests this pointer.
        view->m_photoSpinner = nullptr;
        if (view->m_photoImageView) {
            view->m_photoSize = photo.size();
            // Run directly and not merely requested, since the next line reads the frame's new
            // size. A frame of 84 by 63 at a ratio of 2 then gets an image of 168 by 126 pixels,
            // which is drawn sharp at 84 by 63.
            view->layoutSubviews();
            const QSize fitted = view->m_photoImageView->size() * view->devicePixelRatioF();
            QImage shown = photo.scaled(fitted, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            shown.setDevicePixelRatio(view->devicePixelRatioF());
            view->m_photoImageView->setImage(shown);
            view->m_photoImageView->setBackgroundColor(style::kClear);
        }
        // Also runs when no frame was set up, in which case the photo is not shown.
        if (completion)
            completion();
    });
}

} // namespace qh
