#include "foundation/json_paths.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <map>

#include "foundation/json.h"
#include "foundation/numbers.h"
#include "foundation/strings.h"

namespace Vantrel::Qor::Utils {
namespace {

bool flatten_members(Json::Node object, std::string& key, int depth, Dictionary<Variant>& values);

bool flatten_value(Json::Node value, std::string& key, int depth, Dictionary<Variant>& values) {
    if (depth > kDeepestSetting) return false;
    if (value.IsObject()) return flatten_members(value, key += '/', depth, values);
    if (!value.IsArray()) values.set(key, Variant(value));
    const std::size_t length = key.size();
    for (std::size_t i = 0; i < value.Size(); ++i) {
        key.replace(length, std::string::npos, "[" + std::to_string(i) + "]");
        if (!flatten_value(value.At(i), key, depth + 1, values)) return false;
    }
    return true;
}

bool flatten_members(Json::Node object, std::string& key, int depth, Dictionary<Variant>& values) {
    const std::size_t length = key.size();
    for (const auto& [name, value] : object.Members()) {
        key.replace(length, std::string::npos, name);
        if (!flatten_value(value, key, depth + 1, values)) return false;
    }
    return true;
}

/// A value, and the part of its key that is still to be turned into structure.
struct Leaf {
    std::string_view rest;
    const Variant* value;
};
using Leaves = std::vector<Leaf>;
using Items = std::map<std::size_t, Leaves>;

/// Empty objects leave gaps in an array. An index beyond this many gaps is more likely part of a name.
constexpr std::size_t kMostGaps = 100;

bool is_index(std::string_view digits) {
    return std::to_string(LeadingUint32(digits)) == digits;
}

/// The first segment of a key without the array indexes at its end.
std::string_view first_name(std::string_view key) {
    std::string_view name = key.substr(0, key.find('/'));
    while (name.ends_with(']')) {
        const std::size_t open = name.rfind('[');
        if (open == std::string_view::npos || !is_index(name.substr(open + 1, name.size() - open - 2))) break;
        name = name.substr(0, open);
    }
    return name;
}

bool all_begin_with(const Leaves& leaves, char c) {
    return std::all_of(leaves.begin(), leaves.end(), [c](const Leaf& leaf) { return leaf.rest.starts_with(c); });
}

Items array_items(const Leaves& leaves) {
    Items items;
    for (const auto& [rest, value] : leaves)
        items[LeadingUint32(rest.substr(1))].push_back({rest.substr(rest.find(']') + 1), value});
    return items;
}

/// Whether the leaves make one JSON value: "a" and "a/b" do not, nor do "a[0]" and "a/b".
bool is_one_value(const Leaves& leaves, int depth) {
    if (leaves.size() == 1 && leaves[0].rest.empty()) return true;
    if (depth >= kDeepestSetting) return false;
    if (all_begin_with(leaves, '/')) return true;
    if (!all_begin_with(leaves, '[')) return false;
    const Items items = array_items(leaves);
    return items.rbegin()->first < items.size() + kMostGaps &&
           std::all_of(items.begin(), items.end(),
                       [&](const auto& item) { return is_one_value(item.second, depth + 1); });
}

template <class Writer>
class TreeWriter {
public:
    static std::string Write(const Leaves& leaves) {
        TreeWriter tree;
        tree.write_object(leaves, 0);
        return {tree._buffer.GetString(), tree._buffer.GetSize()};
    }

private:
    void write_object(const Leaves& leaves, int depth) {
        std::map<std::string_view, Leaves> members;
        for (const auto& [rest, value] : leaves) {
            const std::string_view name = first_name(rest);
            members[name].push_back({rest.substr(name.size()), value});
        }
        _writer.StartObject();
        for (auto& [name, member] : members) {
            if (is_one_value(member, depth + 1)) {
                write_key(name);
                write_value(std::move(member), depth + 1);
                continue;
            }
            // Names are not escaped in keys, so a whole key used as a name reads back as the same key.
            for (const Leaf& leaf : member) {
                write_key(std::string(name).append(leaf.rest));
                leaf.value->WriteValue(_writer);
            }
        }
        _writer.EndObject();
    }

    void write_value(Leaves leaves, int depth) {
        if (all_begin_with(leaves, '/')) {
            for (Leaf& leaf : leaves) leaf.rest.remove_prefix(1);
            write_object(leaves, depth);
        } else if (all_begin_with(leaves, '[')) {
            Items items = array_items(leaves);
            _writer.StartArray();
            for (std::size_t i = 0; i <= items.rbegin()->first; ++i) write_value(std::move(items[i]), depth + 1);
            _writer.EndArray();
        } else {
            leaves[0].value->WriteValue(_writer);
        }
    }

    void write_key(std::string_view name) { _writer.Key(name.data(), static_cast<rapidjson::SizeType>(name.size())); }

    rapidjson::StringBuffer _buffer;
    Writer _writer{_buffer};
};

Leaves leaves_at(const Dictionary<Variant>& values, const std::string& path, bool wrap) {
    const std::size_t nameStart = path.rfind('/') + 1;
    const std::string_view name = first_name(std::string_view(path).substr(nameStart));
    const bool isArray = nameStart + name.size() < path.size();
    const bool isKey = !isArray && values.exists(path);
    const std::string prefix = path.empty() ? "" : path.substr(0, nameStart + name.size()) + (isArray ? "[" : "/");
    const std::size_t cut = wrap || isArray || isKey ? nameStart : prefix.size();

    Leaves leaves;
    for (const auto& [key, value] : values) {
        if (isKey && !path.empty() ? key == path : key.starts_with(prefix))
            leaves.push_back({std::string_view(key).substr(cut), &value});
    }
    return leaves;
}

}  // namespace

bool Flatten(Json::Node root, std::string base, Dictionary<Variant>& values) {
    return flatten_members(root, base, 0, values);
}

std::string Unflatten(const Dictionary<Variant>& values, const std::string& path, bool pretty, bool wrap) {
    const Leaves leaves = leaves_at(values, path, wrap);
    return pretty ? TreeWriter<rapidjson::PrettyWriter<rapidjson::StringBuffer>>::Write(leaves)
                  : TreeWriter<rapidjson::Writer<rapidjson::StringBuffer>>::Write(leaves);
}

}  // namespace Vantrel::Qor::Utils
