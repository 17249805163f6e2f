/*
 * Queues notification cards and shows them one at a time over the current window. Both entry
 * points end in enqueue, which appends to m_waiting and calls showNext; that builds a Stage from
 * the front entry only if no card is up and a window exists. The Stage slides in, leaves on a tap,
 * a drag, its close button or its timer, and then deletes itself. Its destruction queues the next
 * showNext, which keeps the chain going while entries wait.
 */
#include "views/KVQNotificationBarViewController.h"

#include "foundation/strings/Strings.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Layout.h"
#include "kit/controllers/Window.h"
#include "kit/controls/Button.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "kit/gestures/Gesture.h"
#include "kit/overlays/Shadow.h"
#include "theme/Theming.h"
#include "theme/images/Images.h"

#include <QEvent>
#include <QPainter>

namespace qh {

namespace {

// Counts the room for the shadow on both sides, so the visible card is at most 440 - 2 * 14 = 412
// wide.
constexpr int kMaxWidth = 440;
/// Around the card, where its shadow falls.
constexpr int kRoom = 14;
constexpr int kCornerRadius = 14;
/// Between a card at the bottom and the bar that it keeps clear of.
constexpr int kGapAboveBar = 8;

QWidget *textContent(const QString &title, const MaybeText &description, const Image &icon, bool isOneLongString) {
    ImageView *picture = nullptr;
    if (icon) {
        picture = new ImageView(icon);
        picture->setFixedSize(34, 34);
        picture->setCornerRadius(8);
        picture->setTintColor(themeAccentColor());
    }
    auto *heading =
        isOneLongString ? new Label(title, style::font(15), style::kText, 3) : new Label(title, style::boldFont(16));
    auto *body = lf_hasText(description) ? new Label(*description, style::font(14), style::kText, 2) : nullptr;
    return row({picture, grow(column({heading, body}).spacing(2))}).spacing(12).margins(16, 13).toWidget();
}

} // namespace

/// One card, from sliding in to sliding out, after which it deletes itself.
class KVQNotificationBarViewController::Stage : public View {
public:
    Stage(QWidget *window, Entry entry) : View(window), m_edge(entry.edge) {
        setObjectName(u"notification_bar"_s);
        Button *close = nullptr;
        if (entry.options.isPersistent) {
            close = new Button(lf_bundleImageNamed(u"notification/close.png"_s), QuillhavenStrings::CloseButtonTitle());
            close->setTitleColor(style::kSecondaryText);
            close->tapped.connect(this, [this] { leave(); });
        } else {
            m_timer.start(entry.options.duration, [this] { leave(); });
        }
        row({grow(entry.content.release()), close}).margins(kRoom).into(this);

        (new TapGesture(this))->tapped.connect(this, [this, tapped = std::move(entry.tapped)] {
            if (leave() && tapped)
                tapped();
        });
        (new PanGesture(this))->began.connect(this, [this] { leave(); });
        // The card is placed by hand from the window's size, so it has to hear of each resize.
        window->installEventFilter(this);
        slideTo(1);
        show();
        raise();
    }

protected:
    void draw(QPainter &painter) override {
        // The layout's margins are the same kRoom, so the content fills this rectangle and the
        // shadow gets the rest of the widget.
        const QRectF card = rect().marginsRemoved({kRoom, kRoom, kRoom, kRoom});
        drawShadow(painter, card, kCornerRadius, 0.4);
        painter.setPen(style::kSeparator);
        painter.setBrush(style::kBackground);
        painter.drawRoundedRect(card, kCornerRadius, kCornerRadius);
    }

    bool eventFilter(QObject *, QEvent *event) override {
        // Qt has already given the window its new size when this event arrives, so place can read
        // it. The filter returns false to let the window handle the event too.
        if (event->type() == QEvent::Resize)
            place();
        return false;
    }

private:
    /// Answers false when it is leaving already.
    bool leave() {
        // The exchange sets the flag and yields its former value, so only the first of several
        // causes starts the slide out. The tap handler relies on the answer: its callback runs at
        // most once, and not for a card that is already on its way out.
        if (std::exchange(m_isLeaving, true))
            return false;
        slideTo(0, [this] {
            hide();
            deleteLater();
        });
        return true;
    }

