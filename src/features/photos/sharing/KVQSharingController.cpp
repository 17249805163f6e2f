/*
 * Lets the user write a note, a text, a message about an entity or a photo caption, and sends it
 * as one TesselItem. The view's callbacks edit that item and a map of chosen networks; Share or
 * Done then starts one of two paths. Notes, texts and entities are saved in the event database,
 * and upsyncFinished later learns how the sync went; photos go through the uploader, whose signals
 * end in photoDidFinalize or photoDidFail. m_shareState and m_userPressedShare decide whether such
 * late answers still matter. The two composer ports at the end present the controller and turn its
 * signals into callbacks for their callers.
 */
#include "features/photos/sharing/KVQSharingController.h"

#include "database/DatabaseContexts.h"
#include "database/KVQEntityMetadata.h"
#include "database/KVQOidGenerator.h"
#include "detail/actions/AttendeeActions.h"
#include "features/photos/camera/KVQCameraViewController.h"
#include "foundation/strings/Strings.h"
#include "foundation/texts/LFLocalizationAndAccessibilityManager.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/containers/Bars.h"
#include "kit/controls/Label.h"
#include "kit/controls/TextView.h"
#include "kit/overlays/Alert.h"
#include "kit/overlays/ProgressOverlay.h"
#include "model/RecordProtocols.h"
#include "model/event/KVQSettingsHelper.h"
#include "model/user_data/DeletedItem.h"
#include "model/user_data/KVQDefaultShareMessage.h"
#include "model/users/User.h"
#include "navigation/alerts/KVQAlertQueue.h"
#include "navigation/routes/Routes.h"
#include "platform/Clock.h"
#include "platform/Home.h"
#include "platform/Log.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "sync/accounts/KVQUserHttpClient.h"
#include "sync/photos/KVQPendingPhotoShares.h"
#include "sync/photos/KVQTesselItemAttachmentHTTPClient.h"
#include "sync/user_data/LFUserAggregateSyncController.h"
#include "telemetry/KVQMetricsManager.h"

#include <QDir>
#include <QTextCursor>

