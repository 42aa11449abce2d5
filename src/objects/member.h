#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "foundation/dictionary.h"
#include "foundation/json_fwd.h"
#include "foundation/names.h"
#include "foundation/object_base.h"
#include "objects/attribute.h"

namespace Vantrel::Qor::Definitions {
class SubsetDefn;
}

namespace Vantrel::Qor::Objects {

class Member;
using MemberList = std::vector<std::shared_ptr<Member>>;

/// The hierarchy of an axis entry or a view dimension: without a name, the one named like the dimension.
template <class Entry>
const std::string& hierarchy_of(const Entry& entry) {
    return entry.HierarchyName.empty() ? entry.DimName : entry.HierarchyName;
}

/// One element of a dimension. Constructing one allocates nothing, and a copy shares its source's relatives and
/// attributes.
///
/// Every link owns its target, so links must never lead in a circle: `Parent`, `DimensionParents` and `Hierarchy` hold
/// records of their own that describe an ancestor, never the member that lists this one among its `Children`. Chains of
/// links may be of any length; releasing them does not deepen the stack.
class Member : public ObjectBase {
public:
    Member() = default;
    Member(const Member&) = default;
    Member(Member&&) noexcept = default;
    Member& operator=(const Member&) = default;
    Member& operator=(Member&&) noexcept = default;
    ~Member() override;

    MemberType Type = MemberType::Unknown;
    std::int32_t Level = 0;
    /// Under the parent that it is listed under.
    double Weight = 0;
    std::int64_t Index = 0;
    std::string Name;
    /// The text to show: the value of the caption attribute, else the name.
    std::string Caption;
    /// The last of its parents.
    std::shared_ptr<Member> Parent;
    /// The members nested under this one.
    MemberList Children;
    /// The path of its ancestors, root first, as the data cache adds it.
    MemberList Hierarchy;
    AttributeList Attributes;
    /// All its parents, in the server's order.
    MemberList DimensionParents;
    MemberList DimensionChildren;

    /// Fills a new member from one element of a reply; what is missing or of the wrong type is passed over. It gets the
    /// attributes that the definition asks for, typed by `attributeTypes` where that knows them, or with
    /// `allAttributes` its level, type and index and every attribute of the element.
    void parse(const Definitions::SubsetDefn& defn, Json::Node element, bool allAttributes = false,
               const Utils::Dictionary<Attribute>* attributeTypes = nullptr);

    /// Sets `Weight`, and shows it in the attribute "MemberWeight" if the member has that.
    void SetWeight(double weight);

    /// Writes name, type and components, to any depth, into the object that a rapidjson writer has open.
    template <class Writer>
    void Serialize(Writer& writer) const;

    std::string ToJson(bool pretty) const;

private:
    MemberType written_type() const;
};

template <class Writer>
void Member::Serialize(Writer& writer) const {
    // The members whose components are being written, each with the number written so far.
    std::vector<std::pair<const Member*, std::size_t>> open;
    const auto begin = [&](const Member& member) {
        WriteText(writer, "Name", member.Name);
        WriteText(writer, "Type", NameOf(MemberTypeNames, member.written_type()));
        writer.Key("Components");
        writer.StartArray();
        open.emplace_back(&member, 0);
    };

    begin(*this);
    while (!open.empty()) {
        auto& [member, written] = open.back();
        if (written < member->Children.size()) {
            writer.StartObject();
            begin(*member->Children[written++]);
        } else {
            writer.EndArray();
            open.pop_back();
            if (!open.empty()) writer.EndObject();
        }
    }
}

}  // namespace Vantrel::Qor::Objects
