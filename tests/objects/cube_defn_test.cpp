/*
 * Reads a cube definition three times and checks which fields each reply sets, keeps or clears.
 */
#include "definitions/cube_defn.h"

#include "support/server_fixture.h"

namespace Vantrel::Qor::Definitions {
namespace {

using CubeStamps = Testing::ServerFixture;

TEST_F(CubeStamps, AreTakenAsTheServerGivesThem) {
    CubeDefn cube;
    cube.SetAPI(api);
    EXPECT_RAISES("ERR_TM1_ERROR", cube.GetDefn("C"));
    // A failed read must not leave the name of a cube that was not found.
    EXPECT_EQ(cube.CubeName, "");

    server.Script(standin::Next("Cubes('C')"), {.body = R"({"LastSchemaUpdate": "s", "LastDataUpdate": "d"})"});
    cube.GetDefn("C");
    EXPECT_EQ(cube.CubeName + cube.LastSchemaUpdate + cube.LastDataUpdate, "Csd");

    // A stamp of the wrong type is cleared, while one missing from the reply keeps its earlier
    // value, here "d".
    server.Script(standin::Next(), {.body = R"({"LastSchemaUpdate": 5})"});
    cube.GetDefn("C");
    EXPECT_EQ(cube.LastSchemaUpdate, "");
    EXPECT_EQ(cube.LastDataUpdate, "d");
}

}  // namespace
}  // namespace Vantrel::Qor::Definitions
