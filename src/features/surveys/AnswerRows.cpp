#include "features/surveys/AnswerRows.h"

#include "features/surveys/DatePickerView.h"
#include "features/surveys/FlatViews.h"
#include "features/surveys/QuestionRules.h"
#include "features/surveys/SurveyStyle.h"
#include "features/surveys/UIUtils.h"
#include "kit/Animation.h"
#include "kit/Layout.h"
#include "kit/containers/Bars.h"
#include "kit/controllers/ViewController.h"
#include "kit/controls/Button.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "kit/controls/Slider.h"
#include "kit/controls/TextField.h"
#include "kit/controls/TextView.h"
#include "kit/gestures/Gesture.h"
#include "platform/Device.h"
#include "platform/Dispatch.h"
#include "platform/Format.h"
#include "polling/TXPTexts.h"
#include "polling/session/TXPValidators.h"
#include "polling/store/TXPStorageService.h"

#include <QCoreApplication>
#include <QIcon>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextBoundaryFinder>
#include <QTextCharFormat>
#include <QToolButton>

#include <cmath>

namespace qh {

namespace {

/// The side padding of a row that lies edge to edge, in line with the question above it.
int stripInset() {
    return Device::isTablet() ? 16 : 11;
}

QString choiceText(const std::optional<TXPChoice> &choice) {
    return choice ? choice->label().value_or(QString()) : QString();
}

/// The text cut to the limit in code points, as the answer rules count it, never inside a character that people see.
QString withinLimit(const QString &text, qsizetype limit) {
    return TXPStringUtils::unicodePrefix(text, limit);
}

/// The first place from `position` on, clamped to the text, that lies between two characters that people see.
qsizetype characterBoundaryAtOrAfter(const QString &text, qsizetype position) {
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    characters.setPosition(std::clamp<qsizetype>(position, 0, text.size()));
    if (!characters.isAtBoundary())
        characters.toNextBoundary();
    return characters.position();
}

/// Shows what an edit of the field became in place of what was typed. The caret stays by the edit, moved by `shift`
/// (as much as the text grew or shrank past what was typed), and is kept within the text and out of a character's
/// middle.
void showInPlaceOfTyped(TextField &field, const QString &text, qsizetype shift) {
    const qsizetype caret = field.cursorPosition() + shift;
    field.setText(text);
    field.setCursorPosition(int(characterBoundaryAtOrAfter(text, caret)));
}

/// What was typed into the field, cut to the limit; the field shows the cut text, with the caret after what was typed.
QString keepWithinLimit(TextField &field, const QString &typed, qsizetype limit) {
    const QString text = withinLimit(typed, limit);
    if (text != typed)
        showInPlaceOfTyped(field, text, 0);
    return text;
}

/// The round mark of a picked choice; nothing while the choice is not picked.
class Tick : public View {
public:
    explicit Tick(const QColor &colour) : m_colour(colour) { setFixedSize(26, 26); }
    void setOn(bool on) {
        m_isOn = on;
        update();
    }
    bool isShown() const { return m_isOn; }
    /// How large and how opaque it is drawn, as it grows into place.
    void setPresentation(qreal scale, qreal opacity) {
        m_scale = scale;
        m_opacity = opacity;
        update();
    }
    qreal opacity() const { return m_opacity; }

protected:
    void draw(QPainter &painter) override {
        if (!isShown())
            return;
        painter.setOpacity(m_opacity);
        QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        if (m_scale < 1)
            box = QRectF(box.center() - QPointF(box.width(), box.height()) * m_scale / 2, box.size() * m_scale);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_colour);
        painter.drawEllipse(box);
        const qreal side = 18 * m_scale;
        Image::glyph(u"check"_s, 18)
            .paint(painter, QRectF(box.center() - QPointF(side, side) / 2, QSizeF(side, side)), Qt::white);
    }

private:
    QColor m_colour;
    bool m_isOn = false;
    qreal m_scale = 1;
    qreal m_opacity = 1;
};

/// A choice tile that takes a tap, by pointer or by Space and Return. What it shows lies on its face, which darkens
/// and sinks while pressed and stays sunk while the choice is picked.
class TappableCard : public AnswerRow {
public:
    explicit TappableCard(Binding binding) : AnswerRow(std::move(binding)), m_face(new FlatTwoLayerView) {
        m_face->setObjectName(u"face"_s);
        m_face->setBackgroundColor(look().responseBackground);
        fill(this, m_face);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        onTap(this, [this] { tapped(); })->pressedChanged.connect(this, [this](bool down) {
            m_face->setHighlighted(down);
        });
    }
    FlatTwoLayerView *face() const { return m_face; }

protected:
    virtual void tapped() = 0;
    /// The colour given to the tile, by its style or the host's, is its face's.
    void takeColourForFace() {
        if (backgroundColor().alpha() > 0)
            m_face->setBackgroundColor(backgroundColor());
        setBackgroundColor(style::kClear);
    }
    void showSelected(bool selected) { m_face->setSelected(selected); }
    /// What is typed into the choice's "other" field; false, with the field emptied and the reason shown, when the
    /// question's rules refuse to pick the choice.
    bool storeOtherText(TextField &field, const QString &text) {
        if (QuestionRules::storeOtherText(context(), question(), *choice(), text) ==
            QuestionRules::TapOutcome::Refused) {
            field.clear();
            host().showToasterWithReason(kTXPToasterMaxResponses, question());
            return false;
        }
        host().enableDisableNavigationButtons(question());
        return true;
    }
    void keyPressEvent(QKeyEvent *event) override {
        if (isActivationKey(event))
            return tapped();
        AnswerRow::keyPressEvent(event);
    }
    void paintEvent(QPaintEvent *event) override {
        AnswerRow::paintEvent(event);
        if (style::showsFocus(this)) {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            style::drawFocusRing(painter, QRectF(rect()).adjusted(1, 1, -1, -1), qh::cornerRadius + 1);
        }
    }

private:
    FlatTwoLayerView *m_face;
};

/// A picklist choice: its text and, at its left, the tick on the tile's base shade; with an "other" field, what is
/// typed picks it. Unless the host toggles the tick in place, the tick's panel slides in from the left as the choice
/// is picked and the text moves over for it, and slides out again as it is let go.
class ChoiceRow : public TappableCard {
public:
    ChoiceRow(Binding binding, std::optional<bool> otherIsLong)
        : TappableCard(std::move(binding)), m_toggles(StyleOverrides::shouldUseChoiceTextCellIconToggling()),
          m_narrows(otherIsLong.has_value()), m_accessory(new View), m_tick(new Tick(look().button)), m_value(new View),
          m_label(new Label(QString(), look().responseFont(), look().responseText, 0)) {
        setObjectName(choiceText(choice()));
        SurveyStyle::styleText(*m_label, choiceText(choice()), TXPStyleClassResponse);
        // Only a plain choice of text is offered to the host; one with a field keeps the survey's look.
        if (!otherIsLong)
            SurveyStyle::styleChoiceContainer(*this, *m_label);
        takeColourForFace();
        setSpokenText(choiceText(choice()));
        QWidget *field = nullptr;
        if (otherIsLong) {
            const qsizetype limit = QuestionRules::maxResponseLength(*choice(), false);
            m_field = new TextField;
            m_field->setObjectName(choiceText(choice()) + u" text"_s);
            m_field->edited.connect(this, [this, limit](const QString &typed) {
                if (storeOtherText(*m_field, keepWithinLimit(*m_field, typed, limit)))
                    refreshTick(true);
            });
            field = m_field;
        }
        m_accessory->setObjectName(u"accessory"_s);
        m_tick->setObjectName(u"tick"_s);
        m_value->setObjectName(u"value"_s);
        column({m_label, field}).spacing(10).into(m_value);
        auto *content = new Parts([this] { placeParts(); }, [this](int width) { return partsHeight(width); });
        m_accessory->setParent(content);
        m_tick->setParent(m_accessory);
        m_value->setParent(content);
        column({content}).into(face());
        // The tick's panel stands in place from the start where the tick toggles; elsewhere it waits off the left.
        m_accessoryX = m_toggles ? 0 : -kAccessoryWidth;
        m_accessoryAlpha = m_toggles ? 1 : 0;
        m_valueX = m_toggles ? kAccessoryWidth + kShiftMargin : kRestX;
        m_valueCut = m_toggles && m_narrows ? kAccessoryWidth : 0;
        m_accessory->setVisible(m_toggles);
        refresh();
    }
    void refresh() override {
        // Another choice's tap that lets this one go shows here too, as it happens.
        refreshTick(isVisible());
        if (m_field && !m_field->hasFocus()) {
            const TXPChoiceResponse *stored = response();
            m_field->setText(stored && stored->value.isText() ? stored->value.toText() : QString());
        }
    }

private:
    /// The tile's content, which the row places itself.
    class Parts : public View {
    public:
        Parts(std::function<void()> place, std::function<int(int)> height)
            : m_place(std::move(place)), m_height(std::move(height)) {}
        bool hasHeightForWidth() const override { return true; }
        int heightForWidth(int width) const override { return m_height(width); }
        QSize sizeHint() const override { return {0, m_height(width() > 0 ? width() : 320)}; }

