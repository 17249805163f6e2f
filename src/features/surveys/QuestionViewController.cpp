/*
 * Builds the pages that show survey questions and leads the respondent from one to the next.
 * loadView puts every question's parts into one scrolling column; rows write answers to the shared
 * survey context and report back through enableDisableNavigationButtons, which repaints the
 * question and lets the page kind react. One page kind shows a single question with Previous and
 * Next, the other a list of questions with one Finish button. Moves go to the navigation delegate,
 * and a refused one is explained by a message over the page. Questions are kept as blocks built
 * once in loadView; closures hold pointers to them, so the block list must not change afterwards.
 */
#include "features/surveys/QuestionViewController.h"

#include "features/surveys/FlatViews.h"
#include "features/surveys/QuestionRules.h"
#include "features/surveys/SurveyStyle.h"
#include "features/surveys/SurveyViewController.h"
#include "features/surveys/Toaster.h"
#include "features/surveys/UIUtils.h"
#include "kit/Animation.h"
#include "kit/Layout.h"
#include "kit/controls/Button.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "kit/gestures/Gesture.h"
#include "kit/scrolling/ReorderColumn.h"
#include "kit/scrolling/ScrollView.h"
#include "kit/scrolling/SectionColumn.h"
#include "platform/Device.h"
#include "platform/Dispatch.h"
#include "platform/Port.h"
#include "polling/TXPTexts.h"
#include "polling/store/TXPStorageService.h"
#include "theme/images/Images.h"

#include <QApplication>
#include <QGridLayout>

namespace qh {

namespace {

/// The side insets of a question: wider on a tablet, wider still when it lies on its side.
int sideInset() {
    // Asked anew at each use, so that applySpacing follows a turned tablet. The margins of a
    // footer are taken once, when it is built.
    if (!Device::isTablet())
        return 11;
    return Device::isLandscape() ? 139 : 107;
}

// The gap between the lines of a section. A ranking adds 3 to it, making 8, and the answers in
// strips drop it to 0.
constexpr int kLineSpacing = 5;

/// The question's picture, whole: as wide as the question and as high as its shape makes it, up to three screens.
class QuestionPicture : public ImageView {
public:
    // The stored size may be empty; the loaded image's own size then stands in for it.
    explicit QuestionPicture(QSizeF stored) : m_stored(stored) {}
    // Qt layouts ask heightForWidth only of widgets that say yes here; without it the height would
    // not follow the width of the column.
    bool hasHeightForWidth() const override { return true; }
    // Scales the height with the width: a picture stored as 800 by 400 in a column 300 wide gets
    // 300 * 400 / 800 = 150.
    int heightForWidth(int width) const override {
        QSizeF shape = m_stored;
        // A QSizeF is empty as soon as one side is zero or less, so past these two checks the
        // division below has a width above zero.
        if (shape.isEmpty())
            shape = image().size();
        // Until its size is known, the room that a picture of the usual shape takes.
        if (shape.isEmpty())
            return Device::isTablet() ? 240 : 160;
        // However high its shape makes it, but within a few screens: a picture one point wide is not a row of miles.
        const qreal high = width * shape.height() / shape.width();
        // A picture 1 wide and 1000 high would want 300000 in a column 300 wide; on a screen 800
        // high it gets 2400.
        return qRound(std::min(high, qreal(kMostScreensHigh * Device::screenSize().height())));
    }
    // The width hint of 0 keeps the picture from widening the column; its height follows the width
    // it has at the moment.
    QSize sizeHint() const override { return {0, heightForWidth(width())}; }

private:
    static constexpr int kMostScreensHigh = 3;

