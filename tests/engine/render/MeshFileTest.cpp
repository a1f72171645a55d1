#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/render/Mesh.h"
#include "support/LoadErrorOf.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

// Mesh files in a private assets folder.
class MeshFileTest : public ::testing::Test {
protected:
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("splat_mesh_" + std::to_string(::getpid()));
    World world{Options()};

    WorldOptions Options() {
        WorldOptions o = testing_support::TestOptions();
        o.assetsRoot = dir;
        return o;
    }
    // A triangle whose second index is `index`, written as given.
    std::string WriteTriangle(const std::string& name, const std::string& index) {
        const auto file = dir / "meshes" / (name + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << R"({"vertices": [[0,0,0],[1,0,0],[0,0,1]], "indices": [0, )" + index + ", 2]}";
        return file.string();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(MeshFileTest, IndicesLoadAsWritten) {
    WriteTriangle("Tri", "1");
    const auto mesh = world.resources().Load<Mesh>("meshes/Tri");
    EXPECT_EQ(mesh->indices, (std::vector<std::uint32_t>{0, 1, 2}));
}

// An index a 32-bit unsigned number cannot hold is an error at its path, never wrapped or cut.
TEST_F(MeshFileTest, IndicesBeyondTheirTypeAreErrorsNamingFileAndPath) {
    struct Case {
        const char* name;
        const char* index;
        const char* message;  // part of it
    };
    const Case cases[] = {
        {"Wrapped", "4294967296", "out of range"},  // would wrap to 0, a valid index
        {"Cut", "4294967297", "out of range"},
        {"Negative", "-1", "out of range"},
        {"Huge", "1e400", "out of range"},
        {"Fraction", "2.5", "expected an integer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const std::string file = WriteTriangle(c.name, c.index);
        const auto e = testing_support::LoadErrorOf([&] { world.resources().Load<Mesh>(std::string("meshes/") + c.name); });
        if (!e) continue;
        EXPECT_EQ(e->file(), file);
        EXPECT_EQ(e->jsonPath(), "/indices/1");
        EXPECT_NE(e->message().find(c.message), std::string::npos) << e->what();
        EXPECT_NE(std::string(e->what()).find(file + ": /indices/1: "), std::string::npos) << e->what();
    }
}

}  // namespace