namespace qh {
namespace {

namespace Strings = QuillhavenStrings;

const QColor kOverLimitColor{0xd0, 0x00, 0x00};
const QColor kCountDownColor{0x70, 0x70, 0x70};

// External offers four networks and Internal just the Tessel one; with every other level the list
// is empty, so updateSocialSharingSelectionButtons asks the view for no buttons.
QStringList networksOfLevel(SharingLevel level) {
    if (level == SharingLevel::External)
        return {kTesselItemSocialNetworkKeyTessel, kTesselItemSocialNetworkKeyLinkedIn,
                kTesselItemSocialNetworkKeyTwitter, kTesselItemSocialNetworkKeyFacebook};
    if (level == SharingLevel::Internal)
        return {kTesselItemSocialNetworkKeyTessel};
    return {};
}

// Tells whether a sync result mentions this item. An item that was deleted comes back as a
// tombstone, a record of its own, so it is matched by the table name and oid it points to instead
// of by its own oid. Entries that are not user records are skipped.
bool namesItem(const Value &records, const TesselItem &item) {
    for (const Value &boxed : records.toArray()) {
        const UserRecordPtr record = boxed.object<LFUserAggregateDataObject>();
        if (!record)
            continue;
        if (const auto *tombstone = dynamic_cast<const DeletedItem *>(record.get())) {
            if (tombstone->entityTableName == item.fakeShareClassName() && tombstone->entityRecordOid == item.oid)
                return true;
        } else if (dynamic_cast<const TesselItem *>(record.get()) && record->oid == item.oid) {
            return true;
        }
    }
    return false;
}

} // namespace

// Connects the uploader before the item is chosen, because the note branch can return early. The
// Tessel network starts selected only if the user may already post to it.
KVQSharingController::KVQSharingController(const EntityPtr &entity, const QImage &photo, ShareType shareType)
    : m_event(Event::selectedEvent()), m_entity(entity), m_photo(photo),
      m_uploader(KVQTesselItemAttachmentHTTPClient::make()) {
    if (authentications().contains(kTesselItemSocialNetworkKeyTessel))
        m_socialNetworkSelection.insert(kTesselItemSocialNetworkKeyTessel, true);
    if (m_uploader) {
        m_uploader->didFinalizeUpload.connect(this, [this](const TesselItem::Ptr &) { photoDidFinalize(); });
        m_uploader->didFailUpload.connect(this, [this](const TesselItem::Ptr &) { photoDidFail(); });
    }
    // An entity's existing note is taken up again with its oid, so that saving changes that note
    // and does not add a second one. If none is found, a new item is built below.
    if (shareType == ShareType::Note && entity) {
        m_tesselItem = TesselItem::fetchNoteForEntity(*entity);
        if (m_tesselItem)
            return;
    }
    // The oid is needed from the start: it becomes part of the photo's file name, and namesItem
    // recognises sync results by it.
    m_tesselItem = std::make_shared<TesselItem>();
    m_tesselItem->oid = KVQOidGenerator::generateOidString();
    m_tesselItem->setShareTypePrimitive(shareType);
    if (entity) {
        m_tesselItem->entityRecordOid = entity->oid;
        m_tesselItem->entityTableName = entity->dbTableName();
        if (const auto shareable = std::dynamic_pointer_cast<KVQShareable>(entity))
            m_tesselItem->entityRemoteElementName = shareable->remoteEntityName();
    }
    m_tesselItem->updatedBy = kUpdatedByClient;
}

KVQSharingController::~KVQSharingController() = default;

ShareType KVQSharingController::shareType() const {
    return m_tesselItem ? m_tesselItem->shareTypePrimitive() : ShareType::Entity;
}

// The networks the user may post to now: those in the profile, plus Tessel if the user attends the
// event. It is worked out afresh at each call, so joining the event or refreshing the profile
// takes effect without further bookkeeping. Without an event or a user it is empty.
QStringList KVQSharingController::authentications() const {
    const UserPtr user = m_event ? m_event->user() : nullptr;
    if (!user)
        return {};
    QStringList networks = Value(user->profile().authentications).toTextList();
    if (user->isAttendeeInEvent(m_event))
        networks.append(kTesselItemSocialNetworkKeyTessel);
    return networks;
}

// The largest int stands for "no limit"; sharingViewDidChangeText tests for that value before it
// subtracts.
int KVQSharingController::maximumNumberOfCharacters() const {
    return shareType() == ShareType::Photo ? kMaximumPhotoCaptionLength : std::numeric_limits<int>::max();
}

QWidget *KVQSharingController::loadView() {
    m_sharingView = new KVQSharingView(m_tesselItem, this);
    return m_sharingView;
}

// Photo shares are left out, as preparePhoto sets the focus for them itself.
void KVQSharingController::presentKeyboardIfRequired() {
    if (shareType() != ShareType::Photo && m_sharingView)
        m_sharingView->textView()->setFocus();
}

// Can run more than once for the same controller, so the observer is added once and text is filled
// in only while the field is empty; what the user has typed survives a reappearance.
void KVQSharingController::viewWillAppear(bool) {
    if (!m_isObserving) {
        m_isObserving = true;
        notifications().observe(kKVQDownSyncFinished, this,
                                [this](const Notice &notice) { upsyncFinished(notice.userInfo); });
    }
    const ShareType type = shareType();
    QString title;
    switch (type) {
    case ShareType::Entity:
        title = KVQEntityMetadata::singularDisplayNameForTableName(m_tesselItem->entityTableName.value_or(QString()))
                    .value_or(Strings::SharingSession());
        break;
    case ShareType::Note:
        title = LFLocalizationAndAccessibilityManager::NotesEntityNoteTitle().localizedString.value_or(QString());
        m_sharingView->setObjectName(
            LFLocalizationAndAccessibilityManager::NotesEntityNoteTitle().accessibilityIdentifier.value_or(QString()));
        break;
    case ShareType::Photo:
        title = Strings::PhotoTitle();
        break;
    default:
        title = Strings::SharingShare();
    }
    m_sharingView->navigationItem().setTitle(title);
    if (m_sharingView->textView()->text().isEmpty())
        m_sharingView->textView()->setText(m_tesselItem->message.value_or(QString()));

    // Notes are not offered networks: they are sent with Done, which asks for no selection.
    const bool offersNetworks = type == ShareType::Entity || type == ShareType::Photo || type == ShareType::Text;
    if (offersNetworks && m_event && m_event->eventSharingLevel() != SharingLevel::Off) {
        m_sharingView->setupSocialButtons();
        updateSocialSharingSelectionButtons();
        if (const UserPtr user = m_event->user(); user && user->httpClient()) {
            // The fetch may bring newly authorised networks, so the buttons are worked out again
            // when it ends. Until then they show what the stored profile says.
            user->httpClient()->fetchAndPersistUserInfo(
                guarded(this, [this](bool) { updateSocialSharingSelectionButtons(); }));
        }
        const MaybeText hashtags = KVQSettingsHelper::settingValueForName(u"hashtags"_s);
        // Comes after the item's own message has been filled in, so hashtags are only suggested
        // where there is no message to keep.
        if (m_sharingView->textView()->text().isEmpty() && lf_hasText(hashtags)) {
            m_sharingView->textView()->setText(*hashtags);
            // The caret goes in front of the hashtags, so that typing puts the user's words before
            // them.
            QTextCursor caret = m_sharingView->textView()->textCursor();
            caret.movePosition(QTextCursor::Start);
            m_sharingView->textView()->setTextCursor(caret);
        }
    }
    updateShareButton();
    // From here a failed upload stays silent until Share is pressed again.
    m_userPressedShare = false;
}

// The photo is written and queued once, at the first appearance; later ones only deal with the
// keyboard.
void KVQSharingController::viewDidAppear(bool) {
    if (m_photo.isNull() || m_photoIsPrepared)
        return presentKeyboardIfRequired();
    m_photoIsPrepared = true;
    preparePhoto();
}

// Starts the upload while the user is still writing the caption, so that Share often only has to
// finalize it. The steps are chained: write the file, show the preview, then set the status and
// queue the item.
void KVQSharingController::preparePhoto() {
    m_shareState = PreparingPhoto;
    Label *countDown = m_sharingView->countDownLabel();
    countDown->setText(QString::number(kMaximumPhotoCaptionLength));
    countDown->show();
    m_sharingView->textView()->setFocus();
    m_sharingView->setupPhotoImageViewWithSize(m_photo.size());
    // The time is fourteen digits down to the second; the oid after it keeps two photos of the
    // same second apart.
    const QString name = Clock::now().toString(u"yyyyMMddHHmmss"_s) + u'-' + m_tesselItem->oid.value_or(QString());
    const QString folder = KVQPendingPhotoShares::pictureFolder(m_event ? m_event->oid.value_or(QString()) : QString());
    QDir().mkpath(folder);
    const QString path = folder + u'/' + name + u".jpg"_s;
    m_tesselItem->attachmentPath = path;
    m_tesselItem->setAttachmentTypePrimitive(AttachmentType::Photo);
    // Written on a worker; the upload starts once the preview shows the photo.
    globalQueue().async([photo = m_photo, path, owner = Owner(this), this] {
        // The worker uses only its own QImage and path. The image shares its pixels with m_photo,
        // so capturing it copies none; the view and the item are left to the step run through the
        // owner.
        if (!photo.save(path, "JPEG", 80))
            logError("Could not write the photo to %@", path);
        owner.run([this, photo] {
            // Writing takes time, and the view may have gone by now.
            if (!m_sharingView)
                return;
            m_sharingView->resizeAndShowLastPhotoTaken(photo, guarded(this, [this] {
                                                           m_tesselItem->setAttachmentStatusPrimitive(
                                                               AttachmentStatus::UploadNotStarted);
                                                           if (m_uploader)
                                                               m_uploader->queueUploadForTesselItem(m_tesselItem);
                                                           m_shareState = PhotoUploadStarted;
                                                       }));
        });
    });
}

// Lights a button only if its network is both chosen and authorised. The choice itself is left
// alone: with Twitter chosen but not authorised, the button is off while selectedNetworks still
// returns Twitter, and so Share leads to the alert. Once Twitter is authorised, the next call
// lights the button.
void KVQSharingController::updateSocialSharingSelectionButtons() {
    if (!m_sharingView || !m_event)
        return;
    const QStringList authorised = authentications();
    for (KVQSharingView *view = m_sharingView;
         KVQSocialButton * button :
         view->socialButtonsForSocialNetworkSelectionKeys(networksOfLevel(m_event->eventSharingLevel()))) {
        if (!button)
            continue;
        button->show();
        const QString key = button->socialNetworkSelectionKey();
        button->setSelected(!authorised.isEmpty() && m_socialNetworkSelection.value(key) && authorised.contains(key));
    }
    updateShareButton();
}

// Texts and entities need a network and some text, a photo only a network, since a caption is
// optional. For a note the button is left as it is.
void KVQSharingController::updateShareButton() {
    if (!m_sharingView)
        return;
    const bool anySelected = !selectedNetworks().isEmpty();
    const bool hasText = !m_sharingView->textView()->text().isEmpty();
    if (shareType() == ShareType::Entity || shareType() == ShareType::Text || shareType() == ShareType::Photo)
        m_sharingView->confirmItem()->setEnabled(anySelected && (shareType() == ShareType::Photo || hasText));
}

// The map also keeps networks that were switched off, with the value false, so its keys alone do
// not say what is selected.
QStringList KVQSharingController::selectedNetworks() const {
    QStringList keys;
    for (const auto &[key, selected] : m_socialNetworkSelection.asKeyValueRange()) {
        if (selected)
            keys.append(key);
    }
    return keys;
}

// True for an empty selection as well. Callers that need at least one network must check for that
// themselves, as sharingViewDidPressShare does for texts and entities.
bool KVQSharingController::userIsAuthedForSelectedSocialNetworks() const {
    const QStringList authorised = authentications();
    return std::ranges::all_of(selectedNetworks(), [&](const QString &key) { return authorised.contains(key); });
}

void KVQSharingController::sharingViewDidSelectSocialNetwork(const QString &key) {
    // Recorded before the check, because showUnauthorizedAlert finds the missing networks through
    // the selection. Cancelling there takes the choice back.
    m_socialNetworkSelection.insert(key, true);
    if (!userIsAuthedForSelectedSocialNetworks())
        showUnauthorizedAlert();
    updateShareButton();
}

void KVQSharingController::sharingViewDidUnselectSocialNetwork(const QString &key) {
    m_socialNetworkSelection.insert(key, false);
    updateShareButton();
}

void KVQSharingController::showUnauthorizedAlert() {
    const QStringList authorised = authentications();
    QStringList missing;
    for (const QString &key : selectedNetworks()) {
        if (!authorised.contains(key))
            missing.append(key);
    }
    if (missing.isEmpty())
        return;
    // Tessel is missing when the user does not attend the event, which no profile setting can
    // change, so the attendee dialog is shown in place of the alert about authorising services.
    if (missing.first() == kTesselItemSocialNetworkKeyTessel) {
        // With an invite-only event the choice is withdrawn at once; otherwise it stands until
        // attendeeListJoinDidCancel withdraws it.
        if (m_event && m_event->inviteOnly.value_or(false)) {
            m_socialNetworkSelection.insert(kTesselItemSocialNetworkKeyTessel, false);
            updateSocialSharingSelectionButtons();
        }
        port<AttendeeListAccess>().presentRestrictedDialog(m_event, *this);
        return;
    }
    const auto alert = std::make_shared<Alert>(Strings::UnableToShareMessage(), Strings::AuthorizeServicesMessage());
    // Cancel withdraws just the networks that lack authorisation; the other choices stay. The edit
    // button leaves the whole selection as it is.
    alert->addCancelButton(Strings::CancelButtonTitle(), guarded(this, [this, missing] {
                               for (const QString &key : missing)
                                   m_socialNetworkSelection.insert(key, false);
                               updateSocialSharingSelectionButtons();
                           }));
    alert->addButton(Strings::AuthorizeSevicesEditButtonTitle(),
                     [] { KVQOpenUrl(u"kv://userEdit/?url=profile&anchorTag=social"_s); });
    lf_enqueue(alert);
}

void KVQSharingController::attendeeListDidJoin() {
    updateSocialSharingSelectionButtons();
}

void KVQSharingController::attendeeListJoinDidCancel() {
    m_socialNetworkSelection.insert(kTesselItemSocialNetworkKeyTessel, false);
    updateSocialSharingSelectionButtons();
}

// Keeps the countdown and the item's message in step with the field. If the limit were 100, a
// caption of 103 characters would give -3 and turn the label to the over-limit colour. QString
// counts UTF-16 units, so an emoji outside the basic plane takes two.
void KVQSharingController::sharingViewDidChangeText(const QString &text) {
    const int remaining = maximumNumberOfCharacters() == std::numeric_limits<int>::max()
                              ? maximumNumberOfCharacters()
                              : maximumNumberOfCharacters() - int(text.size());
    Label *countDown = m_sharingView->countDownLabel();
    countDown->setText(QString::number(remaining));
    const bool isEmpty = text.trimmed().isEmpty();
    // Blank text is marked as wrong for texts and entities only: a photo needs no caption, and an
    // emptied note means that it is to be deleted.
    const bool isWrong =
        remaining < 0 || (isEmpty && shareType() != ShareType::Photo && shareType() != ShareType::Note);
    countDown->setTextColor(isWrong ? kOverLimitColor : kCountDownColor);
    m_tesselItem->message = text;
    updateShareButton();
}

// Adds without repeating: an item that lists Tessel, with Tessel and Twitter selected, ends up
// with one of each. Share can therefore be pressed again after a failure.
void KVQSharingController::mergeSelectedNetworks() {
    for (const QString &key : selectedNetworks()) {
        if (!m_tesselItem->selectedSocialNetworks.contains(key))
            m_tesselItem->selectedSocialNetworks.append(key);
    }
}

// Texts and entities are saved here and answered later by upsyncFinished; photos are handed to the
// uploader. In both branches the checks must come before didStartShare, because the feed composer
// leaves the screen on that signal and an alert belongs to a screen that is still up.
void KVQSharingController::sharingViewDidPressShare() {
    m_sharingView->textView()->clearFocus();
    m_userPressedShare = true;
    m_shareState = SharePressed;
    const ShareType type = shareType();
    if (type == ShareType::Entity || type == ShareType::Text) {
        if (selectedNetworks().isEmpty())
            return KVQPopup(Strings::UnableToShareMessage(), Strings::SelectSocialNetworkMessage());
        if (!userIsAuthedForSelectedSocialNetworks())
            return showUnauthorizedAlert();
        didStartShare.notify();
        presentActivityIndicator();
        updateAndPersistTesselItem();
        // Must follow updateAndPersistTesselItem, which merges the selection into the item; before
        // that, the list read here could lack networks just chosen.
        awardProgressForShareType(type, m_tesselItem->selectedSocialNetworks);
        KVQMetricsManager::sharedInstance().logMetric(
            u"event_social_action"_s, {{"action", "share"},
                                       {"network", Value::Array(m_tesselItem->selectedSocialNetworks.begin(),
                                                                m_tesselItem->selectedSocialNetworks.end())},
                                       {"entity_oid", m_tesselItem->entityRecordOid.value_or(QString())},
                                       {"entity_table_name", m_tesselItem->entityTableName.value_or(QString())}});
        return;
    }
    if (type != ShareType::Photo)
        return;
    // The caption and the networks are put into the item before it is kept, so that the kept
    // record holds what the user shared.
    m_tesselItem->message = m_sharingView->textView()->text();
    if (!userIsAuthedForSelectedSocialNetworks())
        return showUnauthorizedAlert();
    mergeSelectedNetworks();
    didStartShare.notify();
    // From here on the photo must go, also when this run ends before it has.
    KVQPendingPhotoShares::keep(*m_tesselItem);
    if (m_uploader) {
        switch (m_tesselItem->attachmentStatusPrimitive()) {
        case AttachmentStatus::Failed:
            // Once more from the reservation, with the same picture.
            m_tesselItem->setAttachmentStatusPrimitive(AttachmentStatus::UploadNotStarted);
            m_uploader->queueUploadForTesselItem(m_tesselItem);
            m_uploader->finalizeAttachmentForTesselItem(m_tesselItem);
            m_shareState = PhotoUploadStarted;
            break;
        // Finalizing is already under way, and its answer will arrive through the uploader's
        // signals.
        case AttachmentStatus::Finalizing:
            break;
        default:
            m_uploader->finalizeAttachmentForTesselItem(m_tesselItem);
        }
    }
    presentActivityIndicator();
    awardProgressForShareType(type, m_tesselItem->selectedSocialNetworks);
    // Without an uploader no signal would ever end the share, so the failure is reported here,
    // after the indicator has been put up.
    if (!m_uploader)
        photoDidFail();
}

// The state is set so that upsyncFinished accepts the answer for this note. No network is checked,
// unlike with Share.
void KVQSharingController::sharingViewDidPressDone() {
    m_shareState = SharePressed;
    if (shareType() != ShareType::Note)
        return;
    presentActivityIndicator();
    updateAndPersistTesselItem();
    // Comes after the save, which copies the field's final text into the message whose words are
    // counted.
    KVQMetricsManager::sharedInstance().logCountedMetric(
        u"event_note_taken"_s, Value::Object{{"word_count", wordCount(m_tesselItem->message.value_or(QString()))},
                                             {"entity_table_name", m_tesselItem->entityTableName.value_or(QString())},
                                             {"entity_oid", m_tesselItem->entityRecordOid.value_or(QString())},
                                             {"context", "detail"}});
}

void KVQSharingController::sharingViewDidCancel() {
    // A photo that was never posted takes its picture along.
    if (shareType() == ShareType::Photo && m_tesselItem->attachmentStatusPrimitive() != AttachmentStatus::Finalized)
        KVQPendingPhotoShares::discard(*m_tesselItem);
    didCancel.notify();
}

// Going back counts as Cancel, so that an unposted photo is discarded on this way out too.
bool KVQSharingController::goBack() {
    sharingViewDidCancel();
    return true;
}

// Stores the item, or deletes it if it is an emptied note. Given only spaces, an entity share gets
// the default message, a note that was never synced is just removed, and a synced note leaves a
// tombstone behind.
void KVQSharingController::updateAndPersistTesselItem() {
    m_tesselItem->message = m_sharingView->textView()->text();
    if (shareType() == ShareType::Entity && m_tesselItem->message->trimmed().isEmpty())
        m_tesselItem->message = KVQDefaultShareMessage(m_tesselItem).message();
    mergeSelectedNetworks();
    const KVQDatabaseQueue queue = currentEventDatabaseQueue();
    if (shareType() == ShareType::Note && m_tesselItem->message->trimmed().isEmpty()) {
        // Without a last sync the hub has no copy to delete, so no tombstone is needed. No sync
        // answer will come either, which is why the indicator is dismissed and the screen
        // cancelled right here.
        if (!m_tesselItem->lastSync) {
            m_tesselItem->deleteInDatabaseQueue(queue);
            dismissActivityIndicator();
            return sharingViewDidCancel();
        }
        // The tombstone carries the deletion to the hub. The indicator stays up, since
        // upsyncFinished will find this tombstone through namesItem and finish the share.
        m_tesselItem->createDeletedItemForUpSyncInDatabaseQueue(queue);
        m_tesselItem->deleteInDatabaseQueue(queue);
        return;
    }
    // The constructor marks only new items; a note that was fetched for editing gets its mark
    // here.
    m_tesselItem->updatedBy = kUpdatedByClient;
    m_tesselItem->saveInDatabaseQueue(queue);
}

void KVQSharingController::upsyncFinished(const Value::Object &userInfo) {
    // Only what was asked for, and only the answer for this item: anything else leaves the text as it is.
    if (m_shareState != SharePressed || shareType() == ShareType::Photo)
        return;
    if (namesItem(userInfo.value(kUpSyncSucceededObjectsKey), *m_tesselItem)) {
        dismissActivityIndicator();
        const ShareType type = shareType();
        // The type is read now and carried along, so the delayed signal does not depend on the
        // item's later state.
        callAfter(kFinishDelay, this, [this, type] { didFinishShare.notify(type); });
    } else if (namesItem(userInfo.value(kUpSyncFailedObjectsKey), *m_tesselItem) ||
               namesItem(userInfo.value(kUpSyncUntriedObjectsKey), *m_tesselItem)) {
        const QString text =
            shareType() == ShareType::Note ? Strings::SharingNoteNoConnection() : Strings::SharingItemNoConnection();
        if (ProgressOverlay *overlay = ProgressOverlay::find(m_sharingView))
            overlay->setText(text);
        callAfter(kFailureNoticeTime, this, [this] {
            dismissActivityIndicator();
            callAfter(kFinishDelay, this, [this] { didCancel.notify(); });
        });
    }
}

void KVQSharingController::photoDidFinalize() {
    m_shareState = PhotoFinalized;
    // The hub has the photo: saved as synced, the up-sync leaves it be.
    m_tesselItem->message = m_sharingView ? m_sharingView->textView()->text() : m_tesselItem->message;
    KVQPendingPhotoShares::keepFinalized(*m_tesselItem);
    KVQMetricsManager &metrics = KVQMetricsManager::sharedInstance();
    metrics.logMetric(u"event_photo_taken"_s, {{"word_count", wordCount(m_tesselItem->message.value_or(QString()))},
                                               {"entity_table_name", m_tesselItem->entityTableName.value_or(QString())},
                                               {"entity_oid", m_tesselItem->entityRecordOid.value_or(QString())},
                                               {"context", "detail"}});
    // Here the oid is that of the attachment and the table is "photo": this metric is about the
    // shared picture, the one before it about the entity it belongs to.
    metrics.logMetric(u"event_social_action"_s, {{"action", "share"},
                                                 {"network", Value::Array(m_tesselItem->selectedSocialNetworks.begin(),
                                                                          m_tesselItem->selectedSocialNetworks.end())},
                                                 {"entity_oid", m_tesselItem->attachmentOid.value_or(QString())},
                                                 {"entity_table_name", "photo"}});
    dismissActivityIndicator();
    logInfo("Photo upload finalized for tessel item: %@", m_tesselItem->oid);
    // Kept last, because listeners begin to take the composer down on this signal.
    didFinishShare.notify(ShareType::Photo);
}

// A failure before Share is not shown, since the user has asked for nothing yet; the Failed case
// in sharingViewDidPressShare tries again later. After Share it is reported once, and clearing the
// flag keeps a repeated signal quiet until the next press.
void KVQSharingController::photoDidFail() {
    dismissActivityIndicator();
    if (m_userPressedShare) {
        m_userPressedShare = false;
        m_shareState = PhotoUploadStarted;
        KVQPopup(Strings::Error(), Strings::SharingPhotosUploadFailed());
        didFailShare.notify();
    }
}

// Twitter and LinkedIn together earn one SocialShare, not two. A photo sent to Tessel and Twitter
// earns both triggers; Facebook alone earns none, and the signal then carries an empty list.
void KVQSharingController::awardProgressForShareType(ShareType type, const QStringList &networks) {
    QList<GameTrigger> triggers;
    if (networks.contains(kTesselItemSocialNetworkKeyTwitter) || networks.contains(kTesselItemSocialNetworkKeyLinkedIn))
        triggers.append(GameTrigger::SocialShare);
    if (type == ShareType::Photo && networks.contains(kTesselItemSocialNetworkKeyTessel))
        triggers.append(GameTrigger::ActivityFeedPostPhoto);
    didAwardGameProgress.notify(triggers);
}

// Checks for an overlay first, so that repeated calls do not stack a second one that a single
// dismissal might leave behind.
void KVQSharingController::presentActivityIndicator() {
    if (!m_sharingView || ProgressOverlay::find(m_sharingView))
        return;
    ProgressOverlay::showIn(m_sharingView);
}

void KVQSharingController::dismissActivityIndicator() {
    if (m_sharingView)
        ProgressOverlay::dismissIn(m_sharingView);
}

// Calls back once the composer has been dismissed, with whether it shared and which triggers it
// earned. Without a presenter it answers at once with a default outcome. It does not listen for
// didFailShare, so after a failed photo the composer stays open and Share can be pressed again.
void KVQSharingComposerPort::compose(const EntityPtr &entity, ShareType type, const QImage &photo,
                                     ViewController *presenter, std::function<void(const Outcome &)> completion) {
    if (!presenter)
        return completion({});
    auto composer = std::make_shared<KVQSharingController>(entity, photo, type);
    composer->setModalStyle(ModalStyle::FormSheet);
    composer->setModalInPresentation(true);
    auto outcome = std::make_shared<Outcome>();
    // Holds the composer by plain pointer: these lambdas are stored in the composer's own signals,
    // and a shared pointer there would keep it alive for good.
    const auto finish = [composer = composer.get(), outcome, completion](bool didShare) {
        outcome->didShare = didShare;
        composer->dismiss(true, [outcome, completion] { completion(*outcome); });
    };
    // The award arrives at Share, before the end is known, so it is put aside in the shared
    // outcome until the dismissal completes.
    composer->didAwardGameProgress.connect(
        composer.get(), [outcome](const QList<GameTrigger> &triggers) { outcome->awardedTriggers = triggers; });
    composer->didFinishShare.connect(composer.get(), [finish](ShareType) { finish(true); });
    composer->didCancel.connect(composer.get(), [finish] { finish(false); });
    presenter->present(composer, true);
}

void KVQFeedComposerPort::compose(PostType type, ViewController &presenter, Progress progress) {
    if (type == PostType::Text)
        return composePost({}, presenter, std::move(progress));
    // The feed screen may go while its camera is up or leaving; its photo then has no screen to be posted from.
    KVQCameraPort().takePicture(&presenter,
                                [presenter = QPointer(&presenter), progress](const QImage &photo, Camera::Access) {
                                    // A null image means that there is no picture to post; nothing
                                    // is composed then, and no progress callback runs.
                                    if (!photo.isNull() && presenter)
                                        composePost(photo, *presenter, progress);
                                });
}

// A null photo makes this a text post. Unlike KVQSharingComposerPort, it takes the composer off
// the screen as soon as Share passes its checks and reports the rest through progress.
void KVQFeedComposerPort::composePost(const QImage &photo, ViewController &presenter, Progress progress) {
    auto composer =
        std::make_shared<KVQSharingController>(nullptr, photo, photo.isNull() ? ShareType::Text : ShareType::Photo);
    composer->setModalStyle(ModalStyle::FormSheet);
    composer->setModalInPresentation(true);
    KVQSharingController *raw = composer.get();
    // Holds the composer from Share on, once it has left the screen, until its post has gone or failed.
    const auto held = std::make_shared<std::shared_ptr<KVQSharingController>>();
    // Runs inside the composer's own signals, where dropping the last reference could destroy it
    // in the middle of a notification. The release therefore waits for a later turn of the main
    // queue. If nothing is held, as when cancelling before Share, it does nothing.
    const auto letGo = [held] { mainQueue().async([held] { held->reset(); }); };
    raw->didStartShare.connect(raw, [raw, held, progress] {
        *held = std::static_pointer_cast<KVQSharingController>(raw->shared_from_this());
        // The hold has to be taken first: dismissing can drop the presenter's reference, and the
        // composer is still needed to receive the answer of the upload or the sync.
        raw->dismiss(true);
        if (progress.didStartShare)
            progress.didStartShare();
    });
    raw->didAwardGameProgress.connect(raw, [progress](const QList<GameTrigger> &triggers) {
        if (progress.didAwardGameProgress)
            progress.didAwardGameProgress(triggers);
    });
    raw->didFinishShare.connect(raw, [raw, progress, letGo](ShareType) {
        raw->dismiss(true, progress.didFinishShare);
        letGo();
    });
    // A failure only releases the composer; no progress callback runs, and the user learns of it
    // from the popup in photoDidFail.
    raw->didFailShare.connect(raw, letGo);
    raw->didCancel.connect(raw, [raw, letGo] {
        raw->dismiss(true);
        letGo();
    });
    presenter.present(composer, true);
}

} // namespace qh
