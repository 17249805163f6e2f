/*
 * Runs the note, photo and share actions, whose common end is the composer. The note, photo and
 * feed paths ask mayCompose() first, and then compose() hands the record to the SharingComposer
 * port and completes when that closes. The photo action opens the camera in between, and the share
 * action offers e-mail beside the feed when the event shares externally. E-mail goes round the
 * composer and is put together here.
 */
#include "detail/actions/SharingActions.h"

#include "detail/sharing/KVQMailComposeManager.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/overlays/ActionSheet.h"
#include "model/RecordProtocols.h"
#include "model/event/Event.h"
#include "model/event/KVQSettingsHelper.h"
#include "navigation/alerts/KVQAlertQueue.h"
#include "platform/Format.h"
#include "platform/NotificationCenter.h"
#include "platform/Port.h"
#include "telemetry/KVQMetricsManager.h"

namespace qh {
namespace {

namespace Strings = QuillhavenStrings;

const QString kMailSubjectFormat = u"Shared from %@"_s;
// The first placeholder takes the link and the second the record's name, so the arguments must
// keep that order.
const QString kMailBodyFormat = u"Thought you might be interested in this.<p>View details about "
                                "<i><a href=\"%@\">%@</a></i>, including PDFs, photos, and more."_s;

void logEmailShare(const LFEntity &entity) {
    // Without an oid there is nothing to attribute the share to, so it is not counted.
    if (!entity.oid)
        return;
    KVQMetricsManager::sharedInstance().logMetric(u"event_social_action"_s,
                                                  {{u"action"_s, "share"},
                                                   {u"network"_s, QStringList{u"email"_s}},
                                                   {u"entity_oid"_s, entity.oid},
                                                   {u"entity_table_name"_s, entity.dbTableName()}});
}

} // namespace

// On true the caller still owes the completion; on false it must not call it. With sharing off,
// for example, a note gets true, while a photo falls through to the completion below and gets
// false.
bool ComposingAction::mayCompose(ShareType type, const Job &completion) const {
    if (entityAs<KVQShareable>()) {
        // requireSignIn() was given the completion, so calling it here as well would complete the
        // tap twice.
        if (!requireSignIn(completion))
            return false;
        // A note is private, so it needs no leave to share.
        if (type == ShareType::Note || event()->eventSharingLevel() != SharingLevel::Off)
            return true;
    }
    completion();
    return false;
}

void ComposingAction::compose(ShareType type, const QImage &photo, const Job &completion) {
    port<SharingComposer>().compose(entity(), type, photo, presentationDelegate(),
                                    [this, type, completion](const SharingComposer::Outcome &outcome) {
                                        // Tells listeners of a new photo only if it was really
                                        // shared, not when the composer was closed without
                                        // sharing.
                                        if (type == ShareType::Photo && outcome.didShare)
                                            notifications().post(kDetailActionPhotoDidUploadPhoto);
                                        // A note earns no game triggers, whatever the outcome
                                        // lists.
                                        if (type != ShareType::Note) {
                                            for (const GameTrigger trigger : outcome.awardedTriggers)
                                                port<GameActions>().actionOccured(trigger, event());
                                        }
                                        // Comes before the completion, so that the highlight
                                        // already reflects a note just written or deleted when the
                                        // tap ends.
                                        refresh();
                                        completion();
                                    });
}

void LFDetailActionNote::refresh() {
    setHighlighted(TesselItem::fetchNoteForEntity(*entity(), eventQueue()) != nullptr);
}

void LFDetailActionNote::perform(QWidget *, const Job &completion) {
    if (mayCompose(ShareType::Note, completion))
        compose(ShareType::Note, {}, completion);
}

void LFDetailActionPhoto::perform(QWidget *, const Job &completion) {
    if (!mayCompose(ShareType::Photo, completion))
        return;
    // A null photo with Granted or Declined shows no message, as only Restricted and Denied need
    // explaining.
    port<Camera>().takePicture(presentationDelegate(), [this, completion](const QImage &photo, Camera::Access access) {
        // The tap is over once the camera has closed; the composer completes it again when it closes in turn.
        if (!photo.isNull())
            compose(ShareType::Photo, photo, completion);
        else if (access == Camera::Access::Restricted)
            KVQPopup(Strings::CameraAccessTitle(), Strings::CameraAccessRestricted());
        else if (access == Camera::Access::Denied)
            KVQPopup(Strings::CameraAccessTitle(), Strings::CameraAccessDenied());
        completion();
    });
}

QString LFDetailActionShare::shareUrlForEntity(const LFEntity &entity) {
    // A missing part becomes an empty string and its slash stays: base "B", name "session" and oid
    // "7" give "B/session/7", and without the oid "B/session/".
    const QStringList segments{KVQSettingsHelper::settingValueForName(u"baseShareUrl"_s).value_or(QString()),
                               entity.objectClass().singularJSONName().value_or(QString()),
                               entity.oid.value_or(QString())};
    return segments.join(u'/');
}

void LFDetailActionShare::perform(QWidget *view, const Job &completion) {
    // Any other level goes straight to the feed, where mayCompose() turns away an event whose
    // sharing is off.
    if (event()->eventSharingLevel() != SharingLevel::External)
        return shareInFeed(completion);

    const auto sheet = std::make_shared<ActionSheet>();
    // E-mail acts in its button's own handler, whereas the feed is recognised by its index on
    // dismissal, because only the feed has to take the completion along.
    sheet->addButton(Strings::EmailOption(), [this] {
        composeEmailForDetailEntity();
        logEmailShare(*entity());
    });
    const int feedIndex = sheet->addButton(Strings::SocialShareOption());
    sheet->addCancelButton(Strings::CancelButtonTitle());
    // Exactly one branch takes the completion: the feed passes it on to the composer, and any
    // other index, e-mail and cancel included, completes at once.
    sheet->dismissed.connect(Owner::forever(),
                             [=, this](int index) { index == feedIndex ? shareInFeed(completion) : completion(); });
    sheet->showFrom(view);
}

void LFDetailActionShare::shareInFeed(const Job &completion) {
    if (mayCompose(ShareType::Entity, completion))
        compose(ShareType::Entity, {}, completion);
}

void LFDetailActionShare::composeEmailForDetailEntity() const {
    QString link, name;
    if (const auto displayable = entityAs<KVQDisplayable>()) {
        link = shareUrlForEntity(*entity());
        name = displayable->displayableName().value_or(QString());
    }
    auto invocation = KVQMailComposeInvocation::invocationWithRecipient(
        {}, formatText(kMailSubjectFormat, event()->name.value_or(QString())));
    // The body holds markup, so it must go out as HTML. The link and name are escaped for the same
    // reason: a record called "A & B" would otherwise be read as markup. The subject is plain text
    // and stays unescaped.
    invocation.html = true;
    invocation.message = formatText(kMailBodyFormat, link.toHtmlEscaped(), name.toHtmlEscaped());
    KVQMailComposeManager::openComposeWithInvocation(invocation);
}

} // namespace qh
