/*
 * Creates, changes and deletes dimensions, hierarchies and elements. For whole dimensions and
 * hierarchies, a dictionary of members is turned into one JSON body that lists the elements first
 * and then the parent-component edges found by walking their children. Adding a list of elements
 * works in two steps instead: the nested members are posted together, and weights other than 1 are
 * set afterwards. The bodies are built inside the guards, so a failure while building one stops
 * the operation before its request is sent.
 */
#include <map>
#include <set>
#include <stdexcept>
#include <unordered_set>

#include "facade/guard.h"
#include "facade/pylora.h"
#include "objects/json_text.h"
#include "objects/member.h"
#include "odata/tm1_odata_api.h"

namespace Vantrel::Qor::Pylora {
namespace {

using Objects::Member;
using Objects::WriteText;
using Writer = Objects::CompactWriter;

/// Writes the edges below any number of members, depth first, and each pair of parent and component once.
class EdgeWriter {
public:
    // Keeps a reference to the writer, pointers to members and views of their names. All of these
    // must outlive this object, and the names must not change while it is in use.
    explicit EdgeWriter(Writer& writer) : _writer(writer) {}

    // Walks with its own stack instead of recursion, so a deep hierarchy does not use up the call
    // stack. Later calls remember the members and edges of earlier ones.
    void write_edges(const Member& root) {
        // The members whose components are being walked, each with the number done so far.
        std::vector<std::pair<const Member*, std::size_t>> open;
        // A member object is opened only once, whichever root leads to it. This spares shared
        // branches a second walk and ends the walk when components form a loop.
        const auto enter = [&](const Member& member) {
            if (_entered.insert(&member).second) open.emplace_back(&member, 0);
        };
        enter(root);
        while (!open.empty()) {
            auto& [parent, done] = open.back();
            if (done == parent->Children.size()) {
                open.pop_back();
                continue;
            }
            const Member& component = *parent->Children[done++];
            // Edges are compared by names, not by objects. If two different objects both describe
            // "North" under "Total", with weights 1 and -1, only the one met first is written.
            if (_written.emplace(parent->Name, component.Name).second) write_edge(*parent, component);
            // This must stay the last step: it can grow `open` and move its entries, to which
            // `parent` and `done` refer. `component` refers to the member itself and is not
            // affected.
            enter(component);
        }
    }

private:
    void write_edge(const Member& parent, const Member& component) {
        _writer.StartObject();
        WriteText(_writer, "ParentName", parent.Name);
        WriteText(_writer, "ComponentName", component.Name);
        _writer.Key("Weight");
        // JSON has no form for NaN or infinity, so the writer refuses them and the whole body is
        // given up.
        if (!_writer.Double(component.Weight)) {
            throw std::invalid_argument("The weight of [" + component.Name + "] is not a finite number.");
        }
        _writer.EndObject();
    }

