#include "foundation/json_needs.h"

#include <array>

namespace Vantrel::Qor::Json {
namespace {

constexpr std::array<std::string_view, 5> kKindNames{"String", "Number", "Boolean", "Array", "Object"};

bool is(Node value, Kind kind) {
    switch (kind) {
        case Kind::String: return value.IsString();
        case Kind::Number: return value.IsNumber();
        case Kind::Bool: return value.IsBool();
        case Kind::Array: return value.IsArray();
        case Kind::Object: return value.IsObject();
    }
    return false;
}

[[noreturn]] void raise_unexpected(const Reporter& reporter, const Site& site, Section section, std::string_view name,
                                   Kind kind) {
    reporter.Raise(site, section, "ERR_PARSE_UNEXPECTEDTOKENTYPE", name, name,
                   kKindNames.at(static_cast<std::size_t>(kind)));
}

}  // namespace

void Require(const Reporter& reporter, const Site& site, Section section, Node node,
             std::initializer_list<Need> needs) {
    for (const Need& need : needs) {
        const Node value = node[need.name];
        if (!value.Exists() || !is(value, need.kind)) RaiseUnmet(reporter, site, section, need, value.Exists());
    }
}

void RaiseUnmet(const Reporter& reporter, const Site& site, Section section, Need need, bool present) {
    if (!present) reporter.Raise(site, section, "ERR_PARSE_TOKENNOTFOUND", need.name, need.name);
    raise_unexpected(reporter, site, section, need.name, need.kind);
}

void RequireObjects(const Reporter& reporter, const Site& site, Section section, Node array, std::string_view name) {
    for (const Node item : array.Items()) {
        if (!item.IsObject()) raise_unexpected(reporter, site, section, name, Kind::Object);
    }
}

}  // namespace Vantrel::Qor::Json
