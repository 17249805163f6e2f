#include "features/feed/KVQSocialContentModel.h"

#include "database/KVQOidGenerator.h"
#include "model/event/Event.h"
#include "model/users/User.h"
#include "platform/Clock.h"
#include "platform/Dispatch.h"
#include "platform/Home.h"
#include "platform/Log.h"
#include "platform/http/UrlError.h"
#include "sync/feed/KVQSocialContentPageReader.h"

#include <QDir>
#include <QFile>
#include <QUrl>

namespace qh {

KVQSocialContentModel::KVQSocialContentModel(std::shared_ptr<Event> event)
    : m_event(event ? std::move(event) : Event::selectedEvent()), m_httpClient(m_event) {}

MaybeText KVQSocialContentModel::socialFeedUrl() const {
    if (!m_event)
        return std::nullopt;
    const UserPtr user = m_event->user();
    if (user && user->isAuthenticated() && user->oid()) {
        if (MaybeText url = m_event->userSocialFeedUrl())
            return url->replace(u":user_oid"_s, *user->oid());
    }
    return m_event->commonSocialFeedUrl();
}

bool KVQSocialContentModel::shouldLoadFromCache() const {
    return KVQIsAuthenticatedUser();
}

MaybeText KVQSocialContentUnfilteredModel::socialFeedUrl() const {
    MaybeText url = KVQSocialContentModel::socialFeedUrl();
    if (url)
        url->append(u"/all"_s);
    return url;
}

namespace {

/// Where the copies of the feeds are read and written, one job after another, so that a copy is read only after the
/// save before it, and the main thread never waits for either, however many posts a page holds.
SerialQueue &cacheQueue() {
    static auto &queue = *new SerialQueue(u"Social Content Cache Queue"_s);
    return queue;
}

/// Where first pages come in. A run that ended while one came left it there; the next run's first page removes it.
QString pageFolder() {
    static const QString folder = [] {
        QDir pages(Home::temporaryFolder() + u"/feed-pages"_s);
        pages.removeRecursively();
        QDir().mkpath(pages.path());
        return pages.path();
    }();
    return folder;
}

} // namespace

void KVQSocialContentModel::onCacheQueue(std::function<std::function<void()>()> work) {
    cacheQueue().async([work = std::move(work), alive = std::weak_ptr(m_alive)] {
        mainQueue().async([then = work(), alive] {
            if (!alive.expired())
                then();
        });
    });
}

void KVQSocialContentModel::reload() {
    const MaybeText url = socialFeedUrl();
    if (m_loading) {
        m_reloadWanted = m_reloadWanted || url != m_feedUrl;
        return;
    }
    m_feedUrl = url;
    if (!url || !QUrl(*url).isValid()) {
        finishReload({}, std::nullopt);
        return;
    }
    m_loading = true;
    // Only a first page whose copy is held may be answered "unchanged".
    onCacheQueue([this, cache = m_cache, url = *url] {
        return [this, conditional = cache.holdsFeed(url), url] {
            fetchFirstPage(url, conditional);
            // Read after the page's start and before any of it, so that what the page brings goes first.
            if (conditional && m_feed.isEmpty() && shouldLoadFromCache())
                showCopy(url);
            else
                m_copyRead.reset();
        };
    });
}

void KVQSocialContentModel::showCopy(const QString &url) {
    m_copyRead = std::make_shared<std::optional<KVQSocialContentItem::List>>();
    onCacheQueue([this, cache = m_cache, url, read = m_copyRead, alive = std::weak_ptr(m_alive)] {
        const auto items = cache.loadFromCache(url, [this, alive](const KVQSocialContentItem::List &first) {
            mainQueue().async([this, alive, first] {
                if (!alive.expired())
                    showFirstPosts(first, true);
            });
        });
        *read = items;
        return [this, items] {
            // The copy is shown whole, unless what the page brought came first.
            if (items.isEmpty() || !m_loading || m_reloadWanted)
                return;
            if (!m_showsFirstPosts) {
                showFirstPosts(items, true);
            } else if (m_showsCopy == CopyShown::Part) {
                m_feed = items;
                if (delegate)
                    delegate->socialContentModelDidLoadItems(m_feed, true);
            } else {
                return;
            }
            m_showsCopy = CopyShown::Whole;
        };
    });
}

/// The first page on its way into a file, read on the cache queue as it comes.
struct KVQSocialContentModel::StreamedPage {
    QString path;
    /// On the cache queue only.
    QFile file;
    KVQSocialContentPageReader reader;
    KVQSocialContentItem::List items;
    /// On the main thread only.
    bool isReading = false;
    bool hasShownFirstPosts = false;