    protected:
        void layoutSubviews() override { m_place(); }

    private:
        std::function<void()> m_place;
        std::function<int(int)> m_height;
    };

    static constexpr int kAccessoryWidth = 40;
    static constexpr int kShiftMargin = 3;
    static constexpr int kRestX = 15;
    static constexpr int kRightInset = 16;
    /// A one-line choice's height: the share of 0.146875 of a 320-point-wide tile.
    static constexpr int kDefaultHeight = 47;
    static constexpr Seconds kSelectionDuration{0.15};

    /// How much narrower than the tile the text is while its choice is not picked. A choice with a field gives up
    /// the tick's width as the tick comes; any other keeps its width, with room at its end for the tick's.
    int restingValueWidth(int width) const {
        const int room = width - kRestX - kRightInset;
        return m_narrows ? room : room - (kAccessoryWidth + kShiftMargin - kRestX);
    }
    /// The tile is at least a one-line choice high, and its text has room above and below; the face takes the tile's
    /// height less its base strip.
    int partsHeight(int width) const {
        const int text = m_value->layout()->totalHeightForWidth(restingValueWidth(width));
        return std::max(kDefaultHeight, text + 25) - int(face()->bottomLayerHeight());
    }
    void placeParts() {
        QWidget *content = m_value->parentWidget();
        const int width = content->width();
        const int height = content->height();
        m_accessory->setGeometry(qRound(m_accessoryX), 0, kAccessoryWidth, height);
        QColor shade = m_accessoryColour;
        shade.setAlphaF(shade.alphaF() * m_accessoryAlpha);
        m_accessory->setBackgroundColor(shade);
        m_tick->move((kAccessoryWidth - m_tick->width()) / 2, (height - m_tick->height()) / 2);
        m_tick->setPresentation(m_tickScale, m_tickAlpha * m_accessoryAlpha);
        const int valueWidth = restingValueWidth(width) - qRound(m_valueCut);
        const int valueHeight = std::min(height, m_value->layout()->totalHeightForWidth(valueWidth));
        m_value->setGeometry(qRound(m_valueX), (height - valueHeight) / 2, valueWidth, valueHeight);
    }
    /// Where the parts stand with the choice picked (1) or not (0), part-way between the two in between.
    void moveParts(qreal accessoryX, qreal accessoryAlpha, qreal valueX, qreal valueCut) {
        m_accessoryX = accessoryX;
        m_accessoryAlpha = accessoryAlpha;
        m_valueX = valueX;
        m_valueCut = valueCut;
        placeParts();
    }
    void refreshTick(bool animated = false) {
        const bool selected = isSelected();
        setAccessibleDescription(selected ? u"selected"_s : QString());
        m_tick->setOn(selected);
        if (m_toggles) {
            m_accessoryColour = stripShade();
            placeParts();
            if (animated)
                showSelected(selected);
            return;
        }
        if (selected != m_shownSelected)
            showSelection(selected, animated);
        showSelected(selected);
    }
    /// The shade of the tile's base strip, on which the tick's panel lies.
    QColor stripShade() const { return UIUtils::darkerColor(face()->baseColor(), 15); }
    void showSelection(bool selected, bool animated) {
        m_shownSelected = selected;
        animated = animated && Animation::isEnabled();
        m_motion.stop();
        m_grow.stop();
        m_accessoryColour = stripShade();
        const int cut = m_narrows ? kAccessoryWidth : 0;
        // From where each part stands now, so that a change of mind turns back from part-way.
        const qreal fromX = m_accessoryX, fromAlpha = m_accessoryAlpha, fromValueX = m_valueX, fromCut = m_valueCut;
        const auto towards = [](qreal from, qreal to, qreal progress) { return from + (to - from) * progress; };
        if (selected) {
            const qreal startX = animated ? -kAccessoryWidth : fromX;
            m_accessory->show();
            m_tickScale = 0.5;
            m_tickAlpha = 0.25;
            const auto slideIn = [=, this](qreal progress) {
                moveParts(towards(startX, 0, progress), towards(fromAlpha, 1, progress),
                          towards(fromValueX, kAccessoryWidth + kShiftMargin, progress),
                          towards(fromCut, cut, progress));
            };
            const auto grow = [this](qreal progress) {
                m_tickScale = 0.5 + 0.5 * progress;
                m_tickAlpha = 0.25 + 0.75 * progress;
                placeParts();
            };
            if (!animated) {
                slideIn(1);
                return grow(1);
            }
            slideIn(0);
            // The tick grows only once its panel is in: a turn back on the way leaves it small.
            m_motion.start(
                kSelectionDuration, slideIn,
                [this, grow] { m_grow.start(kSelectionDuration, grow, {}, QEasingCurve::Linear); },
                QEasingCurve::Linear);
            return;
        }
        const auto slideOut = [=, this](qreal progress) {
            moveParts(animated ? towards(fromX, -kAccessoryWidth, progress) : fromX, towards(fromAlpha, 0, progress),
                      towards(fromValueX, kRestX, progress), towards(fromCut, 0, progress));
        };
        if (!animated)
            return slideOut(1);
        m_motion.start(
            kSelectionDuration, slideOut, [this] { m_accessory->hide(); }, QEasingCurve::Linear);
    }
    void tapped() override {
        const auto outcome = QuestionRules::tapChoice(context(), question(), *choice(), true);
        if (outcome == QuestionRules::TapOutcome::Refused) {
            host().showToasterWithReason(kTXPToasterMaxResponses, question());
        } else if (m_field) {
            // The field holds what the respondent types, never the choice's own value.
            if (outcome == QuestionRules::TapOutcome::Selected) {
                context().setChoiceResponseValue(Value(m_field->text()), *choice(), question());
                m_field->setFocus(Qt::OtherFocusReason);
            } else {
                m_field->clear();
                if (TXPChoiceResponse *stored = response())
                    stored->value = Value(QString());
            }
        }
        refreshTick(true);
        host().enableDisableNavigationButtons(question());
    }

