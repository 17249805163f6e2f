#pragma once

#include "cards/KVQCardTableViewController.h"

namespace qh {

/// The cards of one record of the selected event: its own, then its description, documents and contact details.
class KVQDetailModel : public KVQCardTableViewModel {
public:
    KVQDetailModel(QString tableName, QString oid) : m_tableName(std::move(tableName)), m_oid(std::move(oid)) {}

    const QString &tableName() const { return m_tableName; }
    const QString &oid() const { return m_oid; }
    /// Null when the record is missing, or reserved for a group that the user is not in.
    const EntityPtr &dataObject() const { return m_dataObject; }
    bool isAccessRestricted() const { return m_isAccessRestricted; }
    /// Empty without a record.
    QString displayName() const;

    void loadData() override;

private:
    void readRecord();
    void addCard(const KVQCardItemPtr &card, const QString &heading);

    QString m_tableName;
    QString m_oid;
    EntityPtr m_dataObject;
    bool m_isAccessRestricted = false;
};

} // namespace qh
