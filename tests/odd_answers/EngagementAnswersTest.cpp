#include "database/KVQOidGenerator.h"
#include "database/stores/Badge.h"
#include "database/stores/Lead.h"
#include "events/directory/KVQEventDirectoryBaseModel.h"
#include "events/surveys/KVQSurveyManager.h"
#include "features/live_qa/LFLiveQASectionViewModel.h"
#include "features/live_qa/LiveQA.h"
#include "kit/controls/Label.h"
#include "kit/scrolling/RefreshControl.h"
#include "kit/scrolling/ScrollView.h"
#include "model/content/SurveyRespondent.h"
#include "model/users/User.h"
#include "odd_answers/OddAnswers.h"
#include "platform/Port.h"
#include "polling/session/TXPScriptEngine.h"
#include "polling/store/TXPStorageService.h"
#include "support/foundation/FeatureFlags.h"
#include "support/platform/Recorders.h"
#include "support/platform/Wait.h"
#include "support/polling/PollingFixture.h"
#include "support/sync/SampleEvent.h"
#include "sync/http/KVQWebServiceClientHelper.h"
#include "sync/http/NetworkActivityIndicator.h"
#include "sync/leads/KVQLeadGatheringManager.h"
#include "sync/leads/KVQMyBadgeManager.h"
#include "sync/offline/KVQURLOfflineRequestCache.h"
#include "sync/user_data/KVQSyncDownUserAggregateOperation.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QImageReader>
#include <QtEndian>

namespace qh::test {
namespace {

/// The sample event with Maya signed in, where the surveys' credentials, the light-weight directory and the token
/// check are read by the app's own readers while the services answer oddly.
class EngagementAnswers : public testing::TestWithParam<Part>, public SampleEvent, public EventDirectoryModelDelegate {
public:
    EngagementAnswers() : SampleEvent({.sessions = 4}) {}

    /// Waits for a completion that sets the flag.
    static void waitFor(const bool &done) {
        EXPECT_TRUE(waitUntil([&] { return done; }, kReaderLimit)) << "the reader never ended";
    }

    /// The respondent that the services keep under the id, as "<survey token> <user>", or empty when they know none.
    QString respondentOnTheServices(const QString &id) const {
        const Value known = services.send(u"GET"_s, u"/control/polling/answers"_s).json["respondents"][id];
        if (!known.isObject())
            return {};
        return known["survey_token"].toText() + u' ' + known["user_oid"].toText();
    }

