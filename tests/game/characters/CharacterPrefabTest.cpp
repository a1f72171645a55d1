/*
 * Loads the character prefab from its JSON text, first whole and then with one required field of
 * the body taken out at a time. Each pass parses the text afresh, so just one field is missing
 * when the loader runs. The error it throws has to point at that field.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "engine/scene/SceneLoader.h"
#include "support/TestWorld.h"

namespace {

// The character prefab with one of the body's required parts taken out must not load, and the
// error names the prefab file and the field.
TEST(CharacterPrefabTest, BodyWithoutARequiredPartIsALoadError) {
    engine::World world(testing_support::TestOptions());
    std::ifstream in(testing_support::AssetsDir() / "prefabs/Character.json");
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string text = ss.str();
    EXPECT_NO_THROW(engine::SceneLoader(world).ParsePrefab(text, "prefabs/Character.json"));
    for (const char* field : {"ballPoint", "attackItem", "attackRange"}) {
        engine::Json j = engine::Json::parse(text);
        bool removed = false;
        // Removes the field from every PlayerView entry at any depth; a std::function because the
        // lambda calls itself.
        std::function<void(engine::Json&)> strip = [&](engine::Json& node) {
            if (node.is_object()) {
                if (node.contains("type") && node["type"] == "PlayerView") removed |= node.erase(field) > 0;
                for (auto& [key, value] : node.items()) strip(value);
            } else if (node.is_array()) {
                for (auto& value : node) strip(value);
            }
        };
        strip(j);
        // Without this check a renamed field would leave the JSON whole and the test would blame
        // the loader.
        ASSERT_TRUE(removed) << field;
        try {
            engine::SceneLoader(world).ParsePrefab(j.dump(), "prefabs/Character.json");
            ADD_FAILURE() << "no error without " << field;
        } catch (const engine::LoadError& e) {
            EXPECT_EQ(e.file(), "prefabs/Character.json");
            EXPECT_NE(e.jsonPath().find(std::string("/") + field), std::string::npos) << e.what();
            EXPECT_NE(e.message().find(field), std::string::npos) << e.what();
        }
    }
}

}  // namespace
