/*
 * Loads materials and meshes from real files, both directly and through component fields, and
 * checks sharing, naming and error reports. The fixture writes its files before the world is built
 * and points the world's assets root at them. Assets are named by their path below that root
 * without the extension.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Material and mesh files in a private assets folder.
class MaterialAssetTest : public ::testing::Test {
protected:
    // The process id keeps test processes running at the same time out of each other's folder.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("splat_mat_" + std::to_string(::getpid()));
    // Options uses dir, so dir must be declared first: members are initialised in the order of
    // declaration.
    World world{Options()};

    WorldOptions Options() {
        Write("materials/Body.json", R"({"color": [0.5, 0.25, 1, 1]})");
        Write("materials/Bad.json", R"({"colour": [1, 0, 0]})");
        Write("meshes/Tri.json", R"({"vertices": [[0,0,0],[1,0,0],[0,0,1]], "uv": [[0,0],[1,0],[0,1]], "indices": [0,2,1]})");
        // There is one vertex, so indices 1 and 2 point past the end.
        Write("meshes/BadIndex.json", R"({"vertices": [[0,0,0]], "indices": [0, 1, 2]})");
        WorldOptions o = testing_support::TestOptions();
        o.assetsRoot = dir;
        return o;
    }
    void Write(const std::string& rel, const std::string& text) {
        std::filesystem::create_directories((dir / rel).parent_path());
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before anything loads it.
        std::ofstream(dir / rel) << text;
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(MaterialAssetTest, AMaterialAssetIsSharedByEveryRendererNamingIt) {
    auto& a = world.CreateObject("A").AddComponent<MeshRenderer>();
    auto& b = world.CreateObject("B").AddComponent<MeshRenderer>();
    const Json data = {{"sharedMaterial", "materials/Body"}};
    FieldsOf<MeshRenderer>().Load(a, data, nullptr);
    FieldsOf<MeshRenderer>().Load(b, data, nullptr);
    ASSERT_TRUE(a.sharedMaterial());
    // Both renderers must hold the same material object, not two equal copies.
    EXPECT_EQ(a.sharedMaterial(), b.sharedMaterial());
    EXPECT_EQ(a.sharedMaterial()->color, (Color{0.5f, 0.25f, 1, 1}));
    EXPECT_EQ(a.sharedMaterial()->name, "Body");
    // Saving writes the asset's path back, not the material's contents.
    EXPECT_EQ(FieldsOf<MeshRenderer>().Save(a)["sharedMaterial"], "materials/Body");
}

TEST_F(MaterialAssetTest, BrokenAssetsAreErrorsNamingTheFile) {
    struct Case {
        std::function<void()> load;
        std::string file;
    };
    // The cases are an unknown field, a file that does not exist and an index out of range.
    const std::vector<Case> cases = {
        {[&] { world.resources().Load<Material>("materials/Bad"); }, "Bad.json"},
        {[&] { world.resources().Load<Material>("materials/None"); }, "None.json"},
        {[&] { world.resources().Load<Mesh>("meshes/BadIndex"); }, "BadIndex.json"},
    };
    for (const auto& c : cases) {
        // The exception is caught by hand because its text has to be searched for the file name.
        try {
            c.load();
            ADD_FAILURE() << c.file << " loaded";
        } catch (const LoadError& e) {
            EXPECT_NE(std::string(e.what()).find(c.file), std::string::npos) << e.what();
        }
    }
}

TEST_F(MaterialAssetTest, AMeshFileLoads) {
    auto& f = world.CreateObject("F").AddComponent<MeshFilter>();
    FieldsOf<MeshFilter>().Load(f, Json{{"mesh", "meshes/Tri"}}, nullptr);
    ASSERT_TRUE(f.mesh);
    EXPECT_EQ(f.mesh->triangleCount(), 1u);
    EXPECT_EQ(f.mesh->name, "Tri");
}

}  // namespace