    /// Takes in what had come when it was called, no more: the page may come as fast as it is read.
    void readArrived() {
        if (!file.isOpen() && !file.open(QIODevice::ReadOnly))
            return;
        for (qint64 left = file.size() - file.pos(); left > 0;) {
            const QByteArray piece = file.read(std::min(left, kReadSize));
            if (piece.isEmpty())
                break;
            left -= piece.size();
            items.append(reader.read(piece));
        }
    }
    static constexpr qint64 kReadSize = 256 * 1024;
};

KVQSocialContentModel::~KVQSocialContentModel() {
    // The page under way ends, and its file goes, with the model.
    if (m_pageRequest)
        m_pageRequest->cancel();
    if (m_page) {
        cacheQueue().async([page = m_page] {
            page->file.close();
            QFile::remove(page->path);
        });
    }
}

void KVQSocialContentModel::fetchPage(const QString &url, KVQSocialContentHTTPClient::PageDate date,
                                      PageProgress progress, PageEnd completion) {
    auto page = std::make_shared<StreamedPage>();
    page->path = pageFolder() + u"/page-"_s + KVQOidGenerator::generateOidString() + u".json"_s;
    page->file.setFileName(page->path);
    m_page = page;
    const std::weak_ptr<bool> alive = m_alive;
    Job heard;
    if (progress) {
        heard = [alive, page, progress = std::move(progress)] {
            if (!alive.expired())
                progress(page);
        };
    }
    m_pageRequest = m_httpClient.fetchSocialContentFromURL(
        url, date, page->path, std::move(heard),
        [this, alive, page, completion = std::move(completion)](const SocialContentPage &reply) {
            if (alive.expired()) {
                cacheQueue().async([page] { QFile::remove(page->path); });
                return;
            }
            if (m_page == page) {
                m_page.reset();
                m_pageRequest.reset();
            }
            completion(page, reply);
        });
}

void KVQSocialContentModel::fetchFirstPage(const QString &url, bool conditional) {
    fetchPage(
        url,
        conditional ? KVQSocialContentHTTPClient::PageDate::Conditional : KVQSocialContentHTTPClient::PageDate::Kept,
        [this](const std::shared_ptr<StreamedPage> &page) { readArrivedPosts(page); },
        [this, url](const std::shared_ptr<StreamedPage> &page, const SocialContentPage &reply) {
            firstPageDidEnd(page, url, reply);
        });
}

void KVQSocialContentModel::readArrivedPosts(const std::shared_ptr<StreamedPage> &page) {
    if (page->isReading || page->hasShownFirstPosts)
        return;
    page->isReading = true;
    onCacheQueue([this, page] {
        page->readArrived();
        const KVQSocialContentItem::List first =
            page->items.size() > kFirstPosts ? page->items.mid(0, kFirstPosts) : KVQSocialContentItem::List();
        return [this, page, first] {
            page->isReading = false;
            if (first.isEmpty())
                return;
            page->hasShownFirstPosts = true;
            showFirstPosts(first);
        };
    });
}

void KVQSocialContentModel::firstPageDidEnd(const std::shared_ptr<StreamedPage> &page, const QString &url,
                                            const SocialContentPage &reply) {
    if (reply.error) {
        cacheQueue().async([page] {
            page->file.close();
            QFile::remove(page->path);
        });
        return loadCopy(url, reply);
    }
    onCacheQueue(
        [this, page, url, cache = m_cache, reply, alive = std::weak_ptr(m_alive)]() mutable -> std::function<void()> {
            page->readArrived();
            page->file.close();
            QFile::remove(page->path);
            // A page that lacks its list of posts is no feed at all, nor one of whose list no post can be read: the
            // copy stays as it was.
            const bool unread = !page->reader.unreadIds().isEmpty() || page->reader.unreadWithoutId() > 0;
            if (!page->reader.isComplete() || !page->reader.hasItems() || (page->items.isEmpty() && unread)) {
                SocialContentPage broken = reply;
                broken.error = Error{kUrlErrorDomain, kUrlErrorCannotDecodeContentData, {}, {}};
                return [this, url, broken] { loadCopy(url, broken); };
            }
            KVQSocialContentItem::List items = std::exchange(page->items, {});
            if (unread)
                keepUnreadPosts(cache.loadFromCache(url), page->reader, items);
            // Its first posts show before the copy of a long page is saved, however quickly it came.
            if (items.size() > kFirstPosts) {
                mainQueue().async([this, alive, first = items.mid(0, kFirstPosts)] {
                    if (!alive.expired())
                        showFirstPosts(first);
                });
            }
            MaybeText next = page->reader.nextPage();
            cache.saveToCache(url, items, next);
            return [this, items = std::move(items), next, url] {
                m_askedPages = {m_httpClient.pageKey(url)};
                setNextPage(next);
                finishReload(items, std::nullopt);
            };
        });
}

void KVQSocialContentModel::keepUnreadPosts(const KVQSocialContentItem::List &copy,
                                            const KVQSocialContentPageReader &page, KVQSocialContentItem::List &items) {
    // A post that could not be read is no removed one: the copy's post of its id stays, and for each without an id one
    // of the copy's newest posts that the page does not name, since it may be that one. A page read whole replaces
    // them.
    QSet<QString> named;
    for (const auto &item : std::as_const(items))
        named.insert(item->shareID());
    const QDateTime now = Clock::now();
    const auto keep = [&](const KVQSocialContentItem::Ptr &kept) {
        const auto date = kept->sortDate(now).value_or(QDateTime());
        const auto place = std::ranges::find_if(
            items, [&](const auto &item) { return item->sortDate(now).value_or(QDateTime()) < date; });
        items.insert(place - items.begin(), kept);
        named.insert(kept->shareID());
    };
    for (const auto &kept : copy) {
        if (page.unreadIds().contains(kept->shareID()) && !named.contains(kept->shareID()))
            keep(kept);
    }
    int withoutId = page.unreadWithoutId();
    for (const auto &kept : copy) {
        if (withoutId == 0)
            break;
        if (named.contains(kept->shareID()))
            continue;
        keep(kept);
        --withoutId;
    }
}

void KVQSocialContentModel::loadCopy(const QString &url, const SocialContentPage &page) {
    if (!page.isUnchanged && !shouldLoadFromCache())
        return finishReload({}, page.error);
    if (!page.isUnchanged) {
        // Marked so that they stand out among the lines of a load.
        logInfo("\uF8FF\uF8FF\uF8FF\uF8FF\uF8FF\uF8FF\uF8FF\uF8FF\uF8FF Failure in retirieving feed content: %@",
                page.error->description());
        logInfo("\uF8FF\uF8FF\uF8FF\uF8FF\uF8FF\uF8FF\uF8FF\uF8FF\uF8FF Loading feed from cache");
    }
    // The copy read to be shown while the page came is read once: that reading comes first on the queue.
    onCacheQueue([this, cache = m_cache, url, page, read = m_copyRead, alive = std::weak_ptr(m_alive)] {
        const auto items =
            read && *read ? **read : cache.loadFromCache(url, [this, alive](const KVQSocialContentItem::List &first) {
                mainQueue().async([this, alive, first] {
                    if (!alive.expired())
                        showFirstPosts(first);
                });
            });
        return [this, items, next = cache.nextPageOfFeed(url), page, url] {
            // The feed is the copy's first page again, and pages on from there.
            m_askedPages = {m_httpClient.pageKey(url)};
            setNextPage(next);
            finishReload(items, items.isEmpty() && !page.isUnchanged ? page.error : std::nullopt);
        };
    });
}

void KVQSocialContentModel::showFirstPosts(const KVQSocialContentItem::List &items, bool fromCopy) {
    if (!m_loading || m_showsFirstPosts || m_reloadWanted)
        return;
    m_showsFirstPosts = true;
    m_showsCopy = fromCopy ? CopyShown::Part : CopyShown::None;
    m_feed = items;
    if (delegate)
        delegate->socialContentModelDidLoadItems(m_feed, true);
}

void KVQSocialContentModel::finishReload(KVQSocialContentItem::List items, const MaybeError &error) {
    if (!m_reloadWanted)
        m_feed = std::move(items);
    m_loading = false;
    m_showsFirstPosts = false;
    m_showsCopy = CopyShown::None;
    m_copyRead.reset();
    m_nextPageHeldUntil.reset();
    if (std::exchange(m_reloadWanted, false))
        return reload();
    if (!delegate)
        return;
    if (m_feed.isEmpty())
        delegate->socialContentModelDidFailLoad(error);
    else
        delegate->socialContentModelDidLoadItems(m_feed, true);
}

bool KVQSocialContentModel::hasNextPage() const {
    return m_nextPageUrl && !m_loading && (!m_nextPageHeldUntil || Clock::uptime() >= *m_nextPageHeldUntil);
}

void KVQSocialContentModel::loadNextPage() {
    if (!hasNextPage())
        return;
    m_loading = true;
    m_askedPages.insert(m_httpClient.pageKey(*m_nextPageUrl));
    // Read as a first page is, as it may be as long.
    fetchPage(*m_nextPageUrl, KVQSocialContentHTTPClient::PageDate::Unused, {},
              [this](const std::shared_ptr<StreamedPage> &page, const SocialContentPage &reply) {
                  onCacheQueue([this, page, reply]() -> std::function<void()> {
                      if (!reply.error)
                          page->readArrived();
                      page->file.close();
                      QFile::remove(page->path);
                      MaybeError error = reply.error;
                      if (!error && !page->reader.isComplete())
                          error = Error{kUrlErrorDomain, kUrlErrorCannotDecodeContentData, {}, {}};
                      return [this, page, error, refused = reply.isRefused, items = std::exchange(page->items, {})] {
                          if (refused) {
                              // Refused, it would be refused again at every scroll: the feed ends before it.
                              logError("The next page of the feed was refused; the feed ends here");
                              m_nextPageUrl.reset();
                          }
                          nextPageDidEnd(error, page->reader.postCount(), items, page->reader.nextPage());
                      };
                  });
              });
}

void KVQSocialContentModel::nextPageDidEnd(const MaybeError &error, int postCount,
                                           const KVQSocialContentItem::List &items, const MaybeText &next) {
    m_loading = false;
    if (std::exchange(m_reloadWanted, false))
        return reload();
    if (error || postCount == 0) {
        // The same page is asked for again, but not at every scroll near the end while the service fails.
        m_nextPageHeldUntil = Clock::uptime() + kNextPageRetryDelay;
        if (delegate)
            delegate->socialContentModelDidFailLoadNextPage(error);
        return;
    }
    m_nextPageHeldUntil.reset();
    setNextPage(next);
    const auto key = [](const KVQSocialContentItem &item) {
        return QString::number(int(item.kind())) + u'/' + item.shareID();
    };
    QSet<QString> shown;
    shown.reserve(m_feed.size());
    for (const auto &item : std::as_const(m_feed))
        shown.insert(key(*item));
    KVQSocialContentItem::List added;
    for (const auto &item : items) {
        if (!shown.contains(key(*item)))
            added.append(item);
    }
    m_feed.append(added);
    if (delegate)
        delegate->socialContentModelDidLoadItems(added, false);
}

void KVQSocialContentModel::setNextPage(const MaybeText &next) {
    // A page that names one already asked for since the first would bring the same posts again and again.
    if (next && m_askedPages.contains(m_httpClient.pageKey(*next))) {
        logError("The feed's next page names a page already read; the feed ends here");
        m_nextPageUrl.reset();
        return;
    }
    m_nextPageUrl = next;
}

KVQSocialContentItem::Ptr KVQSocialContentModel::socialContentItemAtIndex(int row) const {
    return row >= 0 && row < m_feed.size() ? m_feed[row] : nullptr;
}

std::optional<int> KVQSocialContentModel::indexOfSocialContentItem(const KVQSocialContentItem &item) const {
    for (int row = 0; row < m_feed.size(); ++row) {
        if (m_feed[row]->isEqual(item))
            return row;
    }
    return std::nullopt;
}

void KVQSocialContentModel::removeItemAtIndex(int row) {
    if (row >= 0 && row < m_feed.size())
        m_feed.removeAt(row);
}

} // namespace qh
