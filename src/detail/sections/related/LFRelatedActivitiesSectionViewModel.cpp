/*
 * Lists sessions as rows for three sections that differ mainly in where the sessions come from and
 * what the title says. sessionsInDatabase is the step a section may replace; the shared query then
 * drops sessions the user may not see and loads presenters and their persons, so that the rows can
 * show names without a database. Each row model carries the type name of its section, and the same
 * name registers the cell. Rows sort by start, then name, then end and oid.
 */
#include "detail/sections/related/LFRelatedActivitiesSectionViewModel.h"

#include "database/KVQDatabaseQueryHelper.h"
#include "detail/cells/LFDetailCellView.h"
#include "detail/engine/DetailConstants.h"
#include "detail/engine/LFDetailReusableViewTypeMap.h"
#include "detail/sections/SectionParts.h"
#include "foundation/dates/KVQDateFormatterManager.h"
#include "foundation/strings/Strings.h"
#include "foundation/texts/LFLocalizationAndAccessibilityManager.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "model/DetailUrl.h"
#include "model/people/Person.h"
#include "model/schedule/Activity.h"
#include "model/schedule/Presenter.h"

namespace qh {
namespace {

class LFDetailActivityCellViewModel : public LFRelatedCellViewModel {
public:
    // The type name is passed in rather than fixed, because one class serves sections with
    // different row types. It has to be the name that registerCells used for the same section.
    LFDetailActivityCellViewModel(EntityPtr entity, QString typeName)
        : LFRelatedCellViewModel(std::move(entity)), m_typeName(std::move(typeName)) {}

    const Activity &session() const { return entityAs<Activity>(); }

    // Joins the names of the presenters with commas, such as "Mia Berg, Tom Lind". Presenters
    // without a loaded person or a visible name are skipped, so no stray comma appears, and an
    // empty result comes back when nobody is left.
    QString presenters() const {
        QStringList names;
        for (const auto &presenter : session().presenters()) {
            if (presenter->person() && lf_hasText(presenter->person()->displayableName()))
                names.append(*presenter->person()->displayableName());
        }
        return names.join(u", ");
    }

    QString typeName() const override { return m_typeName; }
    bool isSelectable() const override { return true; }
    void didSelect() override { openFromDetailPage(KVQDetailUrl(Activity::tableName(), session().oid)); }

    // The earlier start goes first, and sessions that start together go by name without regard to
    // case. The cast needs both rows to be of this class.
    bool isBefore(const LFDetailCellViewModel &row) const override {
        const Activity &own = session();
        const Activity &other = static_cast<const LFDetailActivityCellViewModel &>(row).session();
        if (own.startDatetime != other.startDatetime)
            return own.startDatetime < other.startDatetime;
        if (const auto order = compareIgnoringCase(own.name, other.name); order != 0)
            return order < 0;
        // With equal starts and names the earlier end wins, so 10:00 to 10:30 stands before 10:00
        // to 11:00. The oid settles full ties and keeps the order stable between runs.
        return std::tie(own.endDatetime, own.oid) < std::tie(other.endDatetime, other.oid);
    }

private:
    QString m_typeName;
};

class LFDetailActivityCell : public LFDetailSectionCellView {
public:
    LFDetailActivityCell() {
        setObjectName(u"detail_activity_cell"_s);
        setContent({grow(column({m_titleLabel, m_speakersLabel, m_timeLabel})),
                    centered(detailIconView({}, kDetailNextArrowPath))});
    }

private:
    void refreshViews() override {
        const auto &row = viewModel<LFDetailActivityCellViewModel>();
        showTextOrHide(m_titleLabel, row.session().name);
        showTextOrHide(m_speakersLabel, row.presenters());
        m_timeLabel->setText(
            KVQDateFormatterManager::dateStringForStartDate(row.session().startDatetime, row.session().endDatetime));
    }

    Label *m_titleLabel = detailTitleLabel(u"detail_activity_title_label"_s, 1);
    Label *m_speakersLabel = detailSubtitleLabel(u"detail_activity_subtitle_label"_s, 1);
    Label *m_timeLabel = detailSubtitleLabel(u"detail_activity_date_label"_s, 1);
};

} // namespace

LFLocalizationAndAccessibility LFRelatedActivitiesSectionViewModel::localizationAndAccessibility() const {
    return LFLocalizationAndAccessibilityManager::SessionDetailRelatedSessionsTitle();
}

void LFRelatedActivitiesSectionViewModel::registerCells(LFDetailReusableViewTypeMap &map) const {
    // Asks the virtual rowTypeName(), so a subclass that overrides it gets its own registration
    // without overriding this method.
    map.add<LFDetailActivityCell>(rowTypeName());
}

Activity::List LFRelatedActivitiesSectionViewModel::sessionsInDatabase(KVQDatabase &db) const {
    const EntityPtr entity = subject().findInDatabase(db);
    // The cast gives null both when the record is not in the database and when its type has no
    // related activities, so one test covers the two cases and the section stays empty.
    const auto *relation = dynamic_cast<const LFActivityRelation *>(entity.get());
    if (!relation)
        return {};
    // The entity and the relation are two views of the same object: loading through the first
    // fills the list that the second returns. Reading the list before this call would miss what it
    // loads.
    entity->loadRelatedItems({u"relatedActivities"_s}, db);
    return relation->relatedActivities();
}

// Applies the same access check to the sessions of each section, whichever sessionsInDatabase
// supplied them. The check comes before the presenters are loaded, so a hidden session costs no
// further queries.
auto LFRelatedActivitiesSectionViewModel::relatedItemsInDatabase(KVQDatabase &db) const -> Entities {
    Entities sessions;
    for (const Activity::Ptr &session : sessionsInDatabase(db)) {
        if (!KVQGroupAccessHelper::hasAccessToTableName(Activity::tableName(), session->oid, db))
            continue;
        session->loadRelatedItems({u"presenters"_s}, db);
        // presenters() on the row model skips anyone whose person is not loaded, so without this
        // loop names could be missing from the row.
        for (const auto &presenter : session->presenters())
            presenter->loadRelatedItems({u"person"_s}, db);
        sessions.append(session);
    }
    return sessions;
}

auto LFRelatedActivitiesSectionViewModel::cellViewModelForEntity(const EntityPtr &entity) const -> RowPtr {
    return std::make_shared<LFDetailActivityCellViewModel>(entity, rowTypeName());
}

// Only the title changes for a person; the query, the identifier and the row type are inherited.
LFLocalizationAndAccessibility LFRelatedActivitiesPersonSectionViewModel::localizationAndAccessibility() const {
    return LFLocalizationAndAccessibilityManager::PersonDetailsPresentingAtTitle();
}

LFLocalizationAndAccessibility LFSubsessionsSectionViewModel::localizationAndAccessibility() const {
    return LFLocalizationAndAccessibilityManager::SessionDetailSubsessionsTitle();
}

// Looks up the children by the parent's oid alone, so the parent record need not be fetched first.
// The caller still filters the result by access.
Activity::List LFSubsessionsSectionViewModel::sessionsInDatabase(KVQDatabase &db) const {
    return Activity::subactivitiesWithParentOid(subject().oid, db);
}

} // namespace qh
