#pragma once

#include "kit/View.h"
#include "kit/controls/TextField.h"
#include "kit/scrolling/Delegate.h"
#include "platform/Signal.h"

namespace qh {

class ImageView;
class KVQRecipientBar;
class KVQRecipientCell;
class Label;

struct KVQRecipientBarDataSource : Delegate {
    virtual int numberOfItemsInRecipientBar(KVQRecipientBar &) { return 0; }
    /// A new token, which the bar then owns.
    virtual KVQRecipientCell *recipientBarCellAtIndex(KVQRecipientBar &, int /*index*/) { return nullptr; }
};

struct KVQRecipientBarDelegate : Delegate {
    virtual void recipientBarDidChangeText(KVQRecipientBar &, const QString & /*text*/) {}
    /// Return was pressed with some text.
    virtual void recipientBarDidSelectText(KVQRecipientBar &, const QString & /*text*/) {}
    /// Backspace on a selected token. The delegate removes it, or refuses to.
    virtual void recipientBarDidDeleteItem(KVQRecipientBar &, int /*index*/) {}
    virtual bool recipientBarShouldSelectItem(KVQRecipientBar &, int /*index*/) { return true; }
    virtual void recipientBarDidSelectItem(KVQRecipientBar &, int /*index*/) {}
};

/// A chosen person as a capsule of avatar and name. Selected, it holds the keyboard focus, and backspace asks for it
/// to go.
class KVQRecipientCell : public View {
public:
    static constexpr QSize kAvatarImageSize{24, 24};

    explicit KVQRecipientCell(QWidget *parent = nullptr);

    Signal<> tapped;
    Signal<> deletedBackward;

    ImageView *imageView() const { return m_imageView; }
    Label *textLabel() const { return m_textLabel; }
    bool isSelected() const { return m_isSelected; }
    /// Only a selected token can take the focus.
    void setSelected(bool selected);

    QSize sizeHint() const override;

protected:
    void draw(QPainter &painter) override;
    void layoutSubviews() override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    ImageView *m_imageView;
    Label *m_textLabel;
    bool m_isSelected = false;
    bool m_isPressed = false;
};

/// The search field of the bar: it tells of a backspace in an empty field.
class KVQRecipientTextField : public TextField {
public:
    explicit KVQRecipientTextField(QWidget *parent = nullptr);

    Signal<> deletedBackwardWhileEmpty;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

/// Tokens of chosen people in a left-aligned flow, followed by a search field that stretches to the end of its line.
/// It grows with its content up to `maximumVisibleLines` lines and then scrolls.
class KVQRecipientBar : public View {
public:
    static constexpr int kMinimumFieldWidth = 80;

    explicit KVQRecipientBar(QWidget *parent = nullptr);

    void setDataSource(KVQRecipientBarDataSource *dataSource) { m_dataSource = dataSource; }
    void setDelegate(KVQRecipientBarDelegate *delegate) { m_delegate = delegate; }

    const QString &text() const { return m_text; }
    void setText(const QString &text);
    QString placeholder() const { return m_textField->placeholderText(); }
    void setPlaceholder(const QString &placeholder) { m_textField->setPlaceholder(placeholder); }
    KVQRecipientTextField *textField() const { return m_textField; }

    /// 0 for no limit.
    int maximumVisibleLines() const { return m_maximumVisibleLines; }
    void setMaximumVisibleLines(int lines);
    int maximumRecipients() const { return m_maximumRecipients; }
    void setMaximumRecipients(int recipients) { m_maximumRecipients = recipients; }

    void reloadData();
    int numberOfItems() const { return int(m_tokens.size()); }
    KVQRecipientCell *cellAt(int index) const { return m_tokens.value(index); }
    std::optional<int> selectedIndex() const;
    void selectItem(int index);
    void deselectAll();
    /// Ends any typing and any selection.
    void endEditing();
    void scrollToBottom();
    int numberOfLines() const { return m_lineCount; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void draw(QPainter &painter) override;
    void layoutSubviews() override;
    void wheelEvent(QWheelEvent *event) override;

private:
    struct Flow {
        QList<QRect> tokens;
        QRect field;
        QList<int> lineBottoms;
        int contentHeight = 0;
    };
    /// Where everything goes in content of that width.
    Flow flow(int width) const;
    int visibleHeight(const Flow &flow) const;

    bool isFull() const { return m_maximumRecipients > 0 && numberOfItems() >= m_maximumRecipients; }
    void refreshFieldFocusPolicy();
    void tokenTapped(KVQRecipientCell *cell);
    void tokenDeletedBackward(KVQRecipientCell *cell);
    void setContentOffset(int offset);

    View *m_viewport;
    QWidget *m_content;
    KVQRecipientTextField *m_textField;
    QList<KVQRecipientCell *> m_tokens;
    DelegateRef<KVQRecipientBarDataSource> m_dataSource;
    DelegateRef<KVQRecipientBarDelegate> m_delegate;
    QString m_text;
    int m_maximumVisibleLines = 3;
    int m_maximumRecipients = 0;
    int m_contentHeight = 0;
    int m_lineCount = 1;
    int m_contentOffset = 0;
};

} // namespace qh
