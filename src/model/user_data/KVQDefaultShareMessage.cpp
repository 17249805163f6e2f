/*
 * Works out the default share text once, in the constructor, and keeps it. The class of the item's
 * record names the event setting that holds the template; without that setting, a built-in message
 * serves. The placeholders are then filled from the selected event and from the record itself.
 */
#include "model/user_data/KVQDefaultShareMessage.h"

#include "database/DatabaseContexts.h"
#include "database/KVQEntityMetadata.h"
#include "foundation/strings/Strings.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "model/event/Event.h"
#include "model/event/KVQSettingsHelper.h"
#include "model/people/Organization.h"
#include "model/people/Person.h"

namespace qh {
namespace {

/// The record that the item is about, if it is one of this class.
template <class Record>
typename Record::Ptr subjectOf(const TesselItem &item) {
    // Stops before the lookup when the item is about another kind of record, so a `Person` is
    // never searched for with an organization's oid.
    if (item.entityTableName != Record::tableName())
        return nullptr;
    return Record::findInDatabaseQueue(currentEventDatabaseQueue(), item.entityRecordOid);
}

} // namespace

// `m_message` is computed from `m_item`, so `m_item` has to stay declared first in the class. The
// item must not be null: the helpers dereference it.
KVQDefaultShareMessage::KVQDefaultShareMessage(TesselItem::Ptr item)
    : m_item(std::move(item)), m_message(interpolateSharingTemplate(sharingTemplate())) {}

QString KVQDefaultShareMessage::eventSettingName() const {
    const MaybeText className =
        KVQEntityMetadata::modelClassNameForTableName(lf_coalesceString(m_item->entityTableName));
    // A class name `Person` gives `person_share_template`.
    return lf_coalesceString(className).toLower() + u"_share_template"_s;
}

QString KVQDefaultShareMessage::sharingTemplate() const {
    return KVQSettingsHelper::settingValueForName(eventSettingName())
        .value_or(QuillhavenStrings::SharingDefaultMessage());
}

QString KVQDefaultShareMessage::interpolateSharingTemplate(QString text) const {
    const Event::Ptr event = Event::selectedEvent();
    // Both record lookups run even if the template has no such placeholder. At most one finds
    // something, as an item names one table; the other placeholder becomes empty text.
    return text.replace(u"%ORGANIZATION%"_s, organizationString())
        .replace(u"%PERSON%"_s, personString())
        .replace(u"%EVENT%"_s, event ? lf_coalesceString(event->name) : QString());
}

QString KVQDefaultShareMessage::organizationString() const {
    const auto organization = subjectOf<Organization>(*m_item);
    return organization ? lf_coalesceString(organization->organizationName) : QString();
}

QString KVQDefaultShareMessage::personString() const {
    const auto person = subjectOf<Person>(*m_item);
    return person ? person->formattedDisplayName() : QString();
}

} // namespace qh
