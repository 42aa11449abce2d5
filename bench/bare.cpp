#include "bench/bare.h"

#include <curl/curl.h>
#include <rapidjson/document.h>

#include <memory>

#include "bench/prepared_server.h"
#include "foundation/json.h"

namespace bench {
namespace {

constexpr std::size_t kMostBytesPerCell = 100;

std::size_t append(char* data, std::size_t size, std::size_t count, void* body) noexcept {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

}  // namespace

std::string BareGet(const std::string& url, std::size_t room) {
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl_easy_init(), curl_easy_cleanup);
    std::string body;
    body.reserve(room);
    curl_easy_setopt(handle.get(), CURLOPT_URL, url.c_str());
    curl_easy_setopt(handle.get(), CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle.get(), CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(handle.get(), CURLOPT_ACCEPT_ENCODING, "gzip");
    curl_easy_setopt(handle.get(), CURLOPT_WRITEFUNCTION, append);
    curl_easy_setopt(handle.get(), CURLOPT_WRITEDATA, &body);
    const CURLcode result = curl_easy_perform(handle.get());
    if (result != CURLE_OK) throw std::runtime_error(url + ": " + curl_easy_strerror(result));
    return body;
}

Sample Floor(const Setting& setting) {
    // A buffer that grew as the reply came in would make the floor slower than it has to be.
    const std::size_t room = setting.model.size * kMeasures * kMostBytesPerCell;
    const auto fetch_and_parse = [&] {
        auto document = std::make_unique<rapidjson::Document>();
        document->Parse(BareGet(setting.url + kLatestCellset, room).c_str());
        return document;
    };
    return Measure(fetch_and_parse, [&](const auto& document) {
        const Vantrel::Qor::Json::Node cellset(*document);
        Expect(cellset["Cells"].Size() == setting.model.size * kMeasures, "the floor's cells");
        Expect(cellset["Axes"].At(1)["Tuples"].Size() == setting.model.size, "the floor's rows");
    });
}

}  // namespace bench
