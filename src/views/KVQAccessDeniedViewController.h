#pragma once

#include "kit/Image.h"
#include "kit/controllers/ViewController.h"

namespace qh {

/// Explains that the system refused a permission, and how to grant it. Whoever presents it also dismisses it.
class KVQAccessDeniedViewController : public ViewController {
public:
    KVQAccessDeniedViewController(QString message, QString instructions, Image image);

    Signal<> didFinish;

    bool goBack() override;

protected:
    void viewDidLoad() override;

private:
    QString m_message;
    QString m_instructions;
    Image m_image;
};

} // namespace qh
