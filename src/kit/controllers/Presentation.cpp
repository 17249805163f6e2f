/*
 * Runs one modal presentation from request to end. `start` finds the presenter and links both
 * controllers, `enter` puts the view into an overlay, and `leave` takes it out again. Both wrap
 * `runTransition` in appearance calls, begun before the animation and ended after it. The state
 * goes from Entering to Shown, Leaving and Ended, and a dismissal asked for while Entering waits
 * until Shown. `tearDown` jumps to Ended from wherever it stands, and `unlink` cuts the links on
 * either way out.
 */
#include "kit/controllers/Presentation.h"

#include "kit/containers/NavigationController.h"
#include "kit/controllers/Window.h"
#include "platform/Device.h"
#include "platform/Log.h"

namespace qh {
namespace {

constexpr QSize kFormSheetSize{540, 620};
constexpr QSize kPopoverSize{375, 520};

// The result is stored at construction, so changing the controller's style later does not affect a
// presentation under way.
ModalStyle effectiveStyle(const ViewController &controller) {
    const ModalStyle style = controller.modalStyle();
    const bool isUnavailable = (style == ModalStyle::FormSheet && Device::isPhone()) ||
                               (style == ModalStyle::Custom && !controller.modalTransition());
    return isUnavailable ? ModalStyle::FullScreen : style;
}

// For a screen in a stack in a tab bar controller, CurrentContext gives the stack, while the other
// styles climb to the tab bar controller.
ViewController *contextOf(ViewController *source, ModalStyle style) {
    if (style == ModalStyle::CurrentContext)
        return source->navigationController() ? source->navigationController() : source;
    while (source->parentController())
        source = source->parentController();
    return source;
}

} // namespace

void Presentation::start(ViewController *source, const ViewControllerPtr &controller, const Anchor &anchor,
                         bool animated, Job completion) {
    ViewController *presenter = contextOf(source, controller->modalStyle());
    // Climbs to the top of the chain: if A presents B and B presents C, the new controller goes
    // over C. A link that is being dismissed stops the climb, and the request is repeated from its
    // presenter once that place is free.
    while (const std::shared_ptr<Presentation> presentation = presenter->m_presentation) {
        if (presentation->isDismissing()) {
            presentation->m_afterDismissal.append(
                guarded(presenter, [=] { start(presenter, controller, anchor, animated, completion); }));
            return;
        }
        presenter = presentation->presented().get();
    }
    // A refused request still runs its completion, on a later turn as for a successful one.
    if (controller->m_presenter || controller->m_parent || !Window::current()) {
        logWarn("Cannot present a controller that is shown already, or without a window");
        if (completion)
            mainQueue().async(std::move(completion));
        return;
    }
    const auto presentation = std::make_shared<Presentation>(presenter, controller);
    // Both links are set before `enter`, because `viewWillAppear` may already ask who presents the
    // controller, and `isBeingDismissed` follows `m_presentation` whenever there is a presenter.
    presenter->m_presentation = presentation;
    controller->m_presenter = presenter;
    presentation->enter(anchor, animated, std::move(completion));
}

// `m_style` reads `m_presented`, not the parameter, which has been moved from by then. This relies
// on `m_presented` being declared before `m_style`.
Presentation::Presentation(ViewController *presenter, ViewControllerPtr presented)
    : m_presenter(presenter), m_presented(std::move(presented)), m_style(effectiveStyle(*m_presented)) {}

Overlay::Look Presentation::look() const {
    const std::optional<QSize> size = m_presented->preferredContentSize();
    switch (m_style) {
    case ModalStyle::FormSheet:
        return {Overlay::Placement::Center, Overlay::Motion::Zoom, 0.4, 18, size.value_or(kFormSheetSize)};
    case ModalStyle::Popover:
        return {Overlay::Placement::Anchored, Overlay::Motion::Zoom, 0.12, 16, size.value_or(kPopoverSize)};
    case ModalStyle::OverFullScreen:
    case ModalStyle::Custom:
        return {Overlay::Placement::Fill, Overlay::Motion::Fade, 0};
    // FullScreen and CurrentContext, the two styles for which `coversPresenter` is true.
    default:
        return {Overlay::Placement::Fill, Overlay::Motion::Slide, 0.4};
    }
}

void Presentation::enter(const Anchor &anchor, bool animated, Job completion) {
    QWidget *content = m_presented->view();
    QWidget *host = m_style == ModalStyle::CurrentContext ? m_presenter->view() : Window::current();
    m_overlay = new Overlay(host, content, look(), anchor);
    // Escape first goes to the presented controller as a step back, and dismisses only when
    // nothing there answered.
    m_overlay->escaped.connect(weak_from_this(), [this] {
        if (m_state == State::Shown && !m_presented->goBack())
            dismissForUser();
    });
    // Unlike Escape, a tap during the entrance counts: `dismiss` keeps it as the pending
    // dismissal.
    if (m_style == ModalStyle::Popover)
        m_overlay->tappedOutside.connect(weak_from_this(), [this] { dismissForUser(); });

    // Read before the presenter begins to disappear, which would make it false. `leave` needs it
    // to know whether there is a presenter to bring back.
    m_presenterWasOnScreen = m_presenter->isOnScreen();
    if (coversPresenter())
        m_presenter->beginAppearanceTransition(false, animated);
    m_presented->beginAppearanceTransition(true, animated);

    runTransition(true, animated, [this, completion] {
        // Holds the presenter through the callbacks below, any of which may drop the last other
        // reference to it.
        const ViewControllerPtr presenter = m_presenter->shared_from_this();
        m_state = State::Shown;
        // CurrentContext is left out because its overlay is hosted by the presenter's view, and
        // hiding that would hide the presented view too.
        if (m_style == ModalStyle::FullScreen && m_presenterWasOnScreen)
            presenter->view()->hide();
        if (coversPresenter())
            presenter->endAppearanceTransition();
        m_presented->endAppearanceTransition();
        if (completion)
            completion();
        // The state is checked again because a callback or the completion may have dismissed or
        // torn this down already.
        if (m_pendingDismissal && m_state == State::Shown)
            leave(*m_pendingDismissal);
    });
}

void Presentation::runTransition(bool isPresenting, bool animated, Job completion) {
    // An animation that ends after `tearDown` finds the state Ended and changes nothing.
    const Job complete = guarded(weak_from_this(), [this, completion] {
        if (m_state != State::Ended)
            completion();
    });
    // The overlay may have been deleted along with its host. The transition then ends without
    // animation, but still on a later turn.
    if (!m_overlay) {
        mainQueue().async(complete);
    } else if (m_style != ModalStyle::Custom) {
        isPresenting ? m_overlay->open(animated, complete) : m_overlay->close(animated, complete);
    } else {
        // The overlay opens at once as the bare container, and the custom transition does the
        // moving. Its `complete` goes through the queue, so even a transition that finishes
        // immediately completes on a later turn.
        if (isPresenting)
            m_overlay->open(false);
        m_presented->modalTransition()->animateTransition(
            {m_overlay, m_presented->view(), isPresenting, animated, [complete] { mainQueue().async(complete); }});
    }
}

// Further calls add their completions to the same list. During the entrance the last call decides
// on animation: `dismiss(true)` followed by `dismiss(false)` leaves without it.
void Presentation::dismiss(bool animated, Job completion) {
    if (completion)
        m_afterDismissal.append(std::move(completion));
    if (m_state == State::Entering)
        m_pendingDismissal = animated;
    else if (m_state == State::Shown)
        leave(animated);
}

void Presentation::leave(bool animated) {
    m_state = State::Leaving;
    // Anything presented on top goes first, without a transition. `tearDown` does not bring its
    // presenter back, so a view hidden beneath a full-screen controller has to be shown here
    // before it can animate out.
    if (m_presented->m_presentation) {
        m_presented->m_presentation->tearDown();
        m_presented->view()->show();
    }
    const bool bringsPresenterBack = coversPresenter() && m_presenterWasOnScreen;
    m_presented->beginAppearanceTransition(false, animated);
    if (bringsPresenterBack) {
        m_presenter->view()->show();
        m_presenter->beginAppearanceTransition(true, animated);
    }
    runTransition(false, animated, [this, bringsPresenterBack] {
        const ViewControllerPtr presenter = m_presenter->shared_from_this();
        m_presented->endAppearanceTransition();
        // Comes before the presenter's `viewDidAppear` and the waiting jobs, so that either may
        // present anew and find the place free.
        unlink();
        if (bringsPresenterBack)
            presenter->endAppearanceTransition();
        for (const Job &job : std::exchange(m_afterDismissal, {}))
            job();
    });
}

// In a stack, the top screen can also refuse, not just the stack itself.
void Presentation::dismissForUser() {
    const auto *stack = dynamic_cast<NavigationController *>(m_presented.get());
    const ViewControllerPtr top = stack ? stack->topViewController() : nullptr;
    if (isDismissing() || m_presented->isModalInPresentation() || (top && top->isModalInPresentation()))
        return;
    dismiss(true, [presented = m_presented] { presented->dismissedByUser.notify(); });
}

void Presentation::tearDown() {
    // `unlink` drops the presenter's reference, which may be the last one.
    const auto self = shared_from_this();
    if (m_presented->m_presentation)
        m_presented->m_presentation->tearDown();
    unlink();
    // Later, since this may be inside a destructor. The controller goes with its presenter unless someone else holds
    // it: a job that held it would keep it, and all it holds, for as long as the event loop does not turn again,
    // which at the app's end is for ever.
    mainQueue().async([weakPresented = std::weak_ptr(m_presented)] {
        const ViewControllerPtr presented = weakPresented.lock();
        // By now the controller may be gone, or in use elsewhere: presented again, adopted by a
        // parent or visible. It must not be told then that it disappears.
        if (!presented || presented->m_presenter || presented->m_parent || presented->view()->isVisible())
            return;
        presented->beginAppearanceTransition(false, false);
        presented->endAppearanceTransition();
    });
    // Queued rather than called, since the presenter may be in the middle of its destruction.
    for (const Job &job : std::exchange(m_afterDismissal, {}))
        mainQueue().async(job);
}

void Presentation::unlink() {
    // Makes a second call harmless, for instance when a callback in `leave` has torn this down
    // first.
    if (std::exchange(m_state, State::Ended) == State::Ended)
        return;
    if (m_overlay)
        m_overlay->remove();
    // The view belongs to its controller and must not be deleted as a child of the overlay.
    m_presented->detachView();
    m_presented->m_presenter = nullptr;
    // Last, because it may delete this object.
    m_presenter->m_presentation.reset();
}

} // namespace qh
