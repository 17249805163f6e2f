#pragma once

#include "kit/View.h"
#include "platform/Signal.h"

#include <QTextEdit>

namespace qh {

class PanGesture;

/// Editable plain text of many lines. Its placeholder is also its accessible name.
class TextView : public QTextEdit, public Surface {
public:
    explicit TextView(const QString &placeholder = {}, QWidget *parent = nullptr);

    /// The user changed the text; setText() does not count.
    Signal<QString> edited;
    Signal<> beganEditing;
    Signal<> endedEditing;
    /// Asked before typing, pasting or dropping changes the text, with the number of UTF-16 units that the change
    /// replaces and what it inserts. False refuses the change whole. Deleting is not asked about.
    std::function<bool(int replaced, const QString &inserted)> shouldChangeText;

    QString text() const { return toPlainText(); }
    void setText(const QString &text);
    void setPlaceholder(const QString &placeholder);
    void setTextColor(const QColor &color);
    /// The placeholder's colour, kept across changes of the text's; the kit's own grey until set.
    void setPlaceholderColor(const QColor &color);
    /// Makes it as tall as its text, within these numbers of lines, in place of filling the room it is given. No most
    /// lines, 0, lets it grow as tall as its text.
    void setGrowsWithText(int fewestLines, int mostLines);
    /// The room between its edges and the text, on every side.
    void setTextInset(int inset);
    /// The drag that scrolls it. Others may follow its steps, which reach them after it has scrolled.
    PanGesture *scrollGesture() const { return m_scrollGesture; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    bool mayInsert(const QString &inserted) const;
    int heightOfLines(int lines) const;

    std::optional<QColor> m_placeholderColor;
    int m_fewestLines = 1;
    int m_mostLines = 5;
    PanGesture *m_scrollGesture;
    int m_scrollAtPress = 0;
    bool m_isSettingText = false;
};

} // namespace qh