    QSizeF m_stored;
};

} // namespace

// Lays out the picture and the word in a pill pushed to the trailing edge. Both the pill and the
// label get round corners, because either may be the one that carries the colour.
RequiredMarker::RequiredMarker()
    : m_pill(new View), m_image(new ImageView),
      m_label(new Label(txpLocalized(u"Required"_s), style::boldFont(12), Qt::white)) {
    setObjectName(u"RequiredCell"_s);
    m_label->setContentsMargins(10, 4, 10, 4);
    m_label->setCornerRadius(Surface::kRound);
    m_pill->setCornerRadius(Surface::kRound);
    m_image->setFixedSize(12, 12);
    // The picture leads the word inside the pill; without one the word is the pill.
    row({m_image, m_label}).margins(QMargins(8, 0, 0, 0)).into(m_pill);
    row({stretch(), m_pill}).into(this);
    // Comes last, since it sets text, picture and colours on the parts put together above. Nothing
    // is on screen yet to animate from.
    renderDefaultAnimated(false);
}

void RequiredMarker::renderDefaultAnimated(bool animated) {
    setState(State::Default, animated);
}

void RequiredMarker::renderRequiredAnimated(bool animated) {
    setState(State::Required, animated);
}

void RequiredMarker::renderAnsweredAnimated(bool animated) {
    setState(State::Answered, animated);
}

// Moves the mark to a state: red with a cross for Required, green with a tick for Answered, grey
// without a picture for Default. Should a picture fail to load, the word alone is coloured, as in
// Default.
void RequiredMarker::setState(State state, bool animated) {
    m_state = state;
    const QColor colour = *UIUtils::colorFromHexString(state == State::Required   ? u"#e85d56"_s
                                                       : state == State::Answered ? u"#49b175"_s
                                                                                  : u"#888888"_s);
    const Image picture = state == State::Required   ? lf_bundleImageNamed(u"polling/x-white-small.png"_s)
                          : state == State::Answered ? lf_bundleImageNamed(u"polling/checkmark-small.png"_s)
                                                     : Image();
    m_label->setText(txpLocalized(u"Required"_s));
    m_label->setAccessibleDescription(state == State::Required   ? u"unanswered"_s
                                      : state == State::Answered ? u"answered"_s
                                                                 : QString());
    // With a picture the pill takes the colour behind both; without one the word alone carries it.
    const bool pictured = !picture.isNull();
    // Read before the picture is shown or hidden below, since its visibility tells which of the
    // two surfaces carried the old colour. isVisibleTo asks relative to the pill, so it also
    // answers while the page itself is off screen.
    const QColor from = (m_image->isVisibleTo(m_pill) ? static_cast<View *>(m_pill) : m_label)->backgroundColor();
    m_image->setImage(picture);
    m_image->setVisible(pictured);
    // One surface takes the new colour and the other is cleared at once, so that two coloured
    // shapes never lie over each other during the fade.
    View *surface = pictured ? static_cast<View *>(m_pill) : m_label;
    (pictured ? static_cast<View *>(m_label) : m_pill)->setBackgroundColor(style::kClear);
    if (!animated || !Animation::isEnabled()) {
        surface->setBackgroundColor(colour);
    } else {
        // The fade starts from the old colour even when the surface changes, as from grey on the
        // label to green on the pill, so that the colour does not jump.
        animate(this, Seconds(0.4), [surface, from, colour](qreal progress) {
            surface->setBackgroundColor(style::mixed(from, colour, progress));
        });
    }
    // The state, text and picture are the new ones by now, while an animated colour may still be
    // on its way.
    StyleOverrides::overridesRequiredCell(*this);
}

// Takes the look once, here, and the parts built later read this copy. The widgets themselves wait
// for loadView.
BaseQuestionViewController::BaseQuestionViewController(TXPSurveyContextPtr context, std::vector<TXPQuestion> questions,
                                                       SurveyNavigationDelegate *navigationDelegate)
    : m_context(std::move(context)), m_questions(std::move(questions)), m_navigationDelegate(navigationDelegate),
      m_look(SurveyLook::current()) {}

// Builds the page from the outside in: scroll view and footer, then the column with its blocks and
// trailer, then spacing, message view and a first refresh. The later steps use the members set by
// the earlier ones.
QWidget *BaseQuestionViewController::loadView() {
    auto *view = new View(style::kClear);
    m_scroll = new ScrollView;
    m_scroll->setObjectName(u"questions"_s);
    m_footer = makeFooter();
    column({grow(m_scroll), m_footer}).into(view);
    m_column = new SectionColumn;
    m_column->setCentresShortContentIn(m_scroll);
    // All blocks are in the list before the first one is built, because makeBlock stores their
    // addresses in closures, and the trailer of a list page compares a block with the last one. A
    // block must not move from here on.
    for (const TXPQuestion &question : m_questions)
        m_blocks.push_back({question});
    for (Block &block : m_blocks)
        makeBlock(block);
    // Without a trailer m_trailerSection keeps its initial value, and applySpacing passes over a
    // negative one.
    if (QWidget *trailer = makeTrailer())
        m_trailerSection = m_column->addSection({trailer});
    // Needs the section numbers that makeBlock and the trailer have just recorded.
    applySpacing();
    column({m_column}).into(m_scroll->contentView());
    m_scroll->setFillsViewport(true);
    m_toaster = new RedToasterView(view);
    m_toaster->setBottomBar(m_footer);
    for (Block &block : m_blocks)
        refreshBlock(block);
    m_scroll->willBeginDragging.connect(this, [this] { scrollWillBegin(); });
    // Installed on the application, because a release goes to whichever child widget was touched
    // and would not pass through this controller. Qt drops the filter when this object is
    // destroyed.
    qApp->installEventFilter(this);
    return view;
}

void BaseQuestionViewController::scrollWillBegin() {
    closeOpenedPicker();
}

// Sees the events of the whole application, so the cheap tests come first: the event type, then
// whether a picker was ever opened, and only then the walk through the widgets. A touch that
// belongs to no block leaves the wheels as they are.
bool BaseQuestionViewController::eventFilter(QObject *watched, QEvent *event) {
    // A touch that ends on another question than the one whose wheels are open closes them, and still does its own.
    if (event->type() == QEvent::MouseButtonRelease && m_openedPicker && watched->isWidgetType() && m_column &&
        m_column->isAncestorOf(static_cast<QWidget *>(watched))) {
        const Block *touched = blockHolding(static_cast<QWidget *>(watched));
        if (touched && touched != blockHolding(m_openedPicker))
            closeOpenedPicker();
    }
    // False in every case, so that the touched widget still gets the event.
    return false;
}

// Finds the block that a widget belongs to, as one of its parts or somewhere inside one. The
// question's picture and its instruction are not among the parts, so a touch on them finds none
// and gives null.
const BaseQuestionViewController::Block *BaseQuestionViewController::blockHolding(const QWidget *widget) const {
    const auto holds = [widget](const QWidget *part) { return part && (part == widget || part->isAncestorOf(widget)); };
    for (const Block &block : m_blocks) {
        // Parts that a question does not have are null, and the test above skips them. A grid is a
        // layout and not a widget, so the widget it is set on stands for it.
        const QWidget *parts[] = {block.title,   block.clear,    block.ranking,
                                  block.trailer, block.required, block.grid ? block.grid->parentWidget() : nullptr};
        if (std::any_of(std::begin(parts), std::end(parts), holds) ||
            std::any_of(block.rows.begin(), block.rows.end(), holds))
            return &block;
    }
    return nullptr;
}

void BaseQuestionViewController::viewDidLayoutSubviews() {
    // The bar beneath it may have moved.
    m_toaster->setNeedsLayout();
    // A tablet turned on its side widens the side insets.
    applySpacing();
}

void BaseQuestionViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    // A message, and an offer in it, are about the page as it was shown; they do not wait for it to come back.
    m_toaster->hideToaster();
}

