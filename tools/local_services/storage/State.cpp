/*
 * Keeps one JSON document in memory and mirrors it to a file. Changes reach the file through
 * save() or through a saver thread that touched() wakes; both end in write(), which skips text the
 * file already holds. The document also stores the clock that stamps are drawn from. The saver's
 * flags have their own mutex, while access to the document is guarded by the caller's
 * `exclusively`.
 */
#include "storage/State.h"

#include "storage/Files.h"

#include <QUuid>

namespace qh::services {
namespace {

constexpr char kFileName[] = "state.json";
/// How long a change may wait for its write: the pace of a burst of requests, well below a person's.
constexpr std::chrono::milliseconds kSaveDelay{200};

std::string textOf(const Json &document) {
    // Invalid UTF-8 becomes a replacement character; the default handler would throw and stop the
    // save.
    return document.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace

std::string stampOf(const QDateTime &time) {
    return time.toUTC().toString("yyyy-MM-dd HH:mm:ss.zzz").toStdString();
}

std::string stampOfUrlDate(const std::string &date) {
    if (date.empty())
        return {};
    if (date.size() != 20 || date[10] != 'T' || date.back() != 'Z')
        throw std::invalid_argument("Not a date: " + date);
    // "2024-01-02T03:04:05Z" becomes "2024-01-02 03:04:05.000", the shape stampOf gives, so both
    // compare as text.
    return date.substr(0, 10) + ' ' + date.substr(11, 8) + ".000";
}

State::State(std::filesystem::path folder) : m_folder(std::move(folder)) {
    std::filesystem::create_directories(m_folder);
    if (std::filesystem::exists(m_folder / kFileName)) {
        m_written = readFile(m_folder / kFileName);
        m_document = Json::parse(m_written);
    }
}

State::~State() {
    if (!m_saver.joinable())
        return;
    {
        const std::lock_guard lock(m_saverMutex);
        // Set under the mutex so the saver cannot miss the wake between its check and its wait. A
        // touch not yet picked up is not written here; that takes a save().
        m_isEnding = true;
    }
    m_saverWake.notify_one();
    m_saver.join();
}

Json State::take(const std::string &section) {
    const auto found = m_document.find(section);
    if (found == m_document.end())
        return nullptr;
    Json taken = std::move(*found);
    m_document.erase(found);
    return taken;
}

void State::save() {
    write(textOf(m_document));
}

void State::write(const std::string &text) {
    const std::lock_guard lock(m_writeMutex);
    if (text == m_written)
        return;
    writeFile(m_folder / kFileName, text);
    // Set only after the write succeeded, so a throwing write is tried again next time.
    m_written = text;
}

void State::saveInBackground(std::function<void(const std::function<void()> &)> exclusively) {
    m_saver = std::thread([this, exclusively = std::move(exclusively)] {
        std::unique_lock lock(m_saverMutex);
        while (!m_isEnding) {
            m_saverWake.wait(lock, [this] { return m_isTouched || m_isEnding; });
            if (m_isEnding)
                break;
            m_saverWake.wait_for(lock, kSaveDelay, [this] { return m_isEnding; });
            // Cleared before the text is made, so a touch during the write starts another round.
            m_isTouched = false;
            // Released because touched() needs this mutex, and `exclusively` may be waiting for a
            // request that calls it.
            lock.unlock();
            // Only the text is made while requests wait; the comparison and the write are the saver's own.
            std::string text;
            exclusively([&] { text = textOf(m_document); });
            write(text);
            lock.lock();
        }
    });
}

void State::touched() {
    {
        const std::lock_guard lock(m_saverMutex);
        // Uses up the mark: one leftUntouched() cancels only the next touched().
        if (std::exchange(m_isLeftUntouched, false))
            return;
        m_isTouched = true;
    }
    m_saverWake.notify_one();
}

void State::leftUntouched() {
    const std::lock_guard lock(m_saverMutex);
    m_isLeftUntouched = true;
}

qint64 State::clock() const {
    // With 1060 stored and the machine at 1000, this stays 1060 until the machine passes it.
    return std::max(QDateTime::currentSecsSinceEpoch(), m_document.value("clock", qint64(0)));
}

QDateTime State::now() const {
    return std::max(QDateTime::currentDateTimeUtc(), QDateTime::fromSecsSinceEpoch(clock(), Qt::UTC));
}

void State::advanceClock(qint64 seconds) {
    m_document["clock"] = clock() + std::max(seconds, qint64(0));
}

std::string State::nextStamp() {
    // Two calls at machine second 1000 give 1001 and 1002.
    const qint64 second = clock() + 1;
    m_document["clock"] = second;
    return stampOf(QDateTime::fromSecsSinceEpoch(second, Qt::UTC));
}

std::string State::newIdentifier() {
    return QUuid::createUuid().toString(QUuid::Id128).toStdString();
}

} // namespace qh::services
