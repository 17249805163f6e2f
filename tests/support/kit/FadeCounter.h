#pragma once

#include "kit/controls/ImageView.h"

#include <QChildEvent>
#include <QObject>
#include <QWidget>

namespace qh::test {

/// Counts the pictures that a list lays over its content while removed or reloaded rows fade away.
class FadeCounter : public QObject {
public:
    explicit FadeCounter(QWidget *list) { list->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::ChildPolished &&
            dynamic_cast<ImageView *>(static_cast<QChildEvent *>(event)->child()))
            ++count;
        return false;
    }
};

} // namespace qh::test
