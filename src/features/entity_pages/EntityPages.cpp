#include "features/entity_pages/EntityPages.h"

#include "detail/engine/LFDetailViewController.h"
#include "detail/sections/description/LFDetailDescriptionSectionViewModel.h"
#include "features/entity_pages/PageHeaders.h"
#include "foundation/texts/LFLocalizationAndAccessibilityManager.h"
#include "foundation/urls/Url.h"
#include "model/content/Page.h"
#include "model/event/Event.h"
#include "model/people/Attendee.h"
#include "model/people/Person.h"
#include "model/places/Location.h"
#include "model/schedule/Activity.h"
#include "navigation/routes/KVQUrlMap.h"

namespace qh {
namespace {

namespace Titles = LFLocalizationAndAccessibilityManager;

template <class Record, class PageModel>
void addRoute(KVQUrlMap &map) {
    map.from(KVURLDetail, {{"tableName", Record::tableName()}}).toViewController([](const Url &route) {
        const QString oid = route.queryParameters().value("oid").asText().value_or(QString());
        const auto page = std::make_shared<PageModel>(Event::selectedEvent(), oid);
        page->initialize();
        return std::make_shared<LFDetailViewController>(page);
    });
}

} // namespace

void addEntityPageRoutes(KVQUrlMap &map) {
    addRoute<Attendee, LFAttendeeDetailViewModel>(map);
    addRoute<Activity, LFSessionDetailViewModel>(map);
    addRoute<Location, LFGeoMapDetailViewModel>(map);
    addRoute<Person, LFPersonDetailViewModel>(map);
    addRoute<Page, LFPageDetailViewModel>(map);
}

QString LFEntityDetailViewModel::titleForEntity(const LFEntity &entity) const {
    return dynamic_cast<const KVQDisplayable &>(entity).displayableName().value_or(QString());
}

LFSessionDetailViewModel::LFSessionDetailViewModel(Event::Ptr event, const QString &oid)
    : LFEntityDetailViewModel(std::move(event), Activity::tableName(), oid) {
    addSection<LFHeaderSectionViewModel>(readSessionHeader);
    addSection<LFDetailDescriptionSectionViewModel>();
}

LFPersonDetailViewModel::LFPersonDetailViewModel(Event::Ptr event, const QString &oid)
    : LFEntityDetailViewModel(std::move(event), Person::tableName(), oid) {
    addSection<LFHeaderSectionViewModel>(readPersonHeader);
    addSection<LFDetailDescriptionSectionViewModel>(Titles::PersonDetailsBioTitle());
}

LFPageDetailViewModel::LFPageDetailViewModel(Event::Ptr event, const QString &oid)
    : LFEntityDetailViewModel(std::move(event), Page::tableName(), oid) {
    addSection<LFHeaderSectionViewModel>(readPageHeader);
    addSection<LFDetailDescriptionSectionViewModel>(Titles::SessionDetailDescriptionTitle(),
                                                    LFDetailDescriptionSectionViewModel::Folding::AlwaysExpanded);
}

QString LFPageDetailViewModel::titleForEntity(const LFEntity &entity) const {
    return dynamic_cast<const Page &>(entity).name.value_or(QString());
}

LFGeoMapDetailViewModel::LFGeoMapDetailViewModel(Event::Ptr event, const QString &oid)
    : LFEntityDetailViewModel(std::move(event), Location::tableName(), oid) {
    addSection<LFHeaderSectionViewModel>(readLocationHeader);
    addSection<LFDetailDescriptionSectionViewModel>();
}

LFAttendeeDetailViewModel::LFAttendeeDetailViewModel(Event::Ptr event, const QString &oid)
    : LFDetailViewModel(event, Attendee::tableName(), oid) {
    addSection<LFHeaderSectionViewModel>(
        [event](LFEntity &attendee, KVQDatabase &db) { return readAttendeeHeader(attendee, event->user().get(), db); });
    addSection<LFDetailDescriptionSectionViewModel>(Titles::PersonDetailsBioTitle());
}

std::optional<GameTrigger> LFAttendeeDetailViewModel::triggerNameForDetailView() const {
    const auto attendee = std::dynamic_pointer_cast<Attendee>(entity());
    if (!attendee)
        return std::nullopt;
    return attendee->isEqualToUser(subject().event->user().get()) ? GameTrigger::ViewYourProfile
                                                                  : GameTrigger::ViewAttendeeProfile;
}

QString LFAttendeeDetailViewModel::titleForEntity(const LFEntity &entity) const {
    return dynamic_cast<const Attendee &>(entity).fullName();
}

} // namespace qh
