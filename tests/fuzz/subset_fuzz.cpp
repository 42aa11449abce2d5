/*
 * Parses the elements of a reply one by one as members, then the whole reply as a subset, once
 * flat and once as a hierarchy. Both shapes must hold as many members as the reply has elements
 * and must be written as valid JSON.
 */
#include "foundation/error.h"
#include "foundation/json.h"
#include "fuzz.h"
#include "objects/subset.h"

namespace {

using namespace Vantrel::Qor;
using fuzz::Require;

std::size_t count_all(Objects::MemberList members) {
    // The list is its own queue: children are appended and visited later, so a root with two
    // children, one of them a parent of one, grows from 1 to 3 to 4. An index is used because
    // insert may move the storage, and the by-value parameter keeps the caller's list unchanged.
    for (std::size_t i = 0; i < members.size(); ++i) {
        const Objects::MemberList& children = members[i]->Children;
        members.insert(members.end(), children.begin(), children.end());
    }
    return members.size();
}

}  // namespace

// The input is the reply to a subset read.
int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto reply = std::make_shared<const std::string>(fuzz::AsText(data, size));
    const Json::Document document(*reply);

    Definitions::SubsetDefn defn;
    defn.Caption = "Code";
    defn.DisplayWeight = true;
    for (const char* name : {"Code", "Stores", "MemberLevel", "MemberType", "MemberIndex"}) {
        defn.Attributes.emplace_back(name);
    }

    // The parsed member is thrown away; this checks parsing alone, without the building of a
    // hierarchy.
    for (const Json::Node element : document["Elements"].Items()) Objects::Member().parse(defn, element, true);
    for (const bool flat : {true, false}) {
        defn.BreakHierarchy = flat;
        defn.SortDirection = flat ? SortDirectionType::ASC : SortDirectionType::DESC;
        Objects::Subset subset;
        try {
            subset.parse(defn, reply, {.ExpandHierarchy = true});
        } catch (const Utils::Error&) {
            // A refusal ends just this shape, and the other one is still tried.
            continue;
        }
        Require(count_all(subset.Members) == document["Elements"].Size(), "every element is listed once");
        Require(Json::Document(subset.ToJson(false)).IsValid(), "the subset is written as JSON");
    }
    return 0;
}
