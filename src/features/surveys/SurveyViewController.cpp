/*
 * Runs a survey or poll on screen, from the moment a host asks for it until the answers are saved
 * and the screens are gone. The two free functions at the end build a container for the survey's
 * kind, wrap it in a navigation stack and either present it or embed it in a host. The container
 * decides which page comes next by asking the shared survey context, whose response also holds the
 * answers and the place to resume at. Pages never hold their container's type: they report taps
 * through a delegate, and the container turns pages, saves or closes. Closing runs in a fixed
 * order: mark as closed, tell the host, clear the resume place, store, leave the screen.
 */
#include "features/surveys/SurveyViewController.h"

#include "features/surveys/FlatViews.h"
#include "features/surveys/QuestionRules.h"
#include "features/surveys/QuestionViewController.h"
#include "features/surveys/SurveyStyle.h"
#include "features/surveys/Toaster.h"
#include "features/surveys/UIUtils.h"
#include "kit/Layout.h"
#include "kit/containers/Bars.h"
#include "kit/containers/InputShield.h"
#include "kit/containers/NavigationController.h"
#include "kit/controllers/Window.h"
#include "kit/controls/Button.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "kit/controls/ProgressBar.h"
#include "kit/overlays/Alert.h"
#include "kit/web/WebView.h"
#include "platform/Device.h"
#include "platform/Format.h"
#include "platform/Port.h"
#include "polling/TXPTexts.h"
#include "polling/store/TXPStorageService.h"
#include "polling/sync/TXPSyncService.h"
#include "theme/Theming.h"

