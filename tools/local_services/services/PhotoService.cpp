#include "services/PhotoService.h"

#include "sample/Assets.h"
#include "sample/Attendees.h"
#include "sample/Drawing.h"
#include "storage/Files.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace qh::services {
namespace {

/// The storage target that a reservation names. The client posts to its last path component on its host, so that is
/// where the store takes uploads.
constexpr char kUploadTarget[] = "/storage/photo-uploads";
constexpr char kUploadPath[] = "/photo-uploads";

const char *const kCaptions[] = {
    "Full house for the opening keynote.",
    "The stage just before the lights went down.",
    "Our table, mid-exercise, with far too many sticky notes.",
    "Q&A queue reached the back of the room.",
    "Slides worth a photo: the one everybody was writing down.",
    "Coffee break on the terrace. The view does not get old.",
    "Front row, second day in a row.",
    ("Whiteboard after the breakout. We filled every inch of it and then some; the afternoon session picked up "
     "exactly where this left off, and half the room stayed on through the break to keep sketching."),
    "",
    "Speakers and hosts, all smiles after a long morning.",
};

/// Sessions that attendees have photographed before the client's own, and how many photos each has.
const std::pair<const char *, int> kSamplePhotos[] = {{"keynote-2", 40}, {"talk-1", 6}, {"talk-2", 3}};

std::string jpeg(const QImage &image, int quality = 85) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", quality);
    return bytes.toStdString();
}

QImage drawnPhoto(const EventProfile &event, int number, QSize size) {
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawScene(painter, QRectF(QPointF(), QSizeF(size)), event, 1 + (number - 1) % kSceneCount);
    return image;
}

bool isThumbnail(const std::string &size) {
    return size.starts_with("thumb");
}

} // namespace

PhotoService::PhotoService(Router &router, State &state, Events &events, AccountService &accounts, FeedService &feed)
    : m_state(state), m_events(events), m_accounts(accounts), m_feed(feed) {
    const std::string base = "/client/v3/user/events/{event}/photos";
    router.add("POST", base, this, &PhotoService::reserve);
    router.add("PUT", base + "/{oid}/upload", this, &PhotoService::finalize);
    router.add("GET", base + "/for_entity/Activity/{oid}", this, &PhotoService::forEntity);
    router.add("POST", kUploadPath, this, &PhotoService::store);
    router.add("GET", "/photos/{event}/{oid}/{size}.jpg", this, &PhotoService::picture);
    router.add("GET", "/control/events/{event}/photos",
               [this](const Request &request) { return Reply::json(photos(request["event"])); });
    router.add("POST", "/control/events/{event}/photos/{oid}", [this](const Request &request) {
        photo(request["event"], request["oid"]).update(request.body);
        return Reply::json();
    });
}

Json &PhotoService::photos(const std::string &eventOid) {
    Event &event = m_events[eventOid];
    Json &photos = m_state["photos"][event.oid()];
    if (photos.is_null()) {
        photos = Json::array();
        const QDateTime start(event.profile().firstDay, QTime(9, 0), Qt::UTC);
        int number = 0;
        for (const auto &[session, count] : kSamplePhotos) {
            for (int index = 0; index < count; ++index) {
                ++number;
                const Json author = sampleAttendeeProfile(1 + number * 7 % kSampleAttendeeCount);
                photos.push_back({{"oid", "photo-" + std::to_string(number)},
                                  {"sample", number},
                                  {"state", "finalized"},
                                  {"entity_type", "Activity"},
                                  {"entity_oid", session},
                                  {"caption", kCaptions[size_t(number) % std::size(kCaptions)]},
                                  {"ident", "a" + std::to_string(1 + number * 7 % kSampleAttendeeCount)},
                                  {"author", textIn(author, "first_name")},
                                  {"created_at", stampOf(start.addSecs(number * 97))}});
            }
        }
    }
    return photos;
}

Json &PhotoService::photo(const std::string &event, const std::string &oid) {
    for (Json &photo : photos(event)) {
        if (photo["oid"] == oid)
            return photo;
    }
    throw Refusal{404, "No such photo"};
}

Json PhotoService::wireForm(const Event &event, const Json &photo) const {
    const std::string base = event.origin() + "/photos/" + event.oid() + '/' + textIn(photo, "oid") + '/';
    return {{"oid", photo["oid"]},
            {"asset_url", base + ":size.jpg"},
            {"asset_thumb_url", base + ":size.jpg"},
            {"caption", photo["caption"]},
            {"created_at", photo["created_at"]}};
}

std::filesystem::path PhotoService::uploadPath(const std::string &key) const {
    return m_state.folder() / "uploads" / (digest(key) + ".jpg");
}

