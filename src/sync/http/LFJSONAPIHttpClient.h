#pragma once

#include "sync/http/KVQBaseHttpClient.h"

namespace qh {

/// A client for endpoints that speak the JSON:API media type.
class LFJSONAPIHttpClient : public KVQBaseHttpClient {
public:
    explicit LFJSONAPIHttpClient(const QString &baseUrl);

    static Value jsonAPIFormattedDictWithType(const QString &type, const Value::Object &attributes);
    static std::optional<Value::Object> attributeDictionaryFromResponseObject(const Value &object);
    static std::optional<Value::Object> linksDictionaryFromResponseObject(const Value &object);
};

} // namespace qh
