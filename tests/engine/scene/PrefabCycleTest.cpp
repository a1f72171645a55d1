/*
 * Writes small prefab files into a temporary assets folder and loads them, to check that a prefab
 * which reaches itself is refused with the chain of names while one merely used several times
 * loads. Write makes the files and LoadFault turns a load into its error text, so the tests
 * compare strings. TemplateHolder adds a further way for one prefab to reach another, an asset
 * named in a component field, beside a root or a child taken from a prefab.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/scene/SceneLoader.h"
#include "engine/scene/World.h"
#include "support/TestWorld.h"
#include "support/TempFolder.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

class TemplateHolder : public Component {
public:
    Ref<SceneObject> spawn;
    static void DeclareFields(FieldList<Component>& f) {
        Component::DeclareFields(f);
        f.Add("spawn", &TemplateHolder::spawn);
    }
};

// A world whose assets folder holds only the prefab files a test writes.
class PrefabCycleTest : public ::testing::Test {
protected:
    // The type must be registered before a file that names it is loaded. The world is built here
    // and not in its declaration because its options need the folder first.
    void SetUp() override {
        TypeRegistry::Get().Register<TemplateHolder>("TestTemplateHolder");
        fs::create_directories(dir / "prefabs");
        auto options = testing_support::TestOptions();
        options.assetsRoot = dir;
        world = std::make_unique<World>(std::move(options));
    }
    void Write(const std::string& name, const std::string& object) {
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a load can read it.
        std::ofstream(dir / "prefabs" / (name + ".json")) << R"({"object": )" << object << "}";
    }
    // The message of loading `name`, or "" when it loads.
    std::string LoadFault(const std::string& name) {
        try {
            world->resources().Load<Prefab>("prefabs/" + name);
            return "";
        } catch (const LoadError& e) {
            return e.what();
        }
    }

    testing_support::TempFolder temp{"prefabs"};
    // Bound to the path inside temp, so temp must stay declared above it. Members are destroyed in
    // reverse order, which ends the world before the folder object.
    const fs::path& dir = temp.path();
    std::unique_ptr<World> world;
};

TEST_F(PrefabCycleTest, APrefabThatContainsItselfIsRefusedNamingTheCycle) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files;  // the first is loaded
        const char* cycle;
    };
    // The expected chain starts at the prefab that repeats, not at the one loaded. In the case
    // entered midway, A opens B, B opens C and C asks for B again, so the text is B -> C -> B
    // without A.
    const Case cases[] = {
        {"itself as its root", {{"Self", R"({"prefab": "prefabs/Self"})"}}, "prefabs/Self -> prefabs/Self"},
        {"itself as a child", {{"Self", R"({"name": "S", "children": [{"name": "C", "children": [{"prefab": "prefabs/Self"}]}]})"}},
         "prefabs/Self -> prefabs/Self"},
        {"through another",
         {{"A", R"({"children": [{"prefab": "prefabs/B"}]})"}, {"B", R"({"children": [{"prefab": "prefabs/A"}]})"}},
         "prefabs/A -> prefabs/B -> prefabs/A"},
        {"through two others, entered midway",
         {{"A", R"({"prefab": "prefabs/B"})"}, {"B", R"({"prefab": "prefabs/C"})"}, {"C", R"({"prefab": "prefabs/B"})"}},
         "prefabs/B -> prefabs/C -> prefabs/B"},
        {"as a template reference",
         {{"A", R"({"components": [{"type": "TestTemplateHolder", "spawn": {"asset": "prefabs/B"}}]})"},
          {"B", R"({"children": [{"prefab": "prefabs/A"}]})"}},
         "prefabs/A -> prefabs/B -> prefabs/A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& [name, object] : c.files) Write(name, object);
        const std::string fault = LoadFault(c.files.front().first);
        EXPECT_NE(fault.find(std::string("contains itself: ") + c.cycle), std::string::npos) << fault;
        // The message must also hold the full path of the file loaded first, which is A.json even
        // where the chain starts at B.
        EXPECT_NE(fault.find(fs::weakly_canonical(dir / "prefabs" / (c.files.front().first + ".json")).string()),
                  std::string::npos) << fault;
        // Later cases reuse names such as A and B with other contents, so nothing loaded in this
        // case may answer for them.
        world->resources().UnloadAll();
    }
}

TEST_F(PrefabCycleTest, APrefabUsedManyTimesWithoutACycleLoads) {
    Write("Leaf", R"({"name": "Leaf"})");
    Write("Pair", R"({"children": [{"prefab": "prefabs/Leaf"}, {"prefab": "prefabs/Leaf"}]})");
    Write("Top", R"({"children": [{"prefab": "prefabs/Pair"}, {"prefab": "prefabs/Leaf"},
                    {"components": [{"type": "TestTemplateHolder", "spawn": {"asset": "prefabs/Pair"}}]}]})");
    Write("Loop", R"({"prefab": "prefabs/Loop"})");
    // The refused load comes first, so the next line also shows that the same world can still load
    // prefabs after a cycle.
    EXPECT_NE(LoadFault("Loop"), "");
    EXPECT_EQ(LoadFault("Top"), "");
    const auto top = world->resources().Load<Prefab>("prefabs/Top");
    // Pair, Leaf and the unnamed holder make three; the Pair named as a template adds no child.
    ASSERT_EQ(top->root().transform().childCount(), 3u);
    EXPECT_EQ(top->root().transform().GetChild(0).childCount(), 2u);
}

}  // namespace
