/*
 * Drives the app's window as a person would: it finds widgets by what can be seen, waits for them,
 * and sends clicks, touches and keys to the window itself. Every search rests on visibleWidgets,
 * which looks only into the topmost overlay when there is one, and sorts what it finds from top to
 * bottom. Actions first wait for a wanted widget and for whatever covers it for a moment, and let
 * the app settle afterwards. Waiting runs the event loop, so a widget may be deleted meanwhile,
 * and a pointer found before an action should be looked up again after it.
 */
#include "support/kit/ScreenTest.h"

#include "kit/Cover.h"
#include "kit/overlays/Overlay.h"
#include "kit/overlays/ProgressOverlay.h"
#include "kit/overlays/Prompt.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QWindow>

namespace qh::test {
namespace {

// The longer limit is for states that a test needs, and running out of it is a failure. The
// shorter one is for an overlay that may rightly stay.
constexpr std::chrono::seconds kPatience{30};
constexpr std::chrono::seconds kOverlayPatience{2};

/// The part of the widget that its ancestors do not clip away, in the window's coordinates.
QRect visibleRect(const QWidget *widget) {
    // Each step moves the rectangle into the parent's coordinates and cuts it there. A child of
    // 100 by 50 at (80, 10) in a parent of 120 by 200 keeps 40 by 50 at (80, 10). A widget
    // scrolled out of its parent ends up empty.
    QRect rect = widget->rect();
    for (; !widget->isWindow(); widget = widget->parentWidget())
        rect = rect.translated(widget->pos()) & widget->parentWidget()->rect();
    return rect;
}

// A widget that is hidden or wholly clipped ends the descent, since its children cannot be seen
// either. Parents are added before their children.
void collectVisible(QWidget *widget, QList<QWidget *> &widgets) {
    if (!widget->isVisible() || visibleRect(widget).isEmpty())
        return;
    widgets.append(widget);
    for (QWidget *child : widget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        collectVisible(child, widgets);
}

// What a field displays wins over its name, so a password field answers with its masking
// characters, and an empty field with its accessible name.
QString textOf(const QWidget *widget) {
    const auto *field = qobject_cast<const QLineEdit *>(widget);
    return field && !field->displayText().isEmpty() ? field->displayText() : widget->accessibleName();
}

} // namespace

ScreenDriver::ScreenDriver() {
    Animation::setEnabled(false);
}

ScreenDriver::~ScreenDriver() = default;

// Uses the app's current window if there is one, and otherwise makes its own. It waits for
// activation because Qt gives the keyboard focus only within an active window.
Window &ScreenDriver::window() {
    if (!Window::current())
        m_ownWindow = std::make_unique<Window>();
    Window &current = *Window::current();
    if (!current.isVisible()) {
        current.show();
        current.activateWindow();
        EXPECT_TRUE(waitUntil([&] { return current.isActiveWindow(); }));
    }
    return current;
}

void ScreenDriver::show(const ViewControllerPtr &controller) {
    window().setRootViewController(controller);
    settle();
}

std::shared_ptr<NavigationController> ScreenDriver::showInStack(const ViewControllerPtr &controller) {
    auto stack = std::make_shared<NavigationController>(controller);
    show(stack);
    return stack;
}

void ScreenDriver::showView(QWidget *view) {
    const auto host = std::make_shared<ViewController>();
    cover(host->view(), view);
    show(host);
}

QList<QWidget *> ScreenDriver::visibleWidgets(Layers layers) {
    QWidget *scope = &window();
    if (Overlay::topmost())
        scope = Overlay::topmost();
    QList<QWidget *> widgets;
    collectVisible(scope, widgets);
    // Banners and the like, which lie in the window above an overlay, stay in sight.
    if (layers == Layers::AboveToo && scope->parentWidget() == &window()) {
        // Qt lists children from the lowest to the topmost, so those after the scope lie above it.
        // With content, overlay and banner, the overlay has index 1 and only the banner is added.
        // When the scope is the window itself, everything has been collected already.
        const QList<QWidget *> layers = window().findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (QWidget *layer : layers.mid(layers.indexOf(scope) + 1))
            collectVisible(layer, widgets);
    }
    // Rows are ordered by their top edge, then by their left. The sort is stable, so a parent
    // stays ahead of a child that starts at the same corner.
    std::ranges::stable_sort(widgets, {}, [](const QWidget *widget) {
        const QRect rect = visibleRect(widget);
        return std::pair(rect.top(), rect.left());
    });
    return widgets;
}

// An object name beats a text: once any widget carries the name as its identifier, matches by text
// are left out.
QList<QWidget *> ScreenDriver::findAll(const QString &name) {
    QList<QWidget *> byIdentifier;
    QList<QWidget *> byText;
    for (QWidget *widget : visibleWidgets()) {
        if (widget->objectName() == name)
            byIdentifier.append(widget);
        else if (widget->accessibleName() == name || textOf(widget) == name)
            byText.append(widget);
    }
    QList<QWidget *> found = byIdentifier.isEmpty() ? byText : byIdentifier;
    // A row that speaks its label's text and that label are one thing.
    found.removeIf([all = found](const QWidget *widget) {
        // Drops each match that contains another match, so the innermost one stays. The comparison
        // uses a copy, because removeIf moves the elements of the list while it runs.
        return std::ranges::any_of(
            all, [=](const QWidget *other) { return other != widget && widget->isAncestorOf(other); });
    });
    // Matches whose centre can be hit come first, in their old order, so find prefers them.
    // Covered ones are kept behind them, since they are still in sight in part.
    std::ranges::stable_partition(found, [this](const QWidget *widget) {
        const QWidget *hit = window().childAt(visibleRect(widget).center());
        return hit && (widget->isAncestorOf(hit) || hit->isAncestorOf(widget));
    });
    return found;
}

// Searches downwards only, from the present offset, and gives null when the end is reached without
// a match.
QWidget *ScreenDriver::scrollTo(ScrollView &view, const QString &name) {
    while (!find(name) && view.distanceToBottom() > 0) {
        // Half a view at a time keeps an overlap: in a view 400 high each step moves 200, so a row
        // cut off at the bottom edge comes up whole in the next step.
        view.setContentOffset(view.contentOffset() + QPoint(0, view.height() / 2));
        settle();
    }
    return find(name);
}

QWidget *ScreenDriver::find(const QString &name) {
    return findAll(name).value(0);
}

QStringList ScreenDriver::visibleTexts(Layers layers) {
    QStringList texts;
    for (const QWidget *widget : visibleWidgets(layers)) {
        if (const QString text = textOf(widget); !text.isEmpty())
            texts.append(text);
    }
    return texts;
}

// The texts in sight are gathered only after the wait has failed, so the message shows what stood
// there at the end.
testing::AssertionResult ScreenDriver::eventually(const std::function<bool()> &condition, const QString &wish) {
    settle();
    if (waitUntil(condition, kPatience))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "Waited in vain " << wish.toStdString()
                                       << ". In sight: " << visibleTexts().join(u" | ").toStdString();
}

testing::AssertionResult ScreenDriver::sees(const QString &name) {
    return eventually([&] { return find(name); }, u"to see \"%1\""_s.arg(name));
}

testing::AssertionResult ScreenDriver::seesTextContaining(const QString &part) {
    return eventually([&] { return !visibleTexts().filter(part).isEmpty(); }, u"for a text with \"%1\""_s.arg(part));
}

testing::AssertionResult ScreenDriver::doesNotSee(const QString &name) {
    return eventually([&] { return !find(name); }, u"for \"%1\" to go"_s.arg(name));
}

// Null after a failed wait, since the expectation lets the test go on. Callers have to check for
// it.
QWidget *ScreenDriver::require(const QString &name) {
    EXPECT_TRUE(sees(name));
    return find(name);
}

// A dismissed overlay hides within a turn or two of the event loop, or after its fade. One that lingers longer is
// not waited for: the tap goes where a person's would.
void ScreenDriver::letLeavingOverlayGo(const QWidget *widget) {
    // The waits below run the event loop, which may delete the widget. The guarded pointer then
    // turns null and ends each wait at once.
    const QPointer<const QWidget> target = widget;
    std::ignore = waitUntil([&] { return !target || !isLeavingOver(target); }, kOverlayPatience);
    // A push that came late, from work done elsewhere, may still be sliding after the screen has drained its queue.
    EXPECT_TRUE(waitUntil([&] { return !target || !isShielded(target); }, kPatience)) << "Screens never came to rest";
    // A banner stands above everything, sheets too, and a person waits for it to slide away before tapping beneath.
    EXPECT_TRUE(waitUntil([&] { return !target || !isUnderBanner(target); }, kPatience)) << "A banner stayed over it";
}

// Climbs from the widget that a click would hit to the banner around it. A target within the
// banner itself does not count as covered, so a banner's own parts can be tapped.
bool ScreenDriver::isUnderBanner(const QWidget *widget) {
    for (const QWidget *hit = window().childAt(visibleRect(widget).center()); hit; hit = hit->parentWidget()) {
        if (hit->objectName() == u"notification_bar")
            return !hit->isAncestorOf(widget);
    }
    return false;
}

bool ScreenDriver::isShielded(const QWidget *widget) {
    const QWidget *hit = window().childAt(visibleRect(widget).center());
    return hit && hit != widget && hit->objectName() == u"input_shield";
}

// The nearest progress overlay decides. One that is still active gives false, so it is not waited
// for and receives the tap.
bool ScreenDriver::isLeavingOver(const QWidget *widget) {
    for (const QWidget *hit = window().childAt(visibleRect(widget).center()); hit; hit = hit->parentWidget()) {
        if (const auto *overlay = dynamic_cast<const ProgressOverlay *>(hit))
            return !overlay->isActive() && !overlay->isAncestorOf(widget);
    }
    return false;
}

void ScreenDriver::tap(const QString &name) {
    if (QWidget *widget = require(name))
        tap(widget);
}

void ScreenDriver::tap(QWidget *widget) {
    ASSERT_TRUE(widget && widget->isVisible() && !visibleRect(widget).isEmpty()) << "Nothing in sight to tap";
    const QPointer<QWidget> target = widget;
    letLeavingOverlayGo(target);
    ASSERT_TRUE(target) << "What was to be tapped has gone";
    // The centre is worked out after the waiting, as the widget may have moved meanwhile.
    tapAt(visibleRect(target).center());
}

// The click goes to a point of the window and not to a widget, so whatever lies on top there
// receives it.
void ScreenDriver::tapAt(QPoint point) {
    QTest::mouseClick(window().windowHandle(), Qt::LeftButton, {}, point);
    settle();
}

// A finger's id is its index in the list, so the calls that press, move and release must name the
// fingers in the same order.
void ScreenDriver::touch(QWidget &widget, const QList<QPointF> &points, QEventPoint::State state) {
    // One device serves all calls, so that a release belongs to the press of an earlier call.
    static QPointingDevice *screen = QTest::createTouchDevice();
    auto sequence = QTest::touchEvent(window().windowHandle(), screen);
    for (int id = 0; id < points.size(); ++id) {
        const QPoint at = widget.mapTo(&window(), points[id].toPoint());
        if (state == QEventPoint::Pressed)
            sequence.press(id, at);
        else if (state == QEventPoint::Released)
            sequence.release(id, at);
        else
            sequence.move(id, at);
    }
    // Sends the events now. Left to the destructor, they would go out only after settle had run.
    sequence.commit();
    settle();
}

void ScreenDriver::drag(QPoint from, QPoint to) {
    constexpr int kSteps = 10;
    // Like a tap, a drag waits for screens that slide to come to rest.
    EXPECT_TRUE(waitUntil(
        [&] {
            const QWidget *hit = window().childAt(from);
            return !hit || hit->objectName() != u"input_shield";
        },
        kPatience))
        << "Screens never came to rest";
    QWindow *handle = window().windowHandle();
    QTest::mousePress(handle, Qt::LeftButton, {}, from);
    // Multiplying before dividing keeps short drags exact: over 4 pixels, step 10 gives 4 * 10 /
    // 10 = 4, while 4 / 10 would first round to 0. The last step thus lands on the end point.
    for (int step = 1; step <= kSteps; ++step)
        QTest::mouseMove(handle, from + (to - from) * step / kSteps);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, to);
    settle();
}

// Replaces the field's content: the tap gives it the focus, and selecting everything lets the
// first character overwrite the old text.
void ScreenDriver::type(const QString &name, const QString &text) {
    tap(name);
    press(Qt::Key_A, Qt::ControlModifier);
    // With nothing to type, the selection has to be deleted by a key of its own.
    if (text.isEmpty())
        press(Qt::Key_Backspace);
    // Each character is sent as text with an unknown key, so letters that no key stands for can be
    // typed too.
    for (const QChar character : text)
        QTest::sendKeyEvent(QTest::Click, window().windowHandle(), Qt::Key_unknown, QString(character), {});
    settle();
}

void ScreenDriver::press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(window().windowHandle(), key, modifiers);
    settle();
}

