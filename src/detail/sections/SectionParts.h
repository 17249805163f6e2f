#pragma once

#include "detail/engine/DetailSubject.h"
#include "platform/Value.h"

#include <compare>

namespace qh {

class ImageView;
class Label;

// What the rows of several sections share.

/// No limit on its lines unless given.
Label *detailTitleLabel(const QString &identifier, int numberOfLines = 0);
Label *detailSubtitleLabel(const QString &identifier, int numberOfLines = 0);
/// Hides the label for a text with nothing to see.
void showTextOrHide(Label *label, const MaybeText &text);
ImageView *detailIconView(const QString &identifier, const QString &imageName = {});

/// The properties of a metric about the page's record, plus these.
Value::Object detailMetricProperties(const DetailSubject &subject, Value::Object properties);
void openFromDetailPage(const MaybeText &url);

std::strong_ordering compareIgnoringCase(const MaybeText &left, const MaybeText &right);

/// The first character as a reader sees it, with its accents: an initial.
QString firstCharacter(const MaybeText &text);

} // namespace qh
