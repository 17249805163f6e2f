#include "services/LeadService.h"

#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>

#include <QBuffer>
#include <QImage>

namespace qh::services {
namespace {

constexpr int kCodeModulePixels = 8;

std::string qrPicture(const std::string &text) {
    const ZXing::BitMatrix matrix = ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode)
                                        .setMargin(4)
                                        .encode(QString::fromStdString(text).toStdWString(), 0, 0);
    QImage image(matrix.width() * kCodeModulePixels, matrix.height() * kCodeModulePixels, QImage::Format_Grayscale8);
    for (int y = 0; y < image.height(); ++y) {
        uchar *line = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x)
            line[x] = matrix.get(x / kCodeModulePixels, y / kCodeModulePixels) ? 0 : 255;
    }
    QBuffer buffer;
    image.save(&buffer, "png");
    return buffer.data().toStdString();
}

} // namespace

LeadService::LeadService(Router &router, State &state, Events &events, AccountService &accounts)
    : m_state(state), m_events(events), m_accounts(accounts) {
    router.add("POST", submitPath("{event}", "{exhibitor}"), this, &LeadService::submit);
    router.add("GET", "/badges/{event}/{ident}/qr.png", this, &LeadService::qrCode);
    router.add("GET", "/control/events/{event}/leads", [this](const Request &request) {
        Json leads = Json::array();
        for (const auto &[exhibitor, received] : m_state["leads"][m_events[request["event"]].oid()].items()) {
            for (const auto &[oid, lead] : received.items())
                leads.push_back(lead);
        }
        return Reply::json(leads);
    });
    // What a test polls while many leads come in, at the cost of one lookup an exhibitor.
    router.add("GET", "/control/events/{event}/leads/count", [this](const Request &request) {
        size_t count = 0;
        for (const auto &[exhibitor, received] : m_state["leads"][m_events[request["event"]].oid()].items())
            count += received.size();
        return Reply::json({{"count", count}});
    });
}

std::string LeadService::submitPath(const std::string &event, const std::string &exhibitor) {
    return "/leads/events/" + event + "/exhibitors/" + exhibitor + "/leads";
}

std::string LeadService::badgeCode(const std::string &event, const Json &account) {
    return "kvquillhaven://detail/?tableName=attendees&oid=attendee-" + textIn(account, "ident") + "&eventOid=" + event;
}

bool LeadService::hasBadge(const Json &account, const std::string &event) {
    const Json &events = account["events"];
    return std::find(events.begin(), events.end(), event) != events.end();
}

Json LeadService::badge(const std::string &origin, const std::string &event, const Json &account) {
    return {{"details",
             {{"name", textIn(account, "first_name") + ' ' + textIn(account, "last_name")},
              {"organization_name", textIn(account, "organization_name")},
              {"job_title", textIn(account, "job_title")}}},
            {"qrcode", {{"url", origin + "/badges/" + event + '/' + textIn(account, "ident") + "/qr.png"}}}};
}

const Json *LeadService::attendeeOfBadge(const std::string &event, const std::string &code) const {
    for (const Json &account : m_state["accounts"]) {
        if (hasBadge(account, event) && badgeCode(event, account) == code)
            return &account;
    }
    return nullptr;
}

Reply LeadService::submit(const Request &request) {
    const std::string event = m_events[request["event"]].oid();
    const Json &sent = request.body.value("lead", Json::object());
    const std::string oid = sent.value("oid", ""), code = sent.value("raw_data", "");
    if (oid.empty() || code.empty())
        throw Refusal{422, "A lead needs an oid and the badge's text"};
    // A lead sent again is the same lead.
    Json &lead = m_state["leads"][event][request["exhibitor"]][oid];
    lead.update({{"oid", oid},
                 {"raw_data", code},
                 {"scanned_at", sent.value("scanned_at", "")},
                 {"sheet_oid", "sheet-" + request["exhibitor"]},
                 {"uri", m_events[event].origin() + submitPath(event, request["exhibitor"]) + '/' + oid}});
    lead["received"] = lead.value("received", 0) + 1;
    Json reply = lead;
    reply.erase("received");
    if (const Json *attendee = attendeeOfBadge(event, code)) {
        reply["reconciled_data"] = {{"first_name", (*attendee)["first_name"]},
                                    {"last_name", (*attendee)["last_name"]},
                                    {"organization_name", textIn(*attendee, "organization_name")}};
    }
    return Reply::json({{"lead", reply}}, 201);
}

Reply LeadService::qrCode(const Request &request) {
    const std::string event = m_events[request["event"]].oid();
    const Json &account = m_accounts.account(request["ident"]);
    if (!hasBadge(account, event))
        throw Refusal{404, "No badge in this event"};
    return {200, "image/png", qrPicture(badgeCode(event, account))};
}

} // namespace qh::services
