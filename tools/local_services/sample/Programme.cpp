/*
 * Generates an event's programme: rooms, speakers, sessions, and the presenters, tags and
 * attachments that belong to them. Programme::write chooses between a retreat, which is written
 * wholly from fixed tables, and a conference, whose fixed sessions come first and whose talks then
 * fill up to the profile's session count. Every session passes through writeSession, which sets
 * its times and counts it. Rows refer to one another through keys built by numbered from a word
 * and a number starting at one, while the code indexes its tables from zero. Choices come from
 * remainders and not from chance, so the same input gives the same programme.
 */
#include "sample/Assets.h"
#include "sample/ContentWriter.h"
#include "sample/Texts.h"
#include "sample/Theme.h"
#include "sample/Venue.h"
#include "storage/State.h"

namespace qh::services {
namespace {

// The tables sized by this hold one entry for each day, and the code indexes them by day without a
// check.
constexpr size_t kDayCount = 3;
// The first speakers of the list. Three of them give one keynote each, and the last one hosts all
// three and chairs the closing panel.
constexpr size_t kKeynoteSpeakerCount = 4;

// A time of day and a length. The day is supplied when the session is written.
struct Slot {
    QTime start;
    int minutes;
};

// The slots leave room for the other sessions: nothing runs during lunch from 12:30 to 13:30 or
// coffee from 14:45 to 15:15, and the last talk ends at 17:30. Nine slots on three days give a
// track 27 talks before a slot comes round again.
const Slot kTalkSlots[] = {{{10, 15}, 30}, {{11, 0}, 45}, {{12, 0}, 30},  {{13, 30}, 30}, {{14, 0}, 45},
                           {{15, 15}, 30}, {{16, 0}, 30}, {{16, 30}, 30}, {{17, 0}, 30}};

/// A session outside the tracks. One with several names or descriptions has one for each day.
struct Plenary {
    const char *oid;
    Slot slot;
    const char *room;
    // Read through cycled, so a single entry serves all days, and with three entries each day gets
    // its own. Two entries would give the third day the first one again.
    std::vector<const char *> names;
    std::vector<const char *> descriptions;
};

// The oid is the stem of the session's key. writePlenaries builds the key of the keynote from the
// same word to add presenters and files, so keynote has to stay as it is. Descriptions may hold
// placeholders such as {city}, because writeSession passes them through the writer's worded. Names
// do not go that way.
const std::vector<Plenary> kPlenaries = {
    {"morning",
     {{7, 15}, 40},
     "room-quay",
     {"Harbour Run", "Sunrise Swim & Sauna", "Morning Yoga"},
     {"<p>Five kilometres along the harbour at an easy pace, for early risers of every speed. We are back in good "
      "time for breakfast.</p>",
      "<p>A dip in the harbour bath, then the floating sauna. Towels are provided; bring a swimsuit.</p>",
      "<p>Gentle stretching on the quay for every level. Mats are provided.</p>"}},
    {"breakfast",
     {{8, 0}, 60},
     "room-atrium",
     {"Registration & Breakfast"},
     {"<p>Collect your badge, then help yourself to coffee, fruit and something warm from the oven.</p>"}},
    {"keynote",
     {{9, 0}, 50},
     "room-main",
     {"Opening Keynote: Making Things That Last", "Keynote: The Craft of Calm Technology",
      "Keynote: What We Owe the Next Billion Users"},
     {"<p>We have never been able to build so much, so quickly. What is worth keeping?</p><p>Drawing on twenty years "
      "of products that thrived and a few that did not, this keynote makes the case for patience, for repair and for "
      "software that is still cared for in ten years. Expect stories from shipyards, hospitals and one very old "
      "library.</p><p>Doors close at the start. <b>Live captions</b> and sign language interpretation are "
      "provided.</p>",
      "<p>Most of what we make competes for attention. What would it take to build things that are glad to be "
      "ignored?</p><p>From trains that announce only what matters to a clinic that rebuilt its alerts from scratch, "
      "this keynote looks at technology that stays at the edge of our attention until it is needed, and at the "
      "teams who had the nerve to remove features to get there.</p><p>Doors close at the start. <b>Live "
      "captions</b> and sign language interpretation are provided.</p>",
      "<p>The next billion people to come online will do so on second-hand phones, shared connections and prepaid "
      "data.</p><p>Based on two years of field studies in markets, schools and bus stations, this keynote asks what "
      "we owe them: pages that load on a bad afternoon, words in their own language, and prices they can "
      "read.</p><p>Doors close at the start. <b>Live captions</b> and sign language interpretation are "
      "provided.</p>"}},
    {"lunch",
     {{12, 30}, 60},
     "room-atrium",
     {"Lunch"},
     {"<p>A seasonal, mostly green lunch from kitchens around {city}. Allergens are marked at every counter.</p>"}},
    {"coffee",
     {{14, 45}, 30},
     "room-expo",
     {"Coffee & Cake in the Expo"},
     {"<p>Stretch your legs and meet our exhibitors. The cake goes quickly.</p>"}},
    {"evening",
     {{18, 30}, 150},
     "room-quay",
     {"Welcome Reception", "Harbour Lights Party", "Farewell Supper"},
     {"<p>Food, music and good company under heated canopies by the water. Bring your badge.</p>",
      "<p>Lanterns on the quay, a brass band on the water and street food from the market stalls. Bring your "
      "badge.</p>",
      "<p>One long table by the water, three courses and a last toast to the speakers. Bring your badge.</p>"}},
};

// The track is an index from zero into tracks(), so the numbers used below need at least three
// tracks.
struct Workshop {
    const char *name;
    size_t track;
    const char *aim;
    // Goes with steps by index: the first step describes the first part.
    const char *parts[3];
    const char *steps[3]; ///< What each part does.
};

constexpr Workshop kWorkshops[kDayCount] = {
    {"Workshop: Inclusive Design in Practice",
     0,
     "We take one real booking screen and leave it usable by everyone who needs it.",
     {"Auditing a Real Screen", "Testing with a Screen Reader", "Fixing What We Found"},
     {"Checklists in hand, we go through the screen and note every barrier we meet.",
      "Eyes closed and headphones on, each pair books a ticket with a screen reader.",
      "We fix the worst three barriers and test again with the people who found them."}},
    {"Workshop: From Idea to Prototype",
     2,
     "By the end of the day your team has a prototype that a stranger has tried.",
     {"Framing the Problem", "Sketching and Building", "Testing with Strangers"},
     {"Each team picks a problem and writes it down in one sentence that everyone agrees with.",
      "Paper first, then clickable: we build just enough to be tried.",
      "We take the prototypes to the Atrium and watch passers-by use them."}},
    {"Workshop: Performance Clinic",
     1,
     "Bring a slow page or service of your own; we make it measurably faster.",
     {"Measuring First", "Reading a Profile", "Keeping It Fast"},
     {"Before changing anything we agree on one number and measure it properly.",
      "We read flame graphs together and find where the time really goes.",
      "Budgets, alarms and habits that stop the slowness from creeping back."}},
};

/// Each with a description of its own.
constexpr std::pair<const char *, const char *> kPatronSessions[kDayCount] = {
    {"Patrons' Breakfast with the Speakers",
     "<p>An early breakfast with the day's keynote speaker, to thank those who fund our scholarships.</p>"},
    {"Patrons' Round Table", "<p>This year's scholars tell our patrons what the scholarship made possible.</p>"},
    {"Patrons' Boat Tour", "<p>An hour on the harbour with the organisers, with coffee on deck.</p>"},
};

struct Room {
    const char *oid;
    const char *name;
    const char *description;
};

// Sessions refer to these rooms by the literal oid, and writeRoom also looks up the place on the
// map by it, so a changed oid has to be changed everywhere.
constexpr Room kSharedRooms[] = {
    {"room-main", "Main Stage", "The great hall on the ground floor, with 1,400 seats."},
    {"room-atrium", "Atrium", "The heart of {venue}: badges, meals, the cloakroom and the help desk."},
    {"room-expo", "Expo Hall", "Exhibitors and the coffee bar, next to the Atrium."},
    {"room-studio", "Workshop Studio", "Tables for forty on the first floor. Bring a laptop."},
    {"room-quay", "The Quay", "Outside the main entrance, by the water."},
    {"room-lounge", "Top Floor Lounge", "Take the glass lift to the top."},
};

// The speaker and title placeholders are filled in by writeTalk, the only place that knows both.
constexpr const char *kApproaches[] = {
    "In <i>{title}</i>, {speaker} follows one project from first doubts to result, wrong turns included.",
    "{speaker} has spent years on this question, and brings examples, numbers and a few strong opinions.",
    "Through three short case studies, {speaker} shows what worked, what did not, and how to tell the two apart early.",
    "{speaker} takes a practical look at what teams of any size can do about it, with plenty of time for questions.",
    "Part field report and part live demonstration, this session follows {speaker} through a year of experiments.",
};

// Five pasts and seven pastimes share no factor, so a pair comes back only after 35 speakers.
constexpr const char *kPasts[] = {
    "Before that came a decade at small studios and one very large bank.",
    "The road there led through teaching, two start-ups and a year at sea.",
    "Earlier work includes ticket machines, a hospital records system and a much-loved weather app.",
    "It all began with a degree in architecture and a summer job that never ended.",
    "Previous roles span public service, open source and a family business.",
};

constexpr const char *kPastimes[] = {
    "mentors people who are changing careers",
    "writes a monthly letter about the craft",
    "restores wooden boats",
    "sings in a choir",
    "swims outdoors all year round",
    "runs a neighbourhood repair café",
    "bakes far too much bread",
};

/// A session of the retreat, one for each day.
struct RetreatSession {
    const char *oid;
    Slot slot;
    const char *room;
    const char *names[kDayCount];
    const char *descriptions[kDayCount];
};

// The morning has a gap from 10:30 to 12:45, in which writeRetreat puts the circles. It also gives
// each fireside a host under a key built from the word fireside, so that oid has to stay.
const RetreatSession kRetreatDays[] = {
    {"dawn",
     {{7, 0}, 40},
     "room-garden",
     {"Tea at Dawn", "Silent Walk to the Shrine", "Morning Sitting"},
     {"<p>Green tea on the veranda while the garden wakes up. Come as you are.</p>",
      "<p>Twenty minutes up the hill and back without a word. Good shoes help.</p>",
      "<p>Half an hour of sitting still with a teacher from the temple next door. Cushions and chairs are "
      "there.</p>"}},
    {"breakfast",
     {{8, 0}, 60},
     "room-dining",
     {"Breakfast Together", "Breakfast Together", "Breakfast and Packing Up"},
     {"<p>Rice, miso, grilled fish and fruit, or toast and eggs if you would rather.</p>",
      "<p>The same table as yesterday, with someone you have not sat next to yet.</p>",
      "<p>Bags can wait in the hall until the last session ends.</p>"}},
    {"fireside",
     {{9, 15}, 75},
     "room-tatami",
     {"Fireside: Leading When Nobody Knows", "Fireside: The Quiet Work of Trust", "Fireside: Handing Over Well"},
     {"<p>The year our host's company nearly ended, told from the inside, and what they would say to themselves "
      "at the start of it.</p><p>An hour of questions follows. Nothing is recorded.</p>",
      "<p>Trust is built in small deposits and lost in one withdrawal. A conversation about the habits that make "
      "a team safe to disagree in.</p><p>Nothing is recorded.</p>",
      "<p>Sooner or later every founder gives the work away. How do you know when, and how do you leave well?</p>"
      "<p>Nothing is recorded.</p>"}},
    {"lunch",
     {{12, 45}, 75},
     "room-dining",
     {"Bento in the Garden", "Lunch at the Noodle House", "Picnic by the River"},
     {"<p>Lunch boxes from the kitchen, under the maples if the weather holds.</p>",
      "<p>A short walk to a noodle house that has been run by the same family since 1910.</p>",
      "<p>We carry lunch down to the river bank. Blankets are provided.</p>"}},
    {"walk",
     {{14, 30}, 90},
     "room-garden",
     {"Walk & Talk: The Philosopher's Path", "Walk & Talk: The Bamboo Grove", "Walk & Talk: Along the Kamo River"},
     {"<p>In pairs along the canal, with one question for the way there and another for the way back.</p>",
      "<p>A train ride west, then an hour among the bamboo. Pairs are drawn at the gate.</p>",
      "<p>The last walk: down to the river and back, with the person you have talked to least.</p>"}},
    {"afternoon",
     {{16, 30}, 60},
     "room-library",
     {"Open Hour", "Letters to Yourself", "Closing Circle"},
     {"<p>Nothing planned: sleep, read, or ask someone the question you have been saving.</p>",
      "<p>Write down what you want to remember. We post the letters to you in six months.</p>",
      "<p>Everyone together, one last time: one thing you take home, and one thing you leave here.</p>"}},
    {"dinner",
     {{19, 0}, 120},
     "room-dining",
     {"Kaiseki Dinner", "Dinner at the Maple House", "Farewell Dinner"},
     {"<p>Nine small courses from the autumn menu, with the chef introducing each.</p>",
      "<p>Hot pot around the long table. The kitchen caters for every diet; tell us by noon.</p>",
      "<p>A last dinner by the garden, and a first word about next year.</p>"}},
};

/// Three small groups meet at once each morning, each around one question.
struct Circle {
    const char *name;
    const char *question;
    const char *topic;
};

// The position in a row matters: it decides the room, the facilitator and the number of the
// circle.
const Circle kCircles[kDayCount][3] = {
    {{"Circle: Hiring Your Replacement", "Who could do your job in a year, and what are you doing about it?",
      "Leadership"},
     {"Circle: Saying No to a Good Idea", "Which good idea did you turn down last, and what did it cost?", "Strategy"},
     {"Circle: Feedback That Lands", "When did feedback last change your mind?", "People"}},
    {{"Circle: Leading People Older Than You", "What did the most experienced person on your team teach you?",
      "People"},
     {"Circle: After a Layoff", "What do the people who stay need to hear, and from whom?", "Leadership"},
     {"Circle: The First Ninety Days", "What would you do differently in your first three months?", "Strategy"}},
    {{"Circle: Boards and Investors", "What should your board know that it does not?", "Strategy"},
     {"Circle: Rest Without Guilt", "When did you last take a week off without checking in?", "Wellbeing"},
     {"Circle: What We Take Back", "What will you change on Monday, and who will hold you to it?", "Wellbeing"}},
};

// The circles meet in the first three rooms of this table, so the order is not free. Moving the
// garden to the front would send a group there.
constexpr Room kRetreatRooms[] = {
    {"room-tatami", "Tatami Room", "The large room facing the garden. Shoes off at the door; chairs on request."},
    {"room-library", "Library", "Upstairs, with a long table for twelve and a view over the roofs."},
    {"room-teahouse", "Tea House", "Across the garden, with seats for eight on cushions."},
    {"room-garden", "Moss Garden", "Behind the house. The path is gravel, with a step-free way round by the pond."},
    {"room-dining", "Dining Room", "Next to the kitchen, where every meal is served."},
};

constexpr size_t kRetreatHostCount = 3;
// Three hosts and one facilitator for each of the nine circles make twelve people. They are taken
// from the front of speakers(), which must hold at least that many.
constexpr size_t kRetreatPeopleCount = kRetreatHostCount + 3 * kDayCount;

template <class Table>
const auto &cycled(const Table &table, size_t index) {
    // Wraps the index round, so index 7 in a table of five gives entry 2. The table must not be
    // empty, as that would divide by zero, and it must outlive the reference returned.
    return table[index % std::size(table)];
}

std::string fullName(size_t speaker) {
    return speakers()[speaker].firstName + ' ' + speakers()[speaker].lastName;
}

/// Speakers are dealt to the tracks in turn.
size_t speakerOfTrack(size_t track, size_t turn) {
    // Undoes the split that writeSpeaker makes, where the remainder by the number of tracks is the
    // track and the quotient is the turn. With six tracks, track 2 and turn 3 give speaker 20,
    // whose title comes from the roles of track 2. Past the end of the list it wraps round, and
    // then speaker and track match only if the number of speakers is a multiple of the number of
    // tracks.
    return (turn * tracks().size() + track) % speakers().size();
}

// Holds the writer by reference and a running count of sessions, so one object is meant for one
// programme.
class Programme {
public:
    explicit Programme(ContentWriter &writer) : m_writer(writer) {}