    Writer& _writer;
    std::unordered_set<const Member*> _entered;
    std::set<std::pair<std::string_view, std::string_view>> _written;
};

/// The hierarchy's object; it has no "Name" without `name`.
void write_hierarchy(Writer& writer, const std::string* name, const MemberDictionary* members) {
    // The order of the elements becomes their order on the server, so it is not left to a hash table.
    std::map<std::string_view, const Member*> sorted;
    if (members) {
        // The keys are viewed, not copied, so the dictionary must stay unchanged until the body is
        // written. Sorting is by bytes: "B" comes before "a".
        for (const auto& [key, member] : *members) sorted.emplace(key, member.get());
    }

    writer.StartObject();
    if (name) WriteText(writer, "Name", *name);
    writer.Key("Elements");
    writer.StartArray();
    // The element's name comes from the dictionary key, while the edges use the Name of each
    // member, so the two must agree. A component that is reached only through Children gets an
    // edge but no entry here.
    for (const auto& [key, member] : sorted) {
        writer.StartObject();
        WriteText(writer, "Name", key);
        WriteText(writer, "Type", NameOf(MemberTypeNames, member->Type));
        writer.EndObject();
    }
    writer.EndArray();
    writer.Key("Edges");
    writer.StartArray();
    // One writer serves all the roots. A parent that is in the dictionary itself and also below
    // another member therefore has its edges written once.
    EdgeWriter edges(writer);
    for (const auto& entry : sorted) edges.write_edges(*entry.second);
    writer.EndArray();
    writer.EndObject();
}

// Null members still give a complete object, with empty "Elements" and "Edges" arrays.
std::string hierarchy_body(const std::string* name, const MemberDictionary* members) {
    return Objects::CompactJson([&](Writer& writer) { write_hierarchy(writer, name, members); });
}

std::string dimension_body(const std::string& dimension, const MemberDictionary* members) {
    return Objects::CompactJson([&](Writer& writer) {
        writer.StartObject();
        WriteText(writer, "Name", dimension);
        WriteText(writer, "UniqueName", dimension);
        // With no members the "Hierarchies" key is left out altogether. Otherwise the single
        // hierarchy takes the dimension's own name.
        if (members && !members->empty()) {
            writer.Key("Hierarchies");
            writer.StartArray();
            write_hierarchy(writer, &dimension, members);
            writer.EndArray();
        }
        writer.EndObject();
    });
}

/// Components created by nesting weigh 1; every other weight is set afterwards, once for each pair.
void set_weights(TM1API::TM1ODataAPI& api, const std::string& dimension, const std::string& hierarchy,
                 const std::vector<Member>& members) {
    std::set<std::pair<std::string_view, std::string_view>> done;
    std::vector<const Member*> open;
    open.reserve(members.size());
    // The stack holds pointers into `members`, which must therefore not be resized during the
    // walk.
    for (const Member& member : members) open.push_back(&member);
    while (!open.empty()) {
        const Member& parent = *open.back();
        open.pop_back();
        for (const auto& component : parent.Children) {
            // Skipping known pairs also ends the walk on a loop: with A above B and B above A, two
            // pairs are recorded and the third step finds A and B again.
            if (!done.emplace(parent.Name, component->Name).second) continue;
            // Each weight costs a request of its own, so the default of 1 is not sent.
            if (component->Weight != 1)
                api.ElementComponentSet(dimension, hierarchy, parent.Name, component->Name, component->Weight);
            open.push_back(component.get());
        }
    }
}

}  // namespace

void Pylora::TM1DimensionCreate(const std::string& dimension, const std::shared_ptr<MemberDictionary>& members) {
    Guard(here(), Section::Dimensions, "ERR_DIMENSION_CREATEFAILED", dimension).Run([&] {
        _api->DimensionCreate(dimension, dimension_body(dimension, members.get()));
    });
}

void Pylora::TM1DimensionDelete(const std::string& dimension) {
    Guard(here(), Section::Dimensions, "ERR_DIMENSION_DELETEFAILED", dimension).Run([&] {
        _api->DimensionDelete(dimension);
    });
}

void Pylora::TM1HierarchyCreate(const std::string& dimension, const std::string& hierarchy,
                                const std::shared_ptr<MemberDictionary>& members) {
    Guard(here(), Section::Hierarchies, "ERR_HIERARCHY_CREATEFAILED", dimension, hierarchy).Run([&] {
        _api->HierarchyCreate(dimension, hierarchy_body(&hierarchy, members.get()));
    });
}

// The name is left out of the body, since the hierarchy to change is given to the API separately.
void Pylora::TM1HierarchyPatch(const std::string& dimension, const std::string& hierarchy,
                               const std::shared_ptr<MemberDictionary>& members) {
    Guard(here(), Section::Hierarchies, "ERR_HIERARCHY_PATCHFAILED", dimension, hierarchy).Run([&] {
        _api->HierarchyPatch(dimension, hierarchy, hierarchy_body(nullptr, members.get()));
    });
}

void Pylora::TM1HierarchyDelete(const std::string& dimension, const std::string& hierarchy) {
    Guard(here(), Section::Hierarchies, "ERR_HIERARCHY_DELETEFAILED", dimension, hierarchy).Run([&] {
        _api->HierarchyDelete(dimension, hierarchy);
    });
}

void Pylora::TM1HierarchySaveAs(const std::string& dimension, const std::string& source, const std::string& target,
                                bool overwrite, bool keepExistingAttributes) {
    Guard(here(), Section::Hierarchies, "ERR_HIERARCHY_SAVEFAILED", dimension, source, target).Run([&] {
        _api->HierarchySaveAs(dimension, source, target, overwrite, keepExistingAttributes);
    });
}

void Pylora::TM1DimensionElementInsert(const std::string& dimension, const std::string& hierarchy,
                                       const std::string& element, const std::string& parent, const std::string& type,
                                       int32_t index, double weight) {
    Guard(here(), Section::Dimensions, "ERR_ELEMENT_INSERTFAILED", dimension, hierarchy, element, parent, type)
        .Run([&] {
            // An element that already exists is not inserted again: `type` and `index` are
            // ignored, and it is only linked to the parent with the given weight. If no parent is
            // named either, nothing changes.
            if (!_api->DimensionElementExists(dimension, hierarchy, element)) {
                _api->DimensionElementInsert(dimension, hierarchy, element, parent, type, index, weight);
            } else if (!parent.empty()) {
                _api->ElementComponentSet(dimension, hierarchy, parent, element, weight);
            }
        });
}

void Pylora::TM1DimensionElementsInsert(const std::string& dimension, const std::string& hierarchy,
                                        const std::shared_ptr<std::vector<Objects::Member>>& members) {
    Guard(here(), Section::Dimensions, "ERR_ELEMENTS_INSERTFAILED", dimension, hierarchy).Run([&] {
        std::vector<std::string> elements;
        if (members) {
            for (const Member& member : *members) elements.push_back(member.ToJson(true));
        }
        // An empty hierarchy name stands for the hierarchy named like the dimension. Both the path
        // and the weights must use this resolved name.
        const std::string& target = hierarchy.empty() ? dimension : hierarchy;
        // A null or empty list is posted as "[]". The post comes before the weights because those
        // refer to elements and links that it creates.
        _api->post(TM1API::hierarchy_path(dimension, target) + "/Elements", "[" + Utils::Join(elements, ",") + "]");
        if (members) set_weights(*_api, dimension, target, *members);
    });
}

}  // namespace Vantrel::Qor::Pylora
