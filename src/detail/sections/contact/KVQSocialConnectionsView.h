#pragma once

#include "kit/View.h"
#include "sync/social/KVQSocialSharing.h"

#include <QPointer>

namespace qh {

class Button;

/// A row of the social networks on which the user can be connected with a contact: one round button a network, in
/// the colour of how the two stand there. A tap connects, or opens the network's page where it is only a link. It
/// shows what the open event keeps at once and what the service says when it answers.
class KVQSocialConnectionsView : public View {
public:
    /// The colour of a network's button in each state.
    static QColor colorForStatus(KVQSharingService::SharingStatus status);

    explicit KVQSocialConnectionsView(QWidget *parent = nullptr);

    /// Shows the networks of that contact, and asks the service for them again.
    void setContactOid(const MaybeText &contactOid);
    const KVQSharingServices &services() const { return m_services; }
    /// Null when the network is not shown.
    Button *buttonForService(const QString &service) const;

private:
    void showServices(const KVQSharingServices &services);
    void connectOn(const QString &service);
    void didFailToConnect(const QString &service, const MaybeError &error);
    void updateButton(Button &button, const KVQSharingService &service) const;

    MaybeText m_contactOid;
    KVQSharingServices m_services;
    QList<QPointer<Button>> m_buttons;
    QWidget *m_row = nullptr;
};

} // namespace qh
