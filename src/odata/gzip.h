#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Vantrel::Qor::TM1API {

/// A request body in gzip format, as the server has always received it: the text and one zero byte after it. Nothing
/// when zlib fails.
std::optional<std::string> GzipCompress(std::string_view text);

}  // namespace Vantrel::Qor::TM1API