    // The order matters for the count: the fixed sessions have to be written before the talks,
    // which only fill what is left. People also come before the sessions that name them.
    void write() {
        // A retreat ends here, so the profile's session count has no effect on it. Its tables give
        // ten sessions a day, 30 in all.
        if (m_writer.event().format == Format::Retreat)
            return writeRetreat();
        writeTracksAndRooms();
        for (size_t speaker = 0; speaker < speakers().size(); ++speaker)
            writeSpeaker(speaker, speaker < kKeynoteSpeakerCount ? "Keynote Speaker" : "Track Speaker");
        // Each day adds eleven sessions: six plenaries, a workshop with three parts, and one for
        // patrons.
        for (size_t day = 0; day < kDayCount; ++day) {
            writePlenaries(day);
            writeWorkshop(day);
            writePatronSession(day);
        }
        writeFramingSessions();
        // Runs on the count that writeSession keeps. The fixed part comes to 38 sessions, so a
        // profile that asks for 100 gets 62 talks, and one that asks for 38 or fewer gets none.
        // The loop ends because each talk adds exactly one session.
        for (size_t talk = 0; m_sessionCount < m_writer.event().sessionCount; ++talk)
            writeTalk(talk);
    }

private:
    // The description is HTML by the time it is stored, so callers escape an ampersand in it,
    // while the name is stored as plain text.
    void writeRoom(const std::string &oid, const std::string &name, const std::string &description) {
        const EventProfile &event = m_writer.event();
        Json row = {{"oid", oid},
                    {"name", name},
                    {"location_description", m_writer.worded("<p>" + description + "</p>")},
                    {"address", event.venue},
                    {"address_2", event.street},
                    {"city", event.city},
                    {"country", event.country}};
        // The map columns are left out, not set to empty, when the room has no placement or the
        // event is not a conference.
        if (const std::optional<RoomPlacement> placement = placementOfRoom(oid);
            placement && event.format == Format::Conference) {
            row["map_oid"] = placement->mapOid;
            row["coordinates"] = coordinatesText(placement->area);
        }
        m_writer.add("locations", std::move(row));
    }

