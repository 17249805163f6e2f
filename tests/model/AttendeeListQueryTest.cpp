/*
 * Checks how the attendee list query sorts, groups, searches, pages and filters people. The tests
 * write rows into the event's attendees table through the fixture, run the request, and compare
 * the result as flat text or as row totals. Group headings, group counts and the rows themselves
 * come from separate calls on one result, so much of the checking is that these agree. Two tests
 * keep a second thread writing while the list is read, to show that a result reflects a single
 * moment. The last test goes through Attendee instead, where a setting of the event picks the
 * sort.
 */
#include "model/people/KVQAttendeeListRequest.h"
#include "support/foundation/FeatureFlags.h"
#include "support/model/TestEvent.h"
#include "support/platform/Printers.h"
#include "support/platform/Wait.h"

#include <gtest/gtest.h>

#include <thread>

namespace qh::test {
namespace {

class AttendeeListQuery : public testing::Test, public TestEvent {
protected:
    /// Rows of "first last" with optional company, title and visibility; each gets the oid "p<index>".
    void addPeople(const QList<QStringList> &people) {
        QList<Value::Array> rows;
        for (const QStringList &person : people) {
            // QList::value() gives an empty string past the end, so a person may be listed with
            // just a first and last name. The visibility entry is read with [], which has no such
            // fallback, hence the size check; leaving it out stores an empty Value, which is
            // different from "0".
            rows.append({u"p%1"_s.arg(m_next++), person.value(0), person.value(1),
                         Value(person.value(2)).asText() ? Value(person.value(2)) : Value(), person.value(3),
                         person.size() > 4 ? Value(person[4].toInt()) : Value()});
        }
        insert("attendees",
               {"oid", "first_name", "last_name", "organization_name", "job_title", "visible_on_attendee_list"}, rows);
    }

    // An unset term asks for the plain list. A term that is set, even to blanks, makes the result
    // report itself as a search.
    static std::shared_ptr<KVQAttendeeListResult> list(const MaybeText &term, AttendeeSortType sortType) {
        return KVQAttendeeListRequest::attendeeListRequestWithSearchTerm(term, sortType).result();
    }

    /// "A: Ada Byron, Alan Turing | B: ..." in display order.
    static QString grouped(const KVQAttendeeListResult &result) {
        QStringList groups;
        for (qsizetype group = 0; group < result.numberOfGroups(); ++group) {
            QStringList names;
            // Trimming drops the blank left when one of the two names is empty, so a person with
            // only a last name prints as "Nameless".
            for (const Value::Object &row : result.attendeesForGroup(group))
                names.append((row.value("first_name").toText() + ' ' + row.value("last_name").toText()).trimmed());
            groups.append(result.headerForGroup(group) + ": " + names.join(", "));
        }
        return groups.join(" | ");
    }

