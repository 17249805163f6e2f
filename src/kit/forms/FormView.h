#pragma once

#include "kit/scrolling/ScrollView.h"

class QBoxLayout;

namespace qh {

/// Blocks of rows on grey. A row is a `FormRow`, of which one at a time is unfolded, or any other view, such as a
/// plain text field. The screen keeps its rows and reads its values from them.
class FormView : public ScrollView {
public:
    explicit FormView(QWidget *parent = nullptr);

    /// Answers the block, for hiding it.
    QWidget *addSection(std::initializer_list<QWidget *> rows);

private:
    QBoxLayout *m_sections;
};

} // namespace qh
