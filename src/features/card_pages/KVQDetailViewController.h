#pragma once

#include "cards/KVQCardTableViewController.h"

#include <QPointer>

namespace qh {

class KVQDetailModel;

/// A record's page as a table of cards. The route's "tableName" and "oid" say which; the record's kind picks the cards.
class KVQDetailViewController : public KVQCardTableViewController, public KVQAcceptsQueryParams, public RecordPage {
public:
    KVQDetailViewController();

    bool hasValidQueryParams() const override;
    bool showsRecord(const QString &tableName, const QString &oid) const override;

    /// Reads the record anew.
    void loadModel();

protected:
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

private:
    void updateCover();

    std::shared_ptr<KVQDetailModel> m_detailModel;
    QPointer<QWidget> m_cover;
};

} // namespace qh