// Gives the margins and line gap of one section. On a phone a slider question has a header with 11
// at the sides and below and a gap of 5, while its answers have no margins and no gap, so that the
// strips reach the screen's edges.
SectionColumn::Spacing BaseQuestionViewController::sectionSpacing(const Block &block, SectionKind kind) const {
    QMargins insets(sideInset(), 0, sideInset(), 11);
    StyleOverrides::overridesQuestionInsets(insets);
    if (kind == SectionKind::Trailer)
        insets.setTop(insets.bottom());
    // Comes after the style overrides and replaces them: strips on a phone stay edge to edge
    // whatever the overrides say.
    if (kind == SectionKind::Answers && QuestionRules::answersInStrips(block.question) && !Device::isTablet())
        insets = {};
    int lineSpacing = kLineSpacing;
    // Tested before the strips and without regard to the kind, so the header of a ranking gets the
    // wider gap too.
    if (block.question.questionType() == TXPQuestion_questionType_RANK_ORDER)
        lineSpacing = kLineSpacing + 3;
    else if (kind == SectionKind::Answers && QuestionRules::answersInStrips(block.question))
        lineSpacing = 0;
    return {insets, lineSpacing};
}

// Hands each section its spacing by number: firstSection is the header, the next one the answers,
// and the one after that the trailer where the block has one. It runs again after each layout of
// the page, so it must give the same result when repeated.
void BaseQuestionViewController::applySpacing() {
    for (const Block &block : m_blocks) {
        m_column->setSpacing(block.firstSection, sectionSpacing(block, SectionKind::Header));
        m_column->setSpacing(block.firstSection + 1, sectionSpacing(block, SectionKind::Answers));
        if (block.trailer)
            m_column->setSpacing(block.firstSection + 2, sectionSpacing(block, SectionKind::Trailer));
        // The column sees a ranking or a grid as a single line, so the gap between the rows inside
        // has to be passed on to it.
        if (block.ranking)
            block.ranking->setSpacing(m_column->spacing(block.firstSection + 1).lineSpacing);
        if (block.grid)
            block.grid->setVerticalSpacing(m_column->spacing(block.firstSection + 1).lineSpacing);
    }
    if (m_trailerSection >= 0)
        m_column->setSpacing(m_trailerSection, trailerSpacing());
}

