/*
 * Builds the rows of a session's Live Q&A section and opens the question pages from them. loadData
 * reads the session and returns a closure that makes the rows: one to ask a question or a
 * guideline in its place, and one for moderators. The moderator row depends on a single request to
 * the questions service, whose answer is kept in m_isModerator and added to rows already on show.
 * A tap builds a LiveQARoute from the section's subject and opens its address.
 */
#include "features/live_qa/LFLiveQASectionViewModel.h"

#include "detail/cells/LFDetailCellView.h"
#include "detail/engine/DetailConstants.h"
#include "detail/sections/SectionParts.h"
#include "features/live_qa/LiveQA.h"
#include "foundation/dates/KVQDateHelper.h"
#include "foundation/texts/LFLocalizationAndAccessibilityManager.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "model/event/Event.h"
#include "model/schedule/Activity.h"
#include "model/users/User.h"
#include "platform/Clock.h"
#include "sync/http/KVQWebServiceClientHelper.h"

namespace qh {

namespace {

// The numeric value becomes part of each row's unique identifier, so Ask ends in 0, Guideline in 1
// and Moderate in 2.
enum class LiveQARow { Ask, Guideline, Moderate };

// A subject without an event gives an empty eventOid, and without a current user the access token
// stays unset.
LiveQARoute routeFor(const DetailSubject &subject, bool isModerator) {
    LiveQARoute route;
    route.sessionOid = subject.oid;
    route.eventOid = subject.event ? subject.event->oid.value_or(QString()) : QString();
    if (const UserPtr user = User::currentUser())
        route.accessToken = user->accessToken();
    route.submissionUrl = KVQWebServiceClientHelper::questionsServiceUrl();
    route.isModerator = isModerator;
    return route;
}

class LFLiveQACellViewModel : public LFDetailCellViewModel {
public:
    static inline const QString kTypeName = u"LFLiveQACellViewModel"_s;
    explicit LFLiveQACellViewModel(LiveQARow kind) : kind(kind) {}

    QString typeName() const override { return kTypeName; }
    QString uniqueIdentifier() const override { return kTypeName + QString::number(int(kind)); }
    // The guideline only informs, so it cannot be selected; refreshViews hides its arrow to match.
    bool isSelectable() const override { return kind != LiveQARow::Guideline; }
    void didSelect() override {
        const auto section = sectionViewModel();
        if (!section)
            return;
        // The route is built at the time of the tap, so it carries the access token that the user
        // has then.
        const LiveQARoute route = routeFor(section->subject(), kind == LiveQARow::Moderate);
        openFromDetailPage(
            route.url(kind == LiveQARow::Moderate ? u"kv://questionsModeration"_s : u"kv://questionSubmission"_s));
    }

    LiveQARow kind;
};

class LFLiveQACell : public LFDetailSectionCellView {
public:
    // Both widgets are set by their member initialisers, which run before this body.
    LFLiveQACell() { setContent({grow(m_label), m_arrow}); }

private:
    // Text, identifier, colour and arrow are all set on each refresh, so nothing stays behind if
    // the cell showed another kind of row before.
    void refreshViews() override {
        const LiveQARow kind = viewModel<LFLiveQACellViewModel>().kind;
        const LFLocalizationAndAccessibility pair =
            kind == LiveQARow::Ask ? LFLocalizationAndAccessibilityManager::LiveQAQuestionTitleLabel()
            : kind == LiveQARow::Moderate
                ? LFLocalizationAndAccessibilityManager::SessionDetailModerateQuestionsLabel()
                : LFLocalizationAndAccessibilityManager::SessionDetailLiveQASubmitQuestionDisabledLabel();
        m_label->setText(pair.localizedString.value_or(QString()));
        m_label->setObjectName(pair.accessibilityIdentifier.value_or(QString()));
        m_label->setTextColor(kind == LiveQARow::Guideline ? style::kSecondaryText : style::kText);
        m_arrow->setVisible(kind != LiveQARow::Guideline);
    }