    void writeTracksAndRooms() {
        size_t number = 0;
        for (const TrackText &track : tracks()) {
            // Track and room share this number. writeTalk depends on that when it builds both keys
            // from the same track index.
            const std::string oid = numbered("track", ++number);
            m_writer.add("tracks", {{"oid", oid},
                                    {"name", track.name},
                                    {"track_description", track.description},
                                    {"color", rgbText(track.colour)},
                                    {"sequence_number", number}});
            m_writer.attach("tracks", oid, "IMAGE_MAIN", assetName("track", int(number)));
            writeRoom(numbered("room", number), track.room,
                      "Home of the " + replaced(track.name, "&", "&amp;") + " track, on the " +
                          (number <= 3 ? "front" : "back") + " of the first floor. Step-free, with a hearing loop.");
        }
        for (const Room &room : kSharedRooms)
            writeRoom(room.oid, room.name, room.description);
    }

    /// The kind is the role by which the speakers are listed.
    void writeSpeaker(size_t index, const char *kind) {
        const SpeakerText &speaker = speakers()[index];
        const TrackText &track = cycled(tracks(), index);
        // The turn is how many times the tracks have been dealt out before this speaker. It picks
        // the role within the track, and it shifts the company: with six tracks, speaker 10 is in
        // turn 1 and gets company 71 modulo the number of companies.
        const size_t turn = index / tracks().size(), company = (index * 7 + turn) % companies().size();
        // The second name in this declaration is a reference into the track's roles, not a copy.
        // The next line does the same for the employer.
        const std::string oid = numbered("person", index + 1), &title = cycled(track.roles, turn);
        // The .example ending is reserved and belongs to nobody, so the mail and web addresses
        // made from it reach no real person.
        const std::string &employer = companies()[company].name, domain = slug(employer) + ".example";
        const std::string bio = "<p>" + fullName(index) + " is " + title + " at " + replaced(employer, "&", "&amp;") +
                                ", which " + companies()[company].offer + ". " + cycled(kPasts, index) +
                                "</p><p>Away from work, " + speaker.firstName + ' ' + cycled(kPastimes, index) +
                                ".</p>";
        m_writer.add("people", {{"oid", oid},
                                {"first_name", speaker.firstName},
                                {"last_name", speaker.lastName},
                                {"title", title},
                                {"organization_name", employer},
                                {"organization_oid", numbered("org", company + 1)},
                                {"bio", bio},
                                {"email", slug(speaker.firstName) + '@' + domain},
                                {"website", "https://" + domain},
                                {"linkedin_url", "https://profiles.example/" + slug(fullName(index))}});
        m_writer.attach("people", oid, "IMAGE_MAIN", assetName("portrait", int(index + 1)));
        // The role tag is separate from the title above: the title is a job, the tag says what the
        // person does at this event. A workshop leader gets a second one later.
        m_writer.tag("people", oid, "roles", kind);
    }

