#pragma once

#include "database/KVQDatabaseQueue.h"
#include "lists/data_list/KVQDataListItemViewModel.h"

#include <QColor>

namespace qh {

/// Posted on the main thread once a row has put its session on the personal schedule and shows it so.
inline const QString KVQAddedToScheduleTappedNotification = u"KVQAddedToScheduleTappedNotification"_s;

enum class KVQScheduleListItemType {
    SessionNotScheduled,
    SessionScheduled,
    InvitationDeclined,
    InvitationAccepted,
    InvitationAcceptedWithOrganizer,
    InvitationPending,
    PersonalItem,
    MeetingWithInvitations,
};

/// One row of a schedule list. Its times are event-local, and the texts that it lacks are empty.
class KVQScheduleListItemViewModel : public KVQDataListSectionItemViewModel {
public:
    explicit KVQScheduleListItemViewModel(KVQDatabaseQueue dbQueue) : m_dbQueue(std::move(dbQueue)) {}

    QString activityOid;
    MaybeText title;
    std::optional<QDateTime> startDate, endDate;
    QString locationName;
    QString trackName;
    std::optional<QColor> trackColor;
    QString assetUrl, assetPath;
    QString iconName;
    bool addToScheduleEnabled = true;

    const QString &scheduleItemOid() const { return m_scheduleItemOid; }
    void setScheduleItemOid(const QString &oid);

    KVQScheduleListItemType type() const;
    bool isMultiDay() const { return startDate && endDate && startDate->date() != endDate->date(); }
    bool hasIconImage() const;
    bool hasAssetImage() const;

    /// Adds the session to the personal schedule or removes it, as far as the organiser's rules allow. It does nothing
    /// while the last change is under way.
    void toggleScheduled();
    bool isCommandExecuting() const { return m_isCommandExecuting; }

    std::weak_ordering compare(const KVQDataListSectionItemViewModel &other) const override;
    Value valueForAlias(const QString &alias) const override;

protected:
    void setValueForAlias(const QString &alias, const Value &value) override;

private:
    void setCommandExecuting(bool isExecuting);

    const KVQDatabaseQueue m_dbQueue;
    QString m_scheduleItemOid;
    QString m_myInvitationState;
    QString m_organizer;
    bool m_hasSentInvites = false;
    bool m_isCommandExecuting = false;
};

using ScheduleRowPtr = std::shared_ptr<KVQScheduleListItemViewModel>;

} // namespace qh
