#include "objects/member_store.h"

#include <algorithm>

#include "definitions/subset_defn.h"
#include "objects/data_cache_interface.h"

namespace Vantrel::Qor::Objects {
namespace {

using Definitions::SubsetDefn;

constexpr Source here{"DimensionCache", "Vantrel::Qor::Cache::DimensionCache"};

bool reads_attributes(const SubsetDefn& defn) {
    return !defn.Attributes.empty() || !defn.Caption.empty();
}

/// Whether a subset read without a cache lists its members' parents.
bool lists_parents(const SubsetDefn& defn) {
    return defn.DisplayParentID || !defn.BreakHierarchy || !defn.Caption.empty() ||
           (!defn.Attributes.empty() && defn.IncludeHierarchy && defn.IncludeAttributesInHierarchy);
}

/// The members, followed by all that are nested under them.
MemberList with_descendants(MemberList members) {
    for (std::size_t i = 0; i < members.size(); ++i) {
        const MemberList& children = members[i]->Children;
        members.insert(members.end(), children.begin(), children.end());
    }
    return members;
}

void CopyCachedAttributes(const Member& source, Member& target) {
    const std::size_t own = target.Attributes.size();
    for (const auto& attribute : source.Attributes) {
        const auto sameName = [&](const auto& other) { return other->Name == attribute->Name; };
        if (std::none_of(target.Attributes.begin(), target.Attributes.begin() + own, sameName)) {
            target.Attributes.push_back(attribute);
        }
    }
}

void CopyMemberLink(const Member& source, Member& target, const SubsetDefn& defn) {
    if (lists_parents(defn)) target.DimensionParents = source.DimensionParents;
    if (lists_parents(defn) || defn.IncludeHierarchy) target.Parent = source.Parent;
}

void fill_gaps(const SubsetDefn& defn, MemberList& path, std::int64_t length) {
    const std::int64_t missing = length - static_cast<std::int64_t>(path.size());
    if (missing <= 0) return;

    std::shared_ptr<Member> filler;
    if (defn.FillGapsInHierarchy && !path.empty()) {
        filler = defn.FillGapsRToL ? path.front() : path.back();
    } else {
        filler = std::make_shared<Member>();
        if (defn.IncludeAttributesInHierarchy) {
            for (const auto& attribute : defn.Attributes) {
                filler->Attributes.push_back(std::make_shared<Attribute>(attribute.Name, ""));
            }
        }
    }
    path.insert(defn.FillGapsRToL ? path.begin() : path.end(), missing, filler);
}

}  // namespace

bool LacksAttributes(const SubsetDefn& defn, const MemberList& members) {
    return !defn.Attributes.empty() &&
           std::ranges::any_of(members, [](const auto& member) { return member->Attributes.empty(); });
}

void LoadMembersUncached(const std::shared_ptr<TM1API::TM1ODataAPI>& api, const SubsetDefn& defn,
                         const MemberList& members) {
    if (!members.empty()) MemberStore(*api, defn.DimName, hierarchy_of(defn), {}).Load(*api, defn, members);
}

void MemberStore::Load(TM1API::TM1ODataAPI& api, const SubsetDefn& defn, const MemberList& members) {
    check_abort(Section::Cache);
    const bool readsElements = reads_attributes(defn) || defn.IncludeHierarchy;
    if (!readsElements && !defn.DisplayWeight) {
        _reporter.Write(here(), Level::Trace, Section::Cache, "",
                        "Dimension [%s] will not be loaded into cache as neither of the following have been requested "
                        "in the definition: attributes, member parent ID, member hierarchy, member depth, member "
                        "weight, dimension hierarhcy.",
                        _dimension);
        return;
    }

    // Only a reader that relies on a global store leaves its nested members without their attributes.
    const MemberList all = _options.IsGlobal && reads_attributes(defn) ? with_descendants(members) : members;
    Names names;
    names.reserve(all.size());
    for (const auto& member : all) names.push_back(member->Name);

    const AttributeTable* types = _options.IsGlobal || LacksAttributes(defn, members) ? &LoadAttributes(api) : nullptr;
    const Fetch fetch{.api = api,
                      .attributes = _options.IsGlobal || readsElements,
                      .weights = _options.IsGlobal || defn.DisplayWeight};
    fetch_missing(names, fetch);
    if (_options.IsGlobal || defn.IncludeHierarchy) fetch_ancestors(std::move(names), fetch);

    if (readsElements) {
        for (const auto& member : all) {
            check_abort(Section::Cache);
            const Member stored = FindMember(defn, member->Name, types);
            if (!defn.Caption.empty()) member->Caption = stored.Caption;
            CopyCachedAttributes(stored, *member);
            CopyMemberLink(stored, *member, defn);
        }
    }
    if (defn.DisplayWeight) {
        for (const auto& member : members) member->Weight = find_weight(member->Name).value_or(0);
        // The nested members keep the weight under their own parent, but may only now have got their attributes.
        for (const auto& member : all) member->SetWeight(member->Weight);
    }
    if (defn.IncludeHierarchy) ExpandMembers(defn, members);
}

Json::Node MemberStore::find_element(const std::string& name) const {
    const std::lock_guard lock(_mutex);
    const Json::Node* element = _elements.Find(name);
    return element ? *element : Json::Node();
}

std::optional<double> MemberStore::find_weight(const std::string& name) const {
    const std::lock_guard lock(_mutex);
    const double* weight = _weights.lookup(name);
    return weight ? std::optional(*weight) : std::nullopt;
}

std::size_t MemberStore::size() const {
    const std::lock_guard lock(_mutex);
    return _elements.Size();
}

Member MemberStore::FindMember(const SubsetDefn& defn, const std::string& name, const AttributeTable* types) const {
    Member member;
    member.parse(defn, find_element(name), false, types);
    return member;
}

std::shared_ptr<Member> MemberStore::make_ancestor(const SubsetDefn& defn, const std::string& name) const {
    auto ancestor = std::make_shared<Member>(FindMember(defn, name, nullptr));
    if (defn.DisplayWeight) ancestor->SetWeight(find_weight(name).value_or(0));
    if (!defn.IncludeAttributesInHierarchy) ancestor->Attributes.clear();
    for (const auto& attribute : ancestor->Attributes) attribute->Type = AttributeType::String;
    return ancestor;
}

void MemberStore::ExpandMembers(const SubsetDefn& defn, const MemberList& members) const {
    const std::int64_t length = defn.IncludeMemberInHierarchy ? _depth : _depth - 1;
    // Each ancestor is read once, and shared by all the paths that run through it.
    Utils::Dictionary<std::shared_ptr<Member>> ancestors;
    for (const auto& member : members) {
        check_abort(Section::Cache);
        MemberList path;
        for (const Member* parent = member->Parent.get(); parent; parent = path.back()->Parent.get()) {
            if (!ancestors.exists(parent->Name)) ancestors.add(parent->Name, make_ancestor(defn, parent->Name));
            // Elements fetched before and after a change on the server can make each other's parent.
            if (path.size() == ancestors.size()) break;
            path.push_back(ancestors.at(parent->Name));
        }
        std::ranges::reverse(path);
        member->Hierarchy.clear();
        if (defn.IncludeMemberInHierarchy) path.push_back(std::make_shared<Member>(*member));
        fill_gaps(defn, path, length);
        member->Hierarchy = std::move(path);
    }
}

}  // namespace Vantrel::Qor::Objects
