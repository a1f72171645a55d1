/*
 * Checks which folders are proposed for the game's assets, in what order, and which one is picked,
 * using a temporary tree on disk. Every test gets a fresh tree whose asset folders exist but hold
 * no project.json. A test adds that file where it needs it, then hands the candidate list to Find,
 * which gives back a folder or fills in the error text. List order is priority: the first
 * candidate holding the file wins.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "app/AssetsFolder.h"
#include "support/TempFolder.h"

namespace {

using app::AssetsFolder;

// An installed copy (bin/../share/splatdash/assets) and the build's own folder, either or both
// holding the project file.
class AssetsFolderTest : public ::testing::Test {
protected:
    // Must stay declared before the paths below, since members are initialised in declaration
    // order and those read root.path().
    testing_support::TempFolder root{"assets-folder"};
    std::filesystem::path bin = root.path() / "prefix" / "bin";
    std::filesystem::path installed = root.path() / "prefix" / "share" / "splatdash" / "assets";
    std::filesystem::path builtIn = root.path() / "source" / "assets";

    void SetUp() override {
        std::filesystem::create_directories(bin);
        std::filesystem::create_directories(installed);
        std::filesystem::create_directories(builtIn);
    }
    // The temporary stream closes at the end of the statement, so the file is on disk before Find
    // looks for it.
    static void Project(const std::filesystem::path& folder) { std::ofstream(folder / "project.json") << "{}"; }
    std::vector<std::filesystem::path> Candidates() const {
        return AssetsFolder::Candidates(bin, "../share/splatdash/assets", builtIn);
    }
};

TEST_F(AssetsFolderTest, TheInstalledCopyComesFirstThenTheBuildsOwn) {
    // Path equality compares element by element, so prefix/bin/../share/splatdash/assets has to
    // come back already normalised to prefix/share/splatdash/assets to match.
    EXPECT_EQ(Candidates(), (std::vector<std::filesystem::path>{installed, builtIn}));
    struct Case {
        const char* name;
        bool installedHasProject, builtInHasProject;
        bool found;
        std::filesystem::path expected;
    } cases[] = {
        {"both", true, true, true, installed},
        {"only the build's", false, true, true, builtIn},
        {"only the installed", true, false, true, installed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left; remove just returns false when there is no file, as
        // in the first round.
        std::filesystem::remove(installed / "project.json");
        std::filesystem::remove(builtIn / "project.json");
        if (c.installedHasProject) Project(installed);
        if (c.builtInHasProject) Project(builtIn);
        std::string error;
        const auto found = AssetsFolder::Find(Candidates(), error);
        ASSERT_TRUE(found) << error;
        EXPECT_EQ(*found, c.expected);
    }
}

TEST_F(AssetsFolderTest, NoProjectAnywhereNamesEveryPlaceLookedAt) {
    std::string error;
    EXPECT_FALSE(AssetsFolder::Find(Candidates(), error));
    EXPECT_EQ(error, "cannot find the game's assets (a folder with project.json); looked in " + installed.string() + ", " +
                         builtIn.string() + "; name the folder with --assets DIR");
    // A folder of that name is not a project file.
    std::filesystem::create_directories(installed / "project.json");
    EXPECT_FALSE(AssetsFolder::Find(Candidates(), error));
}

TEST_F(AssetsFolderTest, AnUnknownExecutableFolderLeavesTheBuildsOwn) {
    // An empty path means the executable's folder is unknown; the relative entry is then dropped,
    // not resolved against the working directory.
    EXPECT_EQ(AssetsFolder::Candidates({}, "../share/splatdash/assets", builtIn), (std::vector<std::filesystem::path>{builtIn}));
    EXPECT_FALSE(AssetsFolder::ExecutableFolder().empty());
}

}  // namespace
