#pragma once

#include "detail/actions/LFDetailAction.h"
#include "model/event/GameActions.h"
#include "model/user_data/TesselItem.h"

#include <QImage>

namespace qh {

/// Posted when a photo of a record has been posted.
inline const QString kDetailActionPhotoDidUploadPhoto = u"PhotoActionDidUploadPhoto"_s;

/// Port: the screen on which the user writes a note, a share or a photo's caption. Main thread only.
struct SharingComposer {
    struct Outcome {
        bool didShare = false;
        QList<GameTrigger> awardedTriggers;
    };

    virtual ~SharingComposer() = default;
    /// Presents it, and completes once it has been dismissed.
    virtual void compose(const EntityPtr &, ShareType, const QImage & /*photo*/, ViewController * /*presenter*/,
                         std::function<void(const Outcome &)> completion) {
        completion({});
    }
};

/// Port: the camera screen. Main thread only.
struct Camera {
    /// `Declined` is the user's answer to being asked just now, which needs no explanation.
    enum class Access { Granted, Restricted, Denied, Declined };

    virtual ~Camera() = default;
    /// Completes once the screen is gone; with the null image when no picture was taken.
    virtual void takePicture(ViewController * /*presenter*/, std::function<void(const QImage &, Access)> completion) {
        completion({}, Access::Restricted);
    }
};

/// The base of the actions that open the composer.
class ComposingAction : public LFDetailAction {
public:
    using LFDetailAction::LFDetailAction;

protected:
    /// Whether the record can be shared in that way by this user. If not, it sees to the completion.
    bool mayCompose(ShareType type, const Job &completion) const;
    void compose(ShareType type, const QImage &photo, const Job &completion);
};

/// Writes or edits the user's note on a record.
class LFDetailActionNote : public ComposingAction {
public:
    using ComposingAction::ComposingAction;
    void refresh() override;

private:
    void perform(QWidget *view, const Job &completion) override;
};

/// Takes a picture and posts it to the record's gallery.
class LFDetailActionPhoto : public ComposingAction {
public:
    using ComposingAction::ComposingAction;

private:
    void perform(QWidget *view, const Job &completion) override;
};

/// Shares a record in the event's feed or, where the organiser allows it, by e-mail.
class LFDetailActionShare : public ComposingAction {
public:
    using ComposingAction::ComposingAction;

    static QString shareUrlForEntity(const LFEntity &entity);

private:
    void perform(QWidget *view, const Job &completion) override;
    void shareInFeed(const Job &completion);
    void composeEmailForDetailEntity() const;
};

} // namespace qh
