#include "objects/subset_parser.h"

#include <algorithm>
#include <optional>

#include "foundation/json.h"
#include "foundation/json_needs.h"
#include "foundation/reporter.h"

namespace Vantrel::Qor::Objects {
namespace {

constexpr Source here{"Subset", "Vantrel::Qor::Objects::Subset"};

/// No name holds a zero byte, so no two edges share a key.
std::string edge_key(std::string_view element, std::string_view parent) {
    return (std::string(element) += '\0') += parent;
}

/// Members of equal names keep their order.
void sort(MemberList& members, SortDirectionType direction) {
    if (std::is_sorted(members.begin(), members.end(), Subset::MemberOrder{direction})) return;

    // The keys lie side by side: following each member's pointer for every comparison is what makes a long list slow.
    std::vector<std::pair<std::string, std::shared_ptr<Member>>> keyed;
    keyed.reserve(members.size());
    for (auto& member : members) {
        std::string key = Utils::ToLower(member->Name);
        keyed.emplace_back(std::move(key), std::move(member));
    }
    std::stable_sort(keyed.begin(), keyed.end(), [direction](const auto& a, const auto& b) {
        return direction == SortDirectionType::ASC ? a.first < b.first : b.first < a.first;
    });
    for (std::size_t i = 0; i < members.size(); ++i) members[i] = std::move(keyed[i].second);
}

}  // namespace

SubsetParser::SubsetParser(Subset& subset, const Definitions::SubsetDefn& defn, const QueryOptions& options)
    : _subset(subset), _defn(defn), _keepByName(options.ExpandHierarchy && defn.BreakHierarchy) {}

std::size_t SubsetParser::parse(const Utils::SharedText& reply, bool weighs) {
    const Reporter reporter = ProcessReporter();
    if (!reply || reply->empty()) reporter.Raise(here(), Section::Subsets, "ERR_TM1_NORESPONSE");
    const Json::Document document(*reply);
    if (!document.IsValid()) reporter.Raise(here(), Section::ServerResponses, "ERR_TM1_INVALIDRESPONSE", *reply);
    if (weighs) {
        // Without them every member would weigh the same.
        Json::Require(reporter, here(), Section::Subsets, document.Root(), {{"Hierarchy", Json::Kind::Object}});
        Json::Require(reporter, here(), Section::Subsets, document["Hierarchy"], {{"Members", Json::Kind::Array}});
    }

    parse_hierarchy(document["Hierarchy"]);

    const Json::Node elements = document["Elements"];
    if (!elements.Exists()) {
        reporter.Raise(here(), Section::Subsets, "ERR_PARSE_TOKENNOTFOUND", Utils::ReadStreamHead(reply), "Elements");
    }
    if (!elements.IsArray()) {
        reporter.Raise(here(), Section::Subsets, "ERR_PARSE_UNEXPECTEDTOKENTYPE", "", "Elements", "Array");
    }

    for (const Json::Node element : elements.Items()) {
        _subset.check_abort(Section::Subsets);
        if (!element["Name"].IsString()) {
            reporter.Raise(here(), Section::Subsets, "ERR_PARSE_TOKENNOTFOUND", Utils::ReadStreamHead(reply), "Name");
        }
        const auto member = std::make_shared<Member>();
        member->parse(_defn, element, false, &_attributeTypes);
        insert_member(member);
        if (_keepByName) _subset.MembersByName->add(member->Name, *member);
    }
    return elements.Size();
}

void SubsetParser::Sort() {
    sort(_subset.Members, _defn.SortDirection);
    for (Member* parent : _parents) sort(parent->Children, _defn.SortDirection);
}

void SubsetParser::parse_hierarchy(Json::Node hierarchy) {
    if (const Json::Node levels = hierarchy["Levels"]; levels.IsArray() && _subset.DimensionDepth <= 0) {
        _subset.DimensionDepth = static_cast<std::int32_t>(levels.Size());
    }
    for (const Json::Node entry : hierarchy["ElementAttributes"].Items()) {
        Attribute attribute;
        attribute.parse(entry);
        if (entry.IsObject()) _attributeTypes.add(attribute.Name, attribute);
    }
    for (const Json::Node entry : hierarchy["Members"].Items()) {
        // A weight left out would read as another.
        const Json::Node name = entry["Name"];
        const Json::Node parent = entry["Parent"];
        if (!name.IsString() || !entry["Weight"].IsNumber() || (parent.IsObject() && !parent["Name"].IsString())) {
            const Reporter reporter = ProcessReporter();
            Json::Require(reporter, here(), Section::Subsets, entry,
                          {{"Name", Json::Kind::String}, {"Weight", Json::Kind::Number}});
            Json::Require(reporter, here(), Section::Subsets, parent, {{"Name", Json::Kind::String}});
        }
        _subset.check_abort(Section::Subsets);
        const double weight = entry["Weight"].Double();
        _firstWeights.add(name.String(), weight);
        if (!_defn.BreakHierarchy) _edgeWeights.add(edge_key(name.View(), entry["Parent"]["Name"].View()), weight);
    }
}

void SubsetParser::insert_member(const std::shared_ptr<Member>& member) {
    Member* parent = nullptr;
    if (!_defn.BreakHierarchy) {
        const bool first = !_previous;
        follow_level(*member);
        if (!first) parent = claim_parent(*member);
    }
    weigh(*member, parent);
    if (parent && parent->Children.empty()) _parents.push_back(parent);
    (parent ? parent->Children : _subset.Members).push_back(member);
}

/// A step down opens the previous member as a parent; a step up closes the parents that are not above the new level.
void SubsetParser::follow_level(Member& member) {
    if (!_previous) {
        if (member.Level > 0) open(member);
    } else if (member.Level < _previous->Level) {
        open(*_previous);
    } else if (member.Level > _previous->Level) {
        for (; !_open.empty() && _open.back().member->Level <= member.Level; _open.pop_back()) {
            _openPositions.erase(_open.back().member->Name);
        }
    }
    _previous = &member;
}

void SubsetParser::open(Member& parent) {
    if (_openPositions.try_emplace(parent.Name, _open.size()).second) _open.push_back({.member = &parent});
}

/// The nearest of the member's open parents that does not list its name yet, and from now on does.
Member* SubsetParser::claim_parent(const Member& member) {
    std::optional<std::size_t> nearest;
    for (const auto& parent : member.DimensionParents) {
        const auto found = _openPositions.find(parent->Name);
        if (found == _openPositions.end() || _open[found->second].children.contains(member.Name)) continue;
        nearest = std::max(nearest.value_or(0), found->second);
    }
    if (!nearest) return nullptr;
    _open[*nearest].children.insert(member.Name);
    return _open[*nearest].member;
}

void SubsetParser::weigh(Member& member, const Member* parent) const {
    if (_firstWeights.empty()) return;
    const double* weight =
        parent ? _edgeWeights.lookup(edge_key(member.Name, parent->Name)) : _firstWeights.lookup(member.Name);
    if (weight) member.SetWeight(*weight);
}

}  // namespace Vantrel::Qor::Objects
