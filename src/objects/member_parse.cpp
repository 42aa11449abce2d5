#include "definitions/subset_defn.h"
#include "foundation/json_needs.h"
#include "foundation/strings.h"
#include "objects/member.h"

namespace Vantrel::Qor::Objects {
namespace {

using Definitions::SubsetDefn;
using Utils::EqualsIgnoringCase;
using Utils::Variant;

/// A parent without its name would leave the member at the top of its hierarchy.
Json::Node named_parent(Json::Node entry) {
    if (!entry["Name"].IsString()) {
        Json::Require(ProcessReporter(), Source{"Member", "Vantrel::Qor::Objects::Member"}("parse"), Section::Members,
                      entry, {{"Name", Json::Kind::String}});
    }
    return entry;
}

// Attribute names that stand for the element's own properties.
constexpr const char* kLevel = "MemberLevel";
constexpr const char* kType = "MemberType";
constexpr const char* kIndex = "MemberIndex";
constexpr const char* kWeight = "MemberWeight";

MemberType type_of(Json::Node type) {
    if (!type.IsString()) return MemberType::Unknown;
    if (type.View() == "Consolidated") return MemberType::Consolidated;
    return type.View() == "String" ? MemberType::String : MemberType::Numeric;
}

Variant type_letter(MemberType type) {
    switch (type) {
        case MemberType::Consolidated: return "C";
        case MemberType::Numeric: return "N";
        case MemberType::String: return "S";
        default: return {};
    }
}

Variant whole_number(Json::Node number) {
    return number.IsNumber() ? Variant(Utils::JsonToInt(number)) : Variant();
}

/// The type of the attribute of that name, matched as the server matches names; null when it is not known.
const Attribute* type_named(const Utils::Dictionary<Attribute>* types, const std::string& name) {
    if (!types) return nullptr;
    if (const Attribute* exact = types->lookup(name)) return exact;
    for (const auto& [key, type] : *types) {
        if (Utils::SameServerName(key, name)) return &type;
    }
    return nullptr;
}

/// The value of the definition's caption attribute.
Json::Node caption_among(Json::Node values, const SubsetDefn& defn) {
    return defn.Caption.empty() ? Json::Node() : values.Named(defn.Caption);
}

void add(Member& member, std::string_view name, Variant value, AttributeType type = AttributeType::String) {
    member.Attributes.push_back(std::make_shared<Attribute>(std::string(name), std::move(value), type));
}

void add_all(Member& member, Json::Node values) {
    for (const auto& [name, value] : values.Members()) add(member, name, Variant(value));
}

void add_requested(Member& member, const SubsetDefn& defn, Json::Node values,
                   const Utils::Dictionary<Attribute>* types) {
    member.Attributes.reserve(defn.Attributes.size());
    for (const auto& requested : defn.Attributes) {
        const std::string& name = requested.Name;
        if (EqualsIgnoringCase(name, kLevel)) {
            add(member, name, member.Level, AttributeType::Numeric);
        } else if (EqualsIgnoringCase(name, kIndex)) {
            add(member, name, static_cast<std::uint64_t>(member.Index), AttributeType::Numeric);
        } else if (EqualsIgnoringCase(name, kType)) {
            add(member, name, type_letter(member.Type));
        } else {
            const Attribute* known = type_named(types, name);
            const AttributeType type = known ? known->Type : AttributeType::String;
            const Json::Node value = values.Named(name);
            if (type == AttributeType::Numeric) {
                add(member, name, value.Exists() ? Variant(value.Double()) : Variant(0), type);
            } else {
                add(member, name, value.Exists() ? Variant(value) : Variant(""), type);
            }
        }
    }
}

void add_parent_attributes(Member& parent, const SubsetDefn& defn, Json::Node entry, bool allAttributes) {
    const Json::Node values = entry["Attributes"];
    if (allAttributes) {
        if (entry["Level"].IsNumber()) add(parent, kLevel, whole_number(entry["Level"]));
        if (entry.Has("Type")) add(parent, kType, type_letter(type_of(entry["Type"])));
        if (entry["Index"].IsNumber()) add(parent, kIndex, whole_number(entry["Index"]));
        add_all(parent, values);
        return;
    }

    for (const auto& requested : defn.Attributes) {
        const std::string& name = requested.Name;
        if (EqualsIgnoringCase(name, kLevel)) {
            add(parent, name, whole_number(entry["Level"]));
        } else if (EqualsIgnoringCase(name, kIndex)) {
            add(parent, name, whole_number(entry["Index"]));
        } else if (EqualsIgnoringCase(name, kType)) {
            add(parent, name, type_letter(type_of(entry["Type"])));
        } else if (const Json::Node value = values.Named(name); value.Exists()) {
            add(parent, name, Variant(value));
        }
    }
}

std::shared_ptr<Member> make_parent(Json::Node entry) {
    auto parent = std::make_shared<Member>();
    parent->Name = entry["Name"].View();
    parent->Caption = entry["Attributes"]["Name"].View(parent->Name);
    return parent;
}

void parse_parents(Member& member, const SubsetDefn& defn, Json::Node element, bool allAttributes) {
    const Json::Node parents = element["Parents"];
    if (!parents.Exists()) {
        // A member at the top has a null parent.
        if (const Json::Node entry = element["Parent"]; entry.Exists() && !entry.IsNull()) {
            member.Parent = make_parent(named_parent(entry));
        }
        return;
    }

    for (const Json::Node entry : parents.Items()) {
        member.Parent = make_parent(named_parent(entry));
        if (const Json::Node values = entry["Attributes"]; values.IsObject()) {
            const std::string_view caption = caption_among(values, defn).View();
            if (!caption.empty()) member.Parent->Caption = caption;
            add_parent_attributes(*member.Parent, defn, entry, allAttributes);
        }
        member.DimensionParents.push_back(member.Parent);
    }
}

}  // namespace

void Member::SetWeight(double weight) {
    Weight = weight;
    for (auto& attribute : Attributes) {
        // Replaced, not changed: copies of this member share it.
        if (EqualsIgnoringCase(attribute->Name, kWeight)) {
            attribute = std::make_shared<Attribute>(attribute->Name, weight, AttributeType::Numeric);
        }
    }
}

void Member::parse(const SubsetDefn& defn, Json::Node element, bool allAttributes,
                   const Utils::Dictionary<Attribute>* attributeTypes) {
    Name = element["Name"].View();
    if (!defn.Caption.empty()) Caption = element[defn.Caption].View();
    if (Caption.empty()) Caption = element["Caption"].View(Name);
    if (const Json::Node index = element["Index"]; index.IsNumber()) Index = Utils::JsonToInt(index);
    if (const Json::Node level = element["Level"]; level.IsNumber()) Level = Utils::JsonToInt(level);
    if (const Json::Node type = element["Type"]; type.IsString()) Type = type_of(type);
    parse_parents(*this, defn, element, allAttributes);

    const Json::Node values = element["Attributes"];
    if (!values.IsObject()) return;
    if (allAttributes) {
        add(*this, kLevel, Level);
        add(*this, kType, type_letter(Type));
        add(*this, kIndex, static_cast<std::uint64_t>(Index));
        add_all(*this, values);
    } else {
        // An element without a value for the caption attribute is shown by the caption it already has.
        if (const std::string_view caption = caption_among(values, defn).View(); !caption.empty()) Caption = caption;
        add_requested(*this, defn, values, attributeTypes);
    }
}

}  // namespace Vantrel::Qor::Objects
