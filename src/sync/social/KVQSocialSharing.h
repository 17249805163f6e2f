#pragma once

#include "database/KVQDatabase.h"
#include "platform/Dispatch.h"
#include "sync/http/KVQBaseHttpClient.h"

#include <functional>
#include <memory>

namespace qh {

/// One social network of one contact: how the user stands with that contact there, and how to connect.
class KVQSharingService {
public:
    enum SharingStatus { Unknown = 0, Unconnected = 1, Pending = 2, Connected = 3, External = 4 };

    explicit KVQSharingService(QString contactOid);

    /// Starts from the cached row of the same contact and network, if any, then takes the JSON's values. Null without
    /// a contact or JSON.
    static std::shared_ptr<KVQSharingService> serviceFromJSON(const Value &json, const MaybeText &contactOid);

    /// A key that is absent or null leaves its text empty and its flag off. `message` starts as the default message.
    void updateWithJSON(const Value &json);

    QString contactOid;
    QString service;
    QString status;
    bool linkRequired = false;
    QString linkUrl;
    bool messageRequired = false;
    QString defaultMessage;
    QString connectUrl;
    MaybeText message;
    MaybeText subject;

    SharingStatus sharingStatus() const;
    bool isExternalLink() const { return sharingStatus() == External; }
    bool isMessageRequired() const { return messageRequired; }
    QString description() const;

    /// Its cache row, by column.
    Value::Object parameters() const;
    static QStringList fieldList();
    /// Updates the row of its contact and network, or inserts it, in one transaction.
    bool persistToCache() const;
    static void clearCacheForContact(const QString &contactOid);
};
using KVQSharingServicePtr = std::shared_ptr<KVQSharingService>;
using KVQSharingServices = QList<KVQSharingServicePtr>;

/// The open event's social-connections resource of the back office. It sends none of the app's usual headers, and
/// waits 60 s.
class KVQSocialSharingHTTPClient : public KVQBaseHttpClient {
public:
    KVQSocialSharingHTTPClient();

    const QString &path() const { return m_path; }

    /// Partial when the list held a network that could not be read.
    using FetchCallback =
        std::function<void(std::optional<KVQSharingServices> services, bool isPartial, MaybeError error)>;
    void fetchSocialConnections(const QString &contactOid, FetchCallback callback);
    /// Posts only to the back office itself: a connect address elsewhere fails without sending anything. An answer
    /// that does not hold that network's new state fails with `kUrlErrorCannotDecodeContentData`.
    void connectWithContact(const QString &contactOid, const KVQSharingService &service,
                            std::function<void(KVQSharingServicePtr service, MaybeError error)> callback);

private:
    QString m_path;
};

/// The social networks of the open event's contacts: answered at once from the cache in the event database, and
/// refreshed from the back office. Main thread only.
class KVQSocialSharing {
public:
    KVQSocialSharing() = default;

    KVQSocialSharingHTTPClient &httpClient() { return m_httpClient; }

    /// Answers what the cache holds now; `success` follows with the back office's list, which then replaces it.
    KVQSharingServices socialSharingForContact(const QString &contactOid,
                                               std::function<void(const KVQSharingServices &)> success = {},
                                               std::function<void(const Error &)> failure = {});
    /// Connects on one network: an external one only opens its web address. `failure` gets the service as it was,
    /// null when none is cached, and no error when nothing was sent for want of a service.
    void connectWithContact(const QString &contactOid, const QString &serviceIdentifier,
                            std::function<void(const KVQSharingServicePtr &)> success = {},
                            std::function<void(const KVQSharingServicePtr &, const MaybeError &)> failure = {});

    /// Where a fetched list replaces the contact's cached networks, queued before `success` is: a job queued on it
    /// from `success` on runs once they are written.
    static SerialQueue &cacheQueue();

    static KVQSharingServices cachedSharingForContact(const QString &contactOid);
    static std::optional<Value::Object> cachedSharingServiceJSONForContactOid(const QString &contactOid,
                                                                              const QString &serviceIdentifier);
    static KVQSharingServicePtr cachedSharingServiceForContactOid(const QString &contactOid,
                                                                  const QString &serviceIdentifier);
    static void cacheSharingResults(const KVQSharingServices &services, const QString &contactOid);

private:
    KVQSocialSharingHTTPClient m_httpClient;
};

} // namespace qh
