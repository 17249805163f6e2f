#pragma once

#include "features/game_screen/LFGameListViewModel.h"
#include "kit/Animation.h"
#include "kit/View.h"

namespace qh {

class ImageView;
class Label;

/// A view that takes the theme's colours now and after every change of them.
class LFThemingView : public View {
public:
    LFThemingView();

protected:
    virtual void themeView() {}
    void layoutSubviews() override { themeView(); }
};

/// A section header that shows a header view model.
class LFSectionHeaderView : public LFThemingView, public LFSectionHeaderViewProtocol {
public:
    void setViewModel(const LFGameEntityCellViewModel::Ptr &viewModel) override;
    const LFGameEntityCellViewModel::Ptr &viewModel() const { return m_viewModel; }

protected:
    virtual void configureView() {}

private:
    LFGameEntityCellViewModel::Ptr m_viewModel;
};

/// A title on a band in the theme's section-header colours.
class LFThemedTextHeaderView : public LFSectionHeaderView {
public:
    LFThemedTextHeaderView();

protected:
    void themeView() override;
    void configureView() override;

private:
    Label *m_textLabel;
};

enum class LFCategoryHeaderViewExpansionState { Collapsed, Expanded };

class LFCategoryHeaderView;

struct LFCategoryHeaderViewDelegate : Delegate {
    virtual void headerExpansionStateChanged(LFCategoryHeaderView &, LFCategoryHeaderViewExpansionState) {}
};

/// The header of a category of achievements: its name, a check once it is all earned, and an arrow that turns as the
/// section opens and closes. A tap anywhere on it opens or closes the section.
class LFCategoryHeaderView : public LFSectionHeaderView {
public:
    LFCategoryHeaderView();

    LFCategoryHeaderViewExpansionState expansionState() const { return m_expansionState; }
    void setExpansionState(LFCategoryHeaderViewExpansionState state, bool animated);
    /// Takes the state, with the arrow turning on to it from where the header that this one replaces left it.
    void turnOnFrom(const LFCategoryHeaderView &replaced, LFCategoryHeaderViewExpansionState state);
    /// Half turns: 0 for closed, 1 for open.
    qreal arrowTurn() const { return m_arrowTurn; }
    void setDelegate(LFCategoryHeaderViewDelegate *delegate) { m_delegate = delegate; }
    void headerTapped();

protected:
    void themeView() override;
    void configureView() override;
    void draw(QPainter &painter) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    Label *m_categoryNameLabel;
    ImageView *m_completionImage;
    LFCategoryHeaderViewExpansionState m_expansionState = LFCategoryHeaderViewExpansionState::Collapsed;
    DelegateRef<LFCategoryHeaderViewDelegate> m_delegate;
    void turnArrow(qreal to, Seconds duration);

    /// Half turns of the arrow: 0 points down for closed, 1 up for open.
    qreal m_arrowTurn = 0;
    Animation m_turn;
};

} // namespace qh
