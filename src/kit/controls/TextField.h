#pragma once

#include "kit/Image.h"
#include "kit/View.h"
#include "platform/Signal.h"

#include <QLineEdit>

namespace qh {

class Button;

/// One line of editable text, in a rounded box unless made plain. Its placeholder is also its accessible name. While it
/// is not being edited, it shows the start of its text.
class TextField : public QLineEdit, public Surface {
public:
    explicit TextField(const QString &placeholder = {}, QWidget *parent = nullptr);

    /// The user changed the text; setText() does not count.
    Signal<QString> edited;
    Signal<> beganEditing;
    Signal<> endedEditing;
    /// The user pressed Return.
    Signal<> submitted;

    void setPlaceholder(const QString &placeholder);
    void setTextColor(const QColor &color);
    void setSecure(bool secure);
    /// Drops the box and padding, for a field inside a row.
    void setPlain();
    /// The room before and after the text, 10 points each by default.
    void setPadding(int leading, int trailing);
    void setLeadingImage(const Image &image);
    void setShowsClearButton(bool shows);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void arrange();
    /// Puts the caret at the start, where a field that nobody edits is read from.
    void showStart();

    Image m_leadingImage;
    Button *m_clearButton = nullptr;
    int m_padding = 10;
    int m_trailingPadding = 10;
    /// The caret was put at the start while the field was not being edited.
    bool m_showsStart = false;
};

/// False when the focus only moves because of another window or a menu, which neither ends nor begins editing.
bool changesEditing(const QFocusEvent *event);
/// The colours of text entry on a clear background.
QPalette textEntryPalette(const QColor &textColor);

} // namespace qh