// Builds the widgets of one question and adds them to the column as consecutive sections. The
// block must already be at its final place in m_blocks, as the closures made here keep its
// address.
void BaseQuestionViewController::makeBlock(Block &block) {
    const TXPQuestion &question = block.question;
    block.title =
        new Label(question.label().value_or(QString()), SurveyStyle::questionTextFont(), m_look.questionText, 0);
    block.title->setObjectName(u"QuestionCell"_s);
    block.title->setContentsMargins(5, 10, 5, 10);
    SurveyStyle::styleQuestionCell(*block.title);
    ImageView *picture = nullptr;
    if (const MaybeText url = question.imageUrl(); url && m_context->imageMap) {
        if (const TXPImageInfo *info = m_context->imageMap->find(*url); info && info->imageName) {
            // The size comes from the image map, so the right height can be set aside before the
            // file has been read.
            picture = new QuestionPicture(m_context->imageMap->sizeForImageAtURL(*url));
            picture->setObjectName(u"ImageCell"_s);
            picture->setContentMode(ContentMode::AspectFill);
            picture->setCornerRadius(10);
            const QString path =
                TXPStorageService::pathForDirectoryWithSurveyId(m_context->survey->surveyId().value_or(0)) + u"/"_s +
                *info->imageName;
            // The file is read on the storage queue to keep the page responsive, and the result
            // goes back to the main queue, since widgets may be touched only there. The page may
            // be gone by then; the QPointer is null in that case and the image is dropped.
            TXPStorageService::launchIoQueue().async([path, guard = QPointer(picture)] {
                const Image image = Image::fromFile(path);
                mainQueue().async([guard, image] {
                    if (!guard)
                        return;
                    guard->setImage(image);
                    // Where the stored size was empty, the height changes now that the image tells
                    // its shape, and the layout has to ask again.
                    guard->updateGeometry();
                });
            });
        }
    }
    Label *instruction = nullptr;
    if (const MaybeText subtext = QuestionRules::questionSubtextForQuestion(question)) {
        // Over a picture the hint keeps a panel of its own, so that it stays readable.
        instruction = new Label(*subtext, style::font(14), style::kSecondaryText, 0);
        instruction->setObjectName(u"QuestionInstructionCell"_s);
        instruction->setBackgroundColor(m_look.responseBackground);
        instruction->setContentsMargins(10, 6, 10, 6);
        SurveyStyle::styleInstructionCell(*instruction);
    }

    block.rows = CellDescriptors::rowsForQuestion(m_context, question, this, m_look);
    QList<QWidget *> answers;
    const QString type = question.questionType();
    if (type == TXPQuestion_questionType_RANK_ORDER) {
        block.ranking = new ReorderColumn;
        block.ranking->setObjectName(u"ranking"_s);
        // A row is lifted only by its handle. A press elsewhere on it, or on a row without a
        // handle, lifts nothing.
        block.ranking->canLift = [](QWidget *row, QPoint point) {
            QWidget *handle = rankOrderRowHandle(static_cast<AnswerRow *>(row));
            return handle && handle->geometry().contains(point);
        };
        block.ranking->setRows(QList<QWidget *>(block.rows.begin(), block.rows.end()));
        Block *owner = &block;
        // Takes over the order shown before storing it, because both storeShownRanking and
        // refreshBlock number the choices by their place in rows.
        const auto stored = [this, owner] {
            owner->rows.clear();
            for (QWidget *row : owner->ranking->rows())
                owner->rows << static_cast<AnswerRow *>(row);
            storeShownRanking(*owner);
        };
        block.ranking->moved.connect(this, [stored](int, int) { stored(); });
        // Putting a row back where it was also stores the ranking, so lifting and dropping is
        // enough to accept the order shown.
        block.ranking->droppedInPlace.connect(this, [stored](int) { stored(); });
        for (AnswerRow *row : block.rows)
            setRankOrderRowKeyMove(row, [owner, row](int step) {
                // The place is looked up at each step, since earlier moves may have changed it.
                // The clamp holds the row at the ends: in a list of four, a step of 1 from place 3
                // asks for 4 and gets 3.
                const int from = int(owner->ranking->rows().indexOf(row));
                owner->ranking->moveRow(from, std::clamp(from + step, 0, int(owner->ranking->rows().size()) - 1));
                // Keeps the keyboard on the row just moved, so that the next step moves the same
                // one.
                row->setFocus(Qt::OtherFocusReason);
            });
        answers << block.ranking;
    } else if (type == TXPQuestion_questionType_PICKLIST_IMAGE) {
        auto *grid = new QWidget;
        block.grid = new QGridLayout(grid);
        block.grid->setContentsMargins(0, 0, 0, 0);
        block.grid->setHorizontalSpacing(10);
        const int columns = Device::isTablet() ? 4 : 2;
        for (int index = 0; index < block.rows.size(); ++index)
            block.grid->addWidget(block.rows[index], index / columns, index % columns);
        // Equal stretch gives all columns the same width, also those left empty, so a single
        // picture does not spread over the line.
        for (int c = 0; c < columns; ++c)
            block.grid->setColumnStretch(c, 1);
        answers << grid;
    } else {
        answers = QList<QWidget *>(block.rows.begin(), block.rows.end());
    }
    if (QuestionRules::shouldAddClearCellIntoQuestion(question)) {
        Block *owner = &block;
        block.clear = new ClearAllRow({m_context, question, std::nullopt, this, m_look}, [this, owner] {
            // Every row of the question, each through its own binding.
            for (AnswerRow *row : owner->rows)
                row->clearAll();
            // A ranking is wiped as a whole: no choice keeps a rank, and the question waits to be sent again.
            if (owner->question.questionType() == TXPQuestion_questionType_RANK_ORDER) {
                for (const TXPChoice &choice : owner->question.choices()) {
                    m_context->setChoiceResponseValue(Value(), choice, owner->question);
                    m_context->setChoiceResponseSelected(false, choice, owner->question);
                }
            }
            // Once, after everything is cleared, so that rows, marks and buttons are refreshed
            // from the final state and not from one half wiped.
            enableDisableNavigationButtons(owner->question);
        });
        answers << block.clear;
    }
    // On a tablet a question's first two dates or times, or its one date and its Reset, share a line.
    if (Device::isTablet() && type == TXPQuestion_questionType_DATE_TIME && answers.size() >= 2) {
        // Done after the Reset row has been added, so that it can pair with a single date. Three
        // dates and a Reset become the pair, the third date and the Reset. Only the layout list
        // changes; block.rows still holds each row.
        answers[0] = row({aligned(grow(answers[0], 1), Qt::AlignTop), aligned(grow(answers[1], 1), Qt::AlignTop)})
                         .spacing(20)
                         .toWidget();
        answers.removeAt(1);
    }
    block.trailer = makeQuestionTrailer(block);
    // applySpacing counts on this order: header, answers, trailer. The answers get a section even
    // when there are none, or the trailer would be taken for them.
    block.firstSection = m_column->addSection({block.title, picture, instruction});
    m_column->addSection(answers);
    if (block.trailer)
        m_column->addSection({block.trailer});
}

