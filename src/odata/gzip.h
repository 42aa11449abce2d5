#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Qor::TM1API {

/// A request body in gzip format, as the server has always received it: the text and one zero byte after it. Nothing
/// when zlib fails.
std::optional<std::string> GzipCompress(std::string_view text);

/// The text of a gzip or zlib reply body, of all its members in turn; zero bytes after the last are ignored. Nothing
/// when the data is damaged or ends before a member does, since part of a reply must not pass for all of it.
std::optional<std::string> GzipDecompress(std::string_view packed);

}  // namespace Vantrel::Qor::TM1API
