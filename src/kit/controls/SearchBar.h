#pragma once

#include "kit/controls/Button.h"
#include "kit/controls/TextField.h"

namespace qh {

/// A search field in a strip, with a Cancel button if asked for.
class SearchBar : public View {
public:
    static constexpr int kHeight = 52;
    /// A phone's standard bar height, lower than the roomier default, for a bar at the head of a list or its search.
    static constexpr int kCompactHeight = 44;
    /// The field's fill on a dark strip or picture, which would show through the quiet translucent one and darken it.
    static constexpr QColor kLightFieldColor{255, 255, 255, 235};

    enum class CancelButton { Never, WhileSearching, Always };

    explicit SearchBar(const QString &placeholder = u"Search"_s, QWidget *parent = nullptr);

    Signal<> beganEditing;
    Signal<> endedEditing;
    /// The user changed the text; setText() does not count.
    Signal<QString> textChanged;
    /// The user pressed Return.
    Signal<QString> searched;
    /// The user pressed Cancel or Escape. The field has been emptied and has lost the focus.
    Signal<> cancelled;

    QString text() const { return m_field->text(); }
    void setText(const QString &text) { m_field->setText(text); }
    void setPlaceholder(const QString &placeholder) { m_field->setPlaceholder(placeholder); }
    void setShowsCancelButton(CancelButton when);

    bool isEditing() const { return m_field->hasFocus(); }
    void beginEditing() { m_field->setFocus(); }
    void endEditing() { m_field->clearFocus(); }

    /// Fills the strip with a colour, and the field with what keeps its text legible there: the quiet translucent fill
    /// on a light colour, the light one on a dark colour.
    void setStripColor(const QColor &color);
    /// Tiled behind the field, over the background colour: a texture keeps its grain, a picture its proportions.
    void setBackgroundImage(const Image &image);
    const Image &backgroundImage() const { return m_backgroundImage; }

    TextField *textField() const { return m_field; }
    Button *cancelButton() const { return m_cancelButton; }

    QSize sizeHint() const override { return {280, kHeight}; }

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void draw(QPainter &painter) override;

private:
    bool isSearching() const { return isEditing() || !text().isEmpty(); }
    void cancel();
    void updateCancelButton();

    TextField *m_field;
    Button *m_cancelButton;
    Image m_backgroundImage;
    CancelButton m_showsCancelButton = CancelButton::Never;
};

} // namespace qh