// Stores the places of the rows as ranks, so block.rows must be in the order shown. Rows C, A, B
// give C rank 0, A rank 1 and B rank 2; a row without a choice is passed over and uses up no rank.
void BaseQuestionViewController::storeShownRanking(Block &block) {
    std::vector<TXPChoice> order;
    for (AnswerRow *row : block.rows) {
        if (row->choice())
            order.push_back(*row->choice());
    }
    QuestionRules::storeRanking(*m_context, block.question, order);
    enableDisableNavigationButtons(block.question);
}

// Stricter than the context's own answer: a stored response with a validation status other than 0
// does not count. It decides how Next looks, while nextTapped makes its own checks.
bool BaseQuestionViewController::isQuestionAnswered(const TXPQuestion &question) {
    const TXPQuestionResponse *stored = m_context->responseForQuestion(question);
    return m_context->isAnswered(question) && (!stored || stored->validationStatus == 0);
}

// Brings rows, ranks, Clear row and mark in line with the stored answers, without changing an
// answer itself. The ranks shown follow the order of block.rows.
void BaseQuestionViewController::refreshBlock(Block &block) {
    qsizetype position = 0;
    for (AnswerRow *row : block.rows) {
        row->refresh();
        setRankOrderRowRank(row, position++);
    }
    if (block.clear) {
        // The first row tells for the question; one that cannot, as a date or a time, counts as answered.
        const std::optional<bool> told = block.rows.isEmpty() ? std::nullopt : block.rows.first()->isQuestionAnswered();
        // No value stands both for a question without rows and for a first row that cannot tell.
        block.clear->setAnswered(told.value_or(true));
    }
    // Losing the answer takes an answered mark back to Default, but a red one stays red until the
    // question is answered.
    if (block.required) {
        const bool answered = m_context->isAnswered(block.question);
        if (answered)
            block.required->renderAnsweredAnimated(true);
        else if (block.required->state() == RequiredMarker::State::Answered)
            block.required->renderDefaultAnimated(true);
    }
}

// The way in after an answer has changed. The question is found by its id, as the caller may hold
// a copy, and is repainted before the page kind reacts in answerChanged.
void BaseQuestionViewController::enableDisableNavigationButtons(const TXPQuestion &question) {
    for (Block &block : m_blocks) {
        if (block.question._id() == question._id())
            refreshBlock(block);
    }
    answerChanged(question);
}