    const bool m_toggles;
    /// Whether the text gives up the tick's width while the choice is picked: a choice with a field.
    const bool m_narrows;
    View *m_accessory;
    Tick *m_tick;
    View *m_value;
    Label *m_label;
    TextField *m_field = nullptr;
    bool m_shownSelected = false;
    QColor m_accessoryColour = style::kClear;
    qreal m_accessoryX = 0;
    qreal m_accessoryAlpha = 0;
    qreal m_valueX = kRestX;
    qreal m_valueCut = 0;
    qreal m_tickScale = 1;
    qreal m_tickAlpha = 1;
    Animation m_motion;
    Animation m_grow;
};

/// A choice's picture, square whatever its own shape, so that its tile has its size before the picture has come.
class ChoicePicture : public ImageView {
public:
    ChoicePicture() { setObjectName(u"choice_picture"_s); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return width; }
    QSize sizeHint() const override { return {kSide, kSide}; }
    QSize minimumSizeHint() const override { return {0, kSide}; }

private:
    static constexpr int kSide = 96;
};

/// A picture to pick, with its label; in a grid of two columns, or four on a tablet.
class ImageChoiceRow : public TappableCard {
public:
    ImageChoiceRow(Binding binding, bool withOther)
        : TappableCard(std::move(binding)), m_image(new ChoicePicture), m_tick(new Tick(look().button)),
          m_label(new Label({}, look().responseFont(), look().responseText, 2)) {
        setObjectName(choiceText(choice()));
        setSpokenText(choiceText(choice()));
        m_image->setContentMode(ContentMode::AspectFill);
        SurveyStyle::styleChoiceImageCell(*m_image);
        SurveyStyle::styleText(*m_label, choiceText(choice()), TXPStyleClassResponse);
        m_label->setAlignment(Qt::AlignCenter);
        QWidget *field = nullptr;
        if (withOther) {
            m_field = new TextField;
            m_field->setObjectName(choiceText(choice()) + u" text"_s);
            m_field->edited.connect(
                this, [this, limit = QuestionRules::maxResponseLength(*choice(), false)](const QString &typed) {
                    if (storeOtherText(*m_field, keepWithinLimit(*m_field, typed, limit)))
                        refresh();
                });
            field = m_field;
        }
        auto *tickOver = new View;
        m_tick->setObjectName(u"tick"_s);
        pin(tickOver, m_tick, Qt::AlignTop | Qt::AlignRight, {0, 14, 14, 0});
        column({grow(m_image), m_label, field}).spacing(8).margins(8).into(face());
        fill(face(), tickOver);
        loadImage();
        refresh();
    }
    void refresh() override {
        showTick(isSelected(), isVisible());
        showSelected(isSelected());
        if (m_field && !m_field->hasFocus()) {
            const TXPChoiceResponse *stored = response();
            m_field->setText(stored && stored->value.isText() && stored->value.toText() != choiceText(choice())
                                 ? stored->value.toText()
                                 : QString());
        }
    }

private:
    /// The tick shows only on a picked picture, fading in and out as the choice is picked and let go.
    void showTick(bool selected, bool animated) {
        if (selected == m_tickShown)
            return;
        m_tickShown = selected;
        m_fade.stop();
        if (!animated || !Animation::isEnabled()) {
            m_tick->setOn(selected);
            return setAlpha(m_tick, 1);
        }
        const qreal from = m_tick->isShown() ? alpha(m_tick) : 0;
        m_tick->setOn(true);
        const qreal to = selected ? 1 : 0;
        m_fade.start(
            Seconds(0.15), [this, from, to](qreal progress) { setAlpha(m_tick, from + (to - from) * progress); },
            [this, selected] {
                m_tick->setOn(selected);
                setAlpha(m_tick, 1);
            },
            QEasingCurve::Linear);
    }
    void loadImage() {
        const MaybeText url = choice()->imageUrl();
        const std::optional<qint64> surveyId = context().survey->surveyId();
        if (!url || !surveyId || !context().imageMap)
            return;
        const TXPImageInfo *info = context().imageMap->find(*url);
        if (!info || !info->imageName)
            return;
        const QString path = TXPStorageService::pathForDirectoryWithSurveyId(*surveyId) + u"/"_s + *info->imageName;
        TXPStorageService::launchIoQueue().async([path, guard = QPointer(this)] {
            const Image image = Image::fromFile(path);
            mainQueue().async([guard, image] {
                if (guard)
                    guard->m_image->setImage(image);
            });
        });
    }
    void tapped() override {
        // The tap may add or drop stored answers, so what it needs of this one is read first.
        const bool wasSelected = isSelected();
        // A plain picture does not count against the maximum; one with a field does.
        if (QuestionRules::tapChoice(context(), question(), *choice(), m_field != nullptr) ==
            QuestionRules::TapOutcome::Refused) {
            refresh();
            return host().showToasterWithReason(kTXPToasterMaxResponses, question());
        }
        QuestionRules::setImageChoiceSelected(context(), question(), *choice(), !wasSelected);
        if (m_field && wasSelected)
            m_field->clear();
        host().enableDisableNavigationButtons(question());
    }

