/*
 * Sets up the starting model and adds or removes dimensions, cubes, attributes and kept cellsets.
 * Attributes are elements of a control dimension, paired with the described dimension in a control
 * cube; `attribute_cube` links the two sides. Checks come before changes, so a refused cube or
 * removal leaves the model as it was.
 */
#include "standin/model.h"

#include <algorithm>

namespace standin {

Model::Model() {
    users.Add(std::make_unique<User>(User{kUser, kPassword, {"ADMIN"}, kPassport}));
    for (const char* folder : {"Applications", "Blobs"}) contents.Add(folder).title = folder;
}

Dimension& Model::AddDimension(const std::string& name) {
    Dimension& dimension = dimensions.Add(name);
    dimension.AddHierarchy(name);
    return dimension;
}

void Model::RemoveDimension(Dimension& dimension) {
    // A control dimension cannot be removed by itself: the cube that uses it is the
    // `attribute_cube` of another dimension.
    for (const Cube* cube : cubes.All()) {
        if (cube != dimension.attribute_cube &&
            std::count(cube->dimensions.begin(), cube->dimensions.end(), &dimension) > 0) {
            BadRequest("Dimension '" + dimension.name + "' is being used by cube '" + cube->name + "'.");
        }
    }
    if (dimension.attribute_cube != nullptr) {
        // The control dimension is reached through the cube, so it has to go before the cube does.
        dimensions.Remove(*dimension.attribute_cube->dimensions[1]);
        cubes.Remove(*dimension.attribute_cube);
    }
    dimensions.Remove(dimension);
}

Cube& Model::AddCube(const std::string& name, const std::vector<Dimension*>& cube_dimensions) {
    if (cube_dimensions.size() < 2) BadRequest("A cube needs at least two dimensions.");
    for (const Dimension* dimension : cube_dimensions) {
        if (std::count(cube_dimensions.begin(), cube_dimensions.end(), dimension) > 1) {
            BadRequest("Dimension '" + dimension->name + "' is used twice.");
        }
    }
    Cube& cube = cubes.Add(name);
    cube.dimensions = cube_dimensions;
    return cube;
}

Element& Model::AddAttribute(Dimension& dimension, const std::string& name, AttributeType type) {
    if (dimension.attribute_cube == nullptr) {
        const std::string control = "}ElementAttributes_" + dimension.name;
        // The control dimension comes second; `RemoveDimension` and the lines below find it at
        // index 1.
        dimension.attribute_cube = &AddCube(control, {&dimension, &AddDimension(control)});
        dimension.attribute_cube->holds_attributes = true;
    }
    // Types other than Numeric are all stored as strings; `attribute_type` keeps the exact one.
    Element& attribute = dimension.attribute_cube->dimensions[1]->DefaultHierarchy().Add(
        name, type == AttributeType::Numeric ? ElementType::Numeric : ElementType::String);
    attribute.attribute_type = type;
    return attribute;
}

Cellset& Model::Keep(std::unique_ptr<Cellset> cellset, const std::string& session) {
    // One counter serves all sessions, so ids differ between them too; the first is "cs1AAAA".
    cellset->id = "cs" + std::to_string(++cellsets_made) + "AAAA";
    std::unique_ptr<Cellset>& kept = cellsets[session][cellset->id];
    kept = std::move(cellset);
    return *kept;
}

}  // namespace standin
