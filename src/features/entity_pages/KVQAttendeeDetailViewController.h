#pragma once

#include "features/card_pages/KVQDetailViewController.h"

namespace qh {

/// An attendee's page as cards, for when the newer attendee pages are off. It follows contact exchanges, and tells the
/// user once when the attendee has yet to confirm their place.
class KVQAttendeeDetailViewController : public KVQDetailViewController {
protected:
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
};

} // namespace qh