    ImageView *m_image;
    Tick *m_tick;
    Label *m_label;
    TextField *m_field = nullptr;
    bool m_tickShown = false;
    Animation m_fade;
};

/// A phone number's field. Its punctuation stands grey in a frame laid out as "(888) 888-8888" whose digits are not
/// drawn, and the digits typed fill the frame: what is typed shows only its digits, the frame its punctuation.
class PhoneNumberField : public TextField {
public:
    static inline const QString kFrame = u"(888) 888-8888"_s;

    PhoneNumberField() : TextField(kFrame) {
        // The frame stands in for the placeholder, and stays behind the digits.
        setPlaceholderText({});
        connect(this, &QLineEdit::textChanged, this, [this] { hidePunctuation(); });
    }

protected:
    void paintEvent(QPaintEvent *event) override {
        TextField::paintEvent(event);
        const QString typed = text();
        const QString frame = typed + kFrame.mid(typed.size());
        const QFontMetricsF metrics(font());
        // Where the text starts: the cursor stands one point into its rectangle.
        const QRect cursor = cursorRect();
        const qreal origin = cursor.x() + 5 - metrics.horizontalAdvance(typed.left(cursorPosition()));
        QPainter painter(this);
        painter.setClipRect(textArea());
        painter.setFont(font());
        painter.setPen(QColor(128, 128, 128));
        for (qsizetype i = 0; i < frame.size(); ++i) {
            if (!frame[i].isDigit() && !frame[i].isSpace())
                painter.drawText(
                    QPointF(origin + metrics.horizontalAdvance(frame.left(i)), cursor.top() + metrics.ascent()),
                    frame.mid(i, 1));
        }
    }

private:
    /// Where the text lies: inside the padding, and short of the icon at the end.
    QRect textArea() const {
        QStyleOptionFrame panel;
        initStyleOption(&panel);
        QRect area = style()->subElementRect(QStyle::SE_LineEditContents, &panel, this).marginsRemoved(textMargins());
        for (const QToolButton *icon : findChildren<QToolButton *>(Qt::FindDirectChildrenOnly)) {
            if (icon->isVisible())
                area.setRight(std::min(area.right(), icon->x() - 1));
        }
        return area;
    }

    /// Draws every character of the text but its digits in no colour, where the frame's punctuation lies over it.
    void hidePunctuation() {
        QTextCharFormat clear;
        clear.setForeground(Qt::transparent);
        QList<QInputMethodEvent::Attribute> formats;
        const QString typed = text();
        for (qsizetype i = 0; i < typed.size(); ++i) {
            if (!typed[i].isDigit())
                formats.append({QInputMethodEvent::TextFormat, int(i - cursorPosition()), 1, clear});
        }
        QInputMethodEvent event(QString(), formats);
        QCoreApplication::sendEvent(this, &event);
    }
};

/// Typed text: one line, perhaps a phone number or an e-mail address, or a box of many lines.
class TextAnswerRow : public AnswerRow {
public:
    TextAnswerRow(Binding binding, bool isLong) : AnswerRow(std::move(binding)) {
        m_limit = QuestionRules::maxResponseLength(*choice(), isLong);
        // Only a one-line field is for a phone number or an e-mail address.
        if (!isLong)
            m_validation = choice()->validationType();
        const bool isPhone = m_validation == TXPChoiceValidation_type_PHONE;
        const QString placeholder = isPhone ? PhoneNumberField::kFrame : choiceText(choice());
        if (isLong) {
            m_box = new TextView(placeholder);
            m_box->setObjectName(choiceText(choice()));
            m_box->setGrowsWithText(5, 10);
            m_box->setBackgroundColor(look().responseBackground);
            SurveyStyle::formatLongTextViewCell(*m_box);
            m_box->edited.connect(this, [this](const QString &text) { edited(text); });
        } else {
            m_field = isPhone ? new PhoneNumberField : new TextField(placeholder);
            m_field->setObjectName(choiceText(choice()));
            m_field->setBackgroundColor(look().responseBackground);
            m_field->setMinimumHeight(48);
            SurveyStyle::formatShortTextViewCell(*m_field);
            // The kind of answer shows at the field's right-hand end.
            if (isPhone || m_validation == TXPChoiceValidation_type_EMAIL) {
                const Image icon =
                    Image::glyph(isPhone ? u"phone"_s : u"email-outline"_s, 16).tinted(style::kSecondaryText);
                QPixmap sharp = QPixmap::fromImage(icon.toImage(2));
                sharp.setDevicePixelRatio(2);
                m_field->addAction(QIcon(sharp), QLineEdit::TrailingPosition);
            }
            if (isPhone)
                m_field->setInputMethodHints(Qt::ImhDialableCharactersOnly);
            else if (m_validation == TXPChoiceValidation_type_EMAIL)
                m_field->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
            m_field->edited.connect(this, [this](const QString &text) { edited(text); });
            m_field->submitted.connect(this, [this] { this->host().navigateForward(question()); });
        }
        column({m_box ? static_cast<QWidget *>(m_box) : m_field}).into(this);
        refresh();
    }
    void refresh() override {
        const TXPChoiceResponse *stored = response();
        const QString text = stored && stored->value.isText() ? stored->value.toText() : QString();
        if (m_box && !m_box->hasFocus())
            m_box->setText(text);
        if (m_field && !m_field->hasFocus())
            m_field->setText(text);
        m_shown = m_box ? m_box->text() : m_field->text();
    }

private:
    void edited(const QString &typed) {
        // Cut to the limit, then lay out a phone number.
        QString text = withinLimit(typed, m_limit);
        if (m_validation == TXPChoiceValidation_type_PHONE)
            text = QuestionRules::formatPhone(text);
        else if (m_validation == TXPChoiceValidation_type_EMAIL)
            text = text.trimmed();
        if (text != typed) {
            if (m_box) {
                m_box->setText(text);
                m_box->moveCursor(QTextCursor::End);
            } else {
                showInPlaceOfTyped(*m_field, text, text.size() - typed.size());
            }
        }
        // Blanks typed where there was nothing are no answer yet, and nothing is stored for them.
        const bool wasBlank = m_shown.trimmed().isEmpty();
        m_shown = text;
        if (wasBlank && text.trimmed().isEmpty())
            return;
        QuestionRules::storeText(context(), question(), *choice(), text);
        host().enableDisableNavigationButtons(question());
    }

