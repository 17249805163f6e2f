#pragma once

#include "features/photos/pexlo/KVQPexloWebViewController.h"
#include "features/photos/pexlo/KVQPhotoSubmissionViewController.h"
#include "kit/Animation.h"

namespace qh {

/// How the next screen of the photo challenge comes in.
enum class PexloTransitionDirection { FromRight = 0, FromLeft = 1, FromBottom = 2, RevealDown = 3 };

/// The photo challenge, presented modally: the game page, the camera and the submission screen, one at a time,
/// sliding in and out. It checks a challenge's parameters for the page and tells the page how a submission goes.
class KVQPexloContainerViewController : public ViewController,
                                        public KVQPexloWebViewControllerDelegate,
                                        public KVQPhotoSubmissionViewControllerDelegate {
public:
    static constexpr Seconds kTransitionDuration{0.5};

    explicit KVQPexloContainerViewController(QString pexloUrl);

    const QString &pexloUrl() const { return m_pexloUrl; }
    const std::shared_ptr<KVQPexloWebViewController> &webViewController() const { return m_webViewController; }
    const ViewControllerPtr &currentViewController() const { return m_currentViewController; }
    const Value::Object &challengeParameters() const { return m_challengeParameters; }
    /// What the reservation sends: the challenge's code and game, and the user's token when signed in.
    Value::Object submissionParameters() const;

    void setCurrentViewController(const ViewControllerPtr &controller, PexloTransitionDirection direction);
    void displayWebViewController();
    void displayImagePickerController();
    void displaySubmissionController();

    bool areParametersCorrect(const Value::Object &parameters) override;
    void didSelectChallengeWithParameters(const Value::Object &parameters) override;

    void submissionWillStart() override;
    void submissionDidStartWithKey(const QString &imageKey) override;
    void submissionDidFinish(const MaybeError &error) override;
    void submissionDidCancel() override { displayImagePickerController(); }

    /// The text as a script's string literal.
    static QString scriptLiteral(const QString &text);

protected:
    QWidget *loadView() override;
    void viewDidLoad() override;
    bool goBack() override;

private:
    void transitionToChildViewController(const ViewControllerPtr &controller, PexloTransitionDirection direction);
    void runScript(const QString &script);

    QString m_pexloUrl;
    std::shared_ptr<KVQPexloWebViewController> m_webViewController;
    ViewControllerPtr m_currentViewController;
    ViewControllerPtr m_shownChild;
    Value::Object m_challengeParameters;
    QImage m_submissionImage;
    Animation m_transition;
};

} // namespace qh
