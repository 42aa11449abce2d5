#include "odata/http.h"

#include <algorithm>
#include <cstdint>
#include <new>

#include "foundation/escape.h"
#include "foundation/names.h"
#include "foundation/strings.h"
#include "odata/gzip.h"
#include "odata/masking.h"
#include "platform/files.h"

namespace Vantrel::Qor::TM1API {
namespace {

constexpr const char* kCaFile = "ca-bundle.crt";

// Negative, so that no code that libcurl has or gains means the same.
constexpr int kHeaderFailed = -1;

/// Room for the reply that is arriving, so that it need not be moved as it grows.
std::size_t expected_size(CURL* handle) {
    constexpr curl_off_t kMost = curl_off_t{256} << 20;  // The announced length comes from outside.
    curl_off_t announced = 0;
    curl_easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    return static_cast<std::size_t>(std::clamp(announced, curl_off_t{0}, kMost));
}

/// The reply's Content-Encoding in lower case; empty when there is none.
std::string content_encoding(CURL* handle) {
    curl_header* header = nullptr;
    if (curl_easy_header(handle, "Content-Encoding", 0, CURLH_HEADER, -1, &header) != CURLHE_OK) return {};
    std::string value = Utils::ToLower(header->value);
    Utils::trim(value);
    return value;
}

CURL* new_handle() {
    struct Library {
        bool ready = curl_global_init(CURL_GLOBAL_ALL) == CURLE_OK;
        ~Library() {
            if (ready) curl_global_cleanup();
        }
    };
    static const Library library;
    return library.ready ? curl_easy_init() : nullptr;
}

}  // namespace

Http::Http(std::stop_token stop) : _stop(std::move(stop)), _handle(new_handle()) {
    if (!_handle) _error = CURLE_FAILED_INIT;
    SetOpt(CURLOPT_NOSIGNAL, 1L);
    // The reply is unpacked here rather than by libcurl, which takes a compressed body that was cut off for whole.
    SetOpt(CURLOPT_ACCEPT_ENCODING, "gzip").SetOpt(CURLOPT_HTTP_CONTENT_DECODING, 0L);
    SetOpt(CURLOPT_ERRORBUFFER, _errorBuffer.data());
    SetOpt(CURLOPT_WRITEDATA, this).SetOpt(CURLOPT_WRITEFUNCTION, on_body);
}

Http& Http::SetUserPwd(const std::string& user, const std::string& password) {
    return SetOpt(CURLOPT_USERPWD, (user + ":" + password).c_str());
}

Http& Http::UseNtlm() {
    return SetOpt(CURLOPT_USERNAME, "").SetOpt(CURLOPT_PASSWORD, "").SetOpt(CURLOPT_HTTPAUTH, CURLAUTH_NTLM);
}

Http& Http::SetCamAuthorization(const std::string& text, bool isNamespace) {
    return AddHeader(isNamespace ? "Authorization: CAMNamespace " + Utils::Base64Encode(text)
                                 : "Authorization: CAMPassport " + text);
}

Http& Http::AddHeader(const std::string& line) {
    if (HasError()) return *this;

    const bool oneLine = line.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos;
    curl_slist* const list = oneLine ? curl_slist_append(_headerList.get(), line.c_str()) : nullptr;
    if (!list) {
        fail(kHeaderFailed, "Failed to set header: '" + line.substr(0, line.find(':')) + "'");
    } else if (!_headerList) {
        _headerList.reset(list);
    }
    return *this;
}

Http& Http::SetBody(std::string_view body, bool compress) {
    _body = body;
    _compress = compress;
    return *this;
}

Http& Http::SetSslOptions() {
    if (Platform::FileExists(kCaFile)) SetOpt(CURLOPT_CAINFO, kCaFile).SetOpt(CURLOPT_CAPATH, nullptr);
    return SetOpt(CURLOPT_SSL_VERIFYPEER, 1L).SetOpt(CURLOPT_SSL_VERIFYHOST, 2L);
}

Http& Http::CollectHeaders() {
    return SetOpt(CURLOPT_HEADERDATA, this).SetOpt(CURLOPT_HEADERFUNCTION, on_header);
}

Http& Http::SetVerbose() {
    SetOpt(CURLOPT_DEBUGFUNCTION, HttpTrace::TraceCallback).SetOpt(CURLOPT_DEBUGDATA, &_trace.emplace());
    return SetOpt(CURLOPT_VERBOSE, 1L);
}

Http& Http::Get() {
    return SetOpt(CURLOPT_HTTPGET, 1L).perform();
}

Http& Http::Post() {
    return upload();
}

Http& Http::Patch() {
    return _body.empty() ? *this : SetOpt(CURLOPT_CUSTOMREQUEST, "PATCH").upload();
}

Http& Http::Delete() {
    return SetOpt(CURLOPT_CUSTOMREQUEST, "DELETE").perform();
}

Http& Http::upload() {
    if (_compress && !_body.empty()) _compressed = GzipCompress(_body);
    if (_compressed) AddHeader("Content-Encoding: gzip");

    const std::string_view bytes = _compressed ? std::string_view(*_compressed) : _body;
    SetOpt(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(bytes.size()));
    // Given no data at all, libcurl would read the body from standard input.
    return SetOpt(CURLOPT_POSTFIELDS, bytes.empty() ? "" : bytes.data()).perform();
}

Http& Http::perform() {
    SetOpt(CURLOPT_HTTPHEADER, _headerList.get());
    if (!HasError()) _error = transfer();
    if (!HasError()) unpack();
    if (_trace) _trace->Finish(_body, _reply);
    return *this;
}

void Http::unpack() {
    const std::string encoding = content_encoding(_handle.get());
    if (encoding.empty() || encoding == "identity") return;

    const bool known = encoding == "gzip" || encoding == "x-gzip" || encoding == "deflate";
    std::optional<std::string> text = known ? GzipDecompress(_reply) : std::nullopt;
    if (text) {
        _reply = std::move(*text);
        return;
    }
    _reply.clear();
    fail(CURLE_BAD_CONTENT_ENCODING,
         known ? "The compressed reply is cut off or damaged" : "The reply is in an unknown encoding: " + encoding);
}

void Http::fail(int error, const std::string& text) {
    _error = error;
    _errorBuffer.fill('\0');
    text.copy(_errorBuffer.data(), CURL_ERROR_SIZE - 1);
}

// What curl_easy_perform does, except that its wait can be broken off from another thread.
CURLcode Http::transfer() {
    constexpr int kPollMilliseconds = 1000;

    const std::unique_ptr<CURLM, Deleter<curl_multi_cleanup>> multi(curl_multi_init());
    if (!multi || curl_multi_add_handle(multi.get(), _handle.get()) != CURLM_OK) return CURLE_FAILED_INIT;
    const std::stop_callback wake(_stop, [&] { curl_multi_wakeup(multi.get()); });

    CURLMcode state = CURLM_OK;
    for (int running = 1; running != 0 && state == CURLM_OK && !_stop.stop_requested();) {
        state = curl_multi_perform(multi.get(), &running);
        if (running != 0 && state == CURLM_OK)
            state = curl_multi_poll(multi.get(), nullptr, 0, kPollMilliseconds, nullptr);
    }

    int queued = 0;
    const CURLMsg* const done = curl_multi_info_read(multi.get(), &queued);
    const CURLcode unfinished = state == CURLM_OK ? CURLE_ABORTED_BY_CALLBACK : CURLE_OUT_OF_MEMORY;
    const CURLcode result = done ? done->data.result : unfinished;
    curl_multi_remove_handle(multi.get(), _handle.get());
    return result;
}

std::size_t Http::on_body(char* data, std::size_t size, std::size_t count, void* http) noexcept {
    Http& self = *static_cast<Http*>(http);
    if (self._reply.empty()) {
        try {
            self._reply.reserve(expected_size(self._handle.get()));
        } catch (const std::bad_alloc&) {
            // Only a guess failed: the reply may still fit as it grows.
        }
    }
    try {
        self._reply.append(data, size * count);
        return size * count;
    } catch (...) {
        return 0;
    }
}

std::size_t Http::on_header(char* data, std::size_t size, std::size_t count, void* http) noexcept {
    try {
        static_cast<Http*>(http)->_replyHeaders.emplace_back(data, size * count);
        return size * count;
    } catch (...) {
        return 0;
    }
}

std::string Http::ErrorText() const {
    if (!HasError()) return {};
    return _error == kHeaderFailed ? "Setting custom header failed" : curl_easy_strerror(static_cast<CURLcode>(_error));
}

std::string Http::ErrorBuffer() const {
    return HasError() ? mask_url(_errorBuffer.data()) : std::string();
}

int Http::ResponseCode() const {
    long status = -1;
    if (_handle) curl_easy_getinfo(_handle.get(), CURLINFO_RESPONSE_CODE, &status);
    return static_cast<int>(status);
}

std::string Http::EffectiveUrl() const {
    const char* url = nullptr;
    if (_handle) curl_easy_getinfo(_handle.get(), CURLINFO_EFFECTIVE_URL, &url);
    return url ? mask_url(url) : std::string();
}

}  // namespace Vantrel::Qor::TM1API
