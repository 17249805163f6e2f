#pragma once

#include "kit/Image.h"
#include "kit/View.h"
#include "platform/Signal.h"
#include "platform/Value.h"

namespace qh {

class Label;

enum class AccessoryControlType { None, Schedule, Rating, Location };

/// A control on the body of a card. `KVQCardAccessoryResponder` acts on its taps.
struct KVQCardAccessoryControl {
    virtual ~KVQCardAccessoryControl() = default;
    virtual AccessoryControlType accessoryControlType() const = 0;
    /// What the control passes along with a tap.
    virtual Value::Object controlAttributes() const { return {}; }
};

/// A line of grey text after an icon, such as a session's place. Without text it is the icon alone.
class KVQCardAccessoryView : public View, public KVQCardAccessoryControl {
public:
    explicit KVQCardAccessoryView(const Image &icon, AccessoryControlType type = AccessoryControlType::None);

    Signal<> tapped;

    void setText(const QString &text);
    AccessoryControlType accessoryControlType() const override { return m_type; }

private:
    AccessoryControlType m_type;
    Label *m_label;
};

} // namespace qh
