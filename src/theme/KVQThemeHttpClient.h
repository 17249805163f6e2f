#pragma once

#include "sync/http/KVQBaseHttpClient.h"

namespace qh {

/// Told on the main thread.
struct KVQThemeHttpClientDelegate {
    virtual ~KVQThemeHttpClientDelegate() = default;
    virtual void httpClientDidFetchThemeJson(const QString &json) = 0;
    virtual void httpClientDidFailFetchingJson() = 0;
};

/// Fetches the selected event's theme and its pictures, as raw data.
class KVQThemeHttpClient : public KVQBaseHttpClient {
public:
    /// The delegate must outlive every request.
    explicit KVQThemeHttpClient(KVQThemeHttpClientDelegate &delegate);

    /// Tells the delegate, then calls back; once, on the main thread, whatever happens.
    void fetchThemeJsonWithCompletion(std::function<void(bool success)> completion = {});

private:
    KVQThemeHttpClientDelegate &m_delegate;
};

} // namespace qh