namespace qh {

namespace {

QString typeWord(const TXPSurveyContext &context) {
    return UIUtils::surveyTypeString(context.survey->surveyType());
}

// The object name is the title as shown, so it changes with the language and with the survey's
// type word.
Button *overlayButton(const QString &title, const QColor &colour, const QColor &text) {
    auto *button = RoundedCornerButton::filled(title, colour, text);
    button->setObjectName(title);
    button->setMinimumHeight(46);
    return button;
}

/// On a tablet an overlay's button is a fifth narrower than the overlay's text, and stays centred.
QWidget *narrowedOnTablet(Button *button) {
    // The stretches 1, 8 and 1 give the button eight tenths of the row. The cast gives both
    // branches of the conditional the same pointer type.
    return Device::isTablet() ? row({stretch(1), grow(button, 8), stretch(1)}).toWidget()
                              : static_cast<QWidget *>(button);
}

} // namespace

BaseSurveyViewController::BaseSurveyViewController(TXPSurveyContextPtr context, TXPollingBlocks blocks)
    : m_context(std::move(context)), m_blocks(std::move(blocks)), m_look(SurveyLook::current()) {
    // Reads m_context and not the parameter, which has been moved from by now.
    setTitle(m_context->survey->name().value_or(QString()));
}

// Builds the page from the bottom up: progress bar, section band and the content area that takes
// the remaining height, then the picture beneath them and the exit question above. Subclasses put
// their own pages into the content area from viewDidLoad, so it has to exist when this returns.
QWidget *BaseSurveyViewController::loadView() {
    auto *view = new View(m_look.background);
    m_progressView = new ProgressBar;
    m_progressView->setObjectName(u"progressView"_s);
    m_progressView->setColor(m_look.button);
    m_progressView->setFixedHeight(4);
    // The page's ground a shade darker, with white on it when that is dark and a mid grey when it is not.
    const QColor headerColour = UIUtils::darkerColor(m_look.background, 10);
    m_sectionHeaderView = new View(headerColour);
    // Darkness is judged on the darkened band colour, not on the page's ground, because the label
    // sits on the band.
    m_sectionHeaderLabel =
        new Label({}, style::mediumFont(13),
                  UIUtils::isDark(headerColour) ? QColor(Qt::white) : *UIUtils::colorFromHexString(u"#888888"_s));
    m_sectionHeaderLabel->setObjectName(u"sectionHeader"_s);
    m_sectionHeaderLabel->setAlignment(Qt::AlignCenter);
    column({m_sectionHeaderLabel}).margins(16, 8).into(m_sectionHeaderView);
    m_content = new QWidget;
    column({m_progressView, m_sectionHeaderView, grow(m_content)}).into(view);
    showBackgroundImage(view);

    // The question whether to leave, over everything.
    m_exitView = new View(QColor(0, 0, 0, 150), view);
    m_exitView->setObjectName(u"exitView"_s);
    auto *card = new View(Qt::white);
    card->setCornerRadius(14);
    // The word is used as it stands in the button titles and lowered inside the sentence.
    const QString word = typeWord(*m_context);
    auto *text = new Label(
        formatText(txpLocalized(u"This %@ is not yet completed. Are you sure you want to exit?"_s), word.toLower()),
        style::mediumFont(17), style::kText, 0);
    text->setAlignment(Qt::AlignCenter);
    auto *continueButton =
        overlayButton(formatText(txpLocalized(u"Continue %@"_s), word), m_look.button, m_look.buttonText);
    auto *exitButton = Button::outlined(formatText(txpLocalized(u"Exit %@"_s), word), m_look.button);
    exitButton->setObjectName(exitButton->title());
    exitButton->setMinimumHeight(46);
    // Continue just takes the overlay away. Exit goes through closeSurvey(false), so the answers
    // given so far are still stored.
    continueButton->tapped.connect(this, [this] { hideExitView(); });
    exitButton->tapped.connect(this, [this] { abandonSurvey(); });
    column({text, space(8), narrowedOnTablet(continueButton), narrowedOnTablet(exitButton)})
        .spacing(12)
        .margins(24, 24)
        .into(card);
    card->setMaximumWidth(Device::isTablet() ? 380 : 340);
    column({stretch(), row({stretch(), grow(card, 12), stretch()}).margins(24, 0), stretch(2)}).into(m_exitView);
    // The overlay fills the whole view, so it also covers the progress bar and the section band,
    // and it starts hidden until showExitView().
    fill(view, m_exitView);
    m_exitView->hide();
    return view;
}

// Does nothing unless the look names a picture, the survey has an id and the image map holds a
// file name for that picture. The id is needed because the file lies in the survey's own
// directory.
void BaseSurveyViewController::showBackgroundImage(QWidget *view) {
    const std::optional<qint64> surveyId = m_context->survey->surveyId();
    if (!m_look.backgroundImageUrl || !surveyId || !m_context->imageMap)
        return;
    const TXPImageInfo *info = m_context->imageMap->find(*m_look.backgroundImageUrl);
    if (!info || !info->imageName)
        return;
    auto *backdrop = new ImageView;
    backdrop->setObjectName(u"backgroundImage"_s);
    backdrop->setContentMode(m_look.backgroundImageMode);
    // Mouse events pass through the picture, and lower() puts it beneath its sibling widgets, as
    // it is added after them and would otherwise cover them.
    backdrop->setAttribute(Qt::WA_TransparentForMouseEvents);
    fill(view, backdrop);
    backdrop->lower();
    const QString path = TXPStorageService::pathForDirectoryWithSurveyId(*surveyId) + u"/"_s + *info->imageName;
    // The file is read on the I/O queue and the widget is touched on the main queue alone. The
    // QPointer turns null if the view is destroyed while the file is being read, and the image is
    // then dropped.
    TXPStorageService::launchIoQueue().async([path, guard = QPointer(backdrop)] {
        const Image image = Image::fromFile(path);
        mainQueue().async([guard, image] {
            if (guard)
                guard->setImage(image);
        });
    });
}

void BaseSurveyViewController::viewDidLoad() {
    // Subclasses call this method before their own work because they read m_questionList, which is
    // empty until here.
    m_questionList = m_context->survey->questions();
    setCloseButton();
    // No path will come once the script can be run no more: the respondent is told, and the survey closes with its
    // answers saved.
    m_context->pathUpdated.connect(this, [this] {
        // An update that leaves the workflow running needs nothing here, and a survey already
        // closed must not raise the alert. When workflowHasEnded() is true, scriptError is relied
        // on to be set, as its message is shown.
        if (!m_context->workflowHasEnded() || m_isClosed)
            return;
        // Set before the alert is shown, so that a further path update does not stack a second
        // one. closeSurvey() does not test the flag, so the dismiss button still closes the
        // survey.
        m_isClosed = true;
        auto alert = std::make_shared<Alert>(txpLocalized(u"Error"_s), m_context->scriptError->message);
        // The alert may outlive this controller, so the button holds it weakly and does nothing
        // once it is gone.
        alert->addButton(txpLocalized(u"Dismiss"_s), [weakSelf = weak_from_this()] {
            if (const auto self = std::static_pointer_cast<BaseSurveyViewController>(weakSelf.lock()))
                self->closeSurvey(false);
        });
        alert->show();
    });
}

void BaseSurveyViewController::setCloseButton(bool hostsImage) {
    // A null image stands both for a caller that does not want the host's image and for a host
    // that gave none. Either way the built-in glyph is used.
    const QImage hosts = hostsImage ? TXPStyleOverrides::currentOverrides().closeImage : QImage();
    const Image close = hosts.isNull() ? Image::glyph(u"close"_s, 24) : Image(hosts);
    auto item = BarButtonItem::withIcon(close, u"x"_s, this, [this] { dismissTapped(); });
    item->setAccessibilityIdentifier(u"x"_s);
    // Must be assigned before tintCloseButton(), which colours whatever m_closeItem points at and
    // returns early when it is null.
    m_closeItem = item;
    tintCloseButton();
    navigationItem().setLeftBarButtonItem(item);
}

void BaseSurveyViewController::viewWillAppear(bool) {
    // The bar has its colours by now.
    tintCloseButton();
}

// Runs when the item is made and again whenever the view is about to appear. The colour is checked
// for legibility only against a fully opaque bar (alpha 255); with a translucent bar, or outside a
// navigation stack, it is used unchanged. Without a question font colour the item gets an empty
// tint.
void BaseSurveyViewController::tintCloseButton() {
    if (!m_closeItem)
        return;
    std::optional<QColor> tint = SurveyStyle::questionFontColor();
    if (NavigationController *stack = navigationController(); tint && stack) {
        const NavigationBar *bar = stack->navigationBar();
        if (bar->barColor().alpha() == 255)
            tint = legibleMarkColor(*tint, bar->barColor(), bar->tintColor());
    }
    m_closeItem->setTintColor(tint);
}

// Returns true in both branches, even when the result is just that the exit question opens and the
// survey stays on screen.
bool BaseSurveyViewController::goBack() {
    // Escape does what the bar's close item does: on a question it asks, on the end page and the results it is Done.
    if (const BarButtonItemPtr close = navigationItem().leftBarButtonItem())
        close->trigger();
    else
        dismissTapped();
    return true;
}

void BaseSurveyViewController::dismissTapped() {
    isExitViewShown() ? hideExitView() : showExitView();
}

// Not shown while a fade is running, in either direction. A close tap in the middle of the
// fade-out therefore leads dismissTapped() to showExitView(), which brings the question back.
bool BaseSurveyViewController::isExitViewShown() const {
    return m_exitView && m_exitView->isVisible() && !m_exitFade.isRunning();
}

void BaseSurveyViewController::showExitView() {
    // Takes the focus from a field being edited, so that typing does not go on beneath the
    // overlay.
    if (QWidget *focus = view()->focusWidget())
        focus->clearFocus();
    // Raised each time, so that widgets added to the view since the overlay was built do not lie
    // over it.
    m_exitView->raise();
    m_exitView->show();
    m_exitFade.start(
        Seconds(0.15), [this](qreal progress) { setAlpha(m_exitView, progress); }, {}, QEasingCurve::Linear);
}

// The overlay is hidden when the fade ends, not when it starts. Until then it is still a visible
// widget, which is why isExitViewShown() also looks at the animation.
void BaseSurveyViewController::hideExitView() {
    m_exitFade.start(
        Seconds(0.15), [this](qreal progress) { setAlpha(m_exitView, 1 - progress); }, [this] { m_exitView->hide(); },
        QEasingCurve::Linear);
}

// Ends the survey, finished or abandoned. The two differ only in the value given to
// surveyFinishedBlock: both save the answers, and both leave without waiting for the outcome of
// the save.
void BaseSurveyViewController::closeSurvey(bool finished) {
    // Set first, so that a failed save reported later finds the survey closed and
    // storeFailureDismissed() does not leave a second time.
    m_isClosed = true;
    if (m_blocks.surveyFinishedBlock)
        m_blocks.surveyFinishedBlock(surveyId(), finished);
    // Cleared before store(), so that the saved response has no place to resume at. The next run
    // of a paged survey then starts at its first question.
    m_context->response.currentQuestionId.reset();
    store();
    leave();
}

void BaseSurveyViewController::leave() {
    // The parent controller tells the two ways of showing apart: embedSurveyScreens() adds the
    // stack to a host as a child, while a presented stack without a parent is dismissed.
    NavigationController *stack = navigationController();
    // Shown inside a screen of the host, the survey takes itself out of it, once the tap that closed it is done.
    if (stack && stack->parentController()) {
        // The closure holds a strong reference, so the stack lives until the queued removal has
        // run, even if its other owners let go of it first.
        mainQueue().async([held = stack->shared_from_this()] { held->removeFromParent(); });
        return;
    }
    dismiss(true);
}

// The context is handed over as a shared pointer and this controller is reached weakly, so a save
// may finish after the screen has gone. The failure callback is then skipped.
void BaseSurveyViewController::store() {
    const std::weak_ptr<ViewController> weakSelf = weak_from_this();
    storeSurveyWithContext(m_context, [weakSelf] {
        if (const auto self = std::static_pointer_cast<BaseSurveyViewController>(weakSelf.lock()))
            self->storeFailureDismissed();
    });
}

// Saves locally first and uploads from the success callback, so nothing is uploaded that was not
// kept. Offline, the saved answers simply stay stored here. It is static and works on the context
// alone, so it needs no controller to stay alive; a survey without an id is saved under 0.
void BaseSurveyViewController::storeSurveyWithContext(const TXPSurveyContextPtr &context,
                                                      std::function<void()> afterFailure) {
    TXPStorageService::saveSurveyResponse(
        context->response, context->survey->surveyId().value_or(0), context->rat, context->sessionContext,
        [context] {
            if (TXPSyncService::connected())
                TXPSyncService::uploadAnswersForSurveyContext(context, nullptr, nullptr, nullptr);
        },
        [afterFailure](const Error &) {
            auto alert =
                std::make_shared<Alert>(txpLocalized(u"Error"_s), txpLocalized(u"General application error"_s));
            // afterFailure runs when the alert is dismissed, not when the save fails, so the
            // respondent sees the message before any screen closes. It may be empty.
            alert->addButton(txpLocalized(u"Dismiss"_s), [afterFailure] {
                if (afterFailure)
                    afterFailure();
            });
            alert->show();
        });
}

// Progress counts the questions before the current one in the full list, not along the path taken.
// The third of five gives 2 / 5 = 0.4 and the last gives 4 / 5 = 0.8; the full bar is set by
// willTransitionTo() for the end page. No question, an empty list or an unknown id gives 0.
void BaseSurveyViewController::updateProgressView(const std::optional<TXPQuestion> &question) {
    qreal progress = 0;
    if (question && !m_questionList.empty()) {
        for (size_t index = 0; index < m_questionList.size(); ++index) {
            if (m_questionList[index]._id() == question->_id())
                progress = qreal(index) / qreal(m_questionList.size());
        }
    }
    m_progressView->setProgress(progress, true);
}

// The argument is not used. Hiding is not lasting for the section band, since
// animateIfChangedSectionHeaderLabelTo() can show it again.
void BaseSurveyViewController::hideHeaderResizeContentView(bool) {
    m_progressView->hide();
    m_sectionHeaderView->hide();
}

// The remembered label is an optional inside an optional: an empty outer one means that no label
// has been set yet, an empty inner one that the last question had none. Moving between two
// questions of the same labelled section returns early and does not flicker; a missing label goes
// on through the fade.
void BaseSurveyViewController::animateIfChangedSectionHeaderLabelTo(const MaybeText &text) {
    if (m_sectionHeaderLabelText && *m_sectionHeaderLabelText == text && text)
        return;
    m_sectionHeaderLabelText = text;
    // The band appears or goes at once; only the text fades. An empty label counts as none.
    m_sectionHeaderView->setVisible(text && !text->isEmpty());
    // The old text fades out, is replaced while invisible, and the new one fades in from the
    // completion handler. The text is captured by value, as the caller's string may be gone by
    // then.
    m_headerFade.start(
        kFadeDuration, [this](qreal progress) { setAlpha(m_sectionHeaderLabel, 1 - progress); },
        [this, text] {
            m_sectionHeaderLabel->setText(text.value_or(QString()));
            m_headerFade.start(
                kFadeDuration, [this](qreal progress) { setAlpha(m_sectionHeaderLabel, progress); }, {},
                QEasingCurve::Linear);
        },
        QEasingCurve::Linear);
}

// The paged container.

void SurveyViewController::viewDidLoad() {
    // First, because the start page below is chosen from the question list that the base class
    // loads.
    BaseSurveyViewController::viewDidLoad();
    m_pageViewController = std::make_shared<PageViewController>();
    m_pageViewController->pageAfter = [this](const ViewControllerPtr &page) { return pageAfter(page); };
    m_pageViewController->pageBefore = [this](const ViewControllerPtr &page) { return pageBefore(page); };
    m_pageViewController->willTransition.connect(this,
                                                 [this](const ViewControllerPtr &page) { willTransitionTo(page); });
    m_pageViewController->didFinish.connect(
        this, [this](const ViewControllerPtr &previous, bool completed) { didFinish(previous, completed); });
    m_pageViewController->forwardSwipeFailed.connect(this, [this] { didFailForwardTransition(); });
    // A drag bypasses the pages' buttons, so an open picker is closed and the field being edited
    // gives up its focus here.
    m_pageViewController->dragBegan.connect(this, [this] {
        if (auto *page = dynamic_cast<BaseQuestionViewController *>(m_pageViewController->currentPage().get()))
            page->closeOpenedPicker();
        if (QWidget *focus = view()->focusWidget())
            focus->clearFocus();
    });
    embedChild(m_pageViewController, contentView());
    // Made after the pages are embedded in the same parent; navigateWithDirection() puts it over
    // them during a move.
    m_pageShield = new InputShield(contentView());

    ViewControllerPtr first;
    // Results open the survey only when they are due before answering, there is a connection and
    // there is a question to ask them for. Offline, the respondent gets the questions instead.
    if (UIUtils::shouldViewPollResults(*m_context, false) && TXPSyncService::connected() && !m_questionList.empty()) {
        first = std::make_shared<PollResultsViewController>(m_context, m_questionList.front()._id().value_or(QUuid()),
                                                            this);
        m_viewingPollResults = m_resultsCameFirst = true;
        // Replaces the close item, so leaving the results does not bring up the exit question.
        auto done = BarButtonItem::withTitle(
            txpLocalized(u"Done"_s), this, [this] { closePollResults(); }, BarButtonItem::Role::Done);
        navigationItem().setLeftBarButtonItem(done);
        // The second argument tells the host whether the results came first: true here, false when
        // they are reached from the end page.
        if (m_blocks.resultsViewedBlock)
            m_blocks.resultsViewedBlock(surveyId(), true);
    } else {
        std::optional<TXPQuestion> start;
        // Resumes at the question saved in the response. An id that matches no question of the
        // survey leaves start empty, and the first question is used.
        if (m_context->response.currentQuestionId)
            start = m_context->questionWithId(*m_context->response.currentQuestionId);
        if (!start && !m_questionList.empty())
            start = m_questionList.front();
        updateProgressView(start);
        // Forgets any remembered label, so that the first one is put up without being compared
        // with an earlier one.
        m_sectionHeaderLabelText.reset();
        const std::optional<TXPSurveySection> section =
            start ? m_context->surveySectionForQuestion(*start) : std::nullopt;
        animateIfChangedSectionHeaderLabelTo(section ? section->label() : std::nullopt);
        first = questionControllerWithQuestion(start);
    }
    if (m_blocks.completionBlock)
        m_blocks.completionBlock(surveyId(), true, std::nullopt);
    // Null when the survey has no questions; the container then stays without a page.
    if (first) {
        m_pageViewController->setPage(first, PageViewController::Direction::Forward, false);
        // The first question swaps the close item set by the base class for the module's own
        // image. The results page is left out, as it must keep its Done button.
        if (dynamic_cast<SingleQuestionViewController *>(first.get()))
            changeUIIfLastQuestion(true);
    }
}

// Repeated at layout because a label change during the results would make the section band visible
// again.
void SurveyViewController::viewDidLayoutSubviews() {
    if (m_viewingPollResults)
        hideHeaderResizeContentView(true);
}

// Makes a new controller on each call, so pages are told apart by their type and question, not by
// their address. No question means no page.
ViewControllerPtr SurveyViewController::questionControllerWithQuestion(const std::optional<TXPQuestion> &question) {
    if (!question)
        return nullptr;
    return std::make_shared<SingleQuestionViewController>(m_context, *question, this);
}

// The end page is offered when the context says the survey ends at this question and the question
// is answered. Otherwise the null result means that there is no page to go forward to.
ViewControllerPtr SurveyViewController::surveyEndedController(const TXPQuestion &question) {
    if (!m_context->surveyEnded(question) || !m_context->isAnswered(question))
        return nullptr;
    return std::make_shared<SurveyEndedViewController>(m_context, this);
}

// A next question goes before the end page. The end page and the results have nothing after them
// here: results are reached through navigateToPollResultsWithSender() alone.
ViewControllerPtr SurveyViewController::pageAfter(const ViewControllerPtr &page) {
    auto *questionPage = dynamic_cast<SingleQuestionViewController *>(page.get());
    if (!questionPage)
        return nullptr;
    const TXPQuestion &question = questionPage->question();
    if (const std::optional<TXPQuestion> next = m_context->nextQuestion(question))
        return questionControllerWithQuestion(next);
    return surveyEndedController(question);
}

// From the end page the way back follows the path actually taken. If a script led through
// questions 1, 2 and 5 of six, it returns to 5, not to 6. The list's last question is used only
// when no path is recorded, and the results page has no way back.
ViewControllerPtr SurveyViewController::pageBefore(const ViewControllerPtr &page) {
    if (auto *questionPage = dynamic_cast<SingleQuestionViewController *>(page.get()))
        return questionControllerWithQuestion(m_context->previousQuestion(questionPage->question()));
    if (dynamic_cast<SurveyEndedViewController *>(page.get())) {
        // Back to the last question the respondent was asked, which is the path's last.
        if (!m_context->quesionPathIds.empty())
            return questionControllerWithQuestion(m_context->questionWithId(m_context->quesionPathIds.back()));
        return questionControllerWithQuestion(m_questionList.empty() ? std::nullopt
                                                                     : std::optional(m_questionList.back()));
    }
    return nullptr;
}

// Fits the bar, band and close item to the page coming in, before it has come to rest. The end
// page leaves currentQuestionId alone, so a save made there still resumes at the last question. A
// results page matches neither branch and changes nothing.
void SurveyViewController::willTransitionTo(const ViewControllerPtr &page) {
    if (auto *questionPage = dynamic_cast<SingleQuestionViewController *>(page.get())) {
        const TXPQuestion &question = questionPage->question();
        updateProgressView(question);
        const std::optional<TXPSurveySection> section = m_context->surveySectionForQuestion(question);
        animateIfChangedSectionHeaderLabelTo(section ? section->label() : std::nullopt);
        m_context->response.currentQuestionId = question._id();
        changeUIIfLastQuestion(true);
    } else if (dynamic_cast<SurveyEndedViewController *>(page.get())) {
        m_progressView->setProgress(1.0, true);
        changeUIIfLastQuestion(false);
    }
}

// A completed turn saves the answers along with the new place. For one that was let go,
// willTransitionTo() has already put the other page's section in the band, so the label of the
// page that stays is put back.
void SurveyViewController::didFinish(const ViewControllerPtr &previous, bool completed) {
    if (completed)
        return store();
    if (auto *questionPage = dynamic_cast<SingleQuestionViewController *>(previous.get())) {
        const std::optional<TXPSurveySection> section = m_context->surveySectionForQuestion(questionPage->question());
        animateIfChangedSectionHeaderLabelTo(section ? section->label() : std::nullopt);
    }
}

void SurveyViewController::didFailForwardTransition() {
    auto *page = dynamic_cast<SingleQuestionViewController *>(m_pageViewController->currentPage().get());
    if (!page)
        return;
    // A stored response whose validationStatus is 1 is reported as invalid before asking whether
    // the question is answered, so the respondent gets the more exact message. An answered
    // question without that status shows nothing.
    const TXPQuestionResponse *stored = m_context->responseForQuestion(page->question());
    if (stored && stored->validationStatus == 1)
        page->showToasterWithReason(kTXPToasterInvalid, page->question());
    else if (!m_context->isAnswered(page->question()))
        page->showToasterWithReason(kTXPToasterNotAcceptable, page->question());
}

void SurveyViewController::changeUIIfLastQuestion(bool isQuestion) {
    // The module's own close image here, whatever the host gave at the start.
    if (isQuestion)
        return setCloseButton(false);
    // On the end page the item finishes the survey straight away, without the exit question.
    auto done = BarButtonItem::withTitle(
        txpLocalized(u"Done"_s), this, [this] { finishSurvey(); }, BarButtonItem::Role::Done);
    navigationItem().setLeftBarButtonItem(done);
}

// False means that the direction is unknown or there is no page that way, and the caller may tell
// the respondent. True means the request was accepted, which includes waiting for the path and a
// request dropped because another move is under way.
bool SurveyViewController::navigateWithDirection(int direction, ViewController *sender) {
    if (direction != kTXPDirectionForward && direction != kTXPDirectionBackward)
        return false;
    const ViewControllerPtr page = sender ? sender->shared_from_this() : m_pageViewController->currentPage();
    if (direction == kTXPDirectionForward && m_context->isUpdatingPath()) {
        // The answer just given may change what comes next: ask once the path is known.
        // The page is held weakly: the path's listeners belong to the session, which the page holds.
        auto once = std::make_shared<Connection>();
        *once = m_context->pathUpdated.connect(this, [this, once, weakPage = std::weak_ptr<ViewController>(page)] {
            // An update can arrive while another is still being worked out; the listener then
            // stays connected and waits for the next.
            if (m_context->isUpdatingPath())
                return;
            once->disconnect();
            const ViewControllerPtr waiting = weakPage.lock();
            // The path is settled now, so this second call does not come back to waiting. The
            // first caller was already told true, so a missing next page has to be reported from
            // here.
            if (waiting && !navigateWithDirection(kTXPDirectionForward, waiting.get()))
                if (auto *questionPage = dynamic_cast<SingleQuestionViewController *>(waiting.get()))
                    questionPage->showToasterWithReason(kTXPToasterNotAcceptable, questionPage->question());
        });
        return true;
    }
    const ViewControllerPtr target = direction == kTXPDirectionForward ? pageAfter(page) : pageBefore(page);
    if (!target)
        return false;
    navigateWithDirection(direction == kTXPDirectionForward ? PageViewController::Direction::Forward
                                                            : PageViewController::Direction::Reverse,
                          target);
    return true;
}

void SurveyViewController::navigateWithDirection(PageViewController::Direction direction,
                                                 const ViewControllerPtr &target) {
    // The flag is raised at once but the move starts 0.1 seconds later, so a double tap cannot
    // start two moves in between.
    if (m_isNavigating)
        return;
    // Further requests are dropped, and the pages take no taps, until the new page has come to rest: a tap on the
    // page being left would change the answer that the move was decided on.
    m_isNavigating = true;
    m_pageShield->cover();
    const std::weak_ptr<ViewController> weakSelf = weak_from_this();
    // The closure holds the target page, which nothing else may own until setPage() takes it.
    callAfter(Seconds(0.1), this, [this, direction, target, weakSelf] {
        willTransitionTo(target);
        // The animation may end after this controller is destroyed, so the weak pointer is tested
        // before any member is touched. Shield and flag are released together; if either stayed
        // set, taps or moves would remain blocked.
        m_pageViewController->setPage(target, direction, true, [weakSelf, this] {
            if (weakSelf.expired())
                return;
            m_pageShield->hide();
            m_isNavigating = false;
        });
    });
}

// std::exchange() sets the flag and returns its old value. A failed save between two pages
// therefore leaves once, and a failed save made by closeSurvey(), which set the flag beforehand,
// does not leave again.
void SurveyViewController::storeFailureDismissed() {
    // Answers that could not be kept close the survey, unless it has closed already.
    if (!std::exchange(m_isClosed, true))
        leave();
}

// Leaves without another save and without calling surveyFinishedBlock.
void SurveyViewController::closePollResults() {
    m_isClosed = true;
    leave();
}

// Governs swipes alone; navigateWithDirection() does not look at this setting.
void SurveyViewController::setNavigationEnabled(bool enabled) {
    m_pageViewController->setSwipeEnabled(enabled);
}

void SurveyViewController::resetNavigationCache() {
    m_pageViewController->reloadNeighbours();
}

// Ignored unless it comes from the end page, and without a question there is nothing to ask
// results for.
void SurveyViewController::navigateToPollResultsWithSender(ViewController *sender) {
    if (!dynamic_cast<SurveyEndedViewController *>(sender) || m_questionList.empty())
        return;
    auto results =
        std::make_shared<PollResultsViewController>(m_context, m_questionList.front()._id().value_or(QUuid()), this);
    // Set before the move, so that any layout during it keeps the bar and band hidden.
    m_viewingPollResults = true;
    hideHeaderResizeContentView(true);
    navigateWithDirection(PageViewController::Direction::Forward, results);
    if (m_blocks.resultsViewedBlock)
        m_blocks.resultsViewedBlock(surveyId(), false);
}

// The one-page container.

void SimpleSurveyViewController::viewDidLoad() {
    BaseSurveyViewController::viewDidLoad();
    // With all questions on one page there is no position to show, so the bar and the band are
    // hidden from the start.
    hideHeaderResizeContentView(true);
    m_questionsController = std::make_shared<MultiQuestionViewController>(m_context, m_questionList, this);
    embedChild(m_questionsController, contentView());
    if (m_blocks.completionBlock)
        m_blocks.completionBlock(surveyId(), true, std::nullopt);
}

// Checks the whole list in order and stops at the first gap. With questions 0 and 1 answered and 2
// open, it scrolls to index 2 and the survey stays open. It finishes once no gap is left, so an
// empty list finishes at once.
void SimpleSurveyViewController::finishSurveyRequested() {
    for (size_t index = 0; index < m_questionList.size(); ++index) {
        if (!m_context->isAnswered(m_questionList[index]))
            return m_questionsController->scrollToFirstUnansweredQuestionWithQuestionIndex(int(index));
    }
    finishSurvey();
}

// The end page.

SurveyEndedViewController::SurveyEndedViewController(TXPSurveyContextPtr context, SurveyNavigationDelegate *delegate)
    : m_context(std::move(context)), m_delegate(delegate) {}

QWidget *SurveyEndedViewController::loadView() {
    const SurveyLook look = SurveyLook::current();
    auto *view = new View(style::kClear);
    auto *mark = new Label(u"✓"_s, style::boldFont(40), Qt::white);
    mark->setAlignment(Qt::AlignCenter);
    mark->setFixedSize(84, 84);
    mark->setBackgroundColor(look.button);
    mark->setCornerRadius(Surface::kRound);
    auto *message = new Label({}, style::mediumFont(20), look.questionText, 0);
    SurveyStyle::styleText(*message, m_context->survey->endingMessage().value_or(QString()), TXPStyleClassQuestion);
    message->setObjectName(u"endingMessage"_s);
    message->setAlignment(Qt::AlignCenter);
    // Decides the button's title when the page is built. exitSurvey() asks the same question again
    // on the tap, so the two conditions should be changed together.
    const bool resultsDue = UIUtils::shouldViewPollResults(*m_context, true);
    auto *exit = overlayButton(resultsDue ? txpLocalized(u"Next"_s)
                                          : formatText(txpLocalized(u"Exit %@"_s), typeWord(*m_context)),
                               look.button, look.buttonText);
    SurveyStyle::styleNextButton(*exit, true, false);
    auto *edit = Button::outlined(txpLocalized(u"Edit My Responses"_s), look.button);
    edit->setObjectName(edit->title());
    edit->setMinimumHeight(46);
    exit->tapped.connect(this, [this] { exitSurvey(); });
    edit->tapped.connect(this, [this] { editMyResponses(); });
    column({stretch(), centered(mark), space(20), message, space(32), exit, edit, stretch(2)})
        .spacing(12)
        .margins({sideMargin(), 24, sideMargin(), 24})
        .into(view);
    m_toaster = new RedToasterView(view);
    return view;
}

int SurveyEndedViewController::sideMargin() {
    // On a tablet 139 in landscape and 107 in portrait; on other devices 24 either way.
    return Device::isTablet() ? (Device::isLandscape() ? 139 : 107) : 24;
}

void SurveyEndedViewController::viewDidLayoutSubviews() {
    // A tablet turned on its side widens the margins.
    if (QLayout *content = view()->layout()) {
        // Only the sides are worked out again; top and bottom keep the values given in loadView().
        const QMargins margins = content->contentsMargins();
        content->setContentsMargins(sideMargin(), margins.top(), sideMargin(), margins.bottom());
    }
}

// Results that are due come before finishing. Offline, the tap shows a message and leaves the
// survey open, so the respondent can reconnect and try again, or leave with Done in the bar.
void SurveyEndedViewController::exitSurvey() {
    if (UIUtils::shouldViewPollResults(*m_context, true) && m_delegate && m_delegate->offersPollResults()) {
        if (TXPSyncService::connected())
            return m_delegate->navigateToPollResultsWithSender(this);
        return m_toaster->showWithText(txpLocalized(u"You must be connected to the internet to see poll results."_s));
    }
    if (m_delegate)
        m_delegate->finishSurvey();
}

// Going backward from the end page leads to the last question of the path, as pageBefore()
// decides.
void SurveyEndedViewController::editMyResponses() {
    if (m_delegate)
        m_delegate->navigateWithDirection(kTXPDirectionBackward, this);
}

// The results page.

PollResultsViewController::PollResultsViewController(TXPSurveyContextPtr context, QUuid questionId,
                                                     SurveyNavigationDelegate *delegate)
    : m_context(std::move(context)), m_questionId(questionId), m_delegate(delegate) {}

// Stacks three layers: the web page, the loading view and the failure view with its two buttons.
// The load starts last, once both of the web view's outcomes are connected and the views they
// change exist.
QWidget *PollResultsViewController::loadView() {
    const SurveyLook look = SurveyLook::current();
    auto *view = new View(Qt::white);
    m_webView = new WebView;
    m_webView->setObjectName(u"PollResultsViewController"_s);
    fill(view, m_webView);
    m_loadingView = new LoadingView(view);
    m_failureView = new View(look.background, view);
    auto *label =
        new Label(txpLocalized(u"Poll results failed to load."_s), style::mediumFont(17), look.questionText, 0);
    label->setAlignment(Qt::AlignCenter);
    auto *retry = overlayButton(txpLocalized(u"Retry"_s), look.button, look.buttonText);
    // Outlined: its face is clear, and its title sinks when pressed like the one above it.
    auto *exit = RoundedCornerButton::filled(txpLocalized(u"Exit Poll"_s), style::kClear, look.button);
    exit->setBorder(look.button);
    exit->setObjectName(exit->title());
    exit->setMinimumHeight(46);
    retry->tapped.connect(this, [this] { restartPressed(); });
    exit->tapped.connect(this, [this] { exitPressed(); });
    column({stretch(), label, space(16), narrowedOnTablet(retry), narrowedOnTablet(exit), stretch()})
        .spacing(12)
        .margins(32, 24)
        .into(m_failureView);
    fill(view, m_failureView);
    m_failureView->hide();
    m_webView->didFinishLoad.connect(this, [this] {
        // Without this the timer would still fire and lay the failure view over results that had
        // loaded.
        m_timeout.stop();
        m_loadingView->hideLoadingView();
    });
    // The error names the address, which holds the token: it is shown as the overlay only, never logged.
    m_webView->didFailLoad.connect(this, [this](const Error &) { failed(); });
    startLoading();
    return view;
}

void PollResultsViewController::viewDidAppear(bool) {
    if (m_delegate)
        m_delegate->setNavigationEnabled(false);
}

// Serves the first load and each retry. It takes away an earlier failure, shows the loading view
// and gives the new attempt the full 15 seconds.
void PollResultsViewController::startLoading() {
    m_failureView->hide();
    m_loadingView->showLoadingViewWithMessage(txpLocalized(u"Loading poll results from network..."_s));
    // A load that runs out of time is stopped before it is counted as failed, so that it cannot
    // finish behind the failure view.
    m_timeout.start(kTimeout, [this] {
        m_webView->stopLoading();
        failed();
    });
    // Results change with every vote: a copy kept from an earlier load is never shown.
    m_webView->load(UIUtils::pollResultsAddress(*m_context, m_questionId),
                    {{u"Cache-Control"_s, u"no-cache"_s}, {u"Pragma"_s, u"no-cache"_s}});
}

// Reached from a load error and from the timeout. Running twice for one load does no harm, as it
// just stops the timer and sets the same views again.
void PollResultsViewController::failed() {
    m_timeout.stop();
    m_loadingView->hideLoadingView();
    m_failureView->raise();
    m_failureView->show();
}

void PollResultsViewController::restartPressed() {
    startLoading();
}

void PollResultsViewController::exitPressed() {
    m_failureView->hide();
    // Closing is left to the container, and asked for only if it says that it offers it.
    if (m_delegate && m_delegate->offersClosePollResults())
        m_delegate->closePollResults();
}

namespace {

/// The container for the survey's kind, in a styled navigation stack.
std::shared_ptr<NavigationController> surveyStack(const TXPSurveyContextPtr &context, TXPollingBlocks &blocks) {
    ViewControllerPtr container;
    // A surveyTypeEnum() of 1 gets the one-page container; any other value falls to the paged one.
    // Each container keeps its own copy of the blocks, as its constructor takes them by value.
    if (context->survey->surveyTypeEnum() == 1)
        container = std::make_shared<SimpleSurveyViewController>(context, blocks);
    else
        container = std::make_shared<SurveyViewController>(context, blocks);
    auto stack = std::make_shared<NavigationController>(container);
    SurveyStyle::styleNavigationController(*stack);
    return stack;
}

} // namespace

// The host hears of the start through completionBlock on both ways out: with false and an error
// here when there is no window or no controller to present from, and with true from the
// container's viewDidLoad() otherwise.
void presentSurveyScreens(const TXPSurveyContextPtr &context, TXPollingBlocks &blocks) {
    Window *window = Window::current();
    const ViewControllerPtr presenter = window ? window->topmostViewController() : nullptr;
    if (!presenter) {
        if (blocks.completionBlock)
            blocks.completionBlock(context->survey->surveyId().value_or(0), false,
                                   txpError(TXP_SURVEY_ERROR_DOMAIN, 2102, u"Presenting controller is nil"_s));
        return;
    }
    const auto stack = surveyStack(context, blocks);
    stack->setModalInPresentation(true);
    presenter->present(stack, true);
}

void embedSurveyScreens(const TXPSurveyContextPtr &context, TXPollingBlocks &blocks, ViewController &host,
                        std::optional<QRect> frame) {
    const auto stack = surveyStack(context, blocks);
    // Makes the host the stack's parent controller, which is what leave() tests to choose removal
    // over dismissal.
    host.addChild(stack);
    QWidget *view = stack->view();
    // QWidget::setParent() hides the widget, so show() is needed below. The geometry is set after
    // it because it counts in the coordinates of the new parent.
    view->setParent(host.view());
    view->setGeometry(frame.value_or(host.view()->rect()));
    view->raise();
    view->show();
}

} // namespace qh
