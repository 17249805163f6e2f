/*
 * Drives the registered entity classes through JSON, the object and the real database tables, and
 * compares what comes back. The classes come from the event's own metadata plus a short list for
 * the application database, and the sample rows come from the table definitions, so a new class or
 * column is covered without a new test. Only a class whose JSON has a shape of its own needs an
 * entry in the table of wire forms. The three tests share one loop, which hands each class to a
 * check together with an open connection.
 */
#include "database/LFEntity.h"
#include "foundation/Json.h"
#include "support/model/TestEvent.h"
#include "support/platform/FakeClock.h"

#include <gtest/gtest.h>

namespace qh {
namespace {

// The fixture's frozen time, written as the date columns hold it. It must agree with the clock
// there, because saved rows are compared with it.
const QString kNow = u"2016-05-01 12:00:00.000"_s;

/// A record as its service sends it, for a class whose JSON is not simply its columns.
struct WireForm {
    // JSON text of a complete message. One test also spoils its members one by one, so a member
    // that is left out here is not tried with wrong values.
    const char *received;
    /// Columns that it must fill.
    const char *stored;
    /// What the stored record must write; members that are not listed may hold anything.
    const char *written;
};

// Keyed by class name; a class without an entry is expected to read and write its columns under
// their own names. Values may change kind on the way: an attendee's generation arrives as "4", is
// stored as the number 4 and is written as "4" again. An empty object as the written form, as for
// DeletedItem, demands nothing.
const QMap<QString, WireForm> kWireForms{
    {"Attendee",
     {R"({"oid": "x", "ident": "i", "contact_id": "c", "messaging_id": "m", "generation": "4", "sort_key": "k",
          "visible": 1, "is_confirmed": true, "is_public": "1", "created_at": "2016-04-01T08:00:00.250Z",
          "profile": {"first_name": "Ada", "email": "a@x", "website_2": "w", "job_title": "Poet",
                      "address": {"address_2": "Flat 1"}, "custom_fields": {"sections": []}}})",
      R"({"ident": "i", "contact_id": "c", "messaging_id": "m", "generation": 4, "sort_key": "k",
          "visible_on_attendee_list": 1, "is_confirmed": 1, "is_public": 1, "messaging_activated": 0,
          "created_at": "2016-04-01 08:00:00.250", "first_name": "Ada", "account_email": "a@x", "website_2": "w",
          "job_title": "Poet", "address_2": "Flat 1", "custom_fields": "{\"sections\":[]}"})",
      R"({"oid": "x", "ident": "i", "generation": "4", "visible": true, "created_at": "2016-04-01 08:00:00.250",
          "profile": {"first_name": "Ada", "email": "a@x", "job_title": "Poet", "address": {"address_2": "Flat 1"}}})"}},
    {"Bookmark",
     {R"({"bookmark": {"oid": "x", "entity_type": "Person", "entity_oid": "p"}})",
      R"({"entity_table_name": "people", "entity_record_oid": "p"})",
      R"({"bookmark": {"oid": "x", "entity_type": "Person", "entity_oid": "p"}})"}},
    {"Contact",
     {R"({"oid": "x", "status": "requested", "updated_at": "2016-04-01T08:00:00Z", "messaging_activated": 1,
          "public_attributes": {"last_name": "Byron", "email": "a@x", "custom_fields_search_data": "hall"}})",
      R"({"status": "requested", "updated_at": "2016-04-01 08:00:00.000", "created_at": null, "is_public": 0,
          "messaging_activated": 1, "last_name": "Byron", "account_email": "a@x", "custom_fields_search_data": "hall"})",
      R"({"oid": "x", "status": "requested", "updated_at": "2016-04-01 08:00:00.000",
          "custom_fields_search_data": "hall", "public_attributes": {"last_name": "Byron", "account_email": "a@x"}})"}},
    {"DeletedItem",
     {R"({"deleted_item": {"oid": "x", "entity_type": "Bookmark", "entity_oid": "b"}})",
      R"({"entity_table_name": "Bookmark", "entity_record_oid": "b"})", "{}"}},
    {"Rating",
     {R"({"rating": {"oid": "x", "entity_oid": "a", "value": 4}})",
      R"({"entity_table_name": "activities", "entity_record_oid": "a", "rating": 4})",
      R"({"rating": {"oid": "x", "activity_oid": "a", "value": 4}})"}},
    {"ScheduleItem",
     {R"({"schedule_item": {"oid": "x", "activity_name": "Lunch", "start_datetime": "2016-05-01T13:00:00Z",
          "end_datetime": "2016-05-01T14:00:00Z", "is_editable": true, "location": "Cafe", "latitude": 1.5,
          "note": "n", "organizer": "i"}})",
      R"({"name": "Lunch", "start_datetime": "2016-05-01 13:00:00.000", "end_datetime": "2016-05-01 14:00:00.000",
          "is_editable": 1, "location": "Cafe", "latitude": "1.5", "note": "n", "organizer": "i"})",
      R"({"schedule_item": {"oid": "x", "location": "Cafe", "note": "n"}})"}},
    {"ScheduleItemInvitee",
     {R"({"schedule_item_invitee": {"oid": "x", "ident": "i", "state": "declined", "schedule_item_oid": "s"}})",
      R"({"ident": "i", "state": "declined", "schedule_item_oid": "s"})",
      R"({"schedule_item_invitee": {"oid": "x", "ident": "i", "state": "declined", "schedule_item_oid": "s"}})"}},
    {"TesselItem",
     {R"({"note": {"oid": "x", "entity_type": "Page", "entity_oid": "p", "note": "Hello"}})",
      R"({"share_type": "note", "entity_table_name": "pages", "entity_record_oid": "p", "message": "Hello"})",
      R"({"note": {"entity_type": "Page", "entity_oid": "p", "note": "Hello"}})"}},
};

