#pragma once

#include "events/launch/KVQEventContextStore.h"
#include "features/contacts/KVQContactsListController.h"
#include "platform/AddressBook.h"
#include "platform/Port.h"
#include "support/navigation/NavigationTest.h"
#include "support/sync/SampleEvent.h"

namespace qh::test {

/// The sample event open with its contact exchange, the contacts routes, and an address-book question that the test
/// answers.
class ContactsTest : public NavigationTest {
protected:
    struct AnsweredPrompt final : AddressBookPermissionPrompt {
        void askForAccess(std::function<void(bool)> answer) override {
            ++questions;
            answer(grants);
        }
        bool grants = true;
        int questions = 0;
    };

    /// A tablet has to be chosen before the window is made.
    explicit ContactsTest(bool onTablet = false) {
        if (onTablet)
            useTablet();
        navigator();
        routes().from("kv://contacts").toViewController<KVQContactsListController>();
        KVQEventContextStore::setCurrent(store);
    }
    ~ContactsTest() override {
        settle();
        store->cleanupContext();
        KVQEventContextStore::setCurrent(nullptr);
    }

    /// Contacts as {oid, first name, last name, organization, status}. The service, which knows none of them, is
    /// stopped, so that its lists do not replace them.
    void addContacts(const QList<Value::Array> &contacts) {
        sample.services.stop();
        for (const Value::Array &contact : contacts) {
            sample.insert("contacts", {{"oid", contact[0]},
                                       {"first_name", contact[1]},
                                       {"last_name", contact[2]},
                                       {"organization_name", contact.value(3)},
                                       {"status", contact.value(4, u"accepted"_s)},
                                       {"shared_or_received", "received"},
                                       {"display_email", contact[1].toText().toLower() + "@example.org"}});
        }
    }
    std::shared_ptr<KVQContactsListController> openContacts(const QString &query = {}) {
        return open<KVQContactsListController>("kv://contacts" + query);
    }

    SampleEvent sample;
    std::shared_ptr<KVQEventContextStore> store = std::make_shared<KVQEventContextStore>(sample.event);
    AnsweredPrompt &prompt = installPort<AddressBookPermissionPrompt, AnsweredPrompt>();
};

} // namespace qh::test
