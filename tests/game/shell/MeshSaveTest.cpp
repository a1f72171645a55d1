/*
 * Checks which meshes MeshSave accepts from its own scene object, and that its Save can be called
 * by name as a button does. Success is seen by silence: Save logs one warning when it finds no
 * mesh and nothing otherwise.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/ClickHandlers.h"
#include "game/shell/MeshSave.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Says in Japanese that getting the mesh failed. It has to match the text Save logs, so the two
// must be changed together.
constexpr const char* kWarning = "Meshの取得に失敗しました";

TEST(MeshSaveTest, SaveWarnsWhenNoMeshCanBeHadFromItsObject) {
    struct Case {
        const char* what;
        // Prepares the object before MeshSave is added to it.
        std::function<void(SceneObject&)> build;
        bool warns;
    };
    const Case cases[] = {
        {"nothing beside it", [](SceneObject&) {}, true},
        {"a mesh filter with a mesh", [](SceneObject& o) { o.AddComponent<MeshFilter>().SetMesh(Mesh::Box()); }, false},
        {"a mesh filter with none", [](SceneObject& o) { o.AddComponent<MeshFilter>(); }, true},
        {"a skinned mesh with a mesh",
         [](SceneObject& o) { o.AddComponent<SkinnedMeshRenderer>().sharedMesh = Mesh::Builtin("Box"); }, false},
        {"a skinned mesh with bone shapes only",
         [](SceneObject& o) { o.AddComponent<SkinnedMeshRenderer>().boneMesh = Mesh::Builtin("Box"); }, true},
        {"a mesh on a child only",
         [](SceneObject& o) {
             // The mesh hangs one level below, and Save is expected to look at its own object
             // alone, hence the warning.
             o.world()->CreateObject("Child", &o).AddComponent<MeshFilter>().SetMesh(Mesh::Box());
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new world for each case, so no mesh is left over from the one before.
        World world{testing_support::TestOptions()};
        SceneObject& o = world.CreateObject("Model");
        c.build(o);
        game::MeshSave& save = o.AddComponent<game::MeshSave>();
        // Capturing starts after the object is built, so the entry count below covers what Save
        // itself logs.
        LogCapture log;
        save.Save();
        EXPECT_EQ(log.Contains(LogLevel::Warning, kWarning), c.warns);
        EXPECT_EQ(log.entries().size(), c.warns ? 1u : 0u);
    }
}

TEST(MeshSaveTest, AButtonCanCallSaveByName) {
    World world{testing_support::TestOptions()};
    SceneObject& o = world.CreateObject("Model");
    o.AddComponent<game::MeshSave>();
    const auto offers = ClickHandlers::Get().Find(o, "Save");
    // Exactly one component on the object offers "Save". The assertion also guards the index in
    // the call below, which passes the offer's component to its handler.
    ASSERT_EQ(offers.size(), 1u);
    LogCapture log;
    (*offers[0].handler)(*offers[0].component);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, kWarning));
}

}  // namespace