    FakeClock clock;
    KVQSurveyManager surveys;
    std::unique_ptr<KVQEventDirectoryBaseModel> directory;
    std::optional<std::pair<TokenState, TokenCheckError>> tokenCheck;
    std::shared_ptr<LFQAModeratorViewController> moderator;
    /// The live Q&A section of the keynote's page as last opened, and whether the answer that it read was an odd one.
    std::shared_ptr<LFLiveQASectionViewModel> liveQA;
    bool readsOddly = false;
    /// The scanned leads that wait for their upload, by record identifier, the oldest first.
    QStringList waitingLeads;
    QString uploadedLead; ///< The one that the last read uploaded.
};

using Route = Reader<EngagementAnswers>;

QStringList storedRespondent(EngagementAnswers &) {
    const SurveyRespondent stored(sample::kEvent);
    if (!stored.respondentId && !stored.surveyToken)
        return {};
    return {stored.respondentId.value_or(u"?"_s) + u'\t' + stored.surveyToken.value_or(u""_s)};
}

/// The listing's rows as shown, an event a line.
QStringList listedEvents(EngagementAnswers &test) {
    QStringList rows;
    for (int section = 0; section < test.directory->numberOfSections(); ++section) {
        for (int row = 0; row < test.directory->numberOfRows(section); ++row) {
            const KVQEventDirectoryItem *item = test.directory->objectAtIndexPath({section, row});
            if (item && !item->isPlaceholder())
                rows.append(item->event()->oid.value_or(u"?"_s) + u'\t' + item->text);
        }
    }
    rows.sort();
    return rows;
}

/// Asks the talk's live questions as its audience does.
void askQuestion(EngagementAnswers &test, const QString &question) {
    const LocalServices::Reply reply =
        test.services.send(u"POST"_s, u"/questions"_s,
                           Value::Object{{u"session_oid"_s, u"talk-1"_s},
                                         {u"event_oid"_s, sample::kEvent},
                                         {u"question"_s, question},
                                         {u"access_token"_s, *test.user()->accessToken()}});
    EXPECT_EQ(reply.status / 100, 2);
}

/// The questions that the moderator's screen shows, a question a line.
QStringList shownQuestions(EngagementAnswers &test) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList shown;
    for (const Label *label : test.moderator->view()->findChildren<Label *>(u"liveQA_question"_s))
        shown.append(label->text() + u'\t');
    shown.sort();
    return shown;
}

/// Whether the section shows the moderator's way in, its row after that of asking.
bool moderates(const EngagementAnswers &test) {
    return test.liveQA && test.liveQA->cellViewModels().size() > 1;
}

/// Opens the keynote's page anew: its live Q&A section shows its rows and asks whether the user moderates it,
/// and the answer is waited for, which adds the moderator's way in only when she does.
void openLiveQA(EngagementAnswers &test) {
    test.liveQA =
        std::make_shared<LFLiveQASectionViewModel>(DetailSubject(test.event, u"activities"_s, sample::kKeynote));
    LFDetailSectionViewModel::RowMaker rows;
    runOnWorker([&] { rows = test.liveQA->loadData(); });
    const qsizetype asked = test.services.requests(u"/questions"_s).size();
    test.liveQA->replaceRows(rows());
    EXPECT_TRUE(waitUntil(
        [&] { return test.services.requests(u"/questions"_s).size() > asked && !NetworkActivityIndicator::isActive(); },
        kReaderLimit))
        << "the services never answered whether she moderates";
    EXPECT_TRUE(waitForWorkers(kReaderLimit));
    drainMainQueue();
    EXPECT_FALSE(test.readsOddly && moderates(test)) << "an odd answer made the user a moderator";
}

const QString kLeadsPath = u"/leads/events/northlight/exhibitors/org-1/leads"_s;

/// The oid of the leads whose upload is answered oddly: the answers changed are those to the first, and name it.
const QString kAnsweredLead = u"lead-answered"_s;

/// Scans Maya's badge at the stand, as the exhibitor's app does, and keeps the lead to upload.
void scanLead(EngagementAnswers &test, const QString &oid = KVQOidGenerator::generateOidString()) {
    Lead lead;
    lead.oid = oid;
    lead.rawData = LocalServices::badgeCode(sample::kAttendee);
    lead.scannedAt = QDateTime(QDate(2015, 6, 1), QTime(14, 3, 9), Qt::UTC);
    lead.submitUrl = test.services.origin() + kLeadsPath;
    EXPECT_FALSE(Lead::store().save(lead));
    test.waitingLeads.append(Lead::store().recordIdentifier(lead).value_or(QString()));
}

Lead::Ptr storedLead(const QString &identifier) {
    return Lead::store().fetchItemWithIdentifier<Lead>(identifier);
}

/// What was scanned of each lead, by its oid and record; what the upload brings is the answer's to give.
QStringList scannedLeads(EngagementAnswers &) {
    QStringList rows;
    for (const Lead::Ptr &lead : Lead::store().fetchItems<Lead>()) {
        rows.append(lead->oid.value_or(u"?"_s) + u'@' + Lead::store().recordIdentifier(*lead).value_or(u"?"_s) + u'\t' +
                    lead->rawData.value_or(u""_s) + u' ' +
                    (lead->scannedAt ? lead->scannedAt->toString(Qt::ISODate) : u"undated"_s));
    }
    rows.sort();
    return rows;
}

/// The badge goes where the app's shell sends it.
struct KeptBadge final : BadgeKeeper {
    void persistAggregateBadge(const Value &badge, const MaybeText &userOid, const QString &eventOid) override {
        std::make_shared<KVQMyBadgeManager>()->persistAggregateBadge(badge, userOid, eventOid);
    }
};

/// The user's badges as kept, a badge a line.
QStringList keptBadges(EngagementAnswers &) {
    QStringList rows;
    for (const Badge::Ptr &badge : Badge::fetchBadgesForEventOid(sample::kEvent)) {
        rows.append(badge->userOid.value_or(u"?"_s) + u'\t' + badge->name.value_or(u""_s) + u' ' +
                    badge->qrCodeUrl.value_or(u""_s) + (badge->qrCodeImage().isNull() ? u" without code"_s : u""_s));
    }
    rows.sort();
    return rows;
}

/// A picture whose header declares it so large that no reader should make room for it.
QByteArray hugelyDeclared(const QByteArray &png) {
    QByteArray changed = png;
    // The header's chunk follows the eight bytes of the signature: length, type, width, height, ..., its check.
    qToBigEndian<quint32>(100000, changed.data() + 16);
    qToBigEndian<quint32>(100000, changed.data() + 20);
    quint32 crc = 0xffffffff;
    for (const char byte : changed.mid(12, 17)) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320 & (0 - (crc & 1)));
    }
    qToBigEndian<quint32>(~crc, changed.data() + 29);
    return changed;
}

