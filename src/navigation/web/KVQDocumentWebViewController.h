#pragma once

#include "navigation/web/KVQDocumentInteractionManager.h"
#include "navigation/web/KVQWebViewController.h"

namespace qh {

class Asset;

/// Shows the document that its route names under "assetOid", downloading it first if need be.
class KVQDocumentWebViewController : public KVQWebViewController {
public:
    void setQueryParams(const Value::Object &params) override;
    bool hasValidQueryParams() const override { return m_asset != nullptr; }
    void parseQueryParamsAndDoSetup() override;

protected:
    void loadContent() override;
    bool webViewShouldStartLoad(const WebRequest &request) override;

private:
    void showFile(const QString &path);
    void showPlaceholder();
    void offerToOtherApps(QWidget *anchor);

    std::shared_ptr<Asset> m_asset;
    QString m_path;
    BarButtonItemPtr m_exportItem;
    KVQDocumentInteractionManager m_interactionManager;
};

} // namespace qh
