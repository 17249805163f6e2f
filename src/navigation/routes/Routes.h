#pragma once

#include "model/DetailUrl.h"
#include "platform/Text.h"

#include <functional>
#include <memory>

namespace qh {

class ViewController;

inline const QString KVURLContacts = u"kv://contacts"_s;
inline const QString KVURLDebug = u"kv://debug"_s;
inline const QString KVURLDetail = u"kv://detail"_s;
inline const QString KVURLEventGuide = u"kv://eventGuide"_s;
inline const QString KVURLEventTessel = u"kv://eventTessel"_s;
inline const QString KVURLGame = u"kv://game"_s;
inline const QString KVURLLeadScanner = u"kv://leadScanner"_s;
inline const QString KVURLLeadsList = u"kv://leadsList"_s;
inline const QString KVURLMap = u"kv://map"_s;
inline const QString KVURLMaps = u"kv://maps"_s;
inline const QString KVURLMessages = u"kv://messages"_s;
inline const QString KVURLMyBadge = u"kv://myBadge"_s;
inline const QString KVURLMySchedule = u"kv://mySchedule"_s;
inline const QString KVURLNotes = u"kv://notes"_s;
inline const QString KVURLQRScan = u"kv://qrScan"_s;
inline const QString KVURLSettings = u"kv://settings"_s;
inline const QString KVURLTwitter = u"kv://twitter"_s;
inline const QString KVURLUserEdit = u"kv://userEdit"_s;

/// Told whether a route opened or was refused. It may be empty.
using OpenCompletion = std::function<void(bool opened)>;

/// Calls the completion, if there is one.
void reportOpened(const OpenCompletion &completion, bool opened);

/// Opens a route, or a web or mail address, through the navigator. Answers the screen opened, or null.
std::shared_ptr<ViewController> KVQOpenUrl(const MaybeText &url);
void KVQShowUserAccount();
void KVQShowUserProfile();

} // namespace qh
