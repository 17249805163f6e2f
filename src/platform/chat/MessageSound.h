#pragma once

namespace qh {

/// Port: the short sound of a chat message arriving while its conversation is open. The desktop's form beeps.
struct MessageSound {
    virtual ~MessageSound() = default;
    virtual void playMessageSound() {}
};

} // namespace qh
