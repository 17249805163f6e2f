/*
 * Maps the detail URLs of five record types to pages and puts each page together from sections.
 * When a route opens, its feature flag chooses between the card page and a page model, which is
 * built from the selected event and the oid, initialised and handed to LFDetailViewController. The
 * page models' constructors name the sections, their titles and the functions that supply headers
 * and actions. The attendee page differs in wrapping its personal sections so that a private
 * profile leaves them empty.
 */
#include "features/entity_pages/EntityPages.h"

#include "features/live_qa/LFLiveQASectionViewModel.h"

#include "detail/actions/AttendeeActions.h"
#include "detail/engine/LFDetailViewController.h"
#include "detail/sections/contact/LFContactInfoSectionViewModel.h"
#include "detail/sections/contact/LFDetailSocialConnectionsSectionViewModel.h"
#include "detail/sections/contact/LFDetailSocialSectionViewModel.h"
#include "detail/sections/description/LFDetailDescriptionSectionViewModel.h"
#include "detail/sections/photos/LFDetailPhotoSectionViewModel.h"
#include "detail/sections/related/LFDetailDocumentsSectionViewModel.h"
#include "detail/sections/related/LFDetailTagsSectionViewModel.h"
#include "detail/sections/related/LFPresentersSectionViewModel.h"
#include "detail/sections/related/LFRelatedActivitiesSectionViewModel.h"
#include "features/card_pages/KVQDetailViewController.h"
#include "features/entity_pages/KVQAttendeeDetailViewController.h"
#include "features/entity_pages/LFActionBarSectionViewModel.h"
#include "features/entity_pages/PageHeaders.h"
#include "foundation/KVQFeatureFlags.h"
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

/// While its flag is off, the record opens as cards.
template <class Record, class PageModel, class CardPage = KVQDetailViewController>
void addRoute(KVQUrlMap &map, bool (*isEnabled)()) {
    // The table name in the query tells the record types apart. The flag's function is captured
    // rather than its result, so the flag is asked at each opening and a change needs no new
    // registration.
    map.from(KVURLDetail, {{"tableName", Record::tableName()}})
        .toViewController([isEnabled](const Url &route) -> ViewControllerPtr {
            if (!isEnabled())
                return std::make_shared<CardPage>();
            // A route without a query, or with an oid that is not text, ends up with an empty oid;
            // the page is built all the same.
            const QString oid =
                route.queryParameters().value_or(Value::Object()).value("oid").asText().value_or(QString());
            const auto page = std::make_shared<PageModel>(Event::selectedEvent(), oid);
            // A step of its own after construction: by now the constructor has added its sections,
            // and virtual methods such as titleForEntity() reach the page's own class, which they
            // would not from a base constructor.
            page->initialize();
            return std::make_shared<LFDetailViewController>(page);
        });
}

/// A section of an attendee's page that stays empty while the profile is private.
template <class Section>
class UnlessPrivate : public Section {
public:
    using Section::Section;

    // Privacy is looked up afresh at each load, and an attendee missing from the database counts
    // as private. The wrapped section loads only after the database block has ended. When hidden,
    // the result is a row maker that returns no rows, so callers need no special case.
    LFDetailSectionViewModel::RowMaker loadData() override {
        // Section is a template parameter, so the inherited method is found only through this->.
        const DetailSubject &subject = this->subject();
        const bool isShown = subject.dbQueue.inDatabase([&](KVQDatabase &db) {
            const Attendee::Ptr attendee = Attendee::findInDatabase(db, subject.oid);
            return attendee && !isPrivateTo(subject.event->user().get(), *attendee, db);
        });
        return isShown ? Section::loadData() : [] { return LFDetailCellViewModels(); };
    }
};

// The order of appending is the order of the list. With adding to the schedule disabled and
// sharing off, Note, Reminder and ActivityBookmark remain; with both allowed there are five
// actions. The entity is not needed but belongs to the signature the action bar section expects.
DetailActionTypes sessionActions(const LFEntity &, const Event &event) {
    DetailActionTypes types{DetailActionType::Note, DetailActionType::Reminder};
    if (!event.disableAddToSchedule())
        types.append(DetailActionType::AddToSchedule);
    types.append(DetailActionType::ActivityBookmark);
    if (event.eventSharingLevel() != SharingLevel::Off)
        types.append(DetailActionType::Photo);
    return types;
}

DetailActionTypes noteAndBookmark(const LFEntity &, const Event &) {
    return {DetailActionType::Note, DetailActionType::Bookmark};
}

// The cast to a reference throws std::bad_cast for any other record, so this function belongs on
// the attendee page only.
DetailActionTypes attendeeActions(const LFEntity &attendee, const Event &event) {
    return LFAttendeeActionSet::assembleActionTypesForAttendee(dynamic_cast<const Attendee &>(attendee), event);
}

} // namespace

// Record and page model must agree on the table, since the route matches the one and the model's
// constructor passes on the other. The attendee route also names its own card page; the others
// take the default.
void addEntityPageRoutes(KVQUrlMap &map) {
    addRoute<Attendee, LFAttendeeDetailViewModel, KVQAttendeeDetailViewController>(
        map, KVQFeatureFlags::attendeeDetailRefreshEnabled);
    addRoute<Activity, LFSessionDetailViewModel>(map, KVQFeatureFlags::sessionDetailRefreshEnabled);
    addRoute<Location, LFGeoMapDetailViewModel>(map, KVQFeatureFlags::locationDetailRefreshEnabled);
    addRoute<Person, LFPersonDetailViewModel>(map, KVQFeatureFlags::personDetailRefreshEnabled);
    addRoute<Page, LFPageDetailViewModel>(map, KVQFeatureFlags::pageDetailRefreshEnabled);
}

