/*
 * Turns a record of each kind into the `PageHeader` that its page shows. Each reader casts the
 * generic entity to its own type, so a record of another type throws `std::bad_cast`. Values that
 * are absent are passed on as empty texts, and it is left to the cells to hide them. Readers that
 * set no style get the banner.
 */
#include "features/entity_pages/PageHeaders.h"

#include "foundation/ColorText.h"
#include "foundation/dates/KVQDateFormatterManager.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "model/content/Asset.h"
#include "model/content/Page.h"
#include "model/people/Attendee.h"
#include "model/people/Contact.h"
#include "model/people/Person.h"
#include "model/places/Location.h"
#include "model/schedule/Activity.h"
#include "model/schedule/Track.h"

namespace qh {
namespace {

// An absent text and one of nothing but spaces both come out empty, so that neither takes up room
// in the header.
QString shown(const MaybeText &text) {
    return text.value_or(QString()).trimmed();
}

Asset::Ptr mainAssetOf(const LFEntity &entity, KVQDatabase &db) {
    return Asset::imageMainAssetForEntityTableName(entity.dbTableName(), entity.oid, db);
}

// Without a start there is no time, even if an end is known. A start alone gives day and time, and
// both give a range.
QString timeOf(const Activity &session) {
    if (!session.startDatetime)
        return {};
    if (!session.endDatetime)
        return KVQDateFormatterManager::stringFromFormatter(KVQDateStyle::DayAndTime, session.startDatetime);
    return KVQDateFormatterManager::dateStringForStartDate(session.startDatetime, session.endDatetime);
}

} // namespace

// Public profiles and the viewer's own are settled before the database is asked. For a private
// one, a contact that is missing or not yet accepted still counts as private.
bool isPrivateTo(const User *viewer, const Attendee &attendee, KVQDatabase &db) {
    if (!attendee.isPrivate() || attendee.isEqualToUser(viewer))
        return false;
    const Contact::Ptr contact = Contact::findInDatabase(db, attendee.contactId);
    return !contact || !contact->isAcceptedStatus();
}

PageHeader readSessionHeader(LFEntity &entity, KVQDatabase &db) {
    auto &session = dynamic_cast<Activity &>(entity);
    // Loaded before `location()` and `track()` are read below.
    session.loadRelatedItems({u"location"_s, u"track"_s}, db);

    PageHeader header{.title = shown(session.name), .mainAsset = mainAssetOf(session, db)};
    header.facts.append({u"clock"_s, timeOf(session)});
    // The free text `locationName` stands in only when no location is linked; a linked location
    // with an empty name gives an empty fact, which the cell leaves out.
    header.facts.append({u"map-marker"_s, shown(session.location() ? session.location()->name : session.locationName)});
    if (const auto track = session.track())
        header.facts.append({u"label"_s, shown(track->name), colorWithRGBString(track->color)});
    // The icon is passed on even when there is a main asset, in which case the banner cell ignores
    // it.
    if (session.hasIcon())
        header.iconName = session.iconName;
    return header;
}

PageHeader readPersonHeader(LFEntity &entity, KVQDatabase &db) {
    auto &person = dynamic_cast<Person &>(entity);
    person.loadRelatedItems({u"organization"_s}, db);
    return {.style = PageHeader::Style::Portrait,
            .title = person.formattedDisplayName(),
            .subtitle = shown(person.titleAndCompanyString()),
            .mainAsset = mainAssetOf(person, db)};
}

PageHeader readPageHeader(LFEntity &page, KVQDatabase &db) {
    return {.title = shown(dynamic_cast<Page &>(page).name), .mainAsset = mainAssetOf(page, db)};
}

PageHeader readLocationHeader(LFEntity &location, KVQDatabase &db) {
    return {.title = shown(dynamic_cast<Location &>(location).name), .mainAsset = mainAssetOf(location, db)};
}

// Sets no main asset, so the portrait comes from the avatar link or the initials. Both notices can
// appear together, the private one first, and neither appears on the viewer's own page.
PageHeader readAttendeeHeader(LFEntity &entity, const User *viewer, KVQDatabase &db) {
    const auto &attendee = dynamic_cast<Attendee &>(entity);
    PageHeader header{.style = PageHeader::Style::Portrait,
                      .title = attendee.fullName(),
                      .subtitle = shown(attendee.titleAndCompanyString()),
                      .avatarUrl = attendee.avatarUrl};
    if (isPrivateTo(viewer, attendee, db))
        header.notices.append(QuillhavenStrings::AttendeePrivacyMessage());
    if (attendee.isConfirmed == false && !attendee.isEqualToUser(viewer))
        header.notices.append(QuillhavenStrings::AttendeeDetailInactiveMessage());
    return header;
}

} // namespace qh
