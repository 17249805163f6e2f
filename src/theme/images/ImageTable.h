#pragma once

#include "kit/Image.h"

#include <QHash>
#include <QStringList>

#include <mutex>

namespace qh {

/// The app's own pictures, as the bundle's "images.txt" describes them. Each is made on first use. Thread-safe.
class ImageTable {
public:
    static ImageTable &shared();

    QStringList names() const { return m_recipes.keys(); }
    bool contains(const QString &name) const { return m_recipes.contains(name); }
    /// An unknown name is logged and gives the null image.
    Image image(const QString &name);

private:
    ImageTable();

    /// What follows each name on its line.
    QHash<QString, QString> m_recipes;
    std::mutex m_mutex;
    QHash<QString, Image> m_images;
};

} // namespace qh