// Keeps at most one set of wheels open on the page by closing those of all other rows.
void BaseQuestionViewController::pickerOpened(QWidget *opened) {
    // closeOpenedPicker does not reset this, so it names the row that opened last, whose wheels
    // may be closed again.
    m_openedPicker = opened;
    for (Block &block : m_blocks) {
        for (AnswerRow *row : block.rows) {
            if (row != opened)
                row->closePicker();
        }
    }
}

void BaseQuestionViewController::pickerShown(QWidget *wheels) {
    // Once the page has made room for them.
    mainQueue().async([scroll = QPointer(m_scroll), wheels = QPointer(wheels)] {
        if (!scroll || !wheels || wheels->isHidden())
            return;
        // Aims to put the middle of the wheels at the middle of the view: a middle at 900 in a
        // view 600 high asks for an offset of 600.
        const int middle = wheels->mapTo(scroll->contentView(), wheels->rect().center()).y();
        scroll->setContentOffset({scroll->contentOffset().x(), middle - scroll->height() / 2}, true);
    });
}

bool BaseQuestionViewController::closeOpenedPicker() {
    bool closed = false;
    for (Block &block : m_blocks) {
        // The row is asked first and the earlier result joined after it; the other way round, the
        // first closed picker would keep the later rows from being asked.
        for (AnswerRow *row : block.rows)
            closed = row->closePicker() || closed;
    }
    return closed;
}

// Shows why a question cannot be left. Without a message for the reason nothing appears, and a
// ranking's message carries a button that accepts the order shown.
void BaseQuestionViewController::showToasterWithReason(int reason, const TXPQuestion &question) {
    const MaybeText message = QuestionRules::toasterMessage(reason, question, *m_context);
    if (!message)
        return;
    if (!QuestionRules::isRankOrderOffer(reason, question))
        return m_toaster->showWithText(*message);
    // The question is captured by value, since the reference passed in may be gone when the button
    // is tapped. The ranking is stored before the move, so that the delegate finds the question
    // answered.
    m_toaster->showWithText(*message, txpLocalized(u"Accept Default Order"_s), [this, question](bool affirmed) {
        if (!affirmed)
            return;
        for (Block &block : m_blocks) {
            if (block.question._id() == question._id())
                storeShownRanking(block);
        }
        if (m_navigationDelegate)
            m_navigationDelegate->navigateWithDirection(kTXPDirectionForward, this);
    });
}

SingleQuestionViewController::SingleQuestionViewController(TXPSurveyContextPtr context, TXPQuestion question,
                                                           SurveyNavigationDelegate *navigationDelegate)
    : BaseQuestionViewController(std::move(context), {std::move(question)}, navigationDelegate) {}

// The buttons of this page stand in the footer, so nothing follows the question in the scrolling
// column.
QWidget *SingleQuestionViewController::makeTrailer() {
    return nullptr;
}

QWidget *SingleQuestionViewController::makeFooter() {
    m_previous = new Button(txpLocalized(u"Previous"_s));
    m_previous->setObjectName(u"Previous"_s);
    m_previous->setImage(Image::glyph(u"chevron-left"_s, 20));
    m_previous->setContentsMargins(10, 12, 16, 12);
    SurveyStyle::stylePreviousButton(*m_previous);
    m_next = RoundedCornerButton::filled(txpLocalized(u"Next"_s), m_look.button, m_look.buttonText);
    m_next->setObjectName(u"Next"_s);
    // Its arrow 8 points after its title.
    m_next->setImagePosition(Button::ImagePosition::Trailing, 8);
    // Set before Previous takes its height from Next below, as are the title, picture and other
    // settings of Next.
    m_next->setMinimumWidth(140);
    // The two side by side in one shape; a backdrop behind Previous takes the corners of Next.
    m_previous->setMinimumHeight(m_next->sizeHint().height());
    if (SurveyStyle::hasBackgroundImage())
        m_previous->setCornerRadius(m_next->cornerRadius());
    m_previous->tapped.connect(this, [this] { previosButtonPressed(); });
    m_next->tapped.connect(this, [this] { nextTapped(); });
    // The room around Next takes a tap as well, also while Next is dimmed, which is how a refused move says why.
    m_nextWrapper = new View;
    m_nextWrapper->setObjectName(u"nextButtonWrapper"_s);
    row({m_next}).margins(12, 6).into(m_nextWrapper);
    onTap(m_nextWrapper, [this] { nextButtonWrapperTocuhed(); });
    // A changed path can make this question the last one or no longer the last, which switches the
    // title between Next and Finish.
    m_context->pathUpdated.connect(this, [this] { rebuildNavigation(); });
    // Fixed to the bottom, so that the way on is in reach however long the question. Over a picture the buttons
    // stand on the picture itself.
    const bool overPicture = SurveyStyle::hasBackgroundImage();
    auto *trailer = new View(overPicture ? style::kClear : m_look.background);
    trailer->setObjectName(u"PreviousNextCell"_s);
    if (!overPicture)
        trailer->setHairlines(Qt::TopEdge);
    // The wrapper's own side margin of 12 makes up for the 12 taken off at the right: on a phone
    // 11 - 12 + 12 leaves Next 11 from the edge, in line with the question.
    row({m_previous, stretch(), m_nextWrapper}).margins(QMargins(sideInset(), 4, sideInset() - 12, 4)).into(trailer);
    rebuildNavigation();
    return trailer;
}