/// Each way that a picture can come wrong: empty, cut short, no picture at all, and a huge declared size; and refused.
QList<Change> pictureChanges(const QByteArray &png) {
    QList<Change> changes;
    const auto add = [&](const QString &kind, const QByteArray &body, int status = 200) {
        changes.append({kWholeAnswer, kind, body, status});
    };
    add(u"empty"_s, {});
    add(u"cut short"_s, png.left(png.size() / 2));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(QImage::fromData(png).save(&buffer, "JPEG"));
    // A JPEG file cut short still decodes, grey below the cut.
    add(u"JPEG cut short"_s, jpeg.left(jpeg.size() * 2 / 3));
    add(u"only its header"_s, png.left(33));
    add(u"a page"_s, "<html><body>Not here</body></html>");
    add(u"huge declared size"_s, hugelyDeclared(png));
    for (const int status : {404, 403})
        add(QString::number(status), "<html><body>No</body></html>", status);
    return changes;
}

/// Syncs the user's aggregate, whose badge fetches the picture of its code while it has none, and waits for the
/// picture or for its failure.
void readBadgeCode(EngagementAnswers &) {
    const LogRecorder log;
    bool done = false;
    const Operations operations{std::make_shared<KVQSyncDownUserAggregateOperation>()};
    whenAllFinished(operations, [&] { done = true; });
    OperationQueue().addOperations(operations);
    EngagementAnswers::waitFor(done);
    const auto hasCode = [] {
        const Badge::Ptr badge = Badge::fetchBadgesForEventOid(sample::kEvent).value(0);
        return badge && !badge->qrCodeImage().isNull();
    };
    EXPECT_TRUE(waitUntil(
        [&] {
            return hasCode() || log.contains(u"Error downloading qr image"_s) ||
                   log.contains(u"did not return an image"_s);
        },
        kReaderLimit))
        << "the badge's code never came";
}

/// Takes the picture of the code from the stored badge, so that the next sync fetches it again.
void forgetBadgeCode(EngagementAnswers &, int) {
    const Badge::Ptr badge = Badge::fetchBadgesForEventOid(sample::kEvent).value(0);
    ASSERT_TRUE(badge) << "no badge";
    badge->setQrCodeImage(QImage());
    EXPECT_FALSE(Badge::store().save(*badge));
}

