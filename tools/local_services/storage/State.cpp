#include "storage/State.h"

#include "storage/Files.h"

#include <QUuid>

namespace qh::services {
namespace {

constexpr char kFileName[] = "state.json";

} // namespace

std::string stampOf(const QDateTime &time) {
    return time.toUTC().toString("yyyy-MM-dd HH:mm:ss.zzz").toStdString();
}

std::string stampOfUrlDate(const std::string &date) {
    if (date.empty())
        return {};
    if (date.size() != 20 || date[10] != 'T' || date.back() != 'Z')
        throw std::invalid_argument("Not a date: " + date);
    return date.substr(0, 10) + ' ' + date.substr(11, 8) + ".000";
}

State::State(std::filesystem::path folder) : m_folder(std::move(folder)) {
    std::filesystem::create_directories(m_folder);
    if (std::filesystem::exists(m_folder / kFileName))
        m_document = Json::parse(readFile(m_folder / kFileName));
}

void State::save() {
    if (m_document == m_saved)
        return;
    writeFile(m_folder / kFileName, m_document.dump(-1, ' ', false, Json::error_handler_t::replace));
    m_saved = m_document;
}

std::string State::nextStamp() {
    const qint64 second = std::max(QDateTime::currentSecsSinceEpoch(), m_document.value("clock", qint64(0))) + 1;
    m_document["clock"] = second;
    return stampOf(QDateTime::fromSecsSinceEpoch(second, Qt::UTC));
}

std::string State::newIdentifier() {
    return QUuid::createUuid().toString(QUuid::Id128).toStdString();
}

} // namespace qh::services