    Label *m_label = detailTitleLabel({});
    QWidget *m_arrow = detailIconView(u"detail_next_arrow"_s, kDetailNextArrowPath);
};

} // namespace

LFLiveQASectionViewModel::LFLiveQASectionViewModel(DetailSubject subject)
    : LFDetailSectionViewModel(std::move(subject)), m_http(KVQWebServiceClientHelper::questionsServiceUrl()) {}

LFLocalizationAndAccessibility LFLiveQASectionViewModel::localizationAndAccessibility() const {
    return LFLocalizationAndAccessibilityManager::SessionDetailLiveQA();
}

// One cell class serves all three kinds of row, since they share a type name.
void LFLiveQASectionViewModel::registerCells(LFDetailReusableViewTypeMap &map) const {
    map.add<LFLiveQACell>(LFLiveQACellViewModel::kTypeName);
}

// Both limits are inclusive. A session from 10:00 to 11:00 takes questions from 9:00 to 11:30;
// with no end time the start stands in for it, giving 9:00 to 10:30. Without a start the answer is
// no.
bool LFLiveQASectionViewModel::acceptsQuestions(const std::optional<QDateTime> &start,
                                                const std::optional<QDateTime> &end, const QDateTime &now) {
    if (!start)
        return false;
    return now >= start->addSecs(-3600) && now <= end.value_or(*start).addSecs(30 * 60);
}

LFDetailSectionViewModel::RowMaker LFLiveQASectionViewModel::loadData() {
    const std::shared_ptr<LFEntity> entity =
        subject().dbQueue.inDatabase([this](KVQDatabase &db) { return subject().findInDatabase(db); });
    // The cast gives null when nothing was found or the entity is not an Activity, and the section
    // then has no rows.
    const auto *session = dynamic_cast<const Activity *>(entity.get());
    const bool isOn = subject().event && subject().event->checkFeature(u"LiveQA"_s) && session;
    // The current time is converted first, because the session's times are compared as wall-clock
    // times.
    const bool accepts = session && acceptsQuestions(session->startDatetime, session->endDatetime,
                                                     KVQDateHelper::convertToLocal(Clock::now()));
    // The closure captures the two results and not the session pointer, which is valid only as
    // long as the local entity lives.
    return [this, isOn, accepts] {
        LFDetailCellViewModels rows;
        // Leaving here also means that no moderator request is sent for a session without the
        // feature.
        if (!isOn)
            return rows;
        rows << std::make_shared<LFLiveQACellViewModel>(accepts ? LiveQARow::Ask : LiveQARow::Guideline);
        // The request is not repeated on a reload, so the remembered answer has to bring the row
        // back.
        if (m_isModerator)
            rows << std::make_shared<LFLiveQACellViewModel>(LiveQARow::Moderate);
        askWhetherModerator();
        return rows;
    };
}

// m_hasAsked is set on the first call whatever follows, so at most one request goes out in the
// life of this view model. A user without a token stops here, since the token is dereferenced for
// the request.
void LFLiveQASectionViewModel::askWhetherModerator() {
    const UserPtr user = User::currentUser();
    if (std::exchange(m_hasAsked, true) || !user || !user->accessToken())
        return;
    const LiveQARoute route = routeFor(subject(), false);
    m_http.get({},
               Value::Object{{u"session_oid"_s, route.sessionOid},
                             {u"event_oid"_s, route.eventOid},
                             {u"access_token"_s, *route.accessToken}},
               guarded(std::weak_ptr<LFDetailSectionViewModel>(shared_from_this()), [this](const HttpReply &reply) {
                   // Only a boolean says so, or a number by its truth: a text is no answer.
                   if (reply.error || !reply.object[u"is_moderator"_s].asBool().value_or(false))
                       return;
                   // The flag is kept for later loads, while the rows on show are extended now: a
                   // lone Ask row becomes Ask and Moderate. An error, a missing field or a false
                   // value leaves them as they are.
                   m_isModerator = true;
                   LFDetailCellViewModels rows = cellViewModels();
                   rows << std::make_shared<LFLiveQACellViewModel>(LiveQARow::Moderate);
                   didLoadResult.notify(replaceRows(rows));
               }));
}

} // namespace qh
