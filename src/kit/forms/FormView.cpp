/*
 * Stacks cards of rows in a scrolling column and keeps at most one row unfolded by taps. A tapped
 * row has already flipped itself when its signal arrives here, so the form only folds the others.
 */
#include "kit/forms/FormView.h"

#include "kit/Layout.h"
#include "kit/forms/FormRows.h"

#include <QBoxLayout>

namespace qh {

FormView::FormView(QWidget *parent)
    : ScrollView(Qt::Vertical, parent),
      m_sections(column().spacing(20).margins(style::kMargin, 20).into(contentView())) {
    setBackgroundColor(style::kGroupedBackground);
}

QWidget *FormView::addSection(std::initializer_list<QWidget *> rows) {
    const Stack stack = column();
    for (QWidget *view : rows) {
        if (view != *rows.begin())
            stack.add(row({space(style::kMargin), grow(View::separator())}));
        auto *formRow = dynamic_cast<FormRow *>(view);
        if (!formRow) {
            // Other views get margins in place of a row's own heading line, and take no part in
            // folding.
            stack.add(column({view}).margins(style::kMargin, 10));
            continue;
        }
        stack.add(formRow);
        formRow->tapped.connect(this, [this, formRow] {
            // Searched anew at each tap, so rows of sections added later are folded too. Unfolding
            // a row from code sends no `tapped` and leaves the others as they are.
            for (QWidget *child : findChildren<QWidget *>()) {
                if (auto *other = dynamic_cast<FormRow *>(child); other && other != formRow)
                    other->setUnfolded(false);
            }
        });
    }
    auto *section = new View(style::kBackground);
    section->setCornerRadius(12);
    stack.into(section);
    m_sections->addWidget(section);
    return section;
}

} // namespace qh
