#pragma once

#include <string>
#include <string_view>

#include "foundation/names.h"

namespace Vantrel::Qor::Log {

enum class FileKind { Log, Trace };

/// The fixed texts of one file. Existing readers rely on them to the letter, oddities included.
///
/// An entry's template takes: {0} elapsed seconds, {1} severity, {2} section, {3} key, {4} message, {5} details,
/// {6} connection, {7} user, {8} client, {9} address, {10} session, {11} thread, {12} memory, {13} peak memory,
/// {14} location.
struct Layout {
    std::string firstLine;
    /// The spdlog pattern around an entry.
    std::string pattern;
    std::string entry;
    std::string entryWithLocation;
    std::string closingLine;
};

Layout LayoutOf(FileKind kind, FormatType format, bool showMemory);

/// Escapes a value so that it cannot leave its field in a file of this format.
std::string EscapeField(FormatType format, std::string_view text, bool dropBreaks = false);

/// As EscapeField; in XML, where details are an element's content, they get lines of their own.
std::string EscapeDetails(FormatType format, std::string_view details);

}  // namespace Vantrel::Qor::Log