    qsizetype m_limit = 140;
    /// What the row showed before the latest edit.
    QString m_shown;
    MaybeText m_validation;
    TextView *m_box = nullptr;
    TextField *m_field = nullptr;
};

/// The wheels of a date or time in a popover, on a tablet: Done commits, a tap outside only closes it, and `left` is
/// told where the wheels were left either way.
class DatePickerViewController : public ViewController {
public:
    DatePickerViewController(bool isDate, const TXPChoice &choice, MaybeText stored, std::function<void(QString)> done,
                             std::function<void(QString)> left)
        : m_isDate(isDate), m_choice(choice), m_stored(std::move(stored)), m_done(std::move(done)),
          m_left(std::move(left)) {
        setPreferredContentSize({320, 240});
    }

protected:
    QWidget *loadView() override {
        auto *view = new View(Qt::white);
        auto *picker = new DatePickerView(m_isDate, m_choice);
        picker->setObjectName(m_choice.label().value_or(QString()) + u" wheels"_s);
        picker->setStoredValue(m_stored);
        dismissedByUser.connect(this, [this, picker = QPointer(picker)] {
            if (picker)
                m_left(picker->storedText());
        });
        // A bar titled for what the wheels set, with Done on its right.
        auto *bar = new NavigationBar;
        bar->setBarColor(Qt::white);
        auto item = std::make_shared<NavigationItem>();
        item->setTitle(txpLocalized(m_isDate ? u"Set Date"_s : u"Set Time"_s));
        item->setRightBarButtonItem(BarButtonItem::withTitle(
            txpLocalized(u"Done"_s), this,
            [this, picker] {
                const QString value = picker->storedText();
                m_left(value);
                dismiss(true, [done = m_done, value] { done(value); });
            },
            BarButtonItem::Role::Done));
        bar->setTopItem(item);
        column({bar, picker}).into(view);
        return view;
    }

private:
    bool m_isDate;
    TXPChoice m_choice;
    MaybeText m_stored;
    std::function<void(QString)> m_done;
    std::function<void(QString)> m_left;
};

/// A date or a time: "Set Date:" with the value, and wheels that open below it, or in a popover on a tablet. Tapping
/// the row again, or Done, commits.
class DateTimeRow : public AnswerRow {
public:
    DateTimeRow(Binding binding, bool isDate) : AnswerRow(std::move(binding)), m_isDate(isDate) {
        m_button = new Button;
        m_button->setObjectName(choiceText(choice()));
        // Edge to edge, as the other strips of a question's dates and times.
        setBackgroundColor(look().responseBackground);
        // On a phone a line below, in the answers' text colour, and only the first row draws one above as well: each
        // row starts as the first until all are made. On a tablet, where they stand side by side, rounded tiles.
        if (Device::isTablet())
            setCornerRadius(qh::cornerRadius);
        else
            setLineAbove(true);
        m_button->setContentAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_button->setContentsMargins(stripInset(), 14, stripInset(), 14);
        m_button->setImage(Image::glyph(isDate ? u"calendar"_s : u"clock"_s, 20));
        m_button->setTitleColor(look().responseText);
        m_button->setFont(look().responseFont());
        m_button->tapped.connect(this, [this] { tapped(); });
        // A touch lightens the row's ground until it ends.
        QObject::connect(m_button, &QAbstractButton::pressed, this, [this] {
            m_ground = backgroundColor();
            setBackgroundColor(SurveyStyle::lighterColor(m_ground));
        });
        QObject::connect(m_button, &QAbstractButton::released, this, [this] { setBackgroundColor(m_ground); });
        m_picker = new DatePickerView(isDate, *choice());
        m_picker->setObjectName(choiceText(choice()) + u" wheels"_s);
        m_picker->hide();
        column({m_button, m_picker}).spacing(4).into(this);
        if (const TXPChoiceResponse *stored = response(); stored && stored->value.isText())
            m_selected = stored->value.toText();
        refresh();
    }
    void refresh() override {
        const TXPChoiceResponse *stored = response();
        const QString prompt = txpLocalized(m_isDate ? u"Set Date"_s : u"Set Time"_s) + u":"_s;
        const QString value = stored && stored->value.isText() ? stored->value.toText() : QString();
        m_button->setTitle(value.isEmpty() ? prompt : prompt + u"  "_s + shown(value));
    }
    void clearAll() override {
        closePicker();
        // Kept as an empty value, not picked, so that the question waits to go to the service again without it.
        context().setChoiceResponseValue(Value(QString()), *choice(), question());
        context().setChoiceResponseSelected(false, *choice(), question());
        m_selected.reset();
        refresh();
    }
    /// On a phone, where the rows lie one under the other and each draws the line below it, only the first draws
    /// the line above.
    void setLineAbove(bool above) {
        if (Device::isTablet())
            return;
        const Qt::Edges edges = above ? Qt::TopEdge | Qt::BottomEdge : Qt::BottomEdge;
        setHairlines(edges);
        SurveyStyle::styleDateCellBorder(*this, edges);
    }
    bool closePicker() override {
        const bool wasOpen = !m_picker->isHidden();
        if (wasOpen)
            m_selected = m_picker->storedText();
        showWheels(false);
        return wasOpen;
    }

private:
    QString shown(const QString &stored) const { return DatePickerView::displayText(m_isDate, *choice(), stored); }
    /// Open wheels stop a point short of the row's foot, so that the line below them shows.
    void showWheels(bool shown) {
        m_picker->setVisible(shown);
        layout()->setContentsMargins(0, 0, 0, shown ? 1 : 0);
    }
    void tapped() {
        if (Device::isTablet()) {
            host().pickerOpened(this);
            const QPointer guard(this);
            host().presentingController()->presentPopover(std::make_shared<DatePickerViewController>(
                                                              m_isDate, *choice(), m_selected,
                                                              [guard](const QString &picked) {
                                                                  if (guard)
                                                                      guard->commit(picked);
                                                              },
                                                              [guard](const QString &left) {
                                                                  if (guard)
                                                                      guard->m_selected = left;
                                                              }),
                                                          m_button);
            return;
        }
        if (m_picker->isHidden()) {
            host().pickerOpened(this);
            m_picker->setStoredValue(m_selected);
            showWheels(true);
            m_picker->setFocus(Qt::OtherFocusReason);
            host().pickerShown(m_picker);
            return;
        }
        commit(m_picker->storedText());
    }
    void commit(const QString &picked) {
        // The value the respondent confirmed is always stored, whether or not the row is in view.
        showWheels(false);
        m_selected = picked;
        context().setChoiceResponseValue(Value(picked), *choice(), question());
        context().setChoiceResponseSelected(true, *choice(), question());
        refresh();
        host().enableDisableNavigationButtons(question());
    }

