/*
 * Checks which cached assets UnloadUnused drops, by loading assets, keeping or letting go of what
 * holds them, and comparing the returned count with IsLoaded. Notes are made by a loader
 * registered here and need no files; only the prefab test writes one, into the temporary folder.
 * Notes are held by shared pointers, from a test or from another note, and prefabs by a Ref to
 * something inside them.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "engine/scene/Resources.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/World.h"
#include "support/TempFolder.h"

namespace resources_unload_unused_test {

// An asset made in code. "chain/NAME" holds the asset "NAME" itself, as a sound container holds
// its clips.
struct Note {
    std::shared_ptr<Note> next;
};

// The returned pointer hides the type, but a shared_ptr keeps the deleter it was made with, so the
// Note and its `next` are still destroyed properly.
std::shared_ptr<void> LoadNote(engine::World& world, const std::string& path) {
    auto note = std::make_shared<Note>();
    // The prefix has six characters, so "chain/tail" loads "tail". That load runs inside the outer
    // one and puts both assets in the cache.
    if (path.starts_with("chain/")) note->next = world.resources().Load<Note>(path.substr(6));
    return note;
}

}  // namespace resources_unload_unused_test

SPLAT_ASSET_LOADER(resources_unload_unused_test::Note, resources_unload_unused_test::LoadNote)

namespace resources_unload_unused_test {

class ResourcesUnloadUnusedTest : public ::testing::Test {
protected:
    testing_support::TempFolder assets{"unload-unused"};
    // The lambda reads assets, so the folder must stay declared above the world.
    engine::World world{[this] {
        engine::WorldOptions o;
        o.assetsRoot = assets.path();
        return o;
    }()};
    engine::Resources& resources() { return world.resources(); }

    void WritePrefab(const std::string& name, const std::string& object) {
        std::filesystem::create_directories(assets.path() / "prefabs");
        std::ofstream(assets.path() / "prefabs" / (name + ".json")) << R"({"object": )" << object << "}";
    }
};

TEST_F(ResourcesUnloadUnusedTest, DropsWhatOnlyTheCacheHoldsAndKeepsWhatSomeoneShares) {
    // The result is dropped, so only the cache holds "loose" once this statement ends.
    resources().Load<Note>("loose");
    const auto kept = resources().Load<Note>("kept");

    EXPECT_EQ(resources().UnloadUnused(), 1);
    EXPECT_FALSE(resources().IsLoaded("loose"));
    EXPECT_TRUE(resources().IsLoaded("kept"));
    EXPECT_EQ(resources().Load<Note>("kept"), kept) << "the same asset, not a second read";
    EXPECT_EQ(resources().UnloadUnused(), 0);
}

TEST_F(ResourcesUnloadUnusedTest, AnAssetDroppedAsTheLastHolderOfAnotherTakesItAlong) {
    resources().Load<Note>("chain/tail");
    ASSERT_TRUE(resources().IsLoaded("tail"));

    // "tail" is still held by the first note when the call begins and becomes unused only when
    // that note goes. Looking at each entry just once could meet "tail" too early and return 1.
    EXPECT_EQ(resources().UnloadUnused(), 2);
    EXPECT_FALSE(resources().IsLoaded("chain/tail"));
    EXPECT_FALSE(resources().IsLoaded("tail"));
}

TEST_F(ResourcesUnloadUnusedTest, AHeldAssetKeepsWhatItHolds) {
    // The variable holds the first note and that note holds "tail", so neither is unused.
    const auto head = resources().Load<Note>("chain/tail");
    EXPECT_EQ(resources().UnloadUnused(), 0);
    EXPECT_TRUE(resources().IsLoaded("tail"));
}

// Components keep templates by handle: a handle to any object or component of a prefab keeps
// it loaded, and it goes once the last one is dropped.
TEST_F(ResourcesUnloadUnusedTest, APrefabStaysWhileAHandleToAnyOfItsObjectsLives) {
    WritePrefab("Plain", R"({"name": "Plain", "components": [{"type": "Camera"}], "children": [{"name": "Child"}]})");
    struct Holder {
        const char* what;
        engine::Ref<engine::Object> (*take)(const engine::Prefab&);
    };
    const Holder holders[] = {
        {"the root", [](const engine::Prefab& p) { return engine::Ref<engine::Object>(&p.root()); }},
        {"a child", [](const engine::Prefab& p) { return engine::Ref<engine::Object>(&p.root().child(0)); }},
        {"a component", [](const engine::Prefab& p) { return engine::Ref<engine::Object>(p.root().components()[0].get()); }},
    };
    for (const Holder& h : holders) {
        SCOPED_TRACE(h.what);
        // The pointer from Load is a temporary that lives until this statement ends: long enough
        // for take to use the prefab, and gone before UnloadUnused. From then on the handle alone
        // keeps the prefab.
        engine::Ref<engine::Object> handle = h.take(*resources().Load<engine::Prefab>("prefabs/Plain"));
        EXPECT_EQ(resources().UnloadUnused(), 0);
        EXPECT_TRUE(resources().IsLoaded("prefabs/Plain"));
        // Dropping the handle lets the prefab go, so the next round has to read it again.
        handle.Reset();
        EXPECT_EQ(resources().UnloadUnused(), 1);
        EXPECT_FALSE(resources().IsLoaded("prefabs/Plain"));
    }
}

}  // namespace resources_unload_unused_test
