/*
 * Maps scanned leads to the "leads" table, selects those that wait for their upload, and converts
 * a lead to the upload body and a reply back into the lead's fields. Dates are written and read
 * with the same database formatter. The conversions change neither the database nor `uploadedAt`:
 * whoever uploads a lead has to set that date and save the lead, or it is selected again.
 */
#include "database/stores/Lead.h"

#include "foundation/Json.h"
#include "foundation/OutsideValues.h"
#include "foundation/dates/KVQDateHelper.h"
#include "foundation/strings/Strings.h"

namespace qh {

const EntityClass &Lead::entityClass() {
    using namespace mapping;
    static const auto description =
        describe<Lead>("leads", {
                                    plain("oid", "oid", &Lead::oid),
                                    plain("rawData", "raw_data", &Lead::rawData),
                                    databaseDate("scannedAt", "scanned_at", &Lead::scannedAt),
                                    plain("submitUrl", "submit_url", &Lead::submitUrl),
                                    databaseDate("uploadedAt", "uploaded_at", &Lead::uploadedAt),
                                    plain("sheetOid", "sheet_oid", &Lead::sheetOid),
                                    plain("uri", "uri", &Lead::uri),
                                    plain("firstName", "first_name", &Lead::firstName),
                                    plain("lastName", "last_name", &Lead::lastName),
                                    plain("company", "company", &Lead::company),
                                    plain("email", "email", &Lead::email),
                                    plain("refusal", "refusal", &Lead::refusal),
                                });
    return description;
}

ObjectStore &Lead::store() {
    return *KVQCoreDataManager::storeForConfiguration(kKVQCoreDataConfigurationLeadGathering);
}

Lead::List Lead::fetchItemsWaitingUploadInManagedObjectContext(ObjectStore &context) {
    // The empty Value is null, so this matches the leads whose `uploadedAt` is not set.
    return context.fetchItems<Lead>(predicateForUpdloadedAt({}));
}

Value Lead::dictionaryForJson() const {
    const QString scanned = scannedAt ? KVQDateHelper::dbDateFormatter().stringFromDate(*scannedAt) : QString();
    return Value::Object{{u"lead"_s, Value::Object{{u"raw_data"_s, lf_coalesceString(rawData)},
                                                   {u"oid"_s, lf_coalesceString(oid)},
                                                   {u"scanned_at"_s, scanned}}}};
}

void Lead::updateWithJsonDictionary(const Value &reply) {
    const Value lead = reply[u"lead"_s];
    // The date has to be present, parse and pass the range check of `outside::date`; otherwise the
    // time of the scan stays.
    if (const MaybeText scanned = lead[u"scanned_at"_s].asText()) {
        if (const auto date = outside::date(KVQDateHelper::dbDateFormatter().dateFromString(*scanned)))
            scannedAt = date;
    }
    // A reply that lacks them must not erase what was scanned, the oid by which the lead is known, nor what an earlier
    // reply for the same lead brought.
    for (auto [member, key] : {std::pair{&Lead::oid, u"oid"_s}, std::pair{&Lead::rawData, u"raw_data"_s},
                               std::pair{&Lead::sheetOid, u"sheet_oid"_s}, std::pair{&Lead::uri, u"uri"_s}}) {
        // An empty string counts as missing: a reply with "oid" empty and "uri" filled changes the
        // uri alone.
        if (const QString value = lf_stringWithKey(lead, key); !value.isEmpty())
            this->*member = value;
    }
    // Unlike the fields above, these three are replaced together, whatever the object holds for
    // each, so a first name from one reply does not end up beside a last name from another.
    // Without the object, all three stay as they are.
    if (const Value reconciled = lead[u"reconciled_data"_s]; reconciled.isObject()) {
        firstName = lf_stringWithKey(reconciled, u"first_name"_s);
        lastName = lf_stringWithKey(reconciled, u"last_name"_s);
        company = lf_stringWithKey(reconciled, u"organization_name"_s);
    }
}

} // namespace qh