/// Columns that queries read, but no entity does.
const QStringList kUnmappedColumns{"events.preview"};

// Compares in one direction only: members of the actual value that are not expected pass
// unnoticed, at every depth. Only objects are descended into, so an array has to match as a whole.
void expectMembers(const Value &actual, const Value &expected) {
    const Value::Object members = expected.toObject();
    for (const auto &[key, member] : members.asKeyValueRange()) {
        if (member.isObject())
            expectMembers(actual[key], member);
        else
            EXPECT_EQ(actual[key], member) << key.toStdString();
    }
}

/// The JSON with one value in place of each of its members in turn, at any depth. Oids stay.
Value::Array withEachMemberReplaced(const Value &json, const Value &replacement) {
    Value::Array variants;
    const Value::Object members = json.toObject();
    for (const auto &[key, member] : members.asKeyValueRange()) {
        // The caller saves only records that have an oid, so replacing it could skip the very save
        // that is to be tested.
        if (key == "oid" || key == "pk")
            continue;
        // The recursion gives nothing for a plain value, which then yields just the replacement
        // itself. An object yields its inner variants first: {"a": 1, "b": {"c": 2}} with null
        // gives three results, in which a, then c inside b, then the whole of b is null.
        for (const Value &changed : withEachMemberReplaced(member, replacement) + Value::Array{replacement}) {
            Value::Object variant = members;
            variant[key] = changed;
            variants.append(variant);
        }
    }
    return variants;
}

struct EveryEntity : testing::Test, test::TestEvent {