    // Adds up what the groups claim to hold without fetching their rows, so comparing it with
    // totalAttendees() tests the counts on their own.
    static qsizetype countedRows(const KVQAttendeeListResult &result) {
        qsizetype sum = 0;
        for (qsizetype group = 0; group < result.numberOfGroups(); ++group)
            sum += result.numberOfAttendesInGroup(group);
        return sum;
    }

private:
    // Runs on across calls of addPeople(), so oids stay unique within a test. It starts at 1: the
    // person at index 149 of the first list is "p150".
    int m_next = 1;
};

TEST_F(AttendeeListQuery, LettersByTheSortNameAndPutsThoseWithoutACompanyLast) {
    addPeople({{"Zoë", "Abara", "Kitewire"},
               {"ada", "byron", ""},
               {"Alan", "Turing", "Bletchley"},
               {"Grace", "Hopper", "kitewire"},
               {"", "Nameless", "Bletchley"}});
    EXPECT_EQ(grouped(*list({}, AttendeeSortType::LastName)),
              "A: Zoë Abara | B: ada byron | H: Grace Hopper | N: Nameless | T: Alan Turing");
    // A group of "Other" appears only when the sort name is empty: Nameless has a last name and
    // stood under N above, but has no first name to be lettered by.
    EXPECT_EQ(grouped(*list({}, AttendeeSortType::FirstName)),
              "A: ada byron, Alan Turing | G: Grace Hopper | Z: Zoë Abara | Other: Nameless");
    // The company group keeps its rows where they stand, and only its place in the list moves.
    const auto byCompany = list({}, AttendeeSortType::Company);
    // "Kitewire" and "kitewire" fall into one group, since companies are grouped without regard to
    // case. Within a company the rows run by last name, so Zoë Abara comes before Grace Hopper.
    EXPECT_EQ(grouped(*byCompany),
              "BLETCHLEY: Nameless, Alan Turing | KITEWIRE: Zoë Abara, Grace Hopper | Other: ada byron");
    // Location is where a group's rows start in the flat list. The row without a company sorts
    // first there, at 0, although its group is shown last.
    EXPECT_EQ(byCompany->groups().last().location, 0);
    EXPECT_EQ(byCompany->resultType(), KVQAttendeeListResult::ResultType::List);

    // Only groups 0 to 2 exist here. An index outside them, negative or too large, gives an empty
    // heading, a count of 0 or no rows.
    EXPECT_EQ(byCompany->headerForGroup(7), "");
    EXPECT_EQ(byCompany->numberOfAttendesInGroup(-1), 0);
    EXPECT_TRUE(byCompany->attendeesForGroup(9).isEmpty());
}

TEST_F(AttendeeListQuery, SearchesNamesAndDetailsWithTheTermTakenLiterally) {
    addPeople({{"Ada", "Lovelace", "50%_off Ltd", "Analyst"},
               {"Bob", "Stone", "50 percent off", "Mason"},
               {"Cleo", "Park", "", "¶x engineer"},
               {"Dan", "Moss", "abc¶", ""},
               {"Eve", "Moss", "abcd", "x Labs"},
               {"Ida", "", "", ""}});
    // Each term would find other people if it were not taken literally. As SQL wildcards,
    // "50%_off" would also match Bob's "50 percent off" and "_" would match everybody. With the
    // "¶" dropped, "¶x" would also find Eve's "x Labs" and "abc¶" her "abcd". "da lov" runs across
    // first and last name, and "ida " must match although Ida has no last name.
    const std::pair<QString, QStringList> cases[] = {
        {"50%_off", {"Ada"}}, {"¶x", {"Cleo"}},   {"abc¶", {"Dan"}}, {"_", {"Ada"}},
        {"da lov", {"Ada"}},  {"MASON", {"Bob"}}, {"ida ", {"Ida"}}, {"moss", {"Dan", "Eve"}},
    };
    for (const auto &[term, expected] : cases) {
        const auto result = list(term, AttendeeSortType::FirstName);
        QStringList found;
        for (const Value::Object &row : result->attendees())
            found.append(row.value("first_name").toText());
        EXPECT_EQ(found, expected) << term.toStdString();
        EXPECT_EQ(result->resultType(), KVQAttendeeListResult::ResultType::Search);
    }
    // Blanks alone are no search: everybody, though counted as a search.
    const auto blank = list(u"  "_s, AttendeeSortType::FirstName);
    EXPECT_EQ(blank->totalAttendees(), 6);
    EXPECT_EQ(blank->resultType(), KVQAttendeeListResult::ResultType::Search);
}

TEST_F(AttendeeListQuery, ASearchShowsAtMostFiveHundredAndTheGroupsCountThoseShown) {
    QList<QStringList> people;
    // First names cycle from "Amara" to "Zmara", so all 800 contain "mara" and exceed the search
    // limit, while Ben Ward, added below, does not match.
    for (int index = 0; index < 800; ++index)
        people.append({u"%1mara"_s.arg(QChar(u'A' + index % 26)), u"Okafor %1"_s.arg(index)});
    addPeople(people);
    addPeople({{"Ben", "Ward"}});

    const auto found = list(u"mara"_s, AttendeeSortType::FirstName);
    EXPECT_EQ(found->totalAttendees(), KVQAttendeeListRequest::kSearchLimit);
    EXPECT_EQ(countedRows(*found), KVQAttendeeListRequest::kSearchLimit);
    // The limit belongs to searches alone: without a term all 800 and Ben are listed.
    EXPECT_EQ(list({}, AttendeeSortType::FirstName)->totalAttendees(), 801);

    // A first page is the start of the whole list, grouped alike.
    auto request = KVQAttendeeListRequest::attendeeListRequestWithSearchTerm({}, AttendeeSortType::FirstName);
    const auto page = request.firstPage(40);
    EXPECT_EQ(page->totalAttendees(), 40);
    // There are 31 people under A, as 800 is 30 rounds of 26 and 20 more, so a page of 40 ends 9
    // rows into B. That group must count 9, not the 32 it has in the whole list.
    EXPECT_EQ(countedRows(*page), 40);
    EXPECT_EQ(page->attendees(), request.result()->attendeesInRange(0, 40));
    EXPECT_EQ(page->headerForGroup(1), "B");

    // Counts and rows are read together, so a download writing meanwhile never makes them disagree.
    std::atomic<bool> isDone = false;
    std::thread writer([&] {
        for (int batch = 0; batch < 40 && !isDone; ++batch) {
            // Ten rows land per transaction, so the total jumps by ten between reads.
            attendees.inTransaction([&](KVQDatabase &db, bool &) {
                for (int row = 0; row < 10; ++row)
                    db.executeUpdate(
                        u"INSERT INTO attendees (oid, first_name, last_name) VALUES (:oid, 'Omara', 'N')"_s,
                        {{"oid", u"w%1-%2"_s.arg(batch).arg(row)}});
            });
        }
    });
    for (int read = 0; read < 40; ++read) {
        const auto result = list({}, AttendeeSortType::LastName);
        ASSERT_EQ(countedRows(*result), result->totalAttendees());
    }
    isDone = true;
    writer.join();
}

/// Whether every group holds as many rows as it counts, each under its own letter.
::testing::AssertionResult isConsistent(const KVQAttendeeListResult &result, const QString &column) {
    qsizetype rows = 0;
    for (qsizetype group = 0; group < result.numberOfGroups(); ++group) {
        const Rows members = result.attendeesForGroup(group);
        // A row deleted after the counts were taken would show up here as a group shorter than its
        // count; a re-lettered one is caught by the heading check below.
        if (members.size() != result.numberOfAttendesInGroup(group))
            return ::testing::AssertionFailure()
                   << result.headerForGroup(group).toStdString() << " counts " << result.numberOfAttendesInGroup(group)
                   << " but holds " << members.size();
        for (const Value::Object &row : members) {
            if (row.value(column).toText().left(1).toUpper() != result.headerForGroup(group))
                return ::testing::AssertionFailure() << row.value(column).toText().toStdString() << " stands under "
                                                     << result.headerForGroup(group).toStdString();
        }
        rows += members.size();
    }
    if (rows != result.totalAttendees())
        return ::testing::AssertionFailure() << rows << " rows of " << result.totalAttendees();
    return ::testing::AssertionSuccess();
}

// A download that deletes or re-letters people while a long list is read leaves the list as it was when read.
TEST_F(AttendeeListQuery, ALongListIsReadAsOneWholeAgainstDownloadsLandingMeanwhile) {
    QList<QStringList> people;
    // Letters come in runs, not in turn: indexes 0 to 96 give A, 97 starts B, and 2499 gives Z.
    // With the number padded to four digits, last-name order equals insertion order.
    for (int index = 0; index < 2500; ++index)
        people.append({u"Ada"_s, u"%1ward %2"_s.arg(QChar(u'A' + index * 26 / 2500)).arg(index, 4, 10, QChar(u'0'))});
    addPeople(people);

    // The first page is one read, however many rows it asks for: more than a statement could bind one by one.
    auto request = KVQAttendeeListRequest::attendeeListRequestWithSearchTerm({}, AttendeeSortType::LastName);
    const auto page = request.firstPage(1200);
    // Both people are within the 1200 rows of the page, p250 under C and p150 under B. The page
    // was taken before these changes and must still count and show them as they were.
    execute(attendees, "DELETE FROM attendees WHERE oid = 'p250'");
    execute(attendees, "UPDATE attendees SET last_name = 'Zed' WHERE oid = 'p150'");
    EXPECT_TRUE(isConsistent(*page, u"last_name"_s));

    // The whole list, while a download deletes and re-letters people one slice after another.
    std::atomic<bool> isDone = false;
    std::thread writer([&] {
        for (int slice = 0; slice < 200 && !isDone; ++slice) {
            attendees.inTransaction([&](KVQDatabase &db, bool &) {
                // Deletions walk back from p2500 at the end of the list, while the updates move
                // p300 onwards from D, E and F to Z. The two ranges never meet, and each commit
                // changes group sizes as well as the total.
                db.executeUpdate(u"DELETE FROM attendees WHERE oid = :oid"_s, {{"oid", u"p%1"_s.arg(2500 - slice)}});
                db.executeUpdate(u"UPDATE attendees SET last_name = :name WHERE oid = :oid"_s,
                                 {{"oid", u"p%1"_s.arg(300 + slice)}, {"name", u"Zed %1"_s.arg(slice)}});
            });
        }
    });
    for (int read = 0; read < 20; ++read) {
        const auto consistent = isConsistent(*list({}, AttendeeSortType::LastName), u"last_name"_s);
        // Expecting and then breaking out, instead of asserting, keeps the join below reachable;
        // destroying a std::thread that is still joinable ends the whole program.
        EXPECT_TRUE(consistent) << "read " << read;
        if (!consistent)
            break;
    }
    isDone = true;
    writer.join();
}

// Accents and case do not move a name out of its letter, in the order or in the groups.
TEST_F(AttendeeListQuery, AccentedNamesStandUnderTheirLetter) {
    addPeople({{"Zoë", "Øster", "Zenith"},
               {"Jordan", "Lund", "Ølhus"},
               {"João", "Łukasiewicz", "Érable"},
               {"anna", "ärlig", "Ecole"},
               {"Ágnes", "Zúñiga", "Eagle"}});
    EXPECT_EQ(grouped(*list({}, AttendeeSortType::FirstName)),
              "A: Ágnes Zúñiga, anna ärlig | J: João Łukasiewicz, Jordan Lund | Z: Zoë Øster");
    // Ø and Ł have no Unicode decomposition into a base letter and a mark, yet they must stand
    // under O and L. Łukasiewicz precedes Lund because it is compared as "luk" against "lun".
    EXPECT_EQ(grouped(*list({}, AttendeeSortType::LastName)),
              "A: anna ärlig | L: João Łukasiewicz, Jordan Lund | O: Zoë Øster | Z: Ágnes Zúñiga");
    // Company headings keep their accents, but the order ignores them: ÉRABLE follows ECOLE as if
    // it were spelled with a plain E.
    EXPECT_EQ(grouped(*list({}, AttendeeSortType::Company)),
              "EAGLE: Ágnes Zúñiga | ECOLE: anna ärlig | ÉRABLE: João Łukasiewicz | ØLHUS: Jordan Lund | "
              "ZENITH: Zoë Øster");
}

TEST_F(AttendeeListQuery, HiddenPeopleAreLeftOutWhenTheEventHidesThem) {
    addPeople({{"Ada", "Byron", "", "", "1"}, {"Bea", "Hidden", "", "", "0"}, {"Cy", "Unsaid"}});
    setFeatureFlag(u"Attendee List Flag"_s, true);
    // Only an explicit "0" hides a person. Cy has no visibility value and stays listed.
    EXPECT_EQ(grouped(*list({}, AttendeeSortType::LastName)), "B: Ada Byron | U: Cy Unsaid");
    // Hiding applies to searches too: Bea Hidden matches "hid" but is found only once the flag is
    // off.
    EXPECT_EQ(list(u"hid"_s, AttendeeSortType::LastName)->totalAttendees(), 0);
    setFeatureFlag(u"Attendee List Flag"_s, false);
    EXPECT_EQ(list(u"hid"_s, AttendeeSortType::LastName)->totalAttendees(), 1);
    setFeatureFlag(u"Attendee List Flag"_s, true);
}

TEST_F(AttendeeListQuery, TheEventsOrderChoosesTheSort) {
    addPeople({{"Ada", "Zeller"}, {"Zed", "Abbott"}});
    // With no order set, the list goes by first name. The setting is picked up by the next fetch,
    // so "lname" swaps the two people.
    EXPECT_EQ(grouped(*Attendee::fetchAttendeeListWithFilter({})), "A: Ada Zeller | Z: Zed Abbott");
    setSetting("attendeeOrder", "lname");
    EXPECT_EQ(grouped(*Attendee::fetchAttendeeListWithFilter({})), "A: Zed Abbott | Z: Ada Zeller");
    EXPECT_EQ(Attendee::fetchAttendeeListWithFilter(u"zel"_s)->totalAttendees(), 1);
}

} // namespace
} // namespace qh::test