const std::vector<Route> &routes() {
    static const std::vector<Route> all = {
        {
            .name = u"respondents"_s,
            .path = u"/client/v3/events/northlight/respondents"_s,
            // The first read makes the respondent; the answer changed is the services' answer to the renewal.
            .answer =
                [](EngagementAnswers &test) {
                    const SurveyRespondent stored(sample::kEvent);
                    const LocalServices::Reply reply = test.services.send(
                        u"PUT"_s, u"/client/v3/events/northlight/respondents?respondent_id=%1&user_oid=%2"_s.arg(
                                      stored.respondentId.value_or(u""_s), stored.userOid.value_or(u""_s)));
                    EXPECT_EQ(reply.status, 200);
                    return reply.json;
                },
            .read =
                [](EngagementAnswers &test) {
                    bool done = false;
                    test.surveys.fetchAndPersistSurveyAuthInfoForEventOid(sample::kEvent, [&](bool) { done = true; });
                    EngagementAnswers::waitFor(done);
                },
            .stored = storedRespondent,
            // Nothing changes on the services: what counts is that the credentials kept are those they know, so
            // that the user's answers stay filed under one respondent.
            .change = [](EngagementAnswers &, int) {},
            .arrived =
                [](EngagementAnswers &test, int) {
                    const SurveyRespondent stored(sample::kEvent);
                    return stored.respondentId && stored.surveyToken && stored.userOid &&
                           test.respondentOnTheServices(*stored.respondentId) ==
                               *stored.surveyToken + u' ' + *stored.userOid;
                },
        },
        {
            .name = u"light_weight_directory"_s,
            .path = u"/api/client/event_directory/quillhaven/directory"_s,
            .setUp =
                [](EngagementAnswers &test) {
                    setFeatureFlag(u"Event Directory Optimization"_s, true);
                    test.directory = KVQEventDirectoryBaseModel::make(test);
                },
            .read =
                [](EngagementAnswers &test) {
                    test.directory->loadData();
                    EXPECT_TRUE(waitUntil([&] { return !test.directory->isLoading(); }, kReaderLimit))
                        << "the listing never ended";
                },
            // The listing shows what the last answer holds and keeps nothing, so nothing can be lost; a refused one
            // shows an empty directory, as it is meant to. What counts is that a later change shows.
            .change =
                [](EngagementAnswers &test, int round) {
                    test.services.changeEvent({{"name", u"Later %1"_s.arg(round)}}, sample::kPastEvent);
                },
            .arrived =
                [](EngagementAnswers &test, int round) {
                    return listedEvents(test).contains(QString(sample::kPastEvent) + u"\tLater %1"_s.arg(round));
                },
            .parts = 2,
        },
        {
            .name = u"live_questions"_s,
            .path = u"/questions"_s,
            .setUp =
                [](EngagementAnswers &test) {
                    askQuestion(test, u"Where can we find the slides?"_s);
                    askQuestion(test, u"Is there a recording?"_s);
                    LiveQARoute route;
                    route.sessionOid = u"talk-1"_s;
                    route.eventOid = sample::kEvent;
                    route.accessToken = test.user()->accessToken();
                    route.submissionUrl = KVQWebServiceClientHelper::questionsServiceUrl();
                    route.isModerator = true;
                    test.moderator = std::make_shared<LFQAModeratorViewController>(route);
                    // The screen asks for its list as it opens: that answer is taken before the first round asks.
                    test.moderator->view();
                    EXPECT_TRUE(waitUntil([&] { return shownQuestions(test).size() == 2; }, kReaderLimit))
                        << "the list never came";
                },
            // The screen's pull to refresh, whose spinner stops when the answer has been taken.
            .read =
                [](EngagementAnswers &test) {
                    RefreshControl *spinner = test.moderator->view()->findChild<ScrollView *>()->refreshControl();
                    spinner->beginRefreshing();
                    test.moderator->reload();
                    EXPECT_TRUE(waitUntil([&] { return !spinner->isRefreshing(); }, kReaderLimit))
                        << "the list never ended";
                },
            // It keeps nothing: the list shows what the last answer holds.
            .change = [](EngagementAnswers &test, int round) { askQuestion(test, u"Later %1"_s.arg(round)); },
            .arrived = [](EngagementAnswers &test,
                          int round) { return shownQuestions(test).contains(u"Later %1\t"_s.arg(round)); },
        },
        {
            // Maya moderates the keynote; the answer changed is what the services tell one who does not. Whether she
            // moderates is kept in memory only, by the page, and asked anew as it opens.
            .name = u"live_questions_moderator"_s,
            .path = u"/questions"_s,
            .method = u"GET"_s,
            .answer =
                [](EngagementAnswers &test) {
                    const LocalServices::Reply reply = test.services.send(
                        u"GET"_s, u"/questions?session_oid=%1&event_oid=%2&access_token=%3"_s.arg(
                                      sample::kKeynote, sample::kEvent, test.services.accessToken(sample::kPatron)));
                    EXPECT_EQ(reply.status, 200);
                    EXPECT_EQ(reply.json["is_moderator"], Value(false));
                    return reply.json;
                },
            .read = openLiveQA,
            // The services know no other moderators: what arrives is their answer to her.
            .change = [](EngagementAnswers &, int) {},
            .arrived = [](EngagementAnswers &test, int) { return moderates(test); },
            .prompt = [](EngagementAnswers &test, int) { test.readsOddly = true; },
            .oddAnswerRead = [](EngagementAnswers &test, const Change &) { test.readsOddly = false; },
            // The real answer to her says that she moderates.
            .misdated = false,
        },
        {
            .name = u"lead_upload"_s,
            .path = kLeadsPath,
            .setUp =
                [](EngagementAnswers &test) {
                    test.signIn(sample::kPatron);
                    KVQLeadGatheringManager::registerWithOfflineRequestCache();
                    scanLead(test, kAnsweredLead);
                },
            // Uploads the oldest waiting lead, until it is uploaded, refused or held to be sent again.
            .read =
                [](EngagementAnswers &test) {
                    ASSERT_FALSE(test.waitingLeads.isEmpty());
                    const QString identifier = test.uploadedLead = test.waitingLeads.takeFirst();
                    std::make_shared<KVQLeadGatheringManager>()->uploadLeadWithId(identifier);
                    EXPECT_TRUE(waitUntil(
                        [&] {
                            const Lead::Ptr lead = storedLead(identifier);
                            return !lead || lead->uploadedAt || lead->refusal ||
                                   KVQURLOfflineRequestCache::sharedInstance().hasCachedRequestOperation(
                                       {kKVQNewLeadHTTPRequestIdentifier, identifier});
                        },
                        kReaderLimit))
                        << "the upload never ended";
                },
            .stored = scannedLeads,
            // Maya is renamed, and a lead of her badge is scanned for a read that follows.
            .change =
                [](EngagementAnswers &test, int round) {
                    test.services.changeAccount(sample::kAttendee, {{"first_name", u"Later %1"_s.arg(round)}});
                    scanLead(test);
                },
            .arrived =
                [](EngagementAnswers &test, int round) {
                    const Lead::Ptr lead = storedLead(test.uploadedLead);
                    return lead && lead->uploadedAt && lead->firstName == u"Later %1"_s.arg(round);
                },
            // The next read uploads a lead that the changed answer names.
            .prompt =
                [](EngagementAnswers &test, int) {
                    scanLead(test, kAnsweredLead);
                    test.waitingLeads.move(test.waitingLeads.size() - 1, 0);
                },
            .parts = 2,
        },
        {
            .name = u"my_badge"_s,
            .path = u"/client/v3/user/event/northlight/aggregate"_s,
            .setUp =
                [](EngagementAnswers &) {
                    installPort<BadgeKeeper, KeptBadge>();
                    KVQMyBadgeManager::registerWithOfflineRequestCache();
                },
            // The aggregate, and then the picture of the code of a badge that names the services' one.
            .read =
                [](EngagementAnswers &test) {
                    bool done = false;
                    const Operations operations{std::make_shared<KVQSyncDownUserAggregateOperation>()};
                    whenAllFinished(operations, [&] { done = true; });
                    OperationQueue().addOperations(operations);
                    EngagementAnswers::waitFor(done);
                    const QString served = test.services.origin() + u"/badges/"_s;
                    EXPECT_TRUE(waitUntil(
                        [&] {
                            const Badge::Ptr badge = Badge::fetchBadgesForEventOid(sample::kEvent).value(0);
                            return !badge || !badge->qrCodeUrl.value_or(QString()).startsWith(served) ||
                                   !badge->qrCodeImage().isNull();
                        },
                        kReaderLimit))
                        << "the badge's code never came";
                },
            .stored = keptBadges,
            .change =
                [](EngagementAnswers &test, int round) {
                    test.services.changeAccount(sample::kAttendee, {{"first_name", u"Later %1"_s.arg(round)}});
                },
            .arrived =
                [](EngagementAnswers &, int round) {
                    const Badge::Ptr badge = Badge::fetchBadgesForEventOid(sample::kEvent).value(0);
                    return badge && badge->name.value_or(QString()).startsWith(u"Later %1 "_s.arg(round)) &&
                           !badge->qrCodeImage().isNull();
                },
            .parts = 2,
        },
        {
            .name = u"badge_code"_s,
            .path = u"/qr.png"_s,
            .setUp =
                [](EngagementAnswers &) {
                    installPort<BadgeKeeper, KeptBadge>();
                    KVQMyBadgeManager::registerWithOfflineRequestCache();
                },
            .changes =
                [](EngagementAnswers &test) {
                    const Badge::Ptr badge = Badge::fetchBadgesForEventOid(sample::kEvent).value(0);
                    EXPECT_TRUE(badge && badge->qrCodeUrl) << "the badge names no code";
                    return pictureChanges(
                        test.services.send(u"GET"_s, badge ? badge->qrCodeUrl.value_or(u""_s) : u""_s).body);
                },
            .contentType = u"image/png"_s,
            .read = readBadgeCode,
            .stored = keptBadges,
            .change = [](EngagementAnswers &, int) {},
            .arrived =
                [](EngagementAnswers &, int) {
                    const Badge::Ptr badge = Badge::fetchBadgesForEventOid(sample::kEvent).value(0);
                    return badge && !badge->qrCodeImage().isNull();
                },
            .prompt = forgetBadgeCode,
        },
        {
            .name = u"token_check"_s,
            .path = u"/oauth/northlight/check"_s,
            // Only a token limited to the event is checked.
            .setUp = [](EngagementAnswers &test) { test.signIn(sample::kEventOnly)->setEventOnly(true); },
            .read =
                [](EngagementAnswers &test) {
                    test.tokenCheck.reset();
                    test.user()->runAccessTokenCheckWithResponse(
                        [&](TokenState state, TokenCheckError error) { test.tokenCheck.emplace(state, error); });
                    EXPECT_TRUE(waitUntil([&] { return test.tokenCheck.has_value(); }, kReaderLimit))
                        << "the check never ended";
                },
            // A check keeps nothing; it must not sign the user out.
            .stored =
                [](EngagementAnswers &test) {
                    const UserPtr user = test.user();
                    return QStringList{user ? user->ident().value_or(u"?"_s) + u'\t' +
                                                  user->accessToken().value_or(u""_s)
                                            : u"nobody"_s};
                },
            .change = [](EngagementAnswers &, int) {},
            .arrived = [](EngagementAnswers &test,
                          int) { return test.tokenCheck == std::pair(TokenState::Limited, TokenCheckError::None); },
        },
    };
    return all;
}

