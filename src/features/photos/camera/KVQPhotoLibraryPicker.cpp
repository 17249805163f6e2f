/*
 * Shows the album as a grid and tells its owner of a pick or a cancel by signal; it does not close
 * itself. loadView lists the folder, makes a cell for each path and has the thumbnails decoded on
 * workers, while layoutGrid places the cells at each layout. m_paths and m_cells run in step, so
 * one index names both a picture and its cell.
 */
#include "features/photos/camera/KVQPhotoLibraryPicker.h"

#include "features/photos/camera/KVQPhotoAlbum.h"
#include "foundation/texts/QuillhavenStrings.h"
#include "kit/Layout.h"
#include "kit/containers/Bars.h"
#include "kit/controls/ImageView.h"
#include "kit/controls/Label.h"
#include "kit/gestures/Gesture.h"
#include "kit/scrolling/ScrollView.h"
#include "platform/Dispatch.h"

namespace qh {
namespace {

constexpr int kColumns = 4;
constexpr int kGap = 2;

} // namespace

QWidget *KVQPhotoLibraryPicker::loadView() {
    auto *view = new View(style::kBackground);
    auto *bar = new NavigationBar;
    auto item = std::make_shared<NavigationItem>();
    item->setTitle(QuillhavenStrings::PhotoAlbumTitle());
    item->setLeftBarButtonItem(BarButtonItem::withTitle(
        QuillhavenStrings::CancelButtonTitle(), this, [this] { didCancel.notify(); }, BarButtonItem::Role::Back));
    bar->setTopItem(item);

    // Listed once for the life of the view, which keeps the indexes held by the tap handlers
    // valid.
    m_paths = KVQPhotoAlbum::photoPaths();
    m_grid = new ScrollView;
    m_grid->setObjectName(u"photo_album_grid"_s);
    for (int index = 0; index < m_paths.size(); ++index) {
        auto *cell = new ImageView(m_grid->contentView());
        cell->setObjectName(u"photo_album_photo"_s);
        cell->setContentMode(ContentMode::AspectFill);
        cell->setBackgroundColor(style::kGroupedBackground);
        onTap(cell, [this, index] { pick(index); });
        m_cells.append(cell);
        // Decoded on a worker, at the size of a cell.
        globalQueue().async([path = m_paths[index], cell = QPointer<ImageView>(cell)] {
            const QImage thumbnail = KVQPhotoAlbum::readPhoto(path, {240, 240});
            mainQueue().async([cell, thumbnail] {
                if (cell)
                    cell->setImage(thumbnail);
            });
        });
    }
    QWidget *content = m_grid;
    if (m_paths.isEmpty()) {
        auto *empty = new Label;
        empty->setText(QuillhavenStrings::PhotoAlbumEmpty());
        empty->setTextColor(style::kSecondaryText);
        empty->setAlignment(Qt::AlignCenter);
        empty->setNumberOfLines(0);
        content = empty;
    }
    column({bar, grow(content)}).into(view);
    return view;
}

void KVQPhotoLibraryPicker::viewDidLayoutSubviews() {
    layoutGrid();
}

void KVQPhotoLibraryPicker::layoutGrid() {
    if (!m_grid)
        return;
    // Whole pixels only: a width of 390 less three gaps of 2 gives sides of 96, and a remainder of
    // up to 3 pixels stays free at the right.
    const int side = (m_grid->width() - (kColumns - 1) * kGap) / kColumns;
    // With sides of 96, index 5 falls in column 1 of row 1, at 98, 98.
    for (int index = 0; index < m_cells.size(); ++index)
        m_cells[index]->setGeometry(index % kColumns * (side + kGap), index / kColumns * (side + kGap), side, side);
    // Rounded up for a last row that is not full: 9 cells need 3 rows.
    const int rows = (int(m_cells.size()) + kColumns - 1) / kColumns;
    // No gap follows the last row, so 3 rows of 96 make 292. Without cells the sum would be -2,
    // hence the floor of 0.
    m_grid->setContentSize({m_grid->width(), std::max(0, rows * (side + kGap) - kGap)});
}

void KVQPhotoLibraryPicker::pick(int index) {
    if (index < 0 || index >= m_paths.size())
        return;
    // Read again without a box, so the owner gets the photo at full size and not the thumbnail. A
    // file that cannot be read sends no signal, and the album stays open.
    const QImage photo = KVQPhotoAlbum::readPhoto(m_paths[index]);
    if (!photo.isNull())
        didPickPhoto.notify(photo);
}

bool KVQPhotoLibraryPicker::goBack() {
    didCancel.notify();
    return true;
}

} // namespace qh
