#pragma once

#include <string>

#include "standin/entity.h"

/// The entity types, each defined beside what creates and changes its objects.
namespace standin {

/// The service root, whose object is the Model.
const EntityType& RootEntity();
const EntityType& DimensionEntity();
const EntityType& HierarchyEntity();
const EntityType& ElementEntity();
const EntityType& MemberEntity();
const EntityType& SubsetEntity();
const EntityType& CubeEntity();
const EntityType& ViewEntity();
const EntityType& CellsetEntity();
const EntityType& ProcessEntity();
const EntityType& ChoreEntity();
const EntityType& EntryEntity();

Dimension& CreateDimension(Model& model, const Json& body);
Cube& CreateCube(Context& context, Model& model, const Json& body);
std::unique_ptr<Subset> MakeSubset(Context& context, Hierarchy& hierarchy, const Json& body);
/// The subset that is part of a view: it has no name, and holds only what the body gives it.
std::unique_ptr<Subset> MakeViewSubset(Context& context, const Json& body);
std::unique_ptr<Process> MakeProcess(Model& model, const Json& body);
std::unique_ptr<Chore> MakeChore(Context& context, Model& model, const Json& body);
std::unique_ptr<Entry> MakeEntry(Context& context, Entry& folder, const Json& body);

/// Executes a query and keeps its cellset.
Entity OpenCellset(Context& context, CubeQuery query);

/// The object that an "@odata.bind" string names; refuses one of another type.
void* Resolve(Context& context, const Json& binding, TypeOf type);

template <class T>
T& Bound(Context& context, const Json& binding, TypeOf type) {
    return *static_cast<T*>(Resolve(context, binding, type));
}

/// What follows the last "." of the body's "@odata.type".
std::string SubtypeIn(const Json& body);

}  // namespace standin
