#pragma once

#include "model/people/Attendee.h"
#include "support/messaging/ChatDevice.h"
#include "support/model/TestEvent.h"
#include "support/platform/Broker.h"
#include "support/platform/LocalServices.h"

#include <QTemporaryDir>

namespace qh::bench {

/// Maya's bare connection to the broker, from a thread of its own, which writes to Jonas as her app would over the
/// days of an event, only as fast as the broker takes it: the app's main thread does none of the sending.
class ChatSender {
public:
    explicit ChatSender(const test::LocalServices &services);

    /// Publishes that many messages on the conversation, numbered on from those sent before, and answers once the
    /// broker has them all.
    bool send(const QString &channel, int count);

private:
    QString m_server;
    QString m_user;
    QString m_secret;
    int m_sent = 0;
};

/// A broker, the services that grant it, the sample event with Maya in its directory, and Maya's phone in session:
/// where the chat benchmarks begin.
struct ChatStage {
    ChatStage();
    /// Whether Maya's phone began its session.
    bool isReady() const { return m_isReady; }

    test::Broker broker;
    const test::LocalServices services{{.brokerFolder = broker.folder()}};
    test::TestEvent event{{{"oid", test::sample::kEvent}, {"features", "attendee_messaging"}}};
    const Attendee::Ptr maya;
    const QTemporaryDir stores;
    test::ChatDevice mayaPhone{services, test::sample::kAttendee, stores.filePath(u"maya.sqlite"_s)};

private:
    bool m_isReady = false;
};

} // namespace qh::bench
