/*
 * Turns app routes into two screens: one posts a question about a session, the other fetches the
 * questions asked so far and shows them to a moderator. Both get a `LiveQARoute` parsed from the
 * URL and send their requests through an HTTP client built on its submission URL. The route
 * handlers check the parsed values first and return null, so no screen opens, when a needed one is
 * missing. On the question screen, `edited()` derives the count and the Submit button from the
 * text and `m_isSubmitting`. On the moderator's screen, a counter ties each reply to the reload
 * that asked for it.
 */
#include "features/live_qa/LiveQA.h"

#include "detail/engine/DetailConstants.h"
#include "foundation/OutsideValues.h"
#include "foundation/strings/Strings.h"
#include "foundation/texts/LFLocalizationAndAccessibilityManager.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "foundation/urls/UrlText.h"
#include "kit/Layout.h"
#include "kit/containers/NavigationController.h"
#include "kit/controls/Label.h"
#include "kit/controls/TextView.h"
#include "kit/overlays/Alert.h"
#include "kit/overlays/ProgressOverlay.h"
#include "kit/scrolling/RefreshControl.h"
#include "kit/scrolling/ScrollView.h"
#include "platform/Format.h"
#include "platform/NotificationCenter.h"
#include "platform/Timer.h"

namespace qh {

namespace {

/// Names a widget for tests and assistive technology by its pair, and gives it its text.
QString named(QWidget *widget, const LFLocalizationAndAccessibility &pair) {
    // The identifier and the text are each optional: without the first the object name stays as it
    // was, without the second the result is empty. A caller that only wants the name set can
    // ignore the result.
    if (pair.accessibilityIdentifier)
        widget->setObjectName(*pair.accessibilityIdentifier);
    return pair.localizedString.value_or(QString());
}

} // namespace

// A URL without parameters reads as an empty object, so it gives empty texts here, not a failure.
// Callers must check the fields they need.
LiveQARoute LiveQARoute::fromUrl(const Url &route) {
    const Value::Object query = route.queryParameters().value_or(Value::Object());
    LiveQARoute made;
    made.sessionOid = query.value(kSessionOidParamKey).toText();
    made.eventOid = query.value(kEventOidParamKey).toText();
    // Unlike the other texts, the token stays optional, so that a missing one is left out of later
    // requests and not sent as an empty value.
    made.accessToken = query.value(kAccessTokenParamKey).asText();
    made.submissionUrl = query.value(kLiveQASubmissionURL).toText();
    made.isModerator = query.value(kLiveQAModeratorKey).toBool();
    return made;
}

// The counterpart of `fromUrl`, using the same keys. The values are escaped because the submission
// URL can itself hold `?`, `&` and `=`, which would otherwise split the query. The token and the
// moderator flag are written only when set.
QString LiveQARoute::url(const QString &base) const {
    QString made = base + u"?"_s + kSessionOidParamKey + u"="_s + urlEscape(sessionOid) + u"&"_s + kEventOidParamKey +
                   u"="_s + urlEscape(eventOid) + u"&"_s + kLiveQASubmissionURL + u"="_s + urlEscape(submissionUrl);
    if (accessToken)
        made += u"&"_s + kAccessTokenParamKey + u"="_s + urlEscape(*accessToken);
    if (isModerator)
        made += u"&"_s + kLiveQAModeratorKey + u"=true"_s;
    return made;
}

// `m_http` reads `m_route`, not the moved-from parameter, and relies on `m_route` being declared
// before it in the class: members are initialised in the order of their declaration.
LFQAQuestionSubmissionViewController::LFQAQuestionSubmissionViewController(LiveQARoute route)
    : m_route(std::move(route)), m_http(m_route.submissionUrl) {
    setTitle(QuillhavenStrings::LiveQAQuestionTitleLabel());
    auto cancel =
        BarButtonItem::withTitle(QuillhavenStrings::LiveQAQuestionCancelButtonTitle(), this, [this] { dismiss(true); });
    cancel->setAccessibilityIdentifier(u"liveQA_question_cancel"_s);
    navigationItem().setLeftBarButtonItem(cancel);
    m_submit = BarButtonItem::withTitle(
        QuillhavenStrings::LiveQASubmitButtonTitle(), this, [this] { submit(); }, BarButtonItem::Role::Done);
    m_submit->setAccessibilityIdentifier(u"liveQA_question_submit"_s);
    // There is no text yet; `edited()` enables the button once there is something to send.
    m_submit->setEnabled(false);
    navigationItem().setRightBarButtonItem(m_submit);
}

QWidget *LFQAQuestionSubmissionViewController::loadView() {
    auto *view = new View(style::kBackground);
    m_text = new TextView;
    m_text->setPlaceholder(named(m_text, LFLocalizationAndAccessibilityManager::LiveQAPlaceholderText()));
    m_text->setBackgroundColor(style::kGroupedBackground);
    m_text->setCornerRadius(10);
    m_text->setGrowsWithText(6, 12);
    m_text->edited.connect(this, [this](const QString &) { edited(); });
    m_remaining = new Label({}, style::font(13), style::kSecondaryText);
    m_remaining->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Only the identifier is wanted here, since `edited()` writes the label's text.
    named(m_remaining, LFLocalizationAndAccessibilityManager::LiveQACharacterCountText());
    m_status = new Label({}, style::mediumFont(15), style::kPositive, 0);
    m_status->setAlignment(Qt::AlignCenter);
    // The returned text is dropped, so the label stays empty until a question has been accepted.
    named(m_status, LFLocalizationAndAccessibilityManager::LiveQAQuestionSubmittedLabel());
    column({m_text, m_remaining, m_status, stretch()}).spacing(8).margins(style::kMargin, 16).into(view);
    // Shows the full count and sets the button before the first key is pressed. It needs `m_text`
    // and `m_remaining` to exist already.
    edited();
    return view;
}

void LFQAQuestionSubmissionViewController::viewDidAppear(bool) {
    m_text->setFocus(Qt::OtherFocusReason);
}

// Brings the text, the count and the button into line with each other. It runs after each edit,
// once on loading and again after a failed submission.
void LFQAQuestionSubmissionViewController::edited() {
    QString text = m_text->text();
    // Lengths are in UTF-16 units, so an emoji outside the basic plane counts as two. A pasted
    // text of 260 units is cut to at most 250, and the cursor is put back at the end because the
    // whole text was replaced.
    if (text.size() > kMaximumLength) {
        text = wholeCharacterPrefix(text, kMaximumLength);
        m_text->setText(text);
        m_text->moveCursor(QTextCursor::End);
    }
    // Uses the text after any cut, so the count cannot go below zero: 240 units leave 10.
    m_remaining->setText(
        formatText(QuillhavenStrings::LiveQACharacterCountText(), qint64(kMaximumLength - text.size())));
    // Text of nothing but spaces cannot be sent, and typing while a request is under way must not
    // enable the button again.
    m_submit->setEnabled(!m_isSubmitting && !text.trimmed().isEmpty());
}

void LFQAQuestionSubmissionViewController::submit() {
    const QString question = m_text->text().trimmed();
    // The method is public and can be called without the button, so it repeats the button's
    // conditions. The flag also keeps a second call from posting the same question twice.
    if (m_isSubmitting || question.isEmpty())
        return;
    m_isSubmitting = true;
    m_submit->setEnabled(false);
    ProgressOverlay *progress = ProgressOverlay::showIn(view());
    progress->setText(QuillhavenStrings::LiveQASubmittingQuestionProgressLabel());
    Value::Object body{
        {u"session_oid"_s, m_route.sessionOid}, {u"event_oid"_s, m_route.eventOid}, {u"question"_s, question}};
    if (m_route.accessToken)
        body.insert(u"access_token"_s, *m_route.accessToken);
    m_http.post(
        {}, body, guarded(this, [this](const HttpReply &reply) {
            // Cleared before `edited()` below, which reads it: the other way round, Submit would
            // stay disabled after a failure.
            m_isSubmitting = false;
            ProgressOverlay::dismissIn(view());
            if (reply.error) {
                // Nothing is lost: the text stays for another try.
                edited();
                auto alert = std::make_shared<Alert>(QuillhavenStrings::LiveQAQuestionSubmissionFailureTitle(),
                                                     QuillhavenStrings::LiveQAQuestionSubmissionFailureMessage());
                alert->addCancelButton(QuillhavenStrings::OKButtonTitle());
                alert->show();
                return;
            }
            // Submit was disabled before the request and stays so: should this change be reported
            // as an edit, the empty text keeps it disabled.
            m_text->setText({});
            m_text->setReadOnly(true);
            // Nothing more is typed here, so no count is left to show.
            m_remaining->hide();
            m_status->setText(QuillhavenStrings::LiveQAQuestionSubmittedLabel());
            // Carries the session's id, so that an observer can tell which session the question
            // belongs to.
            notifications().post(kSessionQuestionSubmittedNotificationKey, {{kSessionOidParamKey, m_route.sessionOid}});
            // The delay leaves the confirmation on screen for a moment before the screen closes.
            callAfter(Seconds(1.5), this, [this] { dismiss(true); });
        }));
}

LFQAModeratorViewController::LFQAModeratorViewController(LiveQARoute route)
    : m_route(std::move(route)), m_http(m_route.submissionUrl) {
    setTitle(QuillhavenStrings::LiveQAModeratorViewTitle());
    auto refresh = BarButtonItem::system(BarButtonItem::System::Refresh, this, [this] {
        m_scroll->refreshControl()->beginRefreshing();
        reload();
    });
    refresh->setAccessibilityIdentifier(u"liveQA_refresh"_s);
    navigationItem().setRightBarButtonItem(refresh);
}

QWidget *LFQAModeratorViewController::loadView() {
    auto *view = new View(style::kGroupedBackground);
    m_scroll = new ScrollView;
    m_scroll->setObjectName(u"liveQA_moderatorView_title"_s);
    m_scroll->setAlwaysBounces(true);
    fill(view, m_scroll);
    m_list = new QWidget;
    column({m_list, stretch()}).into(m_scroll->contentView());
    m_scroll->setFillsViewport(true);
    m_scroll->refreshControl()->triggered.connect(this, [this] { reload(); });
    // Comes last because the reply uses `m_scroll` and `m_list`.
    reload();
    return view;
}

// Serves the first load, the bar button and the pull gesture alike.
void LFQAModeratorViewController::reload() {
    Value::Object query{{u"session_oid"_s, m_route.sessionOid}, {u"event_oid"_s, m_route.eventOid}};
    if (m_route.accessToken)
        query.insert(u"access_token"_s, *m_route.accessToken);
    // Each request captures its own number. If reload 2 starts while 1 is still waiting, the reply
    // to 1 is dropped whenever it arrives, and the refresh control keeps spinning until 2 is
    // answered.
    m_http.get({}, query, guarded(this, [this, reload = ++m_reloads](const HttpReply &reply) {
                   if (reload != m_reloads)
                       return;
                   m_scroll->refreshControl()->endRefreshing();
                   // After an error the questions already on screen stay; only a successful reply
                   // replaces them.
                   if (!reply.error)
                       show(outside::objects(reply.object[u"questions"_s], u"questions"));
               }));
}

void LFQAModeratorViewController::show(const QList<Value::Object> &questions) {
    // Qt does not give a widget a second layout while it has one, so the old one goes first.
    // Deleting a layout leaves its widgets alive, hence the loop that removes the rows. Only
    // direct children are needed, as each row takes its label with it.
    delete m_list->layout();
    for (QWidget *old : m_list->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        old->deleteLater();
    auto stack = column({}).spacing(1).margins(0, 12);
    // The newest first, as a moderator reads them during the session.
    for (auto it = questions.rbegin(); it != questions.rend(); ++it) {
        auto *row = new View(style::kBackground);
        auto *text = new Label(it->value(u"question"_s).toText(), style::font(16), style::kText, 0);
        text->setObjectName(u"liveQA_question"_s);
        column({text}).margins(style::kMargin, 12).into(row);
        stack.add(row);
    }
    stack.into(m_list);
}

void addLiveQARoutes(KVQUrlMap &map) {
    map.from("kv://questionSubmission").toModalViewController([](const Url &route) -> ViewControllerPtr {
        const LiveQARoute read = LiveQARoute::fromUrl(route);
        // The event's id is not required here, and the session and the address are: without them
        // the question could not be assigned or sent.
        if (read.sessionOid.isEmpty() || read.submissionUrl.isEmpty())
            return nullptr;
        // Shown modally, the screen gets a navigation controller of its own to hold its Cancel and
        // Submit buttons.
        return std::make_shared<NavigationController>(std::make_shared<LFQAQuestionSubmissionViewController>(read));
    });
    map.from("kv://questionsModeration").toViewController([](const Url &route) -> ViewControllerPtr {
        const LiveQARoute read = LiveQARoute::fromUrl(route);
        // The moderator flag is required as well, so a route built by `url()` for someone who is
        // not a moderator opens nothing.
        if (read.sessionOid.isEmpty() || read.submissionUrl.isEmpty() || !read.isModerator)
            return nullptr;
        return std::make_shared<LFQAModeratorViewController>(read);
    });
}

} // namespace qh