    /// Hosts lead the firesides; each circle has a facilitator of its own.
    void writeRetreat() {
        for (const Room &room : kRetreatRooms)
            writeRoom(room.oid, room.name, room.description);
        // The first three people become hosts and the other nine facilitators, the same split that
        // the calls to present below rely on.
        for (size_t person = 0; person < kRetreatPeopleCount; ++person)
            writeSpeaker(person, person < kRetreatHostCount ? "Host" : "Facilitator");
        for (size_t day = 0; day < kDayCount; ++day) {
            for (const RetreatSession &session : kRetreatDays) {
                // The day is part of the key, because each entry of the table yields three
                // sessions.
                writeSession(numbered(session.oid, day + 1), day, session.slot,
                             {{"name", session.names[day]},
                              {"activity_description", session.descriptions[day]},
                              {"location_oid", session.room}});
            }
            // Host and day share an index: the first host leads the first fireside, and so on.
            present(numbered("fireside", day + 1), day, "Host");
            for (size_t group = 0; group < 3; ++group) {
                const Circle &circle = kCircles[day][group];
                // Numbers the circles through the whole retreat. The third group on the second day
                // has day 1 and group 2, so it is circle 6.
                const std::string oid = numbered("circle", day * 3 + group + 1);
                // All three groups share this slot, between the end of the fireside at 10:30 and
                // lunch at 12:45.
                writeSession(oid, day, {{11, 0}, 90},
                             {{"name", circle.name},
                              {"activity_description", std::string("<p>") + circle.question +
                                                           "</p><p>Eight people and ninety minutes. What is said "
                                                           "in the circle stays there.</p>"},
                              {"location_oid", kRetreatRooms[group].oid}});
                // Skips the hosts and then gives each circle the next person. For day 1 and group
                // 2 that is index 8, so nobody leads two circles.
                present(oid, kRetreatHostCount + day * 3 + group, "Facilitator");
                m_writer.tag("activities", oid, "topics", circle.topic);
            }
        }
    }