    bool m_isDate;
    Button *m_button;
    DatePickerView *m_picker;
    /// Where the wheels were last left, committed or not: they open there again.
    MaybeText m_selected;
    /// The ground the row had before the touch that lightens it.
    QColor m_ground;
};

/// A slider: a sliding scale's value, or a share of a constant sum.
class SliderRow : public AnswerRow {
public:
    explicit SliderRow(Binding binding) : AnswerRow(std::move(binding)) {
        m_isSum = question().questionType() == TXPQuestion_questionType_CONSTANT_SUM;
        m_bounds = QuestionRules::sliderBounds(*choice(), question());
        m_slider = new Slider(choiceText(choice()));
        m_slider->setObjectName(choiceText(choice()));
        m_slider->setRange(m_bounds.lower, m_bounds.upper);
        m_slider->setSnapsToWholeNumbers(true);
        m_slider->setColors(look().button, *UIUtils::colorFromHexString(u"#b5b5b5"_s));
        // On a chip of the answers' own colour, like the total's, which shows where the strip takes the survey's.
        m_value = new Label({}, style::boldFont(17), look().responseText);
        m_value->setBackgroundColor(look().responseBackground);
        m_value->setCornerRadius(8);
        m_value->setContentsMargins(6, 4, 6, 4);
        m_value->setAlignment(Qt::AlignCenter);
        m_value->setMinimumWidth(44);
        // A fixed scale's lower label stands where the choice's own would, and its upper label, on the right, takes
        // the place of the value.
        const MaybeText lowerLabel = m_bounds.isFixed ? m_bounds.lowerLabel : std::nullopt;
        const MaybeText upperLabel = m_bounds.isFixed ? m_bounds.upperLabel : std::nullopt;
        const MaybeText leading = lowerLabel ? lowerLabel : choice()->label();
        Label *title = nullptr;
        if (leading && !leading->isEmpty()) {
            title = new Label({}, look().responseFont(), look().responseText, 0);
            SurveyStyle::styleText(*title, *leading, TXPStyleClassQuestion);
        }
        Label *upper = nullptr;
        if (upperLabel) {
            upper = new Label({}, look().responseFont(), look().responseText);
            upper->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            SurveyStyle::styleText(*upper, *upperLabel, TXPStyleClassQuestion);
            m_value->hide();
        }
        // The sliders of a question lie edge to edge, one strip each.
        setBackgroundColor(look().responseBackground);
        setHairlines(Qt::BottomEdge);
        const bool isStyled = m_isSum ? StyleOverrides::overridesSliderConstantSum(*this, *m_slider)
                                      : StyleOverrides::overridesSlider(*this, *m_slider);
        if (!isStyled)
            styleCell();
        QWidget *labels =
            title || upper ? row({title ? grow(title) : stretch(), upper}).spacing(10).toWidget() : nullptr;
        column({labels, row({grow(m_slider), aligned(m_value, Qt::AlignVCenter)}).spacing(10)})
            .spacing(4)
            .margins(stripInset(), 12)
            .into(this);
        m_slider->valueChanged.connect(this, [this](double value) { moved(value); });
        m_slider->touchEnded.connect(this, [this](double) { host().enableDisableNavigationButtons(question()); });
        // A slider shown marks its choice picked without a value, so that a required one counts as answered only
        // once it is moved. The value shown until then is not stored.
        if (!response())
            context().setChoiceResponseSelected(true, *choice(), question());
        refresh();
    }
    std::optional<bool> isQuestionAnswered() const override { return hasStoredValue(); }
    void refresh() override {
        const TXPChoiceResponse *stored = response();
        const double shown = stored && stored->value.isNumber() ? double(stored->value.toInteger()) : startValue();
        m_slider->setValue(shown);
        SurveyStyle::styleText(*m_value, QString::number(qint64(shown)), TXPStyleClassResponse);
        if (m_isSum) {
            const double others = QuestionRules::storedSum(context(), question(), choice()->_id());
            const double room = question().totalValue() - others;
            m_slider->setReachableLimit(std::max(0.0, room), *UIUtils::colorFromHexString(u"#777777"_s));
        }
    }
    void clearAll() override {
        // Back to the start value, shown but not stored; the choice stays picked, so it must be moved again.
        context().setChoiceResponseValue(Value(), *choice(), question());
        context().setChoiceResponseSelected(true, *choice(), question());
        refresh();
    }

private:
    /// The survey's own colours: the strip on its background, the filled track and the line below in its answers'.
    void styleCell() {
        const SurveyLook current = SurveyLook::current();
        if (current.hasBackgroundColor)
            setBackgroundColor(current.background);
        if (current.hasResponseBackground) {
            setHairlines(Qt::BottomEdge, UIUtils::darkerColor(current.responseBackground, 10));
            m_slider->setColors(current.responseBackground, *UIUtils::colorFromHexString(u"#b5b5b5"_s));
        }
    }
    double startValue() const {
        return m_bounds.isFixed && !m_isSum ? double(qint64((m_bounds.lower + m_bounds.upper) / 2)) : m_bounds.lower;
    }
    void moved(double value) {
        double stored = value;
        if (m_isSum)
            stored = QuestionRules::cappedConstantSum(
                value, QuestionRules::storedSum(context(), question(), choice()->_id()), question().totalValue());
        context().setChoiceResponseValue(Value(qint64(std::llround(stored))), *choice(), question());
        context().setChoiceResponseSelected(true, *choice(), question());
        refresh();
        host().enableDisableNavigationButtons(question());
    }

