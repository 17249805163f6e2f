/*
 * Styles a picture row and gives the file variant a progress bar that trades places with the
 * detail line. Progress reports and reuse both go through setTransferring, so the bar, the line
 * and the row's response to taps change together.
 */
#include "lists/table_list/KVQTableViewImageCell.h"

#include "kit/controls/ProgressBar.h"

#include <QBoxLayout>

namespace qh {

namespace {

// The last value that still counts as a transfer: 0.98 keeps the bar, 0.99 brings the detail back.
constexpr float kLastShownProgress = 0.98F;
constexpr QColor kTrackColor{34, 37, 42};
constexpr QColor kProgressColor{122, 181, 58};

} // namespace

KVQTableViewImageCell::KVQTableViewImageCell(SectionPosition position) : KVQGroupedTableViewCell(position) {
    titleLabel()->setFont(style::boldFont(17));
    titleLabel()->setNumberOfLines(2);
}

KVQTableViewProgressCell::KVQTableViewProgressCell(SectionPosition position)
    : KVQTableViewImageCell(position), m_progressView(new ProgressBar) {
    subtitleLabel()->setFont(style::font(14));
    m_progressView->setBackgroundColor(kTrackColor);
    m_progressView->setColor(kProgressColor);
    m_progressView->hide();
    auto *texts = layout()->findChild<QBoxLayout *>();
    // Taking the subtitle's own index puts the bar directly before it.
    texts->insertWidget(texts->indexOf(subtitleLabel()), m_progressView);
}

void KVQTableViewProgressCell::updateProgress(float progress) {
    untilReuse().run([this, progress] {
        m_progressView->setProgress(progress);
        setTransferring(progress <= kLastShownProgress);
    });
}

void KVQTableViewProgressCell::prepareForReuse() {
    KVQTableViewImageCell::prepareForReuse();
    // Otherwise a cell reused in mid-transfer would show the bar for its next row and ignore taps.
    setTransferring(false);
}

void KVQTableViewProgressCell::setTransferring(bool isTransferring) {
    m_progressView->setVisible(isTransferring);
    // A detail line without text stays hidden after the transfer too.
    subtitleLabel()->setHidden(isTransferring || subtitleLabel()->text().isEmpty());
    setAttribute(Qt::WA_TransparentForMouseEvents, isTransferring);
}

} // namespace qh