    // Completes a row and adds it. The caller supplies at least the activity_description, since it
    // is read back below, and must leave key and times to this method, which overwrites them. The
    // row comes in by value, so writeWorkshop can go on using its own.
    void writeSession(const std::string &oid, size_t day, Slot slot, Json row) {
        // The day counts from zero. In UTC there are no clock changes, so adding the minutes gives
        // the expected end on any date.
        const QDateTime start(m_writer.event().firstDay.addDays(qint64(day)), slot.start, Qt::UTC);
        row["oid"] = oid;
        row["start_datetime"] = stampOf(start);
        row["end_datetime"] = stampOf(start.addSecs(slot.minutes * 60));
        row["is_all_day"] = "0";
        // Runs here for all sessions, so the tables can use placeholders like {event} without each
        // caller having to fill them.
        row["activity_description"] = m_writer.worded(row["activity_description"]);
        m_writer.add("activities", std::move(row));
        // Drives the loop in write, so a session added in any other way would not count towards
        // the event's total.
        ++m_sessionCount;
    }

    // Takes the speaker's index from zero and turns it into the key that writeSpeaker used. Where
    // a session has several presenters, the caller gives each a different order.
    void present(const std::string &session, size_t speaker, const char *role = "Speaker", int order = 1) {
        m_writer.add("presenters", {{"activity_oid", session},
                                    {"person_oid", numbered("person", speaker + 1)},
                                    {"role", role},
                                    {"sort_order_key", order}});
    }

