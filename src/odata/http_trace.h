#pragma once

#include <curl/curl.h>

#include <string>
#include <string_view>

namespace Vantrel::Qor::TM1API {

/// Writes what libcurl tells of one transfer to standard error, without its secrets.
///
/// Bodies arrive in pieces and perhaps compressed, so that a password cannot be spotted in passing: they are held back
/// and dumped whole, as they were on the wire unless they hold one.
class HttpTrace {
public:
    /// For CURLOPT_DEBUGFUNCTION, with an HttpTrace as the data.
    static int TraceCallback(CURL* handle, curl_infotype kind, char* data, std::size_t size, void* trace) noexcept;

    /// The label and size, then the bytes as text in lines of at most 64.
    static std::string DumpBytes(std::string_view label, std::string_view bytes);

    /// Dumps what was held back, given the plain text of the two bodies.
    void Finish(std::string_view sent, std::string_view received) const;

private:
    void trace(curl_infotype kind, std::string_view data);

    std::string _sent;
    std::string _received;
};

}  // namespace Vantrel::Qor::TM1API