/// The live-polling module with a respondent of its own, whose surveys are read while the services answer oddly.
class SurveyAnswers : public PollingTest, public testing::WithParamInterface<Part> {
public:
    SurveyAnswers() { TXPScriptEngine::setTimeLimit(10s); }
    ~SurveyAnswers() override {
        TXPolling::stopWithCompletionBlock({});
        drainMainQueue();
        EXPECT_TRUE(waitUntil([] { return TXPScriptEngine::pendingEvaluations() == 0; }));
    }

    using PollingTest::delegate;
    using PollingTest::rat;
    using PollingTest::services;
    using PollingTest::settle;
    using PollingTest::stateOf;

    /// The survey as it opens, or why it does not.
    QString opened(qint64 surveyId) {
        if (stateOf(surveyId) != kTXPSurveyReady)
            return u"not ready"_s;
        TXPSurveyContextPtr context;
        std::optional<Error> failure;
        TXPolling::openSurvey(
            surveyId, {}, [&](const TXPSurveyContextPtr &made) { context = made; },
            [&](const Error &error) { failure = error; });
        EXPECT_TRUE(waitUntil([&] { return context || failure; }, kReaderLimit)) << "the survey never opened";
        if (!context)
            return u"refused"_s;
        return context->survey->name().value_or(u""_s) + u' ' + QString::number(context->survey->questions().size());
    }

