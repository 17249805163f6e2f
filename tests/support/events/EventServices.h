#pragma once

#include "events/EventsSetup.h"
#include "events/launch/KVQEventContextStore.h"
#include "model/event/Event.h"

namespace qh::test {

/// Gives the selected event its context store, as opening it would: `TestEvent test; EventServices services;`
struct EventServices {
    EventServices() {
        installEventServices();
        KVQEventContextStore::setCurrent(store);
    }
    ~EventServices() {
        store->cleanupContext();
        KVQEventContextStore::setCurrent(nullptr);
    }

    std::shared_ptr<KVQEventContextStore> store = std::make_shared<KVQEventContextStore>(Event::selectedEvent());
};

} // namespace qh::test
