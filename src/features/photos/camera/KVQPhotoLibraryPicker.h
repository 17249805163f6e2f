#pragma once

#include "kit/controllers/ViewController.h"
#include "platform/Signal.h"

#include <QImage>

namespace qh {

class ScrollView;

/// The pictures of the album, newest first, as a grid of squares; a tap picks one.
class KVQPhotoLibraryPicker : public ViewController {
public:
    Signal<QImage> didPickPhoto;
    Signal<> didCancel;

    /// The paths shown, newest first.
    const QStringList &photoPaths() const { return m_paths; }
    void pick(int index);
    bool goBack() override;

protected:
    QWidget *loadView() override;
    void viewDidLayoutSubviews() override;

private:
    void layoutGrid();

    QStringList m_paths;
    QPointer<ScrollView> m_grid;
    QList<QWidget *> m_cells;
};

} // namespace qh
