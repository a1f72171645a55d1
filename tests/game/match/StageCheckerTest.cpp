/*
 * Checks the stage checker from both sides: the real stages must pass, and deliberately damaged
 * copies of stage 1 must be reported with a useful reason. The first two tests read the real
 * assets and compare the committed navigation files with a new bake. The fixture then builds a
 * small assets folder, and its Check method writes a stage text there, runs the checker in a new
 * world and returns the report for the test to search.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "engine/nav/NavMeshData.h"
#include "engine/scene/SceneLoader.h"
#include "game/match/BuildNavMesh.h"
#include "game/match/StageChecker.h"
#include "support/TestWorld.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A file that cannot be opened yields an empty string, not an error. For stage1 that surfaces
// later, when Replace fails to find its text.
std::string ReadText(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A zero count alone would also come from a checker that found no stages, so each number must have
// its own ok line and there must be at least five.
TEST(StageCheckerTest, EveryStagePasses) {
    World world(testing_support::TestOptions());
    std::ostringstream out;
    const int broken = game::CheckStages(world, out);
    EXPECT_EQ(broken, 0) << out.str();
    const auto numbers = game::StageChecker::StageNumbers(testing_support::AssetsDir());
    EXPECT_GE(numbers.size(), 5u);
    for (int n : numbers) EXPECT_NE(out.str().find("Stage" + std::to_string(n) + ": ok"), std::string::npos) << out.str();
}

// CI re-bakes every stage: a committed file that differs from a fresh bake fails here.
TEST(StageCheckerTest, CommittedNavigationDataMatchesAFreshBake) {
    World world(testing_support::TestOptions());
    for (int n : game::StageChecker::StageNumbers(testing_support::AssetsDir())) {
        const auto prefab = world.resources().Load<Prefab>("stages/Stage" + std::to_string(n));
        const fs::path file = world.resources().FileOf(game::BuildNavMesh::LoadFilePath(n), ".bin");
        std::ifstream in(file, std::ios::binary);
        // Read as raw bytes, since the comparison is exact. A file that cannot be opened gives an
        // empty vector and so differs from the bake.
        const std::vector<unsigned char> committed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_TRUE(game::BuildNavMesh::Bake(prefab->root()).Serialize() == committed)
            << file << " is stale: run splat_navbake";
    }
}

// Broken copies of stage 1 in a scratch assets folder.
class BrokenStageTest : public ::testing::Test {
protected:
    // One folder per test: CTest runs the tests of this fixture in parallel processes.
    fs::path root = fs::path(SPLATDASH_BINARY_DIR) /
                    ("broken-stage-assets-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Read from the real assets while the fixture is constructed; tests edit copies of this text
    // and never the source file.
    std::string stage1 = ReadText(testing_support::AssetsDir() / "stages/Stage1.json");

    // Clears what an interrupted run may have left, then copies all the checker needs except
    // Stage1.json, which Check writes.
    void SetUp() override {
        fs::remove_all(root);
        fs::create_directories(root / "stages");
        fs::create_directories(root / "NavMeshData");
        fs::copy_file(testing_support::AssetsDir() / "project.json", root / "project.json");
        fs::copy_file(testing_support::AssetsDir() / "NavMeshData/stage1.bin", root / "NavMeshData/stage1.bin");
    }
    void TearDown() override { fs::remove_all(root); }

    // The temporary stream closes at the end of its statement, so the text is on disk before the
    // world reads it. A new world per call keeps one case's loaded assets out of the next.
    std::string Check(const std::string& text) {
        std::ofstream(root / "stages/Stage1.json") << text;
        WorldOptions o = testing_support::TestOptions();
        o.assetsRoot = root;
        World world(o);
        std::ostringstream out;
        EXPECT_EQ(game::CheckStages(world, out), 1);
        return out.str();
    }
    // Changes only the first match. Missing text is recorded as a failure, because an unedited
    // stage would test nothing.
    static std::string Replace(std::string s, const std::string& what, const std::string& with) {
        const auto at = s.find(what);
        EXPECT_NE(at, std::string::npos) << what;
        if (at != std::string::npos) s.replace(at, what.size(), with);
        return s;
    }
};

// The cases run from a bad reference to JSON cut in half. Shrinking a scale from 6.0 to 5.0 leaves
// the stage loadable but makes the copied navigation file stale.
TEST_F(BrokenStageTest, EachFaultIsNamedWithTheStageAndTheObject) {
    const std::string firstEdge = "\"Route\": \"Stage1/Routes/Route2\"";
    struct Case {
        std::string text;
        std::string expected;
    } cases[] = {
        {Replace(stage1, firstEdge, "\"Route\": null"), "Stage1: route point 'Route0' edge 0 leads nowhere"},
        {Replace(stage1, "\"tag\": \"Goal\"", "\"tag\": \"Finish\""), "Stage1: no object tagged \"Goal\""},
        {Replace(stage1, "\"navMeshId\": 1", "\"navMeshId\": 7"), "NavMeshData/stage7"},
        {Replace(stage1, "\"scale\": [12.0, 1, 6.0]", "\"scale\": [12.0, 1, 5.0]"), "NavMeshData/stage1 is stale"},
        {Replace(stage1, "\"type\": \"Stage\"", "\"type\": \"Stagee\""), "Stage1.json"},
        {stage1.substr(0, stage1.size() / 2), "Stage1.json"},
    };
    for (const Case& c : cases) {
        // An empty expected text would be found in any report and prove nothing.
        if (c.expected.empty()) continue;
        const std::string out = Check(c.text);
        EXPECT_NE(out.find("Stage1: BROKEN"), std::string::npos) << out;
        EXPECT_NE(out.find(c.expected), std::string::npos) << "expected '" << c.expected << "' in\n" << out;
    }
}

TEST_F(BrokenStageTest, DamagedNavigationFileIsReported) {
    {
        // Opening for reading and writing keeps the content; writing alone would truncate the
        // file. The block closes the stream before Check reads the file.
        std::fstream f(root / "NavMeshData/stage1.bin", std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(100);
        f.put('\x55');
    }
    const std::string out = Check(stage1);
    EXPECT_NE(out.find("checksum mismatch"), std::string::npos) << out;
}

}  // namespace