    void slideTo(qreal target, Job completion = {}) {
        m_slide.stop();
        // The slide starts from where the card is now, so one dismissed halfway in does not jump.
        // Sent away at 0.6, it stands at lerp(0.6, 0, 0.5) = 0.3 in the middle of the slide out.
        m_slide.start(
            kTransitionDuration,
            [this, from = m_progress, target](qreal progress) {
                m_progress = std::lerp(from, target, progress);
                place();
            },
            std::move(completion));
    }

    void place() {
        const QSize room = parentWidget()->size();
        const int width = std::min(room.width(), kMaxWidth);
        const int height = fittingHeight(this, width);
        const int shown = qRound(height * m_progress);
        // With a height of 100 and m_progress at 0.25, 25 are shown: a card at the top has y = 25
        // - 100 = -75, and one at the bottom has y = bottom() - 25.
        setGeometry((room.width() - width) / 2, m_edge == Qt::TopEdge ? shown - height : bottom() - shown, width,
                    height);
    }

    /// Where a card at the bottom rests: the window's edge, or the top of the bar that it keeps clear of, on which
    /// its shadow may fall.
    int bottom() const {
        const QWidget *bar = sharedInstance().m_bottomBar;
        const int edge = parentWidget()->height();
        if (!bar || bar->window() != parentWidget() || !bar->isVisible())
            return edge;
        // In a window 800 high with the bar's top at 740, this gives 740 + 14 - 8 = 746. The
        // visible card ends 14 higher, at 732, which leaves the gap of 8. The minimum holds the
        // card to the window's edge when the bar lies very low.
        return std::min(edge, bar->mapTo(parentWidget(), QPoint(0, 0)).y() + kRoom - kGapAboveBar);
    }

    Qt::Edge m_edge;
    qreal m_progress = 0;
    bool m_isLeaving = false;
    Timer m_timer;
    Animation m_slide;
};

KVQNotificationBarViewController &KVQNotificationBarViewController::sharedInstance() {
    // The instance is never destroyed, so the lambdas that capture `this` stay valid until the
    // process ends.
    static auto &controller = *new KVQNotificationBarViewController;
    return controller;
}

void KVQNotificationBarViewController::showNotificationWithTitle(const QString &title, const MaybeText &description,
                                                                 const Image &icon,
                                                                 const NotificationBarOptions &options, Job tapped) {
    // textContent makes widgets, which Qt allows on the main thread alone. The lambda copies the
    // arguments, since the references may be gone by the time it runs.
    mainQueue().async([=, this] {
        enqueue({std::unique_ptr<QWidget>(textContent(title, description, icon, options.isOneLongString)), Qt::TopEdge,
                 options, tapped});
    });
}

void KVQNotificationBarViewController::showBottomNotificationWithView(std::unique_ptr<QWidget> view,
                                                                      const NotificationBarOptions &options,
                                                                      Job tapped) {
    // Works at once on the calling thread, so call it on the main thread: m_waiting has no lock,
    // and showNext may build a widget.
    enqueue({std::move(view), Qt::BottomEdge, options, std::move(tapped)});
}

void KVQNotificationBarViewController::enqueue(Entry entry) {
    m_waiting.push_back(std::move(entry));
    showNext();
}

void KVQNotificationBarViewController::showNext() {
    // An entry that finds no window stays in m_waiting until a later call to showNext.
    if (m_stage || m_waiting.empty() || !Window::current())
        return;
    m_stage = new Stage(Window::current(), std::move(m_waiting.front()));
    m_waiting.pop_front();
    // The detour through the main queue lets the old card's destruction finish before a new one is
    // built, also when the card dies together with its window.
    QObject::connect(m_stage, &QObject::destroyed, [this] { mainQueue().async([this] { showNext(); }); });
}

} // namespace qh
