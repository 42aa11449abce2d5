#include "foundation/log_format.h"

#include "foundation/escape.h"
#include "foundation/strings.h"

namespace Vantrel::Qor::Log {
namespace {

struct LogTexts {
    std::string_view firstLine, pattern, entry, closingLine;
};

struct TraceTexts {
    std::string_view firstLine, memoryColumns, firstLineEnd, pattern, entry, memory, plainEnd, locationEnd, closingLine;
};

constexpr std::string_view kCsvHeader =
    R"("Timestamp","Elapsed","Severity","Section","Message","Details",)"
    R"("Connection","User Name","Client Name","IP Address","Session ID","Thread ID")";
constexpr std::string_view kCsvPattern = R"("%Y-%m-%d %H:%M:%S.%e"%v)";
constexpr std::string_view kCsvEntry = R"(,{0},"{1}","{2}","{4}","{5}","{6}","{7}","{8}","{9}","{10}","{11}")";
constexpr std::string_view kTabPattern = "%Y-%m-%d %H:%M:%S.%e\t%v";
constexpr std::string_view kTabEntry = "{0}\t{1}\t{2}\t{4}\t{5}\t{6}\t{7}\t{8}\t{9}\t{10}\t{11}";

// Both tables are indexed by FormatType.
constexpr LogTexts kLogTexts[] = {
    {.firstLine = "<LogEntries>",
     .pattern = R"(<LogEntry TimeStamp="%Y-%m-%d %H:%M:%S"%v)",
     .entry = R"( Elapsed="{0}" Severity="{1}" Section = "{2}" Message="{4}" Connection="{6}" UserName="{7}")"
              R"( ClientName="{8}" IPAddress="{9}" SessionID="{10}" ThreadID="{11}">{5}</LogEntry>)",
     .closingLine = "</LogEntries>"},
    {.firstLine = R"({ "LogEntries": [)",
     .pattern = R"({ "TimeStamp":"%Y-%m-%d %H:%M:%S"%v)",
     .entry = R"(, "Elapsed": "{0}", "Severity": "{1}", "Section": "{2}", "Message": "{4}", "Details": "{5}")"
              R"(, "Connection": "{6}", "UserName": "{7}", "ClientName": "{8}")"
              R"(, "IPAddress": "{9}", "SessionID": "{10}", "ThreadID": "{11}"}},)",
     .closingLine = "] }"},
    {.firstLine = kCsvHeader, .pattern = kCsvPattern, .entry = kCsvEntry},
    {.firstLine = "Timestamp\tElapsed\tSeverity\tSection\tMessage\tDetails\tConnection\tUser Name\tClient Name\t"
                  "IP Address\tSession ID\tThread ID",
     .pattern = kTabPattern,
     .entry = kTabEntry},
};

constexpr TraceTexts kTraceTexts[] = {
    {.firstLine = "<TraceEntries>",
     .pattern = R"(<TraceEntry TimeStamp="%Y-%m-%d %H:%M:%S"%v)",
     .entry = R"( Elapsed={0} Severity="{1}" Section="{2}" Message="{4}" Connection="{6}" UserName="{7}")"
              R"( ClientName="{8}" IPAddress="{9}" SessionID="{10}" ThreadID={11})",
     .memory = " Memory={12} PeakMemory={13}",
     .plainEnd = ">{5}</TraceEntry>",
     .locationEnd = R"( Location="{14}">{5}</TraceEntry>)",
     .closingLine = "</TraceEntries>"},
    {.firstLine = R"({ "TraceEntries": [)",
     .pattern = R"({ "TimeStamp":"%Y-%m-%d %H:%M:%S"%v },)",
     .entry = R"(, "Elapsed": {0}, "Severity": "{1}", "Section": "{2}", "Message": "{4}", "Details": "{5}")"
              R"(, "Connection": "{6}", "UserName": "{7}", "ClientName": "{8}")"
              R"(, "IPAddress": "{9}", "SessionID": "{10}","ThreadID": {11})",
     .memory = R"(, "Memory": {12}, "PeakMemory": {13})",
     .locationEnd = R"(, "Location": "{14}" )",
     .closingLine = "] }"},
    {.firstLine = kCsvHeader,
     .memoryColumns = R"(,"Memory","PeakMemory")",
     .firstLineEnd = ",",
     .pattern = kCsvPattern,
     .entry = kCsvEntry,
     .memory = ",{12},{13}",
     .locationEnd = R"(,"{14}")"},
    {.firstLine = "Timestamp\tElapsed\tSeverity\tSection\tMessage\tDetails\tConnection\tUser Name\tClient Name\t"
                  "IP Address\tSession ID\tLocation\tThread ID",
     .memoryColumns = "\tMemory\tPeakMemory",
     .firstLineEnd = "\t",
     .pattern = kTabPattern,
     .entry = kTabEntry,
     .memory = "\t{12}\t{13}",
     .locationEnd = "\t{14}"},
};

std::string EscapeXmlField(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\t':
            case '\n':
            case '\r': out += c; break;
            // XML has no way to write the other control characters.
            default: out += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
        }
    }
    return out;
}

std::string EscapeCsvField(std::string_view text) {
    return Utils::replaceString(text, "\"", "\"\"");
}

// This format has no quotes, so a raw line break would begin another entry.
std::string EscapeTextField(std::string_view text) {
    return Utils::replaceString(Utils::replaceString(Utils::replaceString(text, "\t", "    "), "\r", "\\r"), "\n",
                                "\\n");
}

}  // namespace

Layout LayoutOf(FileKind kind, FormatType format, bool showMemory) {
    using std::string;
    if (kind == FileKind::Log) {
        const LogTexts& texts = kLogTexts[static_cast<std::size_t>(format)];
        return {string(texts.firstLine), string(texts.pattern), string(texts.entry), string(texts.entry),
                string(texts.closingLine)};
    }
    const TraceTexts& texts = kTraceTexts[static_cast<std::size_t>(format)];
    const string entry = string(texts.entry).append(showMemory ? texts.memory : "");
    return {string(texts.firstLine).append(showMemory ? texts.memoryColumns : "").append(texts.firstLineEnd),
            string(texts.pattern), entry + string(texts.plainEnd), entry + string(texts.locationEnd),
            string(texts.closingLine)};
}

std::string EscapeField(FormatType format, std::string_view text, bool dropBreaks) {
    if (format == FormatType::Json) return Utils::EscapeJson(text, dropBreaks);
    std::string kept(text);
    if (dropBreaks) std::erase_if(kept, [](char c) { return c == '\r' || c == '\n'; });
    if (format == FormatType::Xml) return EscapeXmlField(kept);
    return format == FormatType::Csv ? EscapeCsvField(kept) : EscapeTextField(kept);
}

std::string EscapeDetails(FormatType format, std::string_view details) {
    const std::string escaped = EscapeField(format, details);
    return format == FormatType::Xml && !details.empty() && details.front() != '\n' ? "\n" + escaped + "\n" : escaped;
}

}  // namespace Vantrel::Qor::Log