    /// Runs the check for each class of the application database and each that an event's metadata names.
    void forEachClass(const std::function<void(const EntityClass &, KVQDatabase &)> &check) {
        // These are opened in the application database; the classes that the metadata lists are
        // opened in the event's database.
        const QStringList applicationClasses{"AppSetting", "Event", "EventUser"};
        // Themes belong to a library above this one.
        const QStringList eventClasses =
            column("select model_class_base_name from md_entities where db_table_name <> 'themes'");
        for (const QString &name : applicationClasses + eventClasses) {
            SCOPED_TRACE(name.toStdString());
            // A failed assertion in this function ends the whole loop, so the classes after an
            // unregistered one are not checked. A failed assertion inside a check leaves only that
            // check, and the loop goes on with the next class.
            const EntityClass *type = entityClassNamed(name);
            ASSERT_TRUE(type) << "is not registered";
            // A connection of its own, since reading and writing JSON may enter the queues.
            KVQDatabase db(applicationClasses.contains(name) ? app.path() : database.path());
            ASSERT_TRUE(db.open());
            // Test data need not survive a power failure, so SQLite is told not to wait for the
            // disk at each of the many saves.
            db.executeUpdate("pragma synchronous = off");
            check(*type, db);
        }
    }

    /// A value for every column of the real table; as far as its kind allows, each differs from all the others.
    static Value::Object sampleRow(const EntityClass &type, KVQDatabase &db) {
        Value::Object row;
        // SQLite returns one row for each column, with its name and declared type. Starting from
        // the table and not from the class makes a column that the class forgot fail the test,
        // unless it is listed as unmapped.
        for (const Value::Object &info : db.resultsForQuery("pragma table_info(" + type.dbTableName() + ")")) {
            const QString name = info["name"].toText();
            const auto &transforms = type.propertyTransforms();
            const auto transform = std::ranges::find(transforms, name, &LFDataObjectPropertyTransform::fieldName);
            // The number grows with the row, from 2 for the first column, so two columns that were
            // swapped hold different values. It never is 0 or 1, which a flag could produce by
            // itself.
            if (transform != transforms.end())
                row[name] = sampleValue(type, *transform, info["type"].toText(), int(row.size()) + 2);
            else
                EXPECT_TRUE(kUnmappedColumns.contains(type.dbTableName() + '.' + name)) << name.toStdString();
        }
        // A save keeps only known states, and stamps a row that the device has changed.
        if (type.name() == "ScheduleItemInvitee")
            row["state"] = "declined";
        // These replace the sampled values. The mark C makes the save write the current time into
        // updated_at, so any other date would not come back unchanged.
        if (row.contains("updated_by"))
            row.insert({{"updated_by", "C"}, {"updated_at", kNow}});
        return row;
    }

    // Finds a fitting value by trial: each candidate is set on an object and read back, and the
    // first one that returns unchanged is taken. No table of property kinds has to be kept up to
    // date for this.
    static Value sampleValue(const EntityClass &type, const LFDataObjectPropertyTransform &transform,
                             const QString &columnType, int number) {
        // Each number gives a date of its own: 2 gives 2016-01-03 08:30:15.250. The milliseconds
        // show whether a conversion drops fractions of a second.
        const QDateTime date = test::instant("2016-01-01T08:30:15.250Z").addDays(number);
        const Value::Array texts{transform.fieldName(),       date.toString("yyyy-MM-dd HH:mm:ss.zzz"),
                                 date.toString("yyyy-MM-dd"), "10,20,30",
                                 u"{\"n\":%1}"_s.arg(number), "1"};
        // A REAL column gets a fraction, such as 2.5 for the number 2, so that rounding to a whole
        // number is noticed. The plain 1 comes last, for properties that keep no larger number.
        const Value::Array numbers{columnType == "REAL" ? Value(number + 0.5) : Value(number), 1};
        // The column's own kind is tried first because SQLite converts on storing: a number put
        // into a TEXT column becomes text and would no longer equal the sample.
        for (const Value &candidate : columnType == "TEXT" ? texts + numbers : numbers + texts) {
            // A new object for each candidate, so that nothing left by a rejected one can be read
            // back.
            const DataObjectPtr probe = type.newObject();
            transform.applyFieldValue(*probe, candidate);
            if (transform.fieldValue(*probe) == candidate)
                return candidate;
        }
        ADD_FAILURE() << transform.fieldName().toStdString() << " keeps no value";
        return {};
    }