bool ScreenDriver::isPromptShown() {
    return Prompt::topmost() != nullptr;
}

// Empty when no alert came, which has then already failed the test.
QStringList ScreenDriver::promptTexts() {
    EXPECT_TRUE(eventually([this] { return isPromptShown(); }, u"for an alert"_s));
    // A banner that slides in over the alert, from work that ended meanwhile, is no part of it.
    return isPromptShown() ? visibleTexts(Layers::TopmostOnly) : QStringList();
}

void ScreenDriver::answer(const QString &buttonTitle) {
    if (promptTexts().isEmpty())
        return;
    // The title may read the same, and stands higher.
    const QList<QWidget *> found = findAll(buttonTitle);
    // Matches run from top to bottom, so the last is the button beneath a title that reads the
    // same. With no match yet, tapping by name waits for the button and reports it if it never
    // comes.
    found.isEmpty() ? tap(buttonTitle) : tap(found.last());
}

// The picture is returned in any case, and written to a file only when the environment variable
// names a folder, which is made if needed.
QImage ScreenDriver::saveScreenshot(const QString &name) {
    settle();
    const QImage picture = window().grab().toImage();
    if (const QString folder = qEnvironmentVariable("QUILLHAVEN_SCREENSHOTS"); !folder.isEmpty()) {
        EXPECT_TRUE(QDir().mkpath(folder) && picture.save(u"%1/%2.png"_s.arg(folder, name)));
    }
    return picture;
}

} // namespace qh::test
