#pragma once

#include <curl/curl.h>

#include <array>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "odata/http_trace.h"

namespace Vantrel::Qor::TM1API {

/// The status line and header lines of a reply, each with its CR LF.
using HttpHeaders = std::vector<std::string>;

/// One HTTP request on a handle and connection of its own: set it up, call one verb, read the results.
///
/// The first failure sticks and every later step is skipped, so one look at `HasError` after the verb is enough. An
/// HTTP error status is not a failure. Nothing has a time limit.
class Http {
public:
    /// A stop request ends the transfer at once, as a failure.
    explicit Http(std::stop_token stop = {});
    Http(const Http&) = delete;
    Http& operator=(const Http&) = delete;

    Http& SetUrl(const std::string& url) { return SetOpt(CURLOPT_URL, url.c_str()); }
    Http& SetProxy(const std::string& url) { return SetOpt(CURLOPT_PROXY, url.c_str()); }
    Http& SetCookie(const std::string& cookie) { return SetOpt(CURLOPT_COOKIE, cookie.c_str()); }
    Http& SetUserPwd(const std::string& user, const std::string& password);
    Http& UseNtlm();
    Http& SetCamAuthorization(const std::string& text, bool isNamespace);

    /// Fails for a line that would end early or add another.
    Http& AddHeader(const std::string& line);

    /// The body is not copied: it must live until the verb returns.
    Http& SetBody(std::string_view body, bool compress);

    /// Verifies the server and its name against "ca-bundle.crt" in the working directory or, where there is none,
    /// against the system's trust store.
    Http& SetSslOptions();

    /// Keeps the reply's header lines for `Headers`.
    Http& CollectHeaders();

    /// Traces the transfer on standard error.
    Http& SetVerbose();

    template <class Value>
    Http& SetOpt(CURLoption option, Value value) {
        if (!HasError()) _error = curl_easy_setopt(_handle.get(), option, value);
        return *this;
    }

    Http& Get();
    Http& Post();

    /// Sends nothing when the body is empty.
    Http& Patch();
    Http& Delete();

    bool HasError() const { return _error != CURLE_OK; }
    std::string ErrorText() const;

    /// The particulars of the failure.
    std::string ErrorBuffer() const;

    /// 0 when no reply came, -1 without a handle.
    int ResponseCode() const;

    /// Without any credentials in it.
    std::string EffectiveUrl() const;
    const HttpHeaders& Headers() const { return _replyHeaders; }

    /// Moves the reply's body out.
    std::string TakeReply() { return std::move(_reply); }

private:
    template <auto Free>
    struct Deleter {
        void operator()(auto* handle) const { Free(handle); }
    };

    static std::size_t on_body(char* data, std::size_t size, std::size_t count, void* http) noexcept;
    static std::size_t on_header(char* data, std::size_t size, std::size_t count, void* http) noexcept;
    Http& upload();
    Http& perform();
    CURLcode transfer();
    /// Unpacks a compressed reply in place; a body that is cut off or damaged is a failure.
    void unpack();
    void fail(int error, const std::string& text);

    std::stop_token _stop;
    int _error = CURLE_OK;
    std::array<char, CURL_ERROR_SIZE + 1> _errorBuffer{};
    std::string_view _body;
    bool _compress = false;
    std::optional<std::string> _compressed;
    std::string _reply;
    HttpHeaders _replyHeaders;
    std::optional<HttpTrace> _trace;
    std::unique_ptr<curl_slist, Deleter<curl_slist_free_all>> _headerList;
    // Last, so that it is released before everything that it points to.
    std::unique_ptr<CURL, Deleter<curl_easy_cleanup>> _handle;
};

}  // namespace Vantrel::Qor::TM1API
