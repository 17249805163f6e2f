/*
 * Lays a child widget over a host, then lets an event filter owned by the child repeat the host's
 * resizes on it.
 */
#include "kit/Cover.h"

#include <QEvent>
#include <QWidget>

namespace qh {
namespace {

class SizeFollower : public QObject {
public:
    SizeFollower(QWidget *host, QWidget *child) : QObject(child), m_host(host), m_child(child) {
        host->installEventFilter(this);
    }

private:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Resize && m_child->parentWidget() == m_host)
            m_child->resize(m_host->size());
        return false;
    }

    QWidget *m_host;
    QWidget *m_child;
};

} // namespace

void cover(QWidget *host, QWidget *child) {
    // Iterates over a copy, as deleting a follower alters the child's own list. Without this, the
    // filter on a former host would linger.
    for (QObject *former : QObjectList(child->children()))
        delete dynamic_cast<SizeFollower *>(former);
    new SizeFollower(host, child);
    if (child->parentWidget() != host)
        child->setParent(host);
    child->setGeometry(host->rect());
    child->show();
}

} // namespace qh
