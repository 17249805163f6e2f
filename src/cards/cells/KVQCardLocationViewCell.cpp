/*
 * Fills a place's card with its title, a small map and the footer buttons. The cell is its own
 * accessory control, so a tap on the map reports the cell both as the card and as the pressed
 * control.
 */
#include "cards/cells/KVQCardLocationViewCell.h"

#include "cards/items/KVQCardItem.h"
#include "kit/Layout.h"
#include "kit/controls/Label.h"
#include "kit/gestures/Gesture.h"
#include "platform/Port.h"

namespace qh {
namespace {

constexpr int kMapHeight = 130;
constexpr int kInset = 10;
constexpr int kTitleGap = 3;
/// Between the map and the buttons under it.
constexpr int kMapGap = 7;
constexpr double kMapSpan = 0.005;

} // namespace

KVQCardLocationViewCell::KVQCardLocationViewCell(QWidget *parent) : KVQCardViewCell(parent) {
    m_titleLabel->setNumberOfLines(0);
    m_mapFrame->setFixedHeight(kMapHeight);
    m_mapFrame->setBorder({200, 200, 200});
    onTap(m_mapFrame, [this] { delegate()->accessoryControlTapped(*this, *this); });
    setContent(
        column({m_titleLabel, m_mapFrame, space(kMapGap)}).spacing(kTitleGap).margins({kInset, kInset, kInset, 0}));
}

void KVQCardLocationViewCell::setItem(const KVQLocationCardItem &item) {
    showText(m_titleLabel, item.title);

    // The QPointer turns null on deletion. An item without coordinates, or a provider that makes
    // no map, therefore leaves it null, and the frame is hidden below rather than showing the
    // previous place.
    delete m_mapView;
    if (item.latitude && item.longitude)
        m_mapView = port<CardMapProvider>().makeMapView(*item.latitude, *item.longitude, kMapSpan);
    if (m_mapView)
        fill(m_mapFrame, m_mapView, {1, 1, 1, 1});
    m_mapFrame->setVisible(m_mapView);

    configureButtonRowWithButtons({CardButtonType::Notes, CardButtonType::Bookmark, CardButtonType::Map},
                                  *item.persistentObject);
}

} // namespace qh