    // Loads the record again by its oid, so the comparison sees what the table holds and not what
    // the first object remembers. A failed save is only noted here, since a fatal assertion cannot
    // be used in a function that returns a value; callers assert that the result is not null.
    static DataObjectPtr saveAndLoad(const DataObjectPtr &record, KVQDatabase &db) {
        EXPECT_TRUE(record->saveInDatabase(db));
        return record->objectClass().findByOid(db, record->valueForKey("oid").asText());
    }

    // Base classes are built before members, so the test event is set up before time stands still.
    test::FakeClock clock{test::instant("2016-05-01T12:00:00Z")};
};

TEST_F(EveryEntity, GoesFromServerJsonToTheRealSchemaAndBack) {
    forEachClass([](const EntityClass &type, KVQDatabase &db) {
        const Value::Object row = sampleRow(type, db);
        // Here the JSON members are the columns themselves, so one row serves both as the input
        // and as the expected output.
        if (!kWireForms.contains(type.name())) {
            const DataObjectPtr loaded = saveAndLoad(type.lf_createWithJSONObject(row), db);
            ASSERT_TRUE(loaded);
            expectMembers(loaded->lf_JSONObject(), row);
            return;
        }

        // The columns are first checked without any JSON, since a wire form need not carry all of
        // them. The message is then checked as a second record: what it fills, and what is written
        // from it.
        const DataObjectPtr complete = type.newObject();
        complete->applyFieldValues(row);
        const DataObjectPtr reloaded = saveAndLoad(complete, db);
        ASSERT_TRUE(reloaded);
        expectMembers(reloaded->fieldValues(), row);

        const WireForm &form = kWireForms[type.name()];
        const DataObjectPtr loaded = saveAndLoad(type.lf_createWithJSONObject(jsonObject(form.received)), db);
        ASSERT_TRUE(loaded);
        expectMembers(loaded->fieldValues(), jsonObject(form.stored));
        expectMembers(loaded->lf_JSONObject(), jsonObject(form.written));
    });
}

TEST_F(EveryEntity, IgnoresJsonThatIsNoRecord) {
    forEachClass([](const EntityClass &type, KVQDatabase &db) {
        const DataObjectPtr record = type.newObject();
        record->applyFieldValues(sampleRow(type, db));
        const Value::Object before = record->fieldValues();
        // None of these is a JSON object. The last one wraps a valid record in an array, which
        // must not be unpacked.
        for (const Value &json : Value::Array{nullptr, true, 7, "text", Value::Array{before}}) {
            record->lf_updateWithJSONObject(json);
            expectMembers(record->fieldValues(), before);
        }
    });
}

TEST_F(EveryEntity, SurvivesMembersOfTheWrongType) {
    // The large negative number is valid JSON but fits no integer type, so conversions to whole
    // numbers meet a value out of range.
    const Value::Array wrongValues{nullptr, true, -1e300, "text", Value::Array{1}, Value::Object{{"a", 1}}};
    forEachClass([&](const EntityClass &type, KVQDatabase &db) {
        const Value good = kWireForms.contains(type.name()) ? jsonObject(kWireForms[type.name()].received)
                                                            : Value(sampleRow(type, db));
        // One transaction for all variants of a class, which spares SQLite a commit for each save.
        db.executeUpdate("begin");
        for (const Value &wrong : wrongValues) {
            for (const Value &json : withEachMemberReplaced(good, wrong)) {
                const DataObjectPtr record = type.lf_createWithJSONObject(json);
                // The result does not matter; writing must merely cope with whatever the wrong
                // value left in the object.
                record->lf_JSONObject();
                // One refused row would fail a whole sync.
                if (!record->valueForKey("oid").isNull())
                    EXPECT_TRUE(record->saveInDatabase(db)) << json.description().toStdString();
            }
        }
    });
}

} // namespace
} // namespace qh
