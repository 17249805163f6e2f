#pragma once

#include "kit/controllers/ViewController.h"
#include "kit/overlays/Overlay.h"

namespace qh {

/// One controller shown over another, from its entrance to its exit. The presenter owns it.
class Presentation : public std::enable_shared_from_this<Presentation> {
public:
    /// Presents above all that `source` has over it already, after any dismissal that is under way there.
    static void start(ViewController *source, const ViewControllerPtr &controller, const Anchor &anchor, bool animated,
                      Job completion);

    Presentation(ViewController *presenter, ViewControllerPtr presented);

    const ViewControllerPtr &presented() const { return m_presented; }
    bool isDismissing() const { return m_state == State::Leaving || m_pendingDismissal; }

    void dismiss(bool animated, Job completion);
    /// Ends it at once, without bringing the presenter back.
    void tearDown();

private:
    enum class State { Entering, Shown, Leaving, Ended };

    Overlay::Look look() const;
    void enter(const Anchor &anchor, bool animated, Job completion);
    void leave(bool animated);
    void runTransition(bool isPresenting, bool animated, Job completion);
    void dismissForUser();
    void unlink();
    bool coversPresenter() const { return m_style == ModalStyle::FullScreen || m_style == ModalStyle::CurrentContext; }

    ViewController *m_presenter;
    ViewControllerPtr m_presented;
    ModalStyle m_style;
    State m_state = State::Entering;
    QPointer<Overlay> m_overlay;
    bool m_presenterWasOnScreen = false;
    /// A dismissal asked for during the entrance, and whether it is animated.
    std::optional<bool> m_pendingDismissal;
    QList<Job> m_afterDismissal;
};

} // namespace qh
