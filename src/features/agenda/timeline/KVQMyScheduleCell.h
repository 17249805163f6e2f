#pragma once

#include "features/agenda/timeline/KVQMyScheduleCardStackView.h"
#include "kit/scrolling/Cell.h"
#include "kit/scrolling/Delegate.h"

#include <QPointer>

namespace qh {

class ImageView;
class KVQMyScheduleCell;
struct KVQMyScheduleCellReuseDelegate;

struct KVQMyScheduleCellExpandDelegate : Delegate {
    /// `isExpanded` is the state that the user asks for.
    virtual void scheduleCellStackButtonPushed(KVQMyScheduleCell &, bool /*isExpanded*/) {}
};

/// The mark of a quarter hour on the timeline: none on the hour, a light dot at a quarter past and a quarter to, a
/// dark one at half past. Its colour follows the theme.
class KVQMyScheduleDotView : public View {
public:
    enum DotType { Dark = 0, Light = 1, None = 2 };

    explicit KVQMyScheduleDotView(QWidget *parent = nullptr);

    int dotType() const { return m_dotType; }
    void setDotType(int type);

protected:
    void draw(QPainter &painter) override;

private:
    void themeColorsChanged();

    int m_dotType = Dark;
    QColor m_darkColor;
    QColor m_lightColor;
};

/// One quarter hour of the day timeline: its dot, the caret of the current time on today, and the stack of the
/// cards that start in it. The stack and its cards go back to the timeline's pools when the row is reused.
class KVQMyScheduleCell : public Cell {
public:
    static QString reuseIdentifier() { return u"KVQMyScheduleCell"_s; }
    static constexpr int kDotLeft = 25;
    static constexpr int kStackLeft = 40;
    static constexpr int kStackTop = 5;
    static constexpr int kStackTrailing = 10;

    explicit KVQMyScheduleCell(QWidget *parent = nullptr);
    ~KVQMyScheduleCell() override;

    KVQMyScheduleCellExpandDelegate *expandDelegate() const { return m_expandDelegate.get(); }
    void setExpandDelegate(KVQMyScheduleCellExpandDelegate *delegate) { m_expandDelegate = delegate; }
    KVQMyScheduleCellReuseDelegate *reuseDelegate() const { return m_reuseDelegate.get(); }
    void setReuseDelegate(KVQMyScheduleCellReuseDelegate *delegate) { m_reuseDelegate = delegate; }

    KVQMyScheduleDotView *dotView() const { return m_dotView; }
    KVQMyScheduleCardStackView *cardStackView() const { return m_cardStackView; }
    void setCardStackView(KVQMyScheduleCardStackView *stack);
    void drawDotOfType(int type);
    /// Marks the row as the one of the current time.
    void addTimeCaret();
    /// Null without a caret.
    ImageView *timeCaret() const { return m_timeCaret; }
    /// Gives the stack and its cards back to the reuse delegate.
    void cleanUpCardStack();

protected:
    void layoutSubviews() override;
    void prepareForReuse() override;

private:
    DelegateRef<KVQMyScheduleCellExpandDelegate> m_expandDelegate;
    DelegateRef<KVQMyScheduleCellReuseDelegate> m_reuseDelegate;
    KVQMyScheduleDotView *m_dotView;
    QPointer<KVQMyScheduleCardStackView> m_cardStackView;
    QPointer<ImageView> m_timeCaret;
};

} // namespace qh