    bool m_isSum = false;
    QuestionRules::SliderBounds m_bounds{};
    Slider *m_slider;
    Label *m_value;
};

/// The grip of a rank-order row: three bars of two layers, a lighter face on a darker strip.
class HandleView : public View {
public:
    HandleView() {
        setFixedSize(26, 16);
        for (int i = 0; i < 3; ++i) {
            auto *bar = new FlatTwoLayerView(this);
            bar->setFlatCornerRadius(1);
            bar->setBottomLayerHeight(1);
            bar->setShouldShiftView(false);
            m_bars << bar;
        }
    }
    void setTopHandleColor(const QColor &top, const QColor &bottom) {
        for (FlatTwoLayerView *bar : m_bars) {
            bar->setForcedBackgroundColor(bottom);
            bar->setBackgroundColor(top);
        }
    }

protected:
    void layoutSubviews() override {
        const int barHeight = (height() + 5) / 6;
        int y = 0;
        for (FlatTwoLayerView *bar : m_bars) {
            bar->setGeometry(0, y, width(), barHeight);
            y += barHeight + 2;
        }
    }

private:
    QList<FlatTwoLayerView *> m_bars;
};

/// A choice to put in order: its rank, its label and, on a panel at its right-hand end, the handle to drag it by.
class RankOrderRow : public AnswerRow {
public:
    std::optional<bool> isQuestionAnswered() const override { return hasStoredValue(); }
    explicit RankOrderRow(Binding binding) : AnswerRow(std::move(binding)) {
        setObjectName(choiceText(choice()));
        setSpokenText(choiceText(choice()));
        setBackgroundColor(look().responseBackground);
        setCornerRadius(qh::cornerRadius);
        setFocusPolicy(Qt::StrongFocus);
        // A round label on the answers' own colour, its number in their small style.
        m_rank = new CircularBackgroundLabel({}, 30);
        m_rank->setFont(style::boldFont(14));
        m_rank->setTextColor(look().responseText);
        m_rank->setBackgroundColor(look().responseBackground);
        m_panel = new FlatTwoLayerView;
        m_panel->setObjectName(u"handle"_s);
        m_panel->setForcedBackgroundColor(style::kClear);
        m_panel->setBackgroundColor(UIUtils::darkerColor(look().responseBackground, 10));
        m_panel->setMainLayerCorners(RectCornerTopRight | RectCornerBottomRight);
        m_panel->setTopLayerCorners(RectCornerTopRight);
        m_panel->setBottomLayerHeight(0);
        m_panel->setShouldShiftView(false);
        m_panel->setFixedWidth(52);
        m_panel->setCursor(Qt::OpenHandCursor);
        auto *grip = new HandleView;
        // A shade either side of the answers' own colour.
        grip->setTopHandleColor(UIUtils::darkerColor(look().responseBackground, -15),
                                UIUtils::darkerColor(look().responseBackground, 15));
        row({stretch(), grip, stretch()}).into(m_panel);
        // Its text with 11 points above and below.
        m_label = new Label({}, look().responseFont(), look().responseText, 0);
        SurveyStyle::styleText(*m_label, choiceText(choice()), TXPStyleClassResponse);
        m_label->setContentsMargins(0, 11, 0, 11);
        row({m_rank, grow(m_label), m_panel}).spacing(kSpacing).margins(QMargins(kSpacing, 0, 0, 0)).into(this);
    }
    /// At least its share of its width, as a one-line choice is high: from the width alone, so that a row measured
    /// before it has its own width is measured as it will be.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        return std::max(int(std::ceil(width * kAspect)), layout()->heightForWidth(width));
    }
    QSize sizeHint() const override { return {layout()->sizeHint().width(), heightForWidth(width())}; }
    void setRank(qsizetype position) {
        SurveyStyle::styleText(*m_rank, QString::number(position + 1), TXPStyleClassResponseSmall);
        setAccessibleDescription(formatText(u"rank %d"_s, position + 1));
    }
    QWidget *handle() const { return m_panel; }
    /// Ctrl and an arrow move it one place.
    std::function<void(int step)> moveByKey;

protected:
    void keyPressEvent(QKeyEvent *event) override {
        if ((event->modifiers() & Qt::ControlModifier) &&
            (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)) {
            if (moveByKey)
                moveByKey(event->key() == Qt::Key_Up ? -1 : 1);
            return;
        }
        AnswerRow::keyPressEvent(event);
    }

private:
    static constexpr int kSpacing = 12;
    /// A one-line choice's height for its width.
    static constexpr qreal kAspect = 0.1375;
    Label *m_rank;
    Label *m_label;
    FlatTwoLayerView *m_panel;
};

} // namespace

AnswerRow::AnswerRow(Binding binding) : m_binding(std::move(binding)) {}

TXPChoiceResponse *AnswerRow::response() const {
    return m_binding.choice ? m_binding.context->responseForChoice(*m_binding.choice, m_binding.question) : nullptr;
}

bool AnswerRow::isSelected() const {
    const TXPChoiceResponse *stored = response();
    return stored && stored->selected;
}

