#include "odata/gzip.h"

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <array>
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

constexpr int kGzipOrZlib = MAX_WBITS + 32;

bool only_zero_bytes(std::string_view bytes) {
    return bytes.find_first_not_of('\0') == std::string_view::npos;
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

std::optional<std::string> GzipDecompress(std::string_view packed) {
    constexpr std::size_t kMostGuessed = std::size_t{256} << 20;
    constexpr std::size_t kRatio = 32;
    constexpr std::size_t kChunk = std::size_t{64} << 10;
    constexpr std::size_t kMostFed = std::numeric_limits<uInt>::max();

    if (packed.empty()) return std::string();
    z_stream stream{};
    if (inflateInit2(&stream, kGzipOrZlib) != Z_OK) return std::nullopt;
    const std::unique_ptr<z_stream, decltype(&inflateEnd)> owner(&stream, inflateEnd);

    std::string text;
    // Room that stays unused is never touched.
    text.reserve(std::min(packed.size(), kMostGuessed / kRatio) * kRatio);
    std::array<Bytef, kChunk> chunk{};
    for (;;) {
        if (stream.avail_in == 0 && !packed.empty()) {
            const std::size_t fed = std::min(packed.size(), kMostFed);
            stream.next_in = reinterpret_cast<const Bytef*>(packed.data());
            stream.avail_in = static_cast<uInt>(fed);
            packed.remove_prefix(fed);
        }
        stream.next_out = chunk.data();
        stream.avail_out = static_cast<uInt>(chunk.size());
        const int state = inflate(&stream, Z_NO_FLUSH);
        text.append(reinterpret_cast<const char*>(chunk.data()), chunk.size() - stream.avail_out);

        if (state == Z_STREAM_END) {
            const std::string_view left(reinterpret_cast<const char*>(stream.next_in), stream.avail_in);
            if (only_zero_bytes(left) && only_zero_bytes(packed)) return text;
            if (inflateReset(&stream) != Z_OK) return std::nullopt;
        } else if (state != Z_OK) {
            return std::nullopt;
        }
    }
}

}  // namespace Vantrel::Qor::TM1API
