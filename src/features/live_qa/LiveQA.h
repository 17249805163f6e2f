#pragma once

#include "kit/controllers/ViewController.h"
#include "navigation/routes/KVQUrlMap.h"
#include "sync/http/KVQBaseHttpClient.h"

namespace qh {

class Button;
class Label;
class ScrollView;
class TextView;

/// What the live question routes carry: the session, its event, the user's token and where questions go.
struct LiveQARoute {
    QString sessionOid;
    QString eventOid;
    MaybeText accessToken;
    QString submissionUrl;
    bool isModerator = false;

    static LiveQARoute fromUrl(const Url &route);
    /// "kv://questionSubmission" or "kv://questionsModeration" with the keys filled in.
    QString url(const QString &base) const;
};

/// Lets an attendee ask a session's speaker a question, of up to `kMaximumLength` characters. Offline it says so and
/// keeps the text.
class LFQAQuestionSubmissionViewController : public ViewController {
public:
    static constexpr int kMaximumLength = 250;
    explicit LFQAQuestionSubmissionViewController(LiveQARoute route);
    void submit();

protected:
    QWidget *loadView() override;
    void viewDidAppear(bool animated) override;

private:
    void edited();

    LiveQARoute m_route;
    KVQBaseHttpClient m_http;
    TextView *m_text = nullptr;
    Label *m_remaining = nullptr;
    Label *m_status = nullptr;
    BarButtonItemPtr m_submit;
    bool m_isSubmitting = false;
};

/// The questions that a session's audience has asked, for its moderator; pulled down, or F5, fetches them again.
class LFQAModeratorViewController : public ViewController {
public:
    explicit LFQAModeratorViewController(LiveQARoute route);
    void reload();

protected:
    QWidget *loadView() override;

private:
    void show(const QList<Value::Object> &questions);

    LiveQARoute m_route;
    KVQBaseHttpClient m_http;
    ScrollView *m_scroll = nullptr;
    QWidget *m_list = nullptr;
    /// Counts the reloads, so that only the answer to the latest one is shown: an earlier one may come after it.
    int m_reloads = 0;
};

/// The session page's live questions: asking one while the session takes them, else when that will be, and the
/// moderator's way in when the service says that the user moderates it.
void addLiveQARoutes(KVQUrlMap &map);

} // namespace qh