    FakeClock clock;
    bool started = false;
};

/// The module's start, and after it a refresh such as its timer runs, each until it has settled.
void updateSurveys(SurveyAnswers &test) {
    if (!std::exchange(test.started, true))
        TXPolling::start({{sample::kLivePoll}, test.rat, 0}, test.delegate);
    else {
        // The module's own refresh runs every five minutes, which the moved clock may have begun: a refresh asked for
        // meanwhile would be passed over.
        EXPECT_TRUE(test.settle()) << "the module never settled";
        TXPolling::updateSurveys();
    }
    EXPECT_TRUE(test.settle()) << "the module never settled";
}

const QString kWorkflowPath = u"/polling/v1/assets/survey-workflow-bundle.js"_s;

/// The workflow script as stored, or nothing.
std::optional<QByteArray> storedWorkflow() {
    QFile file(TXPStorageService::dataPath() + u"/SurveyWorkflow.js"_s);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

/// Each way that the script can come wrong: empty, cut short, no script at all, one that runs but makes no workflow,
/// one that throws, one with a byte that is no text, and huge; and refused. A script that works is taken, however
/// large.
QList<Change> workflowChanges(const QByteArray &script) {
    QList<Change> changes;
    const auto add = [&](const QString &kind, const QByteArray &body, int status = 200) {
        changes.append({kWholeAnswer, kind, body, status});
    };
    add(u"empty"_s, {});
    add(u"cut short"_s, script.left(script.size() / 2));
    add(u"a page"_s, "<html><body>Not here</body></html>");
    add(u"JSON"_s, R"({"error": "No"})");
    add(u"no workflow"_s, "var SurveyFlow = function () {};");
    add(u"a workflow without its method"_s, "function SurveyWorkflow(survey) { this.survey = survey; }");
    add(u"throws"_s, "throw new Error('no');\n" + script);
    add(u"a byte that is no text"_s, script + "// \xff\xfe\n");
    add(u"huge"_s, QByteArray(16 << 20, '{'));
    for (const int status : {404, 403})
        add(QString::number(status), "<html><body>No</body></html>", status);
    return changes;
}

const QString kImagesPath = u"/polling/v1/images/"_s;

/// The live poll's stored pictures, a picture a line by its address, each with whether its file reads as one.
QStringList storedPictures(SurveyAnswers &) {
    std::optional<TXPImageMap> map;
    TXPStorageService::readImageMapForSurveyId(
        sample::kLivePoll, [&](const TXPImageMap &read) { map = read; }, [&](const Error &) { map.emplace(); });
    EXPECT_TRUE(waitUntil([&] { return map.has_value(); }, kReaderLimit)) << "the pictures were never read";
    QStringList rows;
    for (const auto &[url, info] : map.value_or(TXPImageMap()).imageDic) {
        const QString file =
            TXPStorageService::pathForDirectoryWithSurveyId(sample::kLivePoll) + u'/' + info.imageName.value_or(u""_s);
        rows.append(url + u'\t' + QString::number(info.imageSize.width()) + u'x' +
                    QString::number(info.imageSize.height()) +
                    (QImageReader(file).canRead() ? u""_s : u" unreadable"_s));
    }
    rows.sort();
    return rows;
}

/// Makes the live poll's background a picture that it has not stored yet.
void nameNewPicture(SurveyAnswers &test, int round) {
    const Value survey =
        test.services
            .send(u"GET"_s, u"/polling/v1/api/survey/102"_s, {}, {{u"authorization"_s, u"BEARER "_s + test.rat}})
            .json;
    Value::Object style = survey[u"style"_s].toObject();
    style[u"backgroundImageRef"_s] = Value::Object{{u"url"_s, u"polling/v1/images/new-%1.png"_s.arg(round)}};
    test.services.send(u"PUT"_s, u"/control/polling/surveys/102"_s, Value::Object{{u"style"_s, style}});
}

const std::vector<Reader<SurveyAnswers>> &surveyRoutes() {
    static const std::vector<Reader<SurveyAnswers>> all = {
        {
            .name = u"survey_definition"_s,
            .path = u"/polling/v1/api/survey/102"_s,
            .read = updateSurveys,
            .stored =
                [](SurveyAnswers &test) {
                    return QStringList{QString::number(sample::kLivePoll) + u'\t' + test.opened(sample::kLivePoll)};
                },
            .change =
                [](SurveyAnswers &test, int round) {
                    test.services.send(u"PUT"_s, u"/control/polling/surveys/102"_s,
                                       Value::Object{{u"name"_s, u"Later %1"_s.arg(round)}});
                },
            .arrived = [](SurveyAnswers &test,
                          int round) { return test.opened(sample::kLivePoll).startsWith(u"Later %1 "_s.arg(round)); },
            .parts = 6,
        },
        {
            // The script is asked for at each refresh, and at the start only when none is stored.
            .name = u"survey_workflow"_s,
            .path = kWorkflowPath,
            .changes =
                [](SurveyAnswers &test) { return workflowChanges(test.services.send(u"GET"_s, kWorkflowPath).body); },
            .contentType = u"application/javascript"_s,
            .read = updateSurveys,
            .stored =
                [](SurveyAnswers &test) {
                    const std::optional<QByteArray> script = storedWorkflow();
                    return QStringList{
                        u"workflow\t"_s +
                        (script
                             ? QString::fromLatin1(QCryptographicHash::hash(*script, QCryptographicHash::Sha1).toHex())
                             : u"none"_s) +
                        u' ' + test.opened(sample::kLivePoll)};
                },
            .change =
                [](SurveyAnswers &test, int round) {
                    const QByteArray script = test.services.send(u"GET"_s, kWorkflowPath).body;
                    test.services.send(
                        u"PUT"_s, u"/control/polling/workflow"_s,
                        Value::Object{{u"script"_s, QString::fromUtf8(script) + u"\n// Later %1\n"_s.arg(round)}});
                },
            .arrived =
                [](SurveyAnswers &test, int round) {
                    return storedWorkflow().value_or(QByteArray()).endsWith(u"// Later %1\n"_s.arg(round).toUtf8()) &&
                           test.opened(sample::kLivePoll) != u"refused"_s &&
                           test.opened(sample::kLivePoll) != u"not ready"_s;
                },
        },
        {
            // A picture is asked for only while the poll lacks it: each round names a new one.
            .name = u"survey_image"_s,
            .path = kImagesPath,
            .changes =
                [](SurveyAnswers &test) {
                    return pictureChanges(test.services.send(u"GET"_s, kImagesPath + u"stage.png"_s).body);
                },
            .contentType = u"image/png"_s,
            .read = updateSurveys,
            .stored = storedPictures,
            .change = nameNewPicture,
            .arrived =
                [](SurveyAnswers &test, int round) {
                    const QString url = u"polling/v1/images/new-%1.png\t"_s.arg(round);
                    return std::ranges::any_of(storedPictures(test),
                                               [&](const QString &row) { return row == url + u"240x160"_s; }) &&
                           test.opened(sample::kLivePoll) != u"refused"_s &&
                           test.opened(sample::kLivePoll) != u"not ready"_s;
                },
        },
    };
    return all;
}

QUILLHAVEN_ROUTE_TABLE(SurveyAnswers, surveyRoutes);

QUILLHAVEN_ROUTE_TABLE(EngagementAnswers, routes);

} // namespace
} // namespace qh::test