    // Adds a single row for the pair, with the first session in column one.
    void relate(const std::string &session, const std::string &other) {
        m_writer.add("related_activities", {{"activity_oid_one", session}, {"activity_oid_two", other}});
    }

    void writePlenaries(size_t day) {
        for (const Plenary &plenary : kPlenaries) {
            writeSession(numbered(plenary.oid, day + 1), day, plenary.slot,
                         {{"name", cycled(plenary.names, day)},
                          {"activity_description", cycled(plenary.descriptions, day)},
                          {"location_oid", plenary.room}});
        }
        const std::string keynote = numbered("keynote", day + 1);
        present(keynote, day);
        // The fourth keynote speaker hosts each day, listed after the one who speaks.
        present(keynote, kKeynoteSpeakerCount - 1, "Host", 2);
        // The workshop's own rows are written just after this method, so the relation is added
        // before the session it points to.
        relate(keynote, numbered("workshop", day + 1));
        m_writer.tag("activities", keynote, "topics", "Keynotes");
        // Uses scenes 1, 5 and 9 for the three days.
        m_writer.attach("activities", keynote, "IMAGE_MAIN", assetName("scene", int(1 + day * 4)));
        m_writer.attach("activities", keynote, "DOCUMENT", "handout.html", "Keynote notes");
    }

