#pragma once

#include "features/attendees/KVQAttendeeListPolicy.h"
#include "kit/View.h"
#include "navigation/screens/KVQViewController.h"
#include "navigation/screens/ScreenProtocols.h"

#include <QPointer>

namespace qh {

class KVQAttendeeListController;
class KVQBaseHttpClient;
class SegmentedControl;

/// Port: the list of attendees seen nearby, for events that have the feature.
struct NearbyAttendeesScreen {
    virtual ~NearbyAttendeesScreen() = default;
    /// Null while there is none.
    virtual ViewControllerPtr makeNearbyScreen() { return nullptr; }
};

/// The strip above the attendee screen that switches between the list and those nearby.
class KVQAttendeeControlView : public View {
public:
    KVQAttendeeControlView();
    SegmentedControl *segmentedControl() const { return m_segmentedControl; }

private:
    SegmentedControl *m_segmentedControl;
};

/// The strip over the child that is shown.
class KVQAttendeeCenterView : public View {
public:
    static constexpr int kControlHeight = 44;

    KVQAttendeeCenterView();

    KVQAttendeeControlView *controlView() const { return m_controlView; }
    QWidget *containedView() const { return m_containedView; }
    SegmentedControl *segmentedControl() const { return m_controlView->segmentedControl(); }
    bool shouldShowSmartNetworkingControls() const { return m_showSmartNetworkingControls; }
    void setShowSmartNetworkingControls(bool show);

private:
    KVQAttendeeControlView *m_controlView;
    View *m_containedView;
    bool m_showSmartNetworkingControls = true;
};

/// The attendee directory of the selected event: the list, or those nearby for events that have them, with a button
/// to join the list for those not on it, and one to hide or show oneself for those who are.
///
/// The route "kv://attendees" takes "fragment" ("list" or "nearby"), "title", and "join_intent", which only joins when
/// it comes back from a sign-in that this app's join offer began.
class KVQAttendeeCenterViewController : public KVQViewController,
                                        public AttendeeDirectoryPage,
                                        public KVQAttendeeListPolicyDelegate,
                                        public KVQNavigatorDelegate {
public:
    KVQAttendeeCenterViewController();
    ~KVQAttendeeCenterViewController() override;

    void setQueryParams(const Value::Object &params) override;
    void parseQueryParamsAndDoSetup() override;
    void navigatorDidOpenUrlString(const QString &url) override;
    bool hideNavigationBarShadow() const override { return true; }

    void attendeeListPolicyDidJoinAttendeeList(KVQAttendeeListPolicy &policy) override;

    KVQAttendeeListController *attendeeListController() const { return m_attendeeListController.get(); }
    ViewController *selectedViewController() const { return m_selectedViewController; }

    /// The client of the hide and show requests, and their body.
    static std::shared_ptr<KVQBaseHttpClient> attendeeVisiblityClient();
    static Value::Object hideShowParameters();

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    KVQAttendeeCenterView *centerView() const;
    void setSelectedViewController(const ViewControllerPtr &controller);
    void didSelectSegment(int index);
    void updateAttendeeJoinButton(bool animated);
    void checkAttendeePolicy();
    void didTouchJoinAttendeeList();
    void didTouchAttendeeSettingsButton();
    void confirmVisibilityChange(bool hide);
    void changeVisibility(bool hide, const Value::Object &parameters);

    std::shared_ptr<KVQAttendeeListController> m_attendeeListController;
    ViewControllerPtr m_attendeeNearbyController;
    QPointer<ViewController> m_selectedViewController;
    MaybeText m_routeTitle;
    enum class RightButton { None, Join, Settings } m_rightButton = RightButton::None;
};

} // namespace qh
