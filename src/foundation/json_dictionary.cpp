#include "foundation/json_dictionary.h"

#include <algorithm>

#include "foundation/format.h"
#include "foundation/json.h"
#include "foundation/json_paths.h"
#include "foundation/strings.h"
#include "platform/files.h"
#include "platform/process.h"

namespace Vantrel::Qor::Utils {
namespace {

// The message texts are themselves such a dictionary, so the messages of this file cannot come from them.
constexpr Source here{"JSONDictionary", "Vantrel::Qor::Utils::JsonDictionary"};

constexpr int kOpenAttempts = 10;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool is_json_text(const std::string& argument) {
    const std::size_t first = argument.find_first_not_of(kWhiteSpace);
    return first != std::string::npos && argument[first] == '{';
}

std::string read_settings_file(const std::string& path, bool readOnly) {
    const auto access = readOnly ? Platform::Access::ReadOnly : Platform::Access::ReadWrite;
    const auto [text, error] = Platform::ReadFileExclusive(path, access, kOpenAttempts);
    if (!text) {
        const bool locked = error == std::errc::resource_unavailable_try_again;
        throw MakeError(here("Load"), Section::Config, "ERR_CONFIG_LOADFAILED",
                        format("Unable to load configuration file [%s].   File not found or is in use.", path),
                        locked ? "Locked by another process." : error.message());
    }
    return text->substr(text->starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0);
}

}  // namespace

JsonDictionary::JsonDictionary() {
    Platform::WriteToDebugger("=== Instantiating Settings\n");
}

const Variant* JsonDictionary::lookup(const std::string& key) const {
    return _shutdown ? nullptr : _settings.lookup(key);
}

void JsonDictionary::check_shutdown(const Site& site) const {
    if (_shutdown) throw MakeError(site, Section::Config, "ERR_SHUTDOWN", "The settings have been shut down.");
}

std::string JsonDictionary::GetString(const std::string& key, std::string_view fallback) const {
    const Variant* value = lookup(key);
    return value ? value->GetString() : std::string(fallback);
}

std::int64_t JsonDictionary::GetInt(const std::string& key, std::int64_t fallback) const {
    const Variant* value = lookup(key);
    return value ? value->GetInt64() : fallback;
}

double JsonDictionary::GetDouble(const std::string& key, double fallback) const {
    const Variant* value = lookup(key);
    return value ? value->GetDouble() : fallback;
}

bool JsonDictionary::GetBool(const std::string& key, bool fallback) const {
    const Variant* value = lookup(key);
    return value ? value->GetBool() : fallback;
}

bool JsonDictionary::HasSetting(const std::string& text, bool exact) const {
    if (exact) return lookup(text) != nullptr;
    return !_shutdown && std::any_of(_settings.begin(), _settings.end(),
                                     [&](const auto& entry) { return entry.first.starts_with(text); });
}

std::string JsonDictionary::FindByValue(std::string_view value, std::string_view fallback) const {
    if (_shutdown) return std::string(fallback);
    for (const auto& [key, stored] : _settings) {
        if (stored.GetString() == value) return key;
    }
    return std::string(fallback);
}

Dictionary<std::string> JsonDictionary::GetChildKeys(const std::string& path) const {
    Dictionary<std::string> children;
    if (_shutdown) return children;
    const std::string prefix = path.empty() ? "" : path + "/";
    for (const auto& entry : _settings) {
        if (!entry.first.starts_with(prefix)) continue;
        const std::string childPath = entry.first.substr(0, entry.first.find('/', prefix.size()));
        const std::string child = childPath.substr(prefix.size());
        children.add(child.substr(0, child.find('[')), childPath);
    }
    return children;
}

void JsonDictionary::Load(const std::string& pathOrText, bool readOnly) {
    // Inline text may hold credentials, so it is never quoted.
    const bool isText = is_json_text(pathOrText);
    const std::string name = isText ? "inline text" : pathOrText;
    Platform::WriteToDebugger(format("=== Loading Settings File [%s]\n", name));
    check_shutdown(here());

    Clear();
    if (!isText) _fileName = pathOrText;
    const Json::Document document(isText ? pathOrText : read_settings_file(pathOrText, readOnly));
    if (document.IsValid() && Flatten(document.Root(), {}, _settings)) return;

    Clear();
    throw MakeError(here(), Section::Config, "ERR_CONFIG_PARSEERROR",
                    format("Error occured while parsing configuration file [%s].  ", name),
                    document.IsValid()
                        ? format("The document is nested more than %d levels deep.", kDeepestSetting)
                        : format("%s on or after character %d.", document.ErrorText(), document.ErrorOffset()));
}

void JsonDictionary::DeserializeJSON(const std::string& text, const std::string& base) {
    check_shutdown(here());
    Dictionary<Variant> values;
    if (Flatten(Json::Document(text).Root(), base, values)) Merge(values);
}

std::string JsonDictionary::SerializeJSON(const std::string& path, bool pretty, bool wrap) const {
    return _shutdown ? "{}" : Unflatten(_settings, path, pretty, wrap);
}

void JsonDictionary::Save() const {
    check_shutdown(here());
    if (!_fileName.empty()) SaveAs(_fileName);
}

void JsonDictionary::SaveAs(const std::string& path) const {
    check_shutdown(here());
    if (const std::error_code error = Platform::ReplaceFile(path, Unflatten(_settings, {}, true, false))) {
        throw MakeError(here(), Section::Config, "ERR_CONFIG_SAVEFAILED",
                        format("Unable to save configuration file [%s].", path), error.message());
    }
}

void JsonDictionary::Merge(const Dictionary<Variant>& other) {
    for (const auto& [key, value] : other) _settings.set(key, value);
}

}  // namespace Vantrel::Qor::Utils
