#include "odata/http_trace.h"

#include "foundation/format.h"
#include "odata/masking.h"
#include "platform/process.h"

namespace Vantrel::Qor::TM1API {
namespace {

void dump(std::string_view label, std::string_view bytes) {
    Platform::WriteToStandardError(HttpTrace::DumpBytes(label, bytes));
}

void dump_body(std::string_view label, std::string_view wire, std::string_view plain) {
    if (wire.empty()) return;
    const std::string masked = mask_passwords(plain);
    dump(label, masked == plain ? mask_passwords(wire) : masked);
}

}  // namespace

int HttpTrace::TraceCallback(CURL*, curl_infotype kind, char* data, std::size_t size, void* trace) noexcept {
    try {
        static_cast<HttpTrace*>(trace)->trace(kind, {data, size});
    } catch (...) {
        // A gap in the trace is no reason to fail the request.
    }
    return 0;
}

void HttpTrace::trace(curl_infotype kind, std::string_view data) {
    switch (kind) {
        case CURLINFO_TEXT: Platform::WriteToStandardError("== Info: " + mask_notice(data)); break;
        case CURLINFO_HEADER_IN: dump("<= Recv header", mask_headers(data)); break;
        case CURLINFO_HEADER_OUT: dump("=> Send header", mask_headers(data)); break;
        case CURLINFO_DATA_IN: _received += data; break;
        case CURLINFO_DATA_OUT: _sent += data; break;
        case CURLINFO_SSL_DATA_IN: dump("<= Recv SSL data", data); break;
        case CURLINFO_SSL_DATA_OUT: dump("=> Send SSL data", data); break;
        default: break;
    }
}

void HttpTrace::Finish(std::string_view sent, std::string_view received) const {
    dump_body("=> Send data", _sent, sent);
    dump_body("<= Recv data", _received, received);
}

std::string HttpTrace::DumpBytes(std::string_view label, std::string_view bytes) {
    constexpr std::size_t kWidth = 64;
    constexpr std::string_view kLineEnd = "\r\n";

    std::string text = Utils::format("%s, %010ld bytes (0x%08lx)\n", label, bytes.size(), bytes.size());
    for (std::size_t offset = 0; offset < bytes.size();) {
        text += Utils::format("%04lx: ", offset);
        const auto atLineEnd = [&] { return bytes.substr(offset).starts_with(kLineEnd); };
        for (std::size_t n = 0; n < kWidth && offset < bytes.size() && !atLineEnd(); ++n, ++offset) {
            const auto byte = static_cast<unsigned char>(bytes[offset]);
            text += byte >= 0x20 && byte <= 0x7f ? bytes[offset] : '.';
        }
        if (atLineEnd()) offset += kLineEnd.size();
        text += '\n';
    }
    return text;
}

}  // namespace Vantrel::Qor::TM1API
