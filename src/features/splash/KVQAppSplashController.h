#pragma once

#include "kit/controllers/ViewController.h"

namespace qh {

class ImageView;

/// The launch image: shown while the app starts, and for good once this version is no longer supported.
class KVQAppSplashController : public ViewController {
protected:
    QWidget *loadView() override;
    void viewDidLayoutSubviews() override;

private:
    ImageView *m_splashImageView = nullptr;
};

} // namespace qh