Reply PhotoService::reserve(const Request &request) {
    const Json &account = m_accounts.signedInToEvent(request);
    Event &event = m_events[request["event"]];
    const std::string oid = "photo-" + State::newIdentifier();
    const std::string key = "uploads/" + event.oid() + '/' + oid + ".jpg";
    Json photo = {{"oid", oid},
                  {"state", "reserved"},
                  {"key", key},
                  {"ident", account["ident"]},
                  {"caption", request.parameter("photo[caption]")},
                  {"entity_type", request.parameter("photo[entity_type]")},
                  {"entity_oid", request.parameter("photo[entity_oid]")},
                  {"created_at", stampOf(QDateTime::currentDateTimeUtc())}};
    photos(request["event"]).push_back(photo);
    const Json wire = wireForm(event, photo);
    return Reply::json({{"photo",
                         {{"oid", oid},
                          {"asset_thumb_path", "/photos/" + event.oid() + '/' + oid + "/:size.jpg"},
                          {"asset_url", wire["asset_url"]}}},
                        {"_upload_form",
                         {{"target", event.origin() + kUploadTarget},
                          {"params", {{"key", key}, {"acl", "private"}, {"success_action_status", "201"}}}}}},
                       201);
}

Reply PhotoService::store(const Request &request) {
    const std::string key = request.required("key");
    const auto file = request.files.find("file");
    if (file == request.files.end() || file->second.fileName != key)
        throw Refusal{400, "The form has no file of that key"};
    const QImage image = QImage::fromData(QByteArray::fromStdString(file->second.content), "JPEG");
    if (image.isNull())
        throw Refusal{415, "The file is no JPEG picture"};
    std::filesystem::create_directories(uploadPath(key).parent_path());
    writeFile(uploadPath(key), file->second.content);
    return Reply::json({{"key", key}, {"width", image.width()}, {"height", image.height()}}, 201);
}

Reply PhotoService::finalize(const Request &request) {
    const Json &account = m_accounts.signedInToEvent(request);
    Json &photo = this->photo(request["event"], request["oid"]);
    if (photo["ident"] != account["ident"])
        throw Refusal{403, "The photo is someone else's"};
    if (!std::filesystem::exists(uploadPath(textIn(photo, "key"))))
        throw Refusal{409, "The picture has not been uploaded"};
    if (photo["state"] != "finalized") {
        photo["state"] = "finalized";
        photo["caption"] = request.parameter("photo[caption]");
        photo["link"] = request.parameter("share[link]");
        Json socials = Json::array();
        if (request.query.contains("share[socials][]"))
            socials.push_back(request.query["share[socials][]"]);
        photo["socials"] = socials;
        Event &event = m_events[request["event"]];
        Json post = {
            {"ident", account["ident"]},
            {"content", photo["caption"]},
            {"image_url", event.origin() + "/photos/" + event.oid() + '/' + textIn(photo, "oid") + "/original.jpg"}};
        if (photo["entity_type"] == "Activity")
            post["target"] = {{"id", photo["entity_oid"]}, {"objectType", "activity"}};
        m_feed.publishPost(request["event"], post);
    }
    return Reply::json({{"photo", wireForm(m_events[request["event"]], photo)}});
}

Reply PhotoService::forEntity(const Request &request) {
    m_accounts.signedInToEvent(request);
    Event &event = m_events[request["event"]];
    Json list = Json::array();
    for (const Json &photo : photos(request["event"])) {
        if (photo["state"] == "finalized" && photo["entity_type"] == "Activity" &&
            photo["entity_oid"] == request["oid"])
            list.push_back(wireForm(event, photo));
    }
    return Reply::json({{"photos", list}});
}

Reply PhotoService::picture(const Request &request) {
    Event &event = m_events[request["event"]];
    const Json &photo = this->photo(request["event"], request["oid"]);
    const bool thumbnail = isThumbnail(request["size"]);
    const QSize thumbnailSize(144, 144);
    QImage image;
    if (photo.contains("sample")) {
        const int sample = photo["sample"].get<int>();
        const QSize size = thumbnail ? thumbnailSize : (sample % 3 ? QSize(1200, 900) : QSize(900, 1200));
        // Drawn while other requests are answered: a page of photos would otherwise hold up every request for seconds.
        Reply drawn;
        drawn.made = [request, profile = event.profile(), sample, size] {
            Reply reply = Reply::file(request, jpeg(drawnPhoto(profile, sample, size)));
            reply.type = "image/jpeg";
            return reply;
        };
        return drawn;
    } else {
        const std::filesystem::path path = uploadPath(textIn(photo, "key"));
        if (!std::filesystem::exists(path))
            throw Refusal{404, "The picture has not been uploaded"};
        image = QImage::fromData(QByteArray::fromStdString(readFile(path)), "JPEG");
        if (thumbnail)
            image = image.scaled(thumbnailSize, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)
                        .copy(QRect(QPoint(), thumbnailSize));
        else
            image = image.scaled(1600, 1600, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    Reply reply = Reply::file(request, jpeg(image));
    reply.type = "image/jpeg";
    return reply;
}

} // namespace qh::services
