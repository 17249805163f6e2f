#pragma once

#include "platform/Error.h"

namespace qh {

/// The folder of the module's resources (the "Polling" string table, the sample survey); nothing when it is missing.
MaybeText txpResourceBundle();
/// A text of the module, looked up in the "Polling" table under its English; one without an entry stays English.
QString txpLocalized(const QString &english);
/// An error whose message is looked up so.
Error txpError(const QString &domain, int code, const QString &english, const Value::Object &userInfo = {});

inline const QString TXP_GENERAL_DOMAIN = u"com.tavix.polling"_s;
inline const QString TXP_SURVEY_ERROR_DOMAIN = u"com.tavix.polling.launch"_s;
inline const QString TXP_STORAGE_DOMAIN = u"com.tavix.polling.storage"_s;
inline const QString TXP_NETWORK_DOMAIN = u"TX_Polling_Network"_s;
/// The user-info key of the error that another wraps.
inline const QString TXP_ERROR_WRAPPER = u"TXPOriginalErrorWrapper"_s;

} // namespace qh
