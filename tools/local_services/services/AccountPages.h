#pragma once

#include "sample/EventProfile.h"
#include "storage/Json.h"

namespace qh::services {

/// An account on a web page, and where a tap on it leads.
struct AccountCard {
    Json account;
    std::string avatarUrl;
    std::string link;
};

/// Offers the accounts; the link of each has the id "sign-in-" and its ident.
std::string signInPageHtml(const Palette &palette, const std::string &place, bool afterTimeout,
                           const std::vector<AccountCard> &cards);

/// Shows one account; its link has the id "done".
std::string accountPageHtml(const Palette &palette, const AccountCard &card);

} // namespace qh::services
