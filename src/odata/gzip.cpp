#include "odata/gzip.h"

#define ZLIB_CONST
#include <zlib.h>

#include <limits>
#include <memory>

namespace Vantrel::Qor::TM1API {
namespace {

constexpr int kGzipWindow = MAX_WBITS + 16;
constexpr int kMemoryLevel = 8;
constexpr int kUnix = 3;

int feed(z_stream& stream, std::string_view input, int flush) {
    stream.next_in = reinterpret_cast<const Bytef*>(input.data());
    stream.avail_in = static_cast<uInt>(input.size());
    return deflate(&stream, flush);
}

}  // namespace

std::optional<std::string> GzipCompress(std::string_view text) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindow, kMemoryLevel, Z_DEFAULT_STRATEGY) !=
        Z_OK) {
        return std::nullopt;
    }
    const std::unique_ptr<z_stream, decltype(&deflateEnd)> owner(&stream, deflateEnd);

    gz_header header{};
    header.os = kUnix;
    deflateSetHeader(&stream, &header);

    const uLong capacity = deflateBound(&stream, text.size() + 1);
    if (capacity > std::numeric_limits<uInt>::max()) return std::nullopt;
    std::string packed(capacity, '\0');
    stream.next_out = reinterpret_cast<Bytef*>(packed.data());
    stream.avail_out = static_cast<uInt>(capacity);

    feed(stream, text, Z_NO_FLUSH);
    if (stream.avail_in != 0 || feed(stream, {"\0", 1}, Z_FINISH) != Z_STREAM_END) return std::nullopt;
    packed.resize(stream.total_out);
    return packed;
}

}  // namespace Vantrel::Qor::TM1API
