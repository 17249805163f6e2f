// The desktop's secret service, through its Qt client.

#include "platform/keychain/SecretService.h"

#include <qt6keychain/keychain.h>

namespace {

using qh::SecretServiceAnswer;
using qh::SecretServiceRequest;

// A missing entry is kept apart from real failures, so that a caller can tell "nothing stored"
// from "could not ask". Code and text are copied in every case.
SecretServiceAnswer answerOf(const QKeychain::Job &job) {
    SecretServiceAnswer answer;
    switch (job.error()) {
    case QKeychain::NoError:
        answer.outcome = SecretServiceAnswer::Outcome::Done;
        break;
    case QKeychain::EntryNotFound:
        answer.outcome = SecretServiceAnswer::Outcome::NotFound;
        break;
    default:
        answer.outcome = SecretServiceAnswer::Outcome::Failed;
        break;
    }
    answer.code = int(job.error());
    answer.text = job.errorString();
    // The cast gives null for a write job, whose answer keeps its data empty.
    if (const auto *read = qobject_cast<const QKeychain::ReadPasswordJob *>(&job))
        answer.data = read->binaryData();
    return answer;
}

} // namespace

// The request is only read before this returns, as the job takes over what it needs; the answer
// comes later.
extern "C" Q_DECL_EXPORT void quillhavenSecretServiceCall(const SecretServiceRequest &request,
                                                          std::function<void(const SecretServiceAnswer &)> answered) {
    QKeychain::Job *job = nullptr;
    if (request.kind == SecretServiceRequest::Kind::Write) {
        auto *write = new QKeychain::WritePasswordJob(request.service);
        write->setBinaryData(request.data);
        job = write;
    } else {
        job = new QKeychain::ReadPasswordJob(request.service);
    }
    // The job deletes itself after it has finished, and nothing here keeps a pointer to it.
    job->setAutoDelete(true);
    job->setKey(request.key);
    // Connected before the start, so that no answer is missed. The answer is built inside the
    // signal, while the job still exists.
    QObject::connect(job, &QKeychain::Job::finished, job,
                     [answered = std::move(answered)](QKeychain::Job *finished) { answered(answerOf(*finished)); });
    job->start();
}
