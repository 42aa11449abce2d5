#pragma once

#include <string>
#include <string_view>

// A name is held as the host wrote it and passes through exactly one of these where it enters another language.
namespace Vantrel::Qor::Utils {

/// For the inside of a JSON string. `dropBreaks` drops tabs, line feeds and carriage returns.
std::string EscapeJson(std::string_view text, bool dropBreaks = false);

/// EscapeJson onto the end of `out`.
void AppendEscapedJson(std::string& out, std::string_view text, bool dropBreaks = false);

/// For a key inside an "@odata.bind" string of a JSON body: single quotes doubled, "%", "?" and "#" percent-encoded,
/// and the result fit for a JSON string. `dropBreaks` drops line feeds and carriage returns.
std::string EscapeODataString(std::string_view text, bool dropBreaks = false);

/// For the inside of MDX square brackets: "]" doubled.
std::string EscapeMdxName(std::string_view name);

/// For the inside of a double-quoted MDX string: the quote doubled.
std::string EscapeMdxString(std::string_view text);

/// An SQL name with its double quotes around it.
std::string QuoteSqlName(std::string_view name);

/// An SQL text constant with its single quotes around it.
std::string QuoteSqlText(std::string_view text);

/// Decodes percent escapes; a plus sign stays. Thread-safe.
std::string UrlDecode(std::string_view text);

/// Standard base64, padded.
std::string Base64Encode(std::string_view bytes);

/// Decodes up to the first character outside the alphabet, padding included.
std::string Base64Decode(std::string_view text);

}  // namespace Vantrel::Qor::Utils