void SingleQuestionViewController::viewWillAppear(bool) {
    rebuildNavigation();
}

// Sets whether Previous shows, the title of the forward button, and its dimming, all from the
// context. It keeps no state, so it can be called at any time; before makeFooter has run there is
// nothing to set.
void SingleQuestionViewController::rebuildNavigation() {
    if (!m_next)
        return;
    m_previous->setVisible(!m_context->isFirstQuestion(question()));
    m_next->setTitle(m_context->surveyEnded(question()) ? txpLocalized(u"Finish"_s) : txpLocalized(u"Next"_s));
    const bool answered = isQuestionAnswered(question());
    SurveyStyle::styleNextButton(*m_next, answered, true);
    // Tells assistive tools what the dimmed colour tells the eye.
    m_next->setAccessibleDescription(answered ? QString() : u"dimmed"_s);
}

void SingleQuestionViewController::answerChanged(const TXPQuestion &) {
    rebuildNavigation();
    if (m_navigationDelegate)
        m_navigationDelegate->resetNavigationCache();
}

void SingleQuestionViewController::navigateForward(const TXPQuestion &) {
    // On the last question Return only ends the typing: finishing is the respondent's own tap.
    if (m_context->surveyEnded(question())) {
        if (QWidget *focus = view()->focusWidget())
            focus->clearFocus();
        return;
    }
    nextTapped();
}

void SingleQuestionViewController::nextButtonWrapperTocuhed() {
    nextTapped();
}

void SingleQuestionViewController::previosButtonPressed() {
    // A tap that closes open wheels does only that.
    if (closeOpenedPicker())
        return;
    if (m_navigationDelegate)
        m_navigationDelegate->navigateWithDirection(kTXPDirectionBackward, this);
}

// Goes forward if nothing stands in the way. The checks run in order: open wheels use up the tap,
// an invalid answer gets its own message, a missing answer the general one, and last the delegate
// may refuse.
void SingleQuestionViewController::nextTapped() {
    if (closeOpenedPicker())
        return;
    const TXPQuestionResponse *stored = m_context->responseForQuestion(question());
    // Asked before whether the question is answered, so that an ill-formed answer is called
    // invalid and not missing.
    if (stored && stored->validationStatus == 1)
        return showToasterWithReason(kTXPToasterInvalid, question());
    if (!m_context->isAnswered(question()))
        return showToasterWithReason(kTXPToasterNotAcceptable, question());
    // A missing delegate is treated as a refusal, so the tap is not lost without a word where
    // there is one to say.
    if (!m_navigationDelegate || !m_navigationDelegate->navigateWithDirection(kTXPDirectionForward, this))
        showToasterWithReason(kTXPToasterNotAcceptable, question());
}

// Whether Finish sticks to the bottom is read once, so makeTrailer and makeFooter agree and just
// one of them makes the button.
MultiQuestionViewController::MultiQuestionViewController(TXPSurveyContextPtr context,
                                                         std::vector<TXPQuestion> questions,
                                                         SurveyNavigationDelegate *navigationDelegate)
    : BaseQuestionViewController(std::move(context), std::move(questions), navigationDelegate),
      m_isDoneButtonSticky(StyleOverrides::shouldUseStickyDoneButton()) {}

Button *MultiQuestionViewController::makeFinishButton() {
    auto *finish = RoundedCornerButton::filled(txpLocalized(u"Finish"_s), m_look.button, m_look.buttonText);
    finish->setObjectName(u"FinishSurveyCell"_s);
    finish->setAccessibleName(txpLocalized(u"Finish"_s));
    SurveyStyle::styleFinishButtonCell(*finish, true);
    finish->tapped.connect(this, [this] { onFinishButtonTap(); });
    return finish;
}

// The focus is cleared only when it lies within this page, so a field elsewhere in the application
// keeps it.
void MultiQuestionViewController::scrollWillBegin() {
    BaseQuestionViewController::scrollWillBegin();
    // Scrolling ends the typing under way.
    if (QWidget *focused = QApplication::focusWidget(); focused && view()->isAncestorOf(focused))
        focused->clearFocus();
}

