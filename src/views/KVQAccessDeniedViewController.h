#pragma once

#include "kit/Image.h"
#include "kit/controllers/ViewController.h"

#include <QPointer>

namespace qh {

class ImageView;
class Label;

/// Explains that the system refused a permission, and how to grant it. Whoever presents it also dismisses it.
class KVQAccessDeniedViewController : public ViewController {
public:
    KVQAccessDeniedViewController(QString message, QString instructions, Image image);

    Signal<> didFinish;

    // Each is shown at once when the view has loaded, and else once it is about to appear.
    void setMessage(const QString &message);
    void setInstructions(const QString &instructions);
    void setImage(const Image &image);

    bool goBack() override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;

private:
    QString m_message;
    QString m_instructions;
    Image m_image;
    QPointer<QWidget> m_toolbar;
    QPointer<Label> m_messageLabel;
    QPointer<Label> m_instructionsLabel;
    QPointer<ImageView> m_instructionsImageView;
};

} // namespace qh