bool AnswerRow::hasStoredValue() const {
    const TXPChoiceResponse *stored = response();
    return stored && !stored->value.isNull() && !(stored->value.isText() && stored->value.toText().isEmpty());
}

ClearAllRow::ClearAllRow(Binding binding, std::function<void()> clear) : AnswerRow(std::move(binding)) {
    m_button = new Button;
    m_button->setObjectName(u"Reset"_s);
    m_button->setTitleColor(look().button);
    m_button->setFont(style::font(18));
    m_button->setContentsMargins(stripInset(), 10, stripInset(), 10);
    m_button->tapped.connect(this, [clear = std::move(clear)] { clear(); });
    row({stretch(), m_button}).into(this);
    // Below strips it closes them on the page's own ground; below cards over a picture it takes a panel of its own,
    // so that it reads there too.
    if (QuestionRules::answersInStrips(question())) {
        setBackgroundColor(look().background);
    } else if (look().backgroundImageUrl) {
        m_button->setBackgroundColor(look().responseBackground);
        m_button->setCornerRadius(Surface::kRound);
    }
    int height = style::kTouchTarget;
    StyleOverrides::overridesClearCellHeight(height);
    setFixedHeight(height);
}

void ClearAllRow::refresh() {}

void ClearAllRow::setAnswered(bool answered) {
    m_button->setTitle(txpLocalized(answered ? u"Reset"_s : u"Not yet answered"_s));
    StyleOverrides::overridesClearCell(*this);
}

SliderTotalRow::SliderTotalRow(Binding binding) : AnswerRow(std::move(binding)) {
    m_label = new Label({}, style::boldFont(16), look().responseText);
    m_label->setObjectName(u"SliderTotalCell"_s);
    m_label->setBackgroundColor(look().responseBackground);
    m_label->setCornerRadius(8);
    m_label->setContentsMargins(10, 6, 10, 6);
    // The foot of the question's strips of sliders, on the page's own ground.
    setBackgroundColor(look().background);
    row({stretch(), m_label}).margins(QMargins(stripInset(), 8, stripInset(), 0)).into(this);
    refresh();
}

void SliderTotalRow::refresh() {
    SurveyStyle::styleText(*m_label,
                           formatText(txpLocalized(u"Total:%ld/%ld"_s),
                                      qint64(QuestionRules::storedSum(context(), question())),
                                      qint64(question().totalValue())),
                           TXPStyleClassResponse);
}

const std::map<QString, CellDescriptors::Factory> &CellDescriptors::registry() {
    using Binding = AnswerRow::Binding;
    static const std::map<QString, Factory> rows = {
        {u"PICKLIST"_s, [](Binding b) -> AnswerRow * { return new ChoiceRow(std::move(b), std::nullopt); }},
        {u"SIMPLE_CHOICE_SHORT_TEXT"_s, [](Binding b) -> AnswerRow * { return new ChoiceRow(std::move(b), false); }},
        {u"SIMPLE_CHOICE_LONG_TEXT"_s, [](Binding b) -> AnswerRow * { return new ChoiceRow(std::move(b), true); }},
        {u"PICKLIST_IMAGE"_s, [](Binding b) -> AnswerRow * { return new ImageChoiceRow(std::move(b), false); }},
        {u"IMAGE_CHOICE_SHORT_TEXT"_s, [](Binding b) -> AnswerRow * { return new ImageChoiceRow(std::move(b), true); }},
        {u"SHORT_TEXT"_s, [](Binding b) -> AnswerRow * { return new TextAnswerRow(std::move(b), false); }},
        {u"LONG_TEXT"_s, [](Binding b) -> AnswerRow * { return new TextAnswerRow(std::move(b), true); }},
        {u"DATE"_s, [](Binding b) -> AnswerRow * { return new DateTimeRow(std::move(b), true); }},
        {u"TIME"_s, [](Binding b) -> AnswerRow * { return new DateTimeRow(std::move(b), false); }},
        {u"SLIDING_SCALE"_s, [](Binding b) -> AnswerRow * { return new SliderRow(std::move(b)); }},
        {u"CONSTANT_SUM"_s, [](Binding b) -> AnswerRow * { return new SliderRow(std::move(b)); }},
        {u"RANK_ORDER"_s, [](Binding b) -> AnswerRow * { return new RankOrderRow(std::move(b)); }},
    };
    return rows;
}

QList<AnswerRow *> CellDescriptors::rowsForQuestion(const TXPSurveyContextPtr &context, const TXPQuestion &question,
                                                    AnswerRowHost *host, const SurveyLook &look) {
    QList<AnswerRow *> rows;
    const bool isRankOrder = question.questionType() == TXPQuestion_questionType_RANK_ORDER;
    const std::vector<TXPChoice> choices =
        isRankOrder ? QuestionRules::rankOrderedChoices(*context, question) : question.choices();
    for (const TXPChoice &choice : choices) {
        const auto factory = registry().find(QuestionRules::mapChoiceType(choice, question));
        if (factory != registry().end())
            rows << factory->second({context, question, choice, host, look});
    }
    if (isRankOrder) {
        qsizetype position = 0;
        for (AnswerRow *row : rows)
            static_cast<RankOrderRow *>(row)->setRank(position++);
    }
    bool isFirstDateOrTime = true;
    for (AnswerRow *row : rows) {
        if (auto *dateOrTime = dynamic_cast<DateTimeRow *>(row))
            dateOrTime->setLineAbove(std::exchange(isFirstDateOrTime, false));
    }
    if (question.questionType() == TXPQuestion_questionType_CONSTANT_SUM)
        rows << new SliderTotalRow({context, question, std::nullopt, host, look});
    return rows;
}

void setRankOrderRowRank(AnswerRow *row, qsizetype position) {
    if (auto *rank = dynamic_cast<RankOrderRow *>(row))
        rank->setRank(position);
}

QWidget *rankOrderRowHandle(AnswerRow *row) {
    auto *rank = dynamic_cast<RankOrderRow *>(row);
    return rank ? rank->handle() : nullptr;
}

void setRankOrderRowKeyMove(AnswerRow *row, std::function<void(int)> move) {
    if (auto *rank = dynamic_cast<RankOrderRow *>(row))
        rank->moveByKey = std::move(move);
}

} // namespace qh
