#pragma once

#include <QHash>
#include <QString>
#include <functional>

namespace qh {

class LFDetailCellView;

/// Says which cell shows which kind of row. Each section of a page adds its own.
class LFDetailReusableViewTypeMap {
public:
    using Factory = std::function<LFDetailCellView *()>;

    /// `map.add<LFDetailDescriptionCellView>(LFDetailDescriptionCellViewModel::kTypeName);`
    template <class CellView>
    void add(const QString &typeName) {
        m_factories.insert(typeName, [] { return new CellView; });
    }

    const QHash<QString, Factory> &factories() const { return m_factories; }

private:
    QHash<QString, Factory> m_factories;
};

} // namespace qh
