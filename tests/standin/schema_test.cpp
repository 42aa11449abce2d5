#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "standin/schema.h"

namespace standin {
namespace {

TEST(StandinSchema, IsBuiltOnlyAsTheSchemaHasIt) {
    EXPECT_NO_THROW(ConformAll(RootEntity()));
    const auto builds = [](auto add) {
        Schema<Model> schema("Cube");
        add(schema);
        return schema.Done();
    };
    EXPECT_THROW(builds([](auto& s) { s.Property("Nope", &Model::port); }), std::logic_error);
    EXPECT_THROW(builds([](auto& s) { s.Property("Dimensions", &Model::port); }), std::logic_error);
    EXPECT_THROW(builds([](auto& s) { s.One("Dimensions", DimensionEntity, [](Model&) { return nullptr; }); }),
                 std::logic_error);
    EXPECT_THROW(builds([](auto& s) { s.Action("tm1.SetComponent", [](Model&, const Json&) { return Entity(); }); }),
                 std::logic_error);
    EXPECT_NO_THROW(builds([](auto& s) { s.Property("Rules", &Model::port); }));
    EXPECT_THROW(Schema<Model>("Nope").Done(), std::logic_error);
}

}  // namespace
}  // namespace standin
