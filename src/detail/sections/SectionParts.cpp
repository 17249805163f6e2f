/*
 * Builds the labels and icons that detail rows share, and holds small helpers for their text,
 * metrics and links. Missing text is treated as empty in the text helpers, so callers need not
 * test for it first.
 */
#include "detail/sections/SectionParts.h"

#include "foundation/strings/Strings.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "navigation/routes/LFURLIntent.h"
#include "theme/Stylesheet.h"
#include "theme/Theming.h"
#include "theme/images/Images.h"

#include <QTextBoundaryFinder>

namespace qh {

Label *detailTitleLabel(const QString &identifier, int numberOfLines) {
    auto *label = new Label({}, lf_bodyTextFont(), lf_darkGrayColor(), numberOfLines);
    label->setObjectName(identifier);
    return label;
}

Label *detailSubtitleLabel(const QString &identifier, int numberOfLines) {
    auto *label = new Label({}, lf_subHeaderFont(), lf_mediumDarkGrayColor(), numberOfLines);
    label->setObjectName(identifier);
    return label;
}

// The text is set even when the label is hidden, so a label used again does not keep its former
// text.
void showTextOrHide(Label *label, const MaybeText &text) {
    label->setText(text.value_or(QString()));
    label->setVisible(lf_hasVisibleText(text));
}

// Without an image name the view stays empty but still takes its 22 by 22 space, which keeps rows
// aligned.
ImageView *detailIconView(const QString &identifier, const QString &imageName) {
    auto *view = new ImageView(imageName.isEmpty() ? Image() : lf_bundleImageNamed(imageName), ContentMode::Center);
    view->setObjectName(identifier);
    view->setFixedSize(22, 22);
    followTheme(view, [view] { view->setTintColor(themeAccentColor()); });
    return view;
}

Value::Object detailMetricProperties(const DetailSubject &subject, Value::Object properties) {
    properties.insert({{"context", "detail"}, {"entity_oid", subject.oid}, {"entity_table_name", subject.tableName}});
    return properties;
}

void openFromDetailPage(const MaybeText &url) {
    LFURLIntent(url).runActionWithPresenter(LFIntentPresenter());
}

// Missing and empty texts are equal and sort before the rest. Texts that differ only in case also
// compare as equal, so "anna" and "Anna" have no order between them.
std::strong_ordering compareIgnoringCase(const MaybeText &left, const MaybeText &right) {
    return left.value_or(QString()).compare(right.value_or(QString()), Qt::CaseInsensitive) <=> 0;
}

QString firstCharacter(const MaybeText &name) {
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, name.value_or(QString()));
    // An "e" followed by a combining accent is one grapheme of two code units, so both are taken.
    // For an empty text the finder answers -1, which is raised to 0 because left() with a negative
    // length would not mean "nothing".
    return characters.string().left(std::max<qsizetype>(characters.toNextBoundary(), 0));
}

} // namespace qh
