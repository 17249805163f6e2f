/*
 * Holds the identifiers under which background processes are registered with and requested from a
 * `KVQBackgroundManager`, in one group for the application and one for the open event. The manager
 * ignores an identifier that it does not know, so a misspelt literal would fail silently, while a
 * misspelt constant does not compile. Being inline, each constant is one object shared by all the
 * sources that include it.
 */
#pragma once

#include "database/LFUserAggregateDataObject.h"
#include "model/users/User.h"

namespace qh {

// The application's background processes.
inline const QString kKVQDirectorySync = u"event_directory_sync"_s;
inline const QString kOfflineRequestCacheOperation = u"offline_request_cache_operation"_s;
inline const QString kLFAppUserInfoSyncOperation = u"user_info_sync_operation_app_level"_s;
inline const QString kLFVersionSupportCheckOperation = u"app_version_support_check_operation"_s;

// The open event's. The model asks for two more, `kKVQUpSyncOperation` and `kKVQUserInfoSyncOperation`.
inline const QString kKVQDownSyncOperation = u"downsync"_s;
inline const QString kKVQAggregateSync = u"aggregate_sync"_s;
inline const QString kKVQContactSync = u"contact_sync"_s;
inline const QString kKVQThemeSync = u"theme_sync"_s;
inline const QString kKVQNotificationSync = u"notification_sync"_s;
inline const QString kKVQAttendeeListSync = u"attendee_list_sync"_s;
inline const QString kKVQEventSync = u"event_sync"_s;
inline const QString kKVQMapDownloadOperation = u"map_download_operation"_s;
inline const QString kUserAccessTokenCheckOperation = u"access_token_check"_s;
inline const QString kLFGameSyncOperation = u"game_sync_operation"_s;
inline const QString kLFGameUserProgressOperation = u"game_user_progress_sync_operation"_s;
inline const QString kUserAccessPolicyOperation = u"user_access_policy_check_operation"_s;

} // namespace qh
