#pragma once

#include "kit/controllers/ViewController.h"

namespace qh {

/// What the user has in front of them as they ask for something that answers later, such as a screen to open over
/// this one. The answer acts only while they still have it there: not once they have gone back, opened another screen
/// over it, or had one presented over the window. Main thread only.
class ScreenInFront {
public:
    /// `from` is the screen that asks, or a part of it.
    explicit ScreenInFront(ViewController &from);

    /// Whether `from` is still on screen, and its stack and its window show what they showed then.
    bool holds() const;

private:
    std::weak_ptr<ViewController> m_from;
    /// What its navigation stack showed, and the window's topmost controller; null if there was none.
    std::weak_ptr<ViewController> m_visible;
    std::weak_ptr<ViewController> m_topmost;
    bool m_hadStack = false;
    bool m_hadWindow = false;
};

} // namespace qh
