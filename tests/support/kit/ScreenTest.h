#pragma once

#include "kit/containers/NavigationController.h"
#include "kit/controllers/Window.h"
#include "kit/scrolling/ScrollView.h"
#include "platform/Device.h"
#include "support/platform/Wait.h"

#include <QEventPoint>

#include <gtest/gtest.h>

namespace qh::test {

/// Uses the current window as a person would: it sees only what is in sight, and its taps and keys take the way that
/// real ones do. Animations are off. A fixture with another base derives from this too.
///
/// A `name` is an accessibility identifier or, failing that, a whole visible text (an accessible name). Actions wait
/// for their target, and add a test failure that lists the visible texts when it never comes.
class ScreenDriver {
public:
    ScreenDriver();
    virtual ~ScreenDriver();

    /// Call it before anything is shown; the default is a phone.
    static void useTablet() { Device::setProfile(DeviceProfile::tablet()); }

    /// The current window, made if there is none.
    Window &window();
    /// Makes the controller the window's root, and lets it appear.
    void show(const ViewControllerPtr &controller);
    /// The same, inside a new stack.
    std::shared_ptr<NavigationController> showInStack(const ViewControllerPtr &controller);
    /// Shows a bare widget as large as the window, which takes it.
    void showView(QWidget *view);
    /// Runs what is queued, layouts included.
    static void settle() { drainMainQueue(); }

    /// The widget of that name, or null, as of now. While an alert, sheet or presented screen is up, only its own
    /// count.
    QWidget *find(const QString &name);
    template <class Widget>
    Widget *find(const QString &name) {
        return dynamic_cast<Widget *>(find(name));
    }
    /// Topmost, then highest on the screen, first.
    QList<QWidget *> findAll(const QString &name);
    /// The widgets of a class that are in sight, from the top down.
    template <class Widget>
    QList<Widget *> findAll() {
        QList<Widget *> found;
        for (QWidget *candidate : visibleWidgets()) {
            if (auto *widget = dynamic_cast<Widget *>(candidate))
                found.append(widget);
        }
        return found;
    }
    /// The topmost overlay alone, or with the banners and the like that lie above it.
    enum class Layers { AboveToo, TopmostOnly };
    /// From the top down.
    QStringList visibleTexts(Layers layers = Layers::AboveToo);
    /// Pages the view down until that is in sight or the view's end is, and gives it or null.
    QWidget *scrollTo(ScrollView &view, const QString &name);

    /// `EXPECT_TRUE(sees("Schedule"))` waits until that is in sight.
    [[nodiscard]] testing::AssertionResult sees(const QString &name);
    /// Waits until a visible text contains this.
    [[nodiscard]] testing::AssertionResult seesTextContaining(const QString &part);
    /// Waits until that is out of sight.
    [[nodiscard]] testing::AssertionResult doesNotSee(const QString &name);

    /// Taps the middle of its visible part. A spinner that is leaving stays a moment after the screen beneath has
    /// filled, and would take the tap; like a person, it lets that one go first, and waits for screens that slide to
    /// come to rest.
    void tap(const QString &name);
    void tap(QWidget *widget);
    /// In the window's coordinates, whatever lies there.
    void tapAt(QPoint point);
    /// Presses, moves in steps and releases, in the window's coordinates.
    void drag(QPoint from, QPoint to);
    /// Presses, moves or releases fingers on a touch screen at these points of the widget, one finger each.
    void touch(QWidget &widget, const QList<QPointF> &points, QEventPoint::State state);
    /// Taps a field and replaces its text, key by key.
    void type(const QString &name, const QString &text);
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {});
    void goBack() { press(Qt::Key_Escape); }

    /// Waits for an alert or an action sheet, and answers its title, message and buttons.
    QStringList promptTexts();
    bool isPromptShown();
    /// Waits for an alert or an action sheet, and taps that button of it.
    void answer(const QString &buttonTitle);

    /// Writes <name>.png into the folder that QUILLHAVEN_SCREENSHOTS names, if any. QT_SCALE_FACTOR=2 makes it sharp.
    QImage saveScreenshot(const QString &name);

private:
    QList<QWidget *> visibleWidgets(Layers layers = Layers::AboveToo);
    /// A dismissed progress overlay that has yet to hide would take a tap in the middle of it.
    bool isLeavingOver(const QWidget *widget);
    /// Screens are sliding over it, and what lies over them takes the tap.
    bool isShielded(const QWidget *widget);
    bool isUnderBanner(const QWidget *widget);
    void letLeavingOverlayGo(const QWidget *widget);
    testing::AssertionResult eventually(const std::function<bool()> &condition, const QString &wish);
    QWidget *require(const QString &name);

    std::unique_ptr<Window> m_ownWindow;
};

class ScreenTest : public testing::Test, public ScreenDriver {};

} // namespace qh::test