// Unlike Next, this tap closes open wheels and goes on in the same stroke. Answers are not checked
// here; that is left to the delegate.
void MultiQuestionViewController::onFinishButtonTap() {
    closeOpenedPicker();
    if (!m_navigationDelegate)
        return;
    if (m_navigationDelegate->offersFinishSurveyRequested())
        m_navigationDelegate->finishSurveyRequested();
    else
        m_navigationDelegate->finishSurvey();
}

QWidget *MultiQuestionViewController::makeTrailer() {
    if (m_isDoneButtonSticky)
        return nullptr;
    Button *finish = makeFinishButton();
    finish->setFixedHeight(45);
    return finish;
}

QWidget *MultiQuestionViewController::makeFooter() {
    if (!m_isDoneButtonSticky)
        return nullptr;
    Button *finish = makeFinishButton();
    finish->setMinimumHeight(48);
    // Fixed to the bottom, so that finishing is always at hand however long the survey.
    auto *bar = new View(m_look.background);
    bar->setHairlines(Qt::TopEdge);
    column({finish}).margins(sideInset(), 10).into(bar);
    return bar;
}

// Gives each question a trailer of fixed height, with a mark in it unless the question is
// optional. Before the overrides it is 70 high for an optional question, 90 for a required one to
// make room for the mark, and 20 for the last one of either sort.
QWidget *MultiQuestionViewController::makeQuestionTrailer(Block &block) {
    // The mark sits just below the answers; the room under it parts this question from the next.
    auto *holder = new QWidget;
    if (!TXPSurveyContext::isQuestionOptional(block.question))
        block.required = new RequiredMarker;
    column({block.required, stretch()}).into(holder);
    // Compares addresses, so the block must be the element of m_blocks itself and not a copy.
    const bool isLast = &block == &m_blocks.back();
    qreal height = isLast ? 20 : TXPSurveyContext::isQuestionOptional(block.question) ? 70 : 90;
    StyleOverrides::overridesSpacingBetweenQuestions(height);
    holder->setFixedHeight(qRound(height));
    return holder;
}

SectionColumn::Spacing MultiQuestionViewController::sectionSpacing(const Block &block, SectionKind kind) const {
    if (kind != SectionKind::Trailer)
        return BaseQuestionViewController::sectionSpacing(block, kind);
    // Taken from the header and not from the answers, whose side margins are zero for strips on a
    // phone; the mark would then stick to the screen's edge.
    const QMargins base = BaseQuestionViewController::sectionSpacing(block, SectionKind::Header).insets;
    // Drawn a little into the answers above; the sides only keep the mark in line with the answers.
    return {QMargins(base.left(), -5, base.right(), 0), 0};
}

SectionColumn::Spacing MultiQuestionViewController::trailerSpacing() const {
    QMargins insets(sideInset(), 0, sideInset(), 11);
    StyleOverrides::overridesQuestionInsets(insets);
    // Set after the overrides, so the 70 above Finish holds whatever they put there, while their
    // sides and bottom are kept. It adds to the 20 of the last question's trailer.
    insets.setTop(70);
    return {insets, 0};
}

// Finish looks the same whatever is answered, so there is nothing to bring up to date.
void MultiQuestionViewController::answerChanged(const TXPQuestion &) {}

// Scrolls to the question after the given one; from the last question, or one not on the page,
// nothing happens. Writing index + 1 < size also covers an empty list, where size - 1 would wrap
// round to a huge number.
void MultiQuestionViewController::navigateForward(const TXPQuestion &question) {
    for (size_t index = 0; index + 1 < m_blocks.size(); ++index) {
        if (m_blocks[index].question._id() == question._id())
            return scrollToQuestion(m_blocks[index + 1]);
    }
}

// Brings the top of the question's title to the top of the view. The title sits inside nested
// layouts, so its place is first mapped to the scrolled content.
void MultiQuestionViewController::scrollToQuestion(const Block &block) {
    const QRect area(block.title->mapTo(m_scroll->contentView(), QPoint()), block.title->size());
    m_scroll->setContentOffset(QPoint(0, area.top()), true);
}

// Turns the mark of each unanswered required question red, then goes to the question the caller
// names and shows its message. It does not search for that question itself: the index counts all
// blocks, optional ones included, and one out of range, such as -1, only colours the marks.
void MultiQuestionViewController::scrollToFirstUnansweredQuestionWithQuestionIndex(int index) {
    for (Block &block : m_blocks) {
        if (block.required && !m_context->isAnswered(block.question))
            block.required->renderRequiredAnimated(true);
    }
    if (index < 0 || index >= int(m_blocks.size()))
        return;
    Block &target = m_blocks[size_t(index)];
    scrollToQuestion(target);
    showToasterWithReason(kTXPToasterNotAcceptable, target.question);
}

} // namespace qh