    // Writes the workshop as one long session with three shorter ones under it. The same row
    // serves as a template for all four, so room and track stay equal.
    void writeWorkshop(size_t day) {
        const Workshop &workshop = kWorkshops[day];
        const std::string oid = numbered("workshop", day + 1);
        // Turn 9 is the last turn that writeTalk uses for a main speaker, and it does so only in
        // the eighteenth talk of a track. Leaders therefore have few talks of their own.
        const size_t leader = speakerOfTrack(workshop.track, 9);
        Json row = {{"name", workshop.name},
                    {"activity_code", numbered("WS", day + 1)},
                    {"activity_description", std::string("<p>") + workshop.aim +
                                                 "</p><p>A hands-on afternoon in three parts, in small groups. Bring "
                                                 "a laptop; we provide everything else.</p>"},
                    {"location_oid", "room-studio"},
                    {"track_oid", numbered("track", workshop.track + 1)}};
        const QTime start(13, 30);
        // The length covers the parts exactly: the last one starts two hours in and takes 50
        // minutes, so 170 minutes end at 16:20. A different number of parts needs a different
        // length here.
        writeSession(oid, day, {start, 170}, row);
        present(oid, leader, "Workshop Leader");
        m_writer.tag("activities", oid, "topics", "Hands-On");
        // Added to the speaker's first role and not in place of it, so the person is listed under
        // both.
        m_writer.tag("people", numbered("person", leader + 1), "roles", "Workshop Leader");

        // Only the whole workshop keeps the code; otherwise its parts would carry the same one.
        row.erase("activity_code");
        for (int part = 0; part < int(std::size(workshop.parts)); ++part) {
            // Replaces the name and description left over from the workshop or the part before,
            // and adds the link to the parent. The lists by track use that link to leave the parts
            // out.
            row.update(
                {{"name", workshop.parts[part]},
                 {"activity_description", std::string("<p>") + workshop.steps[part] +
                                              " A short introduction, then forty minutes of practice in pairs.</p>"},
                 {"parent_activity_oid", oid},
                 {"child_sort_order", std::to_string(part + 1)}});
            // The parts start an hour apart, at 13:30, 14:30 and 15:30, which leaves ten minutes
            // between them.
            writeSession(numbered(oid, size_t(part + 1)), day, {start.addSecs(part * 3600), 50}, row);
        }
    }

    void writePatronSession(size_t day) {
        const std::string oid = numbered("patrons", day + 1);
        // One slot for each day, at breakfast, over lunch and from the coffee break on.
        const Slot slots[kDayCount] = {{{8, 0}, 45}, {{12, 30}, 60}, {{15, 15}, 90}};
        writeSession(oid, day, slots[day],
                     {{"name", kPatronSessions[day].first},
                      {"activity_description", kPatronSessions[day].second},
                      {"location_oid", "room-lounge"}});
        // Follows writeSession, so the session is there when the restriction is added.
        m_writer.restrictToPatrons("activities", oid);
    }

    // Sessions that open and close the days on the Main Stage. The late ones start at 17:40, after
    // the last talk, and end before the evening begins at 18:30.
    void writeFramingSessions() {
        // Here the oid is used as the whole key, so two sessions of one kind need their number
        // written out.
        const auto write = [&](const char *oid, size_t day, Slot slot, const char *name, const char *description) {
            writeSession(oid, day, slot,
                         {{"name", name}, {"activity_description", description}, {"location_oid", "room-main"}});
        };
        write("welcome", 0, {{8, 45}, 15}, "Welcome to the Conference", "<p>How to get the most out of {event}.</p>");
        write("lightning-1", 0, {{17, 40}, 40}, "Lightning Talks", "<p>Eight attendees, five minutes each.</p>");
        write("lightning-2", 1, {{17, 40}, 40}, "Show & Tell", "<p>Side projects, live and unrehearsed.</p>");
        write("closing", 2, {{17, 40}, 30}, "Closing Panel: What We Take Home",
              "<p>Our keynote speakers look back.</p>");
        write("farewell", 2, {{18, 10}, 10}, "Thanks & Goodbye", "<p>And a first word about next year.</p>");
        // The first three keynote speakers sit on the panel and the fourth chairs it, listed last
        // with order 4.
        for (size_t speaker = 0; speaker < kKeynoteSpeakerCount; ++speaker)
            present("closing", speaker, speaker + 1 < kKeynoteSpeakerCount ? "Panellist" : "Host", int(speaker + 1));
    }

