#include "features/surveys/Toaster.h"

#include "features/surveys/FlatViews.h"
#include "kit/Layout.h"
#include "kit/controls/ActivityIndicator.h"
#include "kit/controls/Button.h"
#include "kit/controls/Label.h"
#include "platform/Device.h"

#include <QApplication>
#include <QMouseEvent>

namespace qh {

namespace {

constexpr QColor kToasterRed{0xe8, 0x5d, 0x56};

} // namespace

RedToasterView::RedToasterView(QWidget *parent)
    : View(kToasterRed, parent), m_label(new Label({}, style::mediumFont(15), Qt::white, 0)),
      m_affirm(Button::outlined({}, Qt::white)) {
    setObjectName(u"toaster"_s);
    setCornerRadius(qh::cornerRadius);
    m_label->setAlignment(Qt::AlignCenter);
    // A white outline on the red, under a message of the strip's plain height.
    m_affirm->setCornerRadius(4);
    m_affirm->setFixedHeight(Device::isTablet() ? 40 : 32);
    m_affirm->setContentsMargins(16, 0, 16, 0);
    m_affirm->hide();
    m_affirm->tapped.connect(this, [this] {
        // Only the button acts; a press anywhere else only hides the message.
        const std::function<void(bool)> action = m_action;
        hideToaster();
        if (action)
            action(true);
    });
    column({m_label, aligned(m_affirm, Qt::AlignHCenter)}).into(this);
    setAffirmStyle(false);
    hide();
}

void RedToasterView::setAffirmStyle(bool affirm) {
    m_affirm->setVisible(affirm);
    const bool isTablet = Device::isTablet();
    // With the button the message keeps the plain strip's height, and the button its gap below. Alone, a line of it
    // stands in the middle of the strip, and only a longer message makes the strip taller.
    m_label->setMinimumHeight(affirm ? (isTablet ? 48 : 40) : 0);
    layout()->setContentsMargins(affirm ? QMargins(16, 0, 16, isTablet ? 10 : 8) : QMargins(16, 8, 16, 8));
}

QString RedToasterView::text() const {
    return m_label->text();
}

void RedToasterView::setBottomBar(QWidget *bar) {
    m_bar = bar;
    layoutSubviews();
}

void RedToasterView::showWithText(const QString &text) {
    m_action = nullptr;
    // A plain message hides after its time; a tap ends only one with a button.
    qApp->removeEventFilter(this);
    setAffirmStyle(false);
    // A message alone lets taps through to what lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    m_label->setText(text);
    appear();
    m_timer.start(Seconds(2.0), [this] { hideToaster(); });
}

void RedToasterView::showWithText(const QString &text, const QString &affirmButtonText,
                                  std::function<void(bool)> actionBlock) {
    m_timer.stop();
    m_action = std::move(actionBlock);
    m_label->setText(text);
    m_affirm->setTitle(affirmButtonText);
    m_affirm->setObjectName(affirmButtonText);
    setAffirmStyle(true);
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    appear();
    // Any tap in the window hides it.
    qApp->installEventFilter(this);
}

void RedToasterView::appear() {
    layoutSubviews();
    raise();
    show();
    // Whole at once; only going away fades.
    m_isShowing = true;
    m_fade.stop();
    setAlpha(this, 1);
}

void RedToasterView::hideToaster() {
    m_timer.stop();
    qApp->removeEventFilter(this);
    if (!std::exchange(m_isShowing, false))
        return;
    m_fade.start(
        kFadeDuration, [this](qreal progress) { setAlpha(this, 1 - progress); }, [this] { hide(); },
        QEasingCurve::Linear);
}

bool RedToasterView::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() == QEvent::MouseButtonPress && m_isShowing && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (widget != m_affirm && !m_affirm->isAncestorOf(widget))
            mainQueue().async([guard = QPointer(this)] {
                if (guard)
                    guard->hideToaster();
            });
    }
    return false;
}

void RedToasterView::layoutSubviews() {
    QWidget *host = parentWidget();
    if (!host)
        return;
    const bool isTablet = Device::isTablet();
    const int minimum = m_affirm->isVisibleTo(this) ? (isTablet ? 98 : 80) : (isTablet ? 48 : 40);
    const int height = std::max(minimum, layout()->heightForWidth(host->width()));
    const int bottom = m_bar && !m_bar->isHidden() ? m_bar->mapTo(host, QPoint()).y() : host->height();
    setGeometry(0, bottom - height, host->width(), height);
}

LoadingView::LoadingView(QWidget *parent)
    : View(QColor(0, 0, 0, 204), parent), m_label(new Label({}, style::font(15), Qt::white, 0)) {
    setObjectName(u"loadingView"_s);
    m_label->setAlignment(Qt::AlignCenter);
    auto *spinner = new ActivityIndicator;
    spinner->setColor(Qt::white);
    spinner->startAnimating();
    column({stretch(), centered(spinner), m_label, stretch()}).spacing(12).margins(24, 0).into(this);
    hide();
}

void LoadingView::showLoadingViewWithMessage(const QString &message) {
    m_label->setText(message);
    if (parentWidget())
        setGeometry(parentWidget()->rect());
    raise();
    show();
    m_fade.start(
        kFadeDuration, [this](qreal progress) { setAlpha(this, progress); }, {}, QEasingCurve::Linear);
}

void LoadingView::hideLoadingView() {
    if (isHidden())
        return;
    m_fade.start(
        kFadeDuration, [this](qreal progress) { setAlpha(this, 1 - progress); }, [this] { hide(); },
        QEasingCurve::Linear);
}

} // namespace qh
