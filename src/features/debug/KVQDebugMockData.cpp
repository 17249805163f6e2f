#include "features/debug/KVQDebugMockData.h"

#include "database/DatabaseContexts.h"
#include "database/KVQOidGenerator.h"
#include "model/event/Event.h"
#include "model/people/Attendee.h"
#include "model/schedule/Activity.h"
#include "platform/Clock.h"

#include <QRandomGenerator>

namespace qh {
namespace {

const QStringList kWords{u"lorem"_s,      u"ipsum"_s,   u"dolor"_s,   u"sit"_s,    u"amet"_s,    u"consectetur"_s,
                         u"adipiscing"_s, u"elit"_s,    u"sed"_s,     u"do"_s,     u"eiusmod"_s, u"tempor"_s,
                         u"incididunt"_s, u"ut"_s,      u"labore"_s,  u"et"_s,     u"dolore"_s,  u"magna"_s,
                         u"aliqua"_s,     u"enim"_s,    u"ad"_s,      u"minim"_s,  u"veniam"_s,  u"quis"_s,
                         u"nostrud"_s,    u"ullamco"_s, u"laboris"_s, u"nisi"_s,   u"aliquip"_s, u"ex"_s,
                         u"ea"_s,         u"commodo"_s, u"duis"_s,    u"aute"_s,   u"irure"_s,   u"in"_s,
                         u"velit"_s,      u"esse"_s,    u"cillum"_s,  u"fugiat"_s, u"nulla"_s,   u"pariatur"_s,
                         u"sint"_s,       u"culpa"_s,   u"officia"_s, u"mollit"_s, u"anim"_s,    u"laborum"_s};
const QStringList kFirstNames{u"Ada"_s,   u"Bruno"_s,   u"Chiara"_s, u"Dmitri"_s, u"Elif"_s,    u"Farid"_s,
                              u"Greta"_s, u"Hiro"_s,    u"Ines"_s,   u"Jakob"_s,  u"Kalani"_s,  u"Lior"_s,
                              u"Mei"_s,   u"Nikolai"_s, u"Oona"_s,   u"Pablo"_s,  u"Quinn"_s,   u"Rosa"_s,
                              u"Soren"_s, u"Tamsin"_s,  u"Uma"_s,    u"Viktor"_s, u"Wanjiru"_s, u"Yusuf"_s};
const QStringList kLastNames{u"Abara"_s,    u"Bergstrom"_s, u"Castillo"_s, u"Dubois"_s,   u"Eriksen"_s,
                             u"Fontaine"_s, u"Gallagher"_s, u"Haddad"_s,   u"Ivanova"_s,  u"Jansen"_s,
                             u"Kowalski"_s, u"Lindgren"_s,  u"Moreau"_s,   u"Nakamura"_s, u"Okonkwo"_s,
                             u"Petrov"_s,   u"Quiroga"_s,   u"Rossi"_s,    u"Schmidt"_s,  u"Takahashi"_s,
                             u"Urquhart"_s, u"Vasquez"_s,   u"Weber"_s,    u"Zielinski"_s};

int randomBelow(int bound) {
    return int(QRandomGenerator::global()->bounded(bound));
}

QString anyOf(const QStringList &list) {
    return list.at(randomBelow(int(list.size())));
}

QString capitalised(QString text) {
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

/// Saves the objects in transactions of `kBatchSize`, and answers how many it stored.
template <class Object>
qsizetype saveInBatches(const KVQDatabaseQueue &queue, const QList<std::shared_ptr<Object>> &objects) {
    qsizetype stored = 0;
    queue.batchItemsInTransaction(objects, KVQDebugMockData::kBatchSize,
                                  [&](KVQDatabase &db, bool &, const std::shared_ptr<Object> &object) {
                                      stored += object->saveInDatabase(db) ? 1 : 0;
                                  });
    return stored;
}

} // namespace

QString KVQPlaceholderText::title() {
    QStringList title;
    for (int count = 2 + randomBelow(4); count > 0; --count)
        title.append(capitalised(word()));
    return title.join(u' ');
}

QString KVQPlaceholderText::sentences(int count) {
    QStringList sentences;
    for (; count > 0; --count)
        sentences.append(capitalised(words(6 + randomBelow(8))) + u'.');
    return sentences.join(u' ');
}

QString KVQPlaceholderText::words(int count) {
    QStringList words;
    for (; count > 0; --count)
        words.append(word());
    return words.join(u' ');
}

QString KVQPlaceholderText::word() {
    return anyOf(kWords);
}

QString KVQPlaceholderText::firstName() {
    return anyOf(kFirstNames);
}

QString KVQPlaceholderText::lastName() {
    return anyOf(kLastNames);
}

qsizetype KVQDebugMockData::generateActivities(const Event &event, int perDay) {
    if (!event.startDate)
        return 0;
    QList<std::shared_ptr<Activity>> activities;
    // Event times are wall-clock values carried as UTC, so a day starts at midnight in UTC.
    QDateTime day(event.startDate->toUTC().date(), QTime(0, 0), Qt::UTC);
    // No more days than the schedule offers, whatever the end.
    const QDateTime last = day.addDays(Event::kMostDaysOffered - 1);
    do {
        for (int index = 0; index < perDay; ++index) {
            auto activity = std::make_shared<Activity>();
            activity->name = KVQPlaceholderText::title();
            activity->oid = KVQOidGenerator::generateOidString();
            activity->startDatetime = day.addSecs(randomBelow(23) * 3600 + randomBelow(59) * 60);
            activity->endDatetime = activity->startDatetime->addSecs(randomBelow(60));
            activity->activityDescription = KVQPlaceholderText::sentences(5);
            activity->locationName = KVQPlaceholderText::title();
            activities.append(std::move(activity));
        }
        day = day.addDays(1);
    } while (event.endDate && day < *event.endDate && day <= last);
    return saveInBatches(LFDataObjectManagedContextManager::lfDataObjectManagedContextForEvent(event.oid).queue,
                         activities);
}

qsizetype KVQDebugMockData::generateAttendees(const Event &event, int count) {
    QList<std::shared_ptr<Attendee>> attendees;
    const QDateTime now = Clock::now();
    for (int index = 0; index < count; ++index) {
        auto attendee = std::make_shared<Attendee>();
        attendee->oid = KVQOidGenerator::generateOidString();
        attendee->createdAt = attendee->updatedAt = now;
        attendee->firstName = KVQPlaceholderText::firstName();
        attendee->lastName = KVQPlaceholderText::lastName();
        attendee->jobTitle = capitalised(KVQPlaceholderText::words(3));
        attendee->organizationName = capitalised(KVQPlaceholderText::word());
        attendee->bio = KVQPlaceholderText::sentences(5);
        attendees.append(std::move(attendee));
    }
    return saveInBatches(
        LFDataObjectManagedContextManager::lfDataObjectAttendeesManagedContextForEvent(event.oid).queue, attendees);
}

} // namespace qh
