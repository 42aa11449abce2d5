#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "objects/subset.h"

namespace Vantrel::Qor::Objects {

/// Turns the replies of one subset read into the subset's members. Nesting, attribute types and weights carry over from
/// one reply to the next, so a read in pages gives what a whole one does. The subset and the definition must outlive
/// it.
class SubsetParser {
public:
    SubsetParser(Subset& subset, const Definitions::SubsetDefn& defn, const QueryOptions& options);

    /// Adds the elements of one reply, and returns their number. A reply to a request for the weights must hold them.
    std::size_t parse(const Utils::SharedText& reply, bool weighs = false);

    /// Puts the members, and those nested under each, in the definition's order.
    void Sort();

private:
    /// A member under which later ones may be nested.
    struct OpenParent {
        Member* member;
        std::unordered_set<std::string_view> children;
    };

    void parse_hierarchy(Json::Node hierarchy);
    void insert_member(const std::shared_ptr<Member>& member);
    void follow_level(Member& member);
    void open(Member& parent);
    Member* claim_parent(const Member& member);
    void weigh(Member& member, const Member* parent) const;

    Subset& _subset;
    const Definitions::SubsetDefn& _defn;
    bool _keepByName;
    Utils::Dictionary<Attribute> _attributeTypes;
    /// By element and parent.
    Utils::Dictionary<double> _edgeWeights;
    /// By element: its weight where the hierarchy first lists it.
    Utils::Dictionary<double> _firstWeights;
    /// The members that have been given children.
    std::vector<Member*> _parents;
    Member* _previous = nullptr;
    /// From the highest level down.
    std::vector<OpenParent> _open;
    std::unordered_map<std::string_view, std::size_t> _openPositions;
};

}  // namespace Vantrel::Qor::Objects
