#include "host/copy_members.h"

#include <algorithm>

#include "foundation/language.h"
#include "foundation/strings.h"
#include "host/boundary.h"

namespace Vantrel::Qor::Managed {

using namespace QorObjects;
using Utils::ValueType;

namespace {

constexpr Source here{"Corlen", "Vantrel::Qor::Corlen"};

/// Far beyond any real hierarchy, and well within the stack of a host's thread.
constexpr int kMaximumDepth = 1000;

void check_depth(const Reporter& reporter, int depth, const std::string& member) {
    if (depth > kMaximumDepth) {
        reporter.Raise(here("CopyMember"), Section::Members, "ERR_MEMBER_TOODEEP", {}, member, kMaximumDepth);
    }
}

BoxedValue box(const Utils::Variant& value) {
    switch (value.type) {
        case ValueType::String: return value.text;
        case ValueType::Double: return BoxedValue::FromDecimal(value.GetDouble());
        case ValueType::Boolean: return value.GetBool();
        case ValueType::Int32: return value.GetInt32();
        case ValueType::Int64: return value.GetInt64();
        case ValueType::Uint32: return value.GetUint32();
        case ValueType::Uint64: return value.GetUint64();
        default: return {};
    }
}

BoxedValue box_weight(const Utils::Variant& weight) {
    const std::int32_t whole = weight.GetInt32();
    return whole == weight.GetDouble() ? BoxedValue(whole) : BoxedValue::FromDecimal(weight.GetDouble());
}

std::shared_ptr<QorAttribute> subset_attribute(const Objects::Attribute& attribute) {
    auto host = std::make_shared<QorAttribute>();
    const std::string& name = host->Name = attribute.Name;
    if (attribute.Type == AttributeType::Numeric || name == "MemberIndex" || name == "MemberWeight" ||
        name == "MemberDepth") {
        host->DataType = QorAttributeType::Numeric;
        host->Value = BoxedValue::FromDecimal(attribute.Value.GetNumber());
    } else if (attribute.Type == AttributeType::Alias || attribute.Type == AttributeType::String) {
        host->DataType = static_cast<QorAttributeType>(attribute.Type);
        host->Value = attribute.Value.GetExactString();
    }
    return host;
}

std::shared_ptr<Objects::Attribute> native_attribute(QorAttribute& attribute) {
    auto native = std::make_shared<Objects::Attribute>(MarshalManagedString(attribute.Name));
    if (!attribute.DataType) attribute.DataType = QorAttributeType::String;
    switch (*attribute.DataType) {
        case QorAttributeType::Numeric: native->Value = attribute.Value.ToDouble(); break;
        case QorAttributeType::String:
        case QorAttributeType::Alias:
        case QorAttributeType::Date: native->Value = MarshalManagedString(attribute.Value.ToString()); break;
        default: return native;
    }
    native->Type = static_cast<AttributeType>(*attribute.DataType);
    return native;
}

/// The lists of a member, which share one allocation. The member itself cannot share it: it would keep itself alive.
struct MemberLists {
    QorMembers children;
    QorMembers hierarchy;
    QorAttributes attributes;
    QorMembers dimensionParents;
    QorMembers dimensionChildren;
};

/// A member without lists, to copy from: its copies get theirs from one MemberLists.
QorMember listless_member() {
    QorMember member;
    member.Children = member.Hierarchy = member.DimensionParents = member.DimensionChildren = nullptr;
    member.Attributes = nullptr;
    return member;
}

MemberType native_type(QorMemberType type) {
    switch (type) {
        case QorMemberType::Consolidated:
        case QorMemberType::String:
        case QorMemberType::Attribute: return static_cast<MemberType>(type);
        default: return MemberType::Numeric;
    }
}

}  // namespace

MembersToHost::MembersToHost(Reporter reporter, const Definitions::SubsetDefn* defn)
    : _reporter(std::move(reporter)), _defn(defn), _listless(listless_member()) {}

std::shared_ptr<QorSubset> MembersToHost::CopySubset(const Objects::Subset& subset) {
    auto host = std::make_shared<QorSubset>();
    host->DimName = subset.DimensionName;
    host->DimensionMemberDepth = subset.DimensionDepth;
    host->DimensionAttributeCount = static_cast<std::int32_t>(subset.Attributes.size());
    for (const auto& attribute : subset.Attributes) host->Attributes->push_back(subset_attribute(*attribute));
    host->Members->reserve(subset.Members.size());
    for (const auto& member : subset.Members) host->Members->push_back(CopyMember(*member, Role::Listed, 0));
    return host;
}

void MembersToHost::CopyHierarchy(const Objects::MemberList& ancestors, QorMembers& host) {
    relatives(ancestors, Role::Bare, 0, host);
}

std::shared_ptr<QorAttribute> MembersToHost::CopyAttribute(const Objects::Attribute& attribute) {
    auto host = std::make_shared<QorAttribute>();
    const std::string& name = host->Name = attribute.Name;
    const Utils::Variant& value = attribute.Value;
    if (attribute.Type != AttributeType::Unknown) host->DataType = static_cast<QorAttributeType>(attribute.Type);
    if (value.type == ValueType::Int32 || name == "MemberIndex" || name == "MemberWeight") {
        host->DataType = QorAttributeType::Numeric;
        host->Value = name == "MemberWeight" ? box_weight(value) : BoxedValue(value.GetInt32());
    } else {
        host->Value = name == "MemberType" ? BoxedValue(value.GetString()) : box(value);
    }
    host->IsCustom = is_custom(name);
    return host;
}

std::shared_ptr<QorMember> MembersToHost::CopyMember(const Objects::Member& member, Role role, int depth) {
    check_depth(_reporter, depth, member.Name);
    auto host = std::make_shared<QorMember>(_listless);
    const auto lists = std::make_shared<MemberLists>();
    host->Children = std::shared_ptr<QorMembers>(lists, &lists->children);
    host->Hierarchy = std::shared_ptr<QorMembers>(lists, &lists->hierarchy);
    host->Attributes = std::shared_ptr<QorAttributes>(lists, &lists->attributes);
    host->DimensionParents = std::shared_ptr<QorMembers>(lists, &lists->dimensionParents);
    host->DimensionChildren = std::shared_ptr<QorMembers>(lists, &lists->dimensionChildren);
    host->ID = member.Name;
    host->Name = member.Caption;
    host->Weight = member.Weight;
    host->Index = static_cast<std::int32_t>(member.Index);
    host->Level = member.Level;
    if (role == Role::Bare || _defn->DisplayType) host->Type = static_cast<QorMemberType>(member.Type);
    if (member.Parent) {
        host->Parent = relative(*member.Parent, Role::Bare, depth + 1);
        host->ParentId = member.Parent->Name;
    }
    const Role listed = role == Role::Bare ? role : Role::Listed;
    relatives(member.Children, listed, depth + 1, *host->Children);
    relatives(member.Hierarchy, role == Role::Bare ? role : Role::Ancestor, depth + 1, *host->Hierarchy);
    relatives(member.DimensionParents, listed, depth + 1, *host->DimensionParents);
    relatives(member.DimensionChildren, listed, depth + 1, *host->DimensionChildren);
    copy_attributes(member, role, *host->Attributes);
    return host;
}

std::shared_ptr<QorMember> MembersToHost::relative(const Objects::Member& member, Role role, int depth) {
    auto& copies = _relatives.at(static_cast<std::size_t>(role));
    if (const auto* copy = copies.Find(&member); copy && *copy) return *copy;
    auto host = CopyMember(member, role, depth);
    copies[&member] = host;
    return host;
}

void MembersToHost::relatives(const Objects::MemberList& members, Role role, int depth, QorMembers& host) {
    host.reserve(members.size());
    for (const auto& member : members) host.push_back(relative(*member, role, depth));
}

void MembersToHost::copy_attributes(const Objects::Member& member, Role role, QorAttributes& host) {
    if (role == Role::Ancestor && !_defn->IncludeAttributesInHierarchy) return;

    if (role != Role::Bare && _defn->Attributes.size() > member.Attributes.size()) {
        for (const Definitions::AttributeDefn& wanted : _defn->Attributes) {
            const auto found = std::find_if(member.Attributes.begin(), member.Attributes.end(),
                                            [&](const auto& attribute) { return attribute->Name == wanted.Name; });
            if (found != member.Attributes.end()) {
                host.push_back(CopyAttribute(**found));
            } else {
                QorAttribute& missing = AppendNew(host);
                missing.Name = wanted.Name;
                missing.Value = "";
            }
        }
        return;
    }

    QorAttribute* parentId = nullptr;
    for (const auto& attribute : member.Attributes) {
        host.push_back(CopyAttribute(*attribute));
        if (attribute->Name == "ParentID") parentId = host.back().get();
    }
    if (!parentId) return;
    std::vector<std::string> parents;
    for (const auto& parent : member.DimensionParents) parents.push_back(parent->Name);
    parentId->Value = Utils::Join(parents, ";");
}

bool MembersToHost::is_custom(const std::string& attribute) {
    // The search by value walks all message texts, so it is made once for each name.
    const auto [entry, isNew] = _custom.try_emplace(attribute, false);
    if (isNew && _reporter.language) entry->second = !_reporter.language->FindAttributeByValue(attribute).empty();
    return entry->second;
}

Objects::Member MembersToNative::CopyMember(const QorMember& member, bool copy_attributes, int depth) {
    check_depth(_reporter, depth, member.ID);
    Objects::Member native;
    native.Name = MarshalManagedString(member.ID);
    native.Caption = MarshalManagedString(member.Name);
    native.Type = native_type(member.Type);
    native.Weight = member.Weight;
    if (copy_attributes) {
        ForEach(member.Attributes,
                [&](QorAttribute& attribute) { native.Attributes.push_back(native_attribute(attribute)); });
    }
    ForEach(member.Children, [&](const QorMember& child) {
        auto& component = _components[&child];
        if (!component) component = std::make_shared<Objects::Member>(CopyMember(child, false, depth + 1));
        native.Children.push_back(component);
    });
    return native;
}

std::shared_ptr<Pylora::MemberDictionary> MembersToNative::CopyTable(const std::shared_ptr<Hashtable>& table,
                                                                     bool copy_attributes) {
    auto members = std::make_shared<Pylora::MemberDictionary>();
    if (!table) return members;
    for (const DictionaryEntry& entry : table->Entries) {
        if (entry.Key.Type() != BoxedType::String) throw InvalidCastError("A key of the table is not a text.");
        const auto* member = dynamic_cast<const QorMember*>(&Required(entry.Value, "A value of the table"));
        if (!member) throw InvalidCastError("A value of the table is not a QorMember.");
        members->add(MarshalManagedString(entry.Key.ToString()),
                     std::make_shared<Objects::Member>(CopyMember(*member, copy_attributes)));
    }
    return members;
}

}  // namespace Vantrel::Qor::Managed
