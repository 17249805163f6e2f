/*
 * Builds the two HTML pages of the local accounts as strings, from one template and the data it is
 * handed. Each public function assembles a fragment of rows or fields, with account text escaped
 * on the way in, and gives it to one shared function that replaces the template's marks. No state
 * is kept between calls.
 */
#include "services/AccountPages.h"

namespace qh::services {
namespace {

// The marks in braces are replaced as plain text, so the braces of the CSS rules can stay single.
// A new mark needs an entry in the list that fills the page, or it shows up literally.
constexpr char kPage[] = R"(<!doctype html>
<html lang="en"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<title>{title}</title><link rel="icon" href="data:,">
<style>
* { box-sizing: border-box; margin: 0 }
::-webkit-scrollbar { display: none }
body { font: 15px/1.4 Inter, system-ui, sans-serif; color: #0f172a; background: #f4f5fa; user-select: none }
header { padding: 30px 24px 58px; color: #fff; text-align: center;
         background: radial-gradient(90% 130% at 100% 100%, {glow}aa, transparent 60%), linear-gradient(160deg, {night}, {primary}) }
h1 { font-size: 24px; line-height: 1.2; letter-spacing: -.4px }
header p { margin-top: 6px; opacity: .85 }
main { max-width: 440px; margin: -34px auto 0; padding: 0 16px }
.card { overflow: hidden; border-radius: 16px; background: #fff; box-shadow: 0 6px 24px #0f172a1f }
.row { display: flex; align-items: center; gap: 14px; padding: 11px 16px; color: inherit; text-decoration: none }
.row + .row { border-top: 1px solid #eef0f5 }
a.row:hover, a.row:focus { background: #f6f7fc; outline: none }
a.row::after { content: ""; width: 8px; height: 8px; margin-left: auto; flex: none; transform: rotate(45deg);
               border: solid #b4bccb; border-width: 2px 2px 0 0 }
img { width: 44px; height: 44px; flex: none; border-radius: 50% }
b { display: block; font-weight: 600 }
small { font-size: 13px; color: #64748b }
footer { padding: 18px 24px; font-size: 12px; color: #7c879b; text-align: center }
#done { display: block; margin-top: 18px; padding: 13px; border-radius: 12px; background: {primary}; color: #fff;
        font-weight: 600; text-align: center; text-decoration: none }
</style></head><body>
<header><h1>{title}</h1><p>{subtitle}</p></header>
<main>{content}</main>
<footer>These are sample accounts of the local services.</footer>
</body></html>)";

// The result goes into element text and into attributes. A double quote becomes an entity but a
// single quote stays as it is, so attributes filled from here must keep their double quotes.
QString escaped(const std::string &text) {
    return QString::fromStdString(text).toHtmlEscaped();
}

QString field(const AccountCard &card, const char *key) {
    return escaped(textIn(card.account, key));
}

QString person(const AccountCard &card, const char *detailKey) {
    // The texts go to one arg() call together, which fills the places in a single pass. With
    // chained calls, a "%2" inside a name or an address would be taken for a place and filled in
    // turn.
    return QString(R"(<img src="%1" alt=""><span><b>%2 %3</b><small>%4</small></span>)")
        .arg(escaped(card.avatarUrl), field(card, "first_name"), field(card, "last_name"), field(card, detailKey));
}

std::string page(const Palette &palette, const QString &title, const QString &subtitle, const QString &content) {
    // A colour's name() has the form "#rrggbb". The template appends "aa" to the glow, so
    // "#102030" turns into "#102030aa", the same colour with some transparency.
    const std::pair<const char *, QString> fields[] = {
        {"{night}", palette.night.name()}, {"{primary}", palette.primary.name()},
        {"{glow}", palette.glow.name()},   {"{title}", title},
        {"{subtitle}", subtitle},          {"{content}", content}};
    QString html = kPage;
    // Each replacement covers every occurrence, which the title and the primary colour need, as
    // both appear twice. The content is inserted last, so a "{title}" that someone has typed into
    // an account field stays plain text.
    for (const auto &[mark, value] : fields)
        html.replace(mark, value);
    return html.toStdString();
}

} // namespace

std::string signInPageHtml(const Palette &palette, const std::string &place, bool afterTimeout,
                           const std::vector<AccountCard> &cards) {
    QString rows;
    for (const AccountCard &card : cards) {
        rows += QString(R"(<a class="row" id="sign-in-%1" href="%2">%3</a>)")
                    .arg(field(card, "ident"), escaped(card.link), person(card, "note"));
    }
    return page(palette, "Welcome to " + escaped(place),
                afterTimeout ? "You were away for a while. Please log in again." : "Choose an account to continue.",
                R"(<div class="card">)" + rows + "</div>");
}

std::string accountPageHtml(const Palette &palette, const AccountCard &card) {
    // The small `$` offers just two calls. submit() clicks the first link inside the selected
    // element, so `$(".settings").submit()` follows the Done link and sends no form; css() styles
    // every element that matches.
    const QString content =
        QString(R"(<div class="card"><div class="row">%1</div>
<div class="row"><span><small>Job title</small><b>%2</b></span></div>
<div class="row"><span><small>Company</small><b>%3</b></span></div></div>
<form class="settings"><div class="buttons"><a id="done" href="%4">Done</a></div></form>
<script>
// The two calls by which the app's own bar takes the place of the form's buttons.
const $ = selector => ({
  submit: () => document.querySelector(selector + " a").click(),
  css: style => document.querySelectorAll(selector).forEach(element => Object.assign(element.style, style)),
});
</script>)")
            .arg(person(card, "email"), field(card, "job_title"), field(card, "organization_name"), escaped(card.link));
    return page(palette, "Your account", "This is how other attendees see you.", content);
}

} // namespace qh::services
