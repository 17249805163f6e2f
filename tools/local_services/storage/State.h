#pragma once

#include "storage/Json.h"

#include <QDateTime>

#include <condition_variable>
#include <filesystem>
#include <thread>

namespace qh::services {

/// "yyyy-MM-dd HH:mm:ss.SSS" in UTC. Stamps compare as text.
std::string stampOf(const QDateTime &time);

/// The stamp for a URL's "yyyy-MM-ddTHH:mm:ssZ"; empty, and so before all others, for an empty text.
std::string stampOfUrlDate(const std::string &date);

/// All that the services remember apart from event content and attendee directories: one JSON document in the data
/// folder.
class State {
public:
    explicit State(std::filesystem::path folder);
    ~State();

    const std::filesystem::path &folder() const { return m_folder; }
    Json &operator[](const std::string &section) { return m_document[section]; }
    /// Removes the section from the document and gives it; null when there is none.
    Json take(const std::string &section);
    /// Writes the document if it has changed. Called where nothing else touches the document.
    void save();

    /// Saves from a thread of its own, a while after `touched`, so that a burst of requests costs one write and a
    /// request costs the same however much is stored. `exclusively` runs a job while nothing else touches the document.
    void saveInBackground(std::function<void(const std::function<void()> &)> exclusively);
    /// Says that the document may have changed, unless the request just answered said it left it as it was.
    void touched();
    /// Says, while a request is answered, that it changed nothing, so that its `touched` wakes no saver: a read of
    /// a large part of the document would otherwise have the whole of it written out anew as if it had changed.
    void leftUntouched();

    /// The stamp of a change. Clients ask "since" in whole seconds, so each change gets a second of its own, running
    /// ahead of the clock if need be; that way none is missed and none is sent twice.
    std::string nextStamp();
    /// The time in seconds since the epoch, which is that of the latest stamp while the stamps run ahead of the clock.
    qint64 clock() const;
    /// The time now, by the clock, which may run ahead of the machine's.
    QDateTime now() const;
    /// Moves the clock, and so every later stamp, forward by so many seconds, as if that time had passed.
    void advanceClock(qint64 seconds);

    /// A random text for oids, codes and tokens.
    static std::string newIdentifier();

private:
    void write(const std::string &text);

    std::filesystem::path m_folder;
    Json m_document = Json::object();
    std::mutex m_writeMutex;
    std::string m_written; ///< What the file holds.

    std::mutex m_saverMutex;
    std::condition_variable m_saverWake;
    bool m_isTouched = false;
    bool m_isLeftUntouched = false;
    bool m_isEnding = false;
    std::thread m_saver;
};

} // namespace qh::services