// With sharing off for the event there is no button at all. Otherwise the single item performs the
// share action and takes its icon from that action's type.
BarButtonItems LFEntityDetailViewModel::navigationBarItems() {
    if (subject().event->eventSharingLevel() == SharingLevel::Off)
        return {};
    const auto share = LFDetailAction::detailActionWithType(DetailActionType::Share, entity(), subject().event,
                                                            presentationDelegate());
    // Created with an empty action because the real one needs the finished item as its anchor.
    const auto item = BarButtonItem::system(BarButtonItem::System::Share, this, {});
    item->setIcon(LFBarButtonImageMap::barButtonImageForAction(share->type()));
    // The item is captured as a raw pointer: it stores this action itself, and an owning pointer
    // inside it would keep it alive for good. The share action is captured as it is, so it lasts
    // as long as the button.
    item->setAction(this, [share, item = item.get()] { share->performFromView(item->anchor()); });
    return {item};
}

// Throws std::bad_cast for a record that is not displayable. One without a name gets an empty
// title.
QString LFEntityDetailViewModel::titleForEntity(const LFEntity &entity) const {
    return dynamic_cast<const KVQDisplayable &>(entity).displayableName().value_or(QString());
}

// The event can be moved into the base because nothing below uses it again.
LFSessionDetailViewModel::LFSessionDetailViewModel(Event::Ptr event, const QString &oid)
    : LFEntityDetailViewModel(std::move(event), Activity::tableName(), oid) {
    addSection<LFHeaderSectionViewModel>(readSessionHeader);
    addSection<LFActionBarSectionViewModel>(sessionActions);
    addSection<LFDetailDescriptionSectionViewModel>();
    addSection<LFLiveQASectionViewModel>();
    addSection<LFPresentersSectionViewModel>();
    addSection<LFSubsessionsSectionViewModel>();
    addSection<LFDetailDocumentsSectionViewModel>();
    addSection<LFDetailPhotoSectionViewModel>();
    addSection<LFRelatedActivitiesSectionViewModel>();
    addSection<LFDetailTagsSectionViewModel>();
}

LFPersonDetailViewModel::LFPersonDetailViewModel(Event::Ptr event, const QString &oid)
    : LFEntityDetailViewModel(std::move(event), Person::tableName(), oid) {
    addSection<LFHeaderSectionViewModel>(readPersonHeader);
    addSection<LFActionBarSectionViewModel>(noteAndBookmark);
    // The description section is reused for the biography, under a title of its own.
    addSection<LFDetailDescriptionSectionViewModel>(Titles::PersonDetailsBioTitle());
    addSection<LFRelatedActivitiesPersonSectionViewModel>();
    addSection<LFContactInfoSectionViewModel>();
    addSection<LFDetailDocumentsSectionViewModel>();
    addSection<LFDetailPhotoSectionViewModel>();
    addSection<LFDetailTagsSectionViewModel>();
    addSection<LFDetailSocialSectionViewModel>();
}

LFPageDetailViewModel::LFPageDetailViewModel(Event::Ptr event, const QString &oid)
    : LFEntityDetailViewModel(std::move(event), Page::tableName(), oid) {
    // This page has no action bar, and its text is always shown in full instead of being folded.
    addSection<LFHeaderSectionViewModel>(readPageHeader);
    addSection<LFDetailDescriptionSectionViewModel>(Titles::SessionDetailDescriptionTitle(),
                                                    LFDetailDescriptionSectionViewModel::Folding::AlwaysExpanded);
    addSection<LFDetailDocumentsSectionViewModel>();
    addSection<LFDetailPhotoSectionViewModel>();
    addSection<LFDetailTagsSectionViewModel>();
}

LFGeoMapDetailViewModel::LFGeoMapDetailViewModel(Event::Ptr event, const QString &oid)
    : LFEntityDetailViewModel(std::move(event), Location::tableName(), oid) {
    addSection<LFHeaderSectionViewModel>(readLocationHeader);
    // Places offer the same two actions as persons, note and bookmark.
    addSection<LFActionBarSectionViewModel>(noteAndBookmark);
    addSection<LFDetailDescriptionSectionViewModel>();
    addSection<LFContactInfoSectionViewModel>();
    addSection<LFDetailSocialSectionViewModel>();
}

// The event is copied to the base rather than moved, because the header's reader below still
// captures it. The base is LFDetailViewModel itself, so the share button of
// LFEntityDetailViewModel is not inherited here.
LFAttendeeDetailViewModel::LFAttendeeDetailViewModel(Event::Ptr event, const QString &oid)
    : LFDetailViewModel(event, Attendee::tableName(), oid) {
    // The user is asked for when the header is read, not when the page is built.
    addSection<LFHeaderSectionViewModel>(
        [event](LFEntity &attendee, KVQDatabase &db) { return readAttendeeHeader(attendee, event->user().get(), db); });
    addSection<LFActionBarSectionViewModel>(attendeeActions);
    // The header and the action bar above are not wrapped and so load for a private profile too;
    // the four sections from here on do not show their rows then. A new section with personal
    // details needs the same wrapper.
    addSection<UnlessPrivate<LFDetailDescriptionSectionViewModel>>(Titles::PersonDetailsBioTitle());
    addSection<UnlessPrivate<LFContactInfoSectionViewModel>>();
    addSection<UnlessPrivate<LFDetailSocialSectionViewModel>>();
    addSection<UnlessPrivate<LFDetailSocialConnectionsSectionViewModel>>();
}

// Uses the attendee's full name directly, without the displayable name the other pages go by.
QString LFAttendeeDetailViewModel::titleForEntity(const LFEntity &entity) const {
    return dynamic_cast<const Attendee &>(entity).fullName();
}

} // namespace qh
