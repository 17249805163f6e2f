#pragma once

#include "detail/actions/AttendeeActions.h"
#include "detail/actions/SharingActions.h"
#include "features/activity_feed/FeedPorts.h"
#include "features/photos/sharing/KVQSharingView.h"
#include "kit/controllers/ViewController.h"
#include "model/event/Event.h"
#include "model/event/GameActions.h"
#include "platform/Timer.h"

#include <QImage>

namespace qh {

class KVQTesselItemAttachmentHTTPClient;

/// The composer through which the user shares a record into the feed and to networks, writes a note, posts a text,
/// or posts a photo with a caption. A photo starts uploading as soon as the composer appears, while the user writes;
/// Share finalises it. The item is saved, which starts the up-sync, and the composer hears how that went.
class KVQSharingController : public ViewController, public KVQSharingViewDelegate, public AttendeeListJoinListener {
public:
    enum ShareState { Idle = 0, PreparingPhoto = 1, PhotoUploadStarted = 2, PhotoFinalized = 3, SharePressed = 4 };
    static constexpr int kMaximumPhotoCaptionLength = 420;
    static constexpr Seconds kFinishDelay{1.0};
    static constexpr Seconds kFailureNoticeTime{3.0};

    /// A note reuses the record's note, if it has one.
    KVQSharingController(const EntityPtr &entity, const QImage &photo, ShareType shareType);
    ~KVQSharingController() override;

    const TesselItem::Ptr &tesselItem() const { return m_tesselItem; }
    ShareType shareType() const;
    int shareState() const { return m_shareState; }
    KVQSharingView *sharingView() const { return m_sharingView; }
    const QMap<QString, bool> &socialNetworkSelection() const { return m_socialNetworkSelection; }
    /// The networks that the user's profile has authorised, and the feed for an attendee of the event.
    QStringList authentications() const;
    int maximumNumberOfCharacters() const;
    /// Gives the text view the keyboard, but for a photo, whose keyboard comes once it has appeared.
    void presentKeyboardIfRequired();

    /// Share was pressed and the post goes; not when an alert holds it back, as the text is still the user's to mend.
    Signal<> didStartShare;
    /// Synced, or the photo finalised.
    Signal<ShareType> didFinishShare;
    /// Cancelled, or closed after a failure that later up-syncs will mend.
    Signal<> didCancel;
    /// The photo could not go after Share, which the composer has said.
    Signal<> didFailShare;
    Signal<QList<GameTrigger>> didAwardGameProgress;

    void sharingViewDidPressShare() override;
    void sharingViewDidCancel() override;
    void sharingViewDidPressDone() override;
    void sharingViewDidSelectSocialNetwork(const QString &key) override;
    void sharingViewDidUnselectSocialNetwork(const QString &key) override;
    void sharingViewDidChangeText(const QString &text) override;

    /// The user has joined the attendee list, so the feed may now be chosen.
    void attendeeListDidJoin() override;
    /// The user would rather not join, so the feed is not chosen.
    void attendeeListJoinDidCancel() override;

protected:
    QWidget *loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    bool goBack() override;

private:
    void updateSocialSharingSelectionButtons();
    void updateShareButton();
    bool userIsAuthedForSelectedSocialNetworks() const;
    void showUnauthorizedAlert();
    void updateAndPersistTesselItem();
    void preparePhoto();
    void upsyncFinished(const Value::Object &userInfo);
    void photoDidFinalize();
    void photoDidFail();
    void awardProgressForShareType(ShareType type, const QStringList &networks);
    void presentActivityIndicator();
    void dismissActivityIndicator();
    QStringList selectedNetworks() const;
    void mergeSelectedNetworks();

    Event::Ptr m_event;
    EntityPtr m_entity;
    TesselItem::Ptr m_tesselItem;
    QImage m_photo;
    int m_shareState = Idle;
    QPointer<KVQSharingView> m_sharingView;
    QMap<QString, bool> m_socialNetworkSelection;
    std::unique_ptr<KVQTesselItemAttachmentHTTPClient> m_uploader;
    bool m_userPressedShare = false;
    bool m_isObserving = false;
    bool m_photoIsPrepared = false;
};

/// The composer behind the detail pages' actions.
struct KVQSharingComposerPort : SharingComposer {
    void compose(const EntityPtr &entity, ShareType type, const QImage &photo, ViewController *presenter,
                 std::function<void(const Outcome &)> completion) override;
};

/// The composer behind the activity feed's post button: a text, or a photo from the camera.
struct KVQFeedComposerPort : FeedComposer {
    bool canCompose() override { return true; }
    void compose(PostType type, ViewController &presenter, Progress progress) override;
    /// A text post, or a photo post with its caption. Once Share is pressed the composer leaves the feed to tell how
    /// the post went, and lives on until it has gone or failed.
    static void composePost(const QImage &photo, ViewController &presenter, Progress progress);
};

} // namespace qh
