#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <string_view>

#include "foundation/dictionary.h"
#include "foundation/error.h"
#include "foundation/variant.h"

namespace Vantrel::Qor::Utils {

/// A JSON document as a flat map from paths such as "Cache/Views[0]/Name" to typed values. Any number of threads may
/// read it while none writes. After Shutdown, lookups give their defaults, and loading and saving raise "ERR_SHUTDOWN".
class JsonDictionary {
public:
    JsonDictionary();
    JsonDictionary(const JsonDictionary& other)
        : _shutdown(other._shutdown.load()), _fileName(other._fileName), _settings(other._settings) {}

    void SetString(const std::string& key, std::string value) { _settings.set(key, std::move(value)); }
    void SetInt(const std::string& key, std::int64_t value) { _settings.set(key, value); }
    void SetDouble(const std::string& key, double value) { _settings.set(key, value); }
    void SetBool(const std::string& key, bool value) { _settings.set(key, value); }

    std::string GetString(const std::string& key, std::string_view fallback = {}) const;
    std::int64_t GetInt(const std::string& key, std::int64_t fallback = 0) const;
    double GetDouble(const std::string& key, double fallback = 0) const;
    bool GetBool(const std::string& key, bool fallback = false) const;

    /// Whether the text is a key or, without `exact`, the start of one.
    bool HasSetting(const std::string& text, bool exact = true) const;

    /// The key of some entry that reads as this text.
    std::string FindByValue(std::string_view value, std::string_view fallback) const;

    /// The names directly below the path, each with its full path; an array's name comes with the path of one item.
    Dictionary<std::string> GetChildKeys(const std::string& path) const;

    /// Replaces the content from a file or, when the argument begins with "{", from that JSON text. Raises
    /// "ERR_CONFIG_LOADFAILED" or "ERR_CONFIG_PARSEERROR", leaving the dictionary empty.
    void Load(const std::string& pathOrText, bool readOnly = false);

    /// Adds the text's values, with `base` (which ends in "/") before every key. Malformed text adds nothing.
    void DeserializeJSON(const std::string& text, const std::string& base = {});

    /// A JSON object of what lies at and below the path; with `wrap`, under the path's last name.
    std::string SerializeJSON(const std::string& path, bool pretty, bool wrap) const;
    std::string SerializeJSON(bool pretty, bool wrap) const { return SerializeJSON({}, pretty, wrap); }

    /// Saves to the file last loaded; does nothing when there is none.
    void Save() const;

    /// Raises "ERR_CONFIG_SAVEFAILED", leaving an existing file as it was.
    void SaveAs(const std::string& path) const;

    void Clear() { _settings.clear(); }
    void Remove(const std::string& key) { _settings.remove(key); }
    void Merge(const Dictionary<Variant>& other);

    Dictionary<Variant>& GetSettings() { return _settings; }
    const Dictionary<Variant>& GetSettings() const { return _settings; }

    /// The file last loaded; empty when there is none.
    const std::string& GetFileName() const { return _fileName; }

    void Shutdown() { _shutdown = true; }

protected:
    void check_shutdown(const Site& site) const;

private:
    const Variant* lookup(const std::string& key) const;

    std::atomic<bool> _shutdown = false;
    std::string _fileName;
    Dictionary<Variant> _settings;
};

}  // namespace Vantrel::Qor::Utils
