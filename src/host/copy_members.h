#pragma once

#include <array>
#include <memory>
#include <string>
#include <unordered_map>

#include "definitions/subset_defn.h"
#include "facade/pylora.h"
#include "foundation/dense_table.h"
#include "foundation/reporter.h"
#include "objects/member.h"
#include "objects/subset.h"
#include "qor/members.h"

// Members that nest too deeply to be followed safely, or in a circle, raise "ERR_MEMBER_TOODEEP".

namespace Vantrel::Qor::Managed {

/// Converts the members and attributes of one result. A relative that many members share is converted once and shared
/// in the same way, so the work stays in line with the size of the native result, which must outlive this object.
class MembersToHost {
public:
    /// `defn` is what a subset was read with, and must outlive this object too; null for the members of a view.
    MembersToHost(Reporter reporter, const Definitions::SubsetDefn* defn);

    std::shared_ptr<QorObjects::QorSubset> CopySubset(const Objects::Subset& subset);
    void CopyHierarchy(const Objects::MemberList& ancestors, QorObjects::QorMembers& host);
    std::shared_ptr<QorObjects::QorAttribute> CopyAttribute(const Objects::Attribute& attribute);

private:
    /// How much of the definition applies to a member.
    enum class Role { Listed, Ancestor, Bare };

    std::shared_ptr<QorObjects::QorMember> CopyMember(const Objects::Member& member, Role role, int depth);
    std::shared_ptr<QorObjects::QorMember> relative(const Objects::Member& member, Role role, int depth);
    void relatives(const Objects::MemberList& members, Role role, int depth, QorObjects::QorMembers& host);
    void copy_attributes(const Objects::Member& member, Role role, QorObjects::QorAttributes& host);
    bool is_custom(const std::string& attribute);

    Reporter _reporter;
    const Definitions::SubsetDefn* _defn;
    /// By role.
    std::array<Utils::DenseTable<const Objects::Member*, std::shared_ptr<QorObjects::QorMember>, Utils::AddressHash>, 3>
        _relatives;
    std::unordered_map<std::string, bool> _custom;
    const QorObjects::QorMember _listless;
};

/// Converts the members of one request, each with its components to any depth.
class MembersToNative {
public:
    explicit MembersToNative(Reporter reporter) : _reporter(std::move(reporter)) {}

    Objects::Member CopyMember(const QorObjects::QorMember& member, bool copy_attributes = false, int depth = 0);
    /// Empty for a null table. Throws InvalidCastError for a key that is no text or a value that is no member.
    std::shared_ptr<Pylora::MemberDictionary> CopyTable(const std::shared_ptr<QorObjects::Hashtable>& table,
                                                        bool copy_attributes);

private:
    Reporter _reporter;
    std::unordered_map<const QorObjects::QorMember*, std::shared_ptr<Objects::Member>> _components;
};

}  // namespace Vantrel::Qor::Managed
