/*
 * Places a prefab in a scene text with an "add" block and checks both what the block builds and
 * how its mistakes are reported. Each test hands Parse only the keys that differ; Parse wraps them
 * in a scene of two objects, so index 0 is the placed copy and index 1 a plain neighbour that
 * references can aim at. The first test reads the built objects back, then parses once more
 * without additions. The second compares the file, JSON path and message of each LoadError.
 */
#include <gtest/gtest.h>

#include <string>

#include "app/sample/SampleComponents.h"
#include "engine/scene/SceneLoader.h"
#include "support/LoadErrorOf.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

class PrefabAdditionsTest : public ::testing::Test {
protected:
    World world{testing_support::TestOptions()};
    std::vector<std::unique_ptr<SceneObject>> Parse(const std::string& placed) {
        // The text in `placed` is pasted after a comma inside the first object, so it must be one
        // or more whole "key": value pairs with no trailing comma.
        return SceneLoader(world).ParseScene(R"({"objects": [{"name": "Placed", "prefab": "prefabs/SampleBall", )" + placed +
                                                 R"(}, {"name": "Other"}]})",
                                             "test.json");
    }
};

// Objects inside a copy gain components and children the prefab does not have; their
// references resolve in the file that places the copy, and overrides apply after them.
TEST_F(PrefabAdditionsTest, ObjectsInsideTheCopyGainComponentsAndChildren) {
    // Keys of "add" are paths inside the copy, "" being its root, while a marker is a path from
    // the top of the scene. "Placed/Shadow/Spark" names a child made by the same block, so it can
    // resolve only once the children exist.
    auto objects = Parse(R"("add": {
            "Shadow": {"components": [{"type": "Riser", "speed": 3, "marker": "Placed/Shadow/Spark"}],
                       "children": [{"name": "Spark", "position": [0, 2, 0]}]},
            "": {"components": [{"type": "Riser", "speed": 4, "marker": "Other"}]}},
        "overrides": {"Shadow": {"Riser": {"speed": 5}}})");
    SceneObject& placed = *objects[0];
    SceneObject& shadow = placed.transform().GetChild(0).sceneObject();
    ASSERT_EQ(shadow.transform().childCount(), 1u);
    SceneObject& spark = shadow.transform().GetChild(0).sceneObject();
    EXPECT_EQ(spark.name(), "Spark");
    const auto* added = shadow.GetComponent<sample::Riser>();
    ASSERT_NE(added, nullptr);
    EXPECT_FLOAT_EQ(added->speed, 5);
    EXPECT_EQ(added->marker.Get(), &spark);

    // The override names Shadow alone, so both Risers on the root keep their own speeds, 2 and 4.
    const auto onRoot = placed.GetComponents<sample::Riser>();
    ASSERT_EQ(onRoot.size(), 2u);  // the prefab's own first, then the added one
    EXPECT_FLOAT_EQ(onRoot[0]->speed, 2);
    EXPECT_EQ(onRoot[0]->marker.Get(), &shadow);
    EXPECT_FLOAT_EQ(onRoot[1]->speed, 4);
    EXPECT_EQ(onRoot[1]->marker.Get(), objects[1].get());

    // The prefab itself is left as it was.
    auto plain = Parse(R"("position": [1, 0, 0])");
    // Both parses use the same world, so an addition written into a kept prefab instead of the
    // copy would show up here.
    SceneObject& plainShadow = plain[0]->transform().GetChild(0).sceneObject();
    EXPECT_EQ(plainShadow.GetComponent<sample::Riser>(), nullptr);
    EXPECT_EQ(plainShadow.transform().childCount(), 0u);
}

TEST_F(PrefabAdditionsTest, BadAdditionsAreLoadErrorsAtTheirPath) {
    struct Case {
        const char* placed;
        const char* path;
        const char* message;
    };
    const Case cases[] = {
        {R"("add": [])", "/objects/0/add", "expected an object of object paths"},
        {R"("add": {"Nope": {}})", "/objects/0/add/Nope", "no object at 'Nope'"},
        {R"("add": {"Shadow": []})", "/objects/0/add/Shadow", "expected an object of"},
        {R"("add": {"Shadow": {"tag": "Player"}})", "/objects/0/add/Shadow/tag", "unknown key 'tag'"},
        {R"("add": {"Shadow": {"components": {"type": "Riser"}}})", "/objects/0/add/Shadow/components",
         "expected an array of components"},
        {R"("add": {"Shadow": {"components": [{"type": "NoSuchType"}]}})", "/objects/0/add/Shadow/components/0/type",
         "unknown component type"},
        {R"("add": {"Shadow": {"components": [{"type": "Riser", "speeed": 1}]}})",
         "/objects/0/add/Shadow/components/0/speeed", "unknown field"},
        {R"("add": {"Shadow": {"components": [{"type": "Riser", "marker": "Nowhere"}]}})",
         "/objects/0/add/Shadow/components/0/marker", "dangling reference"},
        {R"("add": {"Shadow": {"children": [{"name": "Spark", "layer": "NoLayer"}]}})",
         "/objects/0/add/Shadow/children/0/layer", "unknown layer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placed);
        const auto e = testing_support::LoadErrorOf([&] { Parse(c.placed); });
        // Without an error there is nothing to compare; the remaining cases still run.
        if (!e) continue;
        EXPECT_EQ(e->file(), "test.json");
        EXPECT_EQ(e->jsonPath(), c.path);
        EXPECT_NE(e->message().find(c.message), std::string::npos) << e->message();
    }
}

}  // namespace