    /// Talks fill the tracks, then the days, then the slots; a larger event starts over with further parts.
    void writeTalk(size_t index) {
        // With six tracks, talk 45 belongs to track 3 and turn 7. That puts it on day 1 in slot 2,
        // so on the second day at 12:00, with the code number 108.
        const size_t trackIndex = index % tracks().size(), turn = index / tracks().size();
        const TrackText &track = tracks()[trackIndex];
        // The round tells how often the track's titles have been used up: with five titles, turn 7
        // is in round 1 and its title gets (2) at the end. For the speaker, the second nine turns
        // are shifted by one. Without that, turn 9 would give the speaker of turn 0 another talk
        // on the same day; with it, the talk goes to the speaker of turn 1, who was on a day
        // later.
        const size_t round = turn / track.titles.size(), speaker = speakerOfTrack(trackIndex, turn % 9 + turn / 9 % 2);
        const std::string oid = numbered("talk", index + 1);
        const std::string title = cycled(track.titles, turn) + (round ? " (" + std::to_string(round + 1) + ')' : "");

        // Fills in title and speaker here, so that only the event's own placeholders are left for
        // writeSession.
        const std::string approach =
            replaced(replaced(cycled(kApproaches, index), "{title}", title), "{speaker}", fullName(speaker));
        // The extra term moves the choice on by one after every three turns. With three openings a
        // day would otherwise get the same one in each slot.
        std::string description = "<p>" + cycled(track.openings, turn + turn / kDayCount) + ' ' + approach +
                                  "</p><p><b>You will learn</b></p><ul>";
        // Takes three neighbouring lessons, wrapping round at the end, so a track needs at least
        // three to avoid repeats within a talk.
        for (size_t lesson = 0; lesson < 3; ++lesson)
            description += "<li>" + cycled(track.lessons, turn + lesson) + "</li>";

        // The day changes fastest and the slot only after each three turns, so even a small event
        // has talks on all three days.
        writeSession(oid, turn % kDayCount, cycled(kTalkSlots, turn / kDayCount),
                     {{"name", title},
                      {"activity_code", numbered(track.code, 101 + turn)},
                      {"activity_description", description + "</ul>"},
                      {"location_oid", numbered("room", trackIndex + 1)},
                      {"track_oid", numbered("track", trackIndex + 1)}});
        present(oid, speaker);
        // One talk in five has a second speaker. Dividing the first speaker's index by the number
        // of tracks gives that person's turn, and four turns on is a colleague from the same
        // track, as long as the list does not wrap.
        if (index % 5 == 4)
            present(oid, speakerOfTrack(trackIndex, speaker / tracks().size() + 4), "Speaker", 2);
        m_writer.tag("activities", oid, "topics", cycled(track.topics, turn));
        if (index % 7 == 0)
            m_writer.tag("activities", oid, "topics", "Beginner Friendly");
        if (index % 4 == 0)
            m_writer.attach("activities", oid, "DOCUMENT", "handout.html", "Session notes");
        // Links back to the talk two turns earlier in the same track. The test keeps the
        // subtraction from going below one: with six tracks, talk 12 is the first to pass and
        // points to number 1.
        if (turn >= 2)
            relate(oid, numbered("talk", index + 1 - 2 * tracks().size()));
    }

    ContentWriter &m_writer;
    // Sessions of all kinds written so far, the parts of workshops included.
    int m_sessionCount = 0;
};

} // namespace

// Makes a new object for each call, so the count starts at zero for each event.
void writeProgramme(ContentWriter &writer) {
    Programme(writer).write();
}

} // namespace qh::services
