/*
 * Checks the small helpers for lists, maps, sequences, pointers, bools, strings, scene objects and
 * tags. Lookups in lists and maps answer a miss with an empty value, while FindMin and FindMax
 * throw on empty input and a bad format pattern throws with the pattern in its text. The tests on
 * engine objects build a world of their own; the others run on plain values.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "game/framework/BoolExtention.h"
#include "game/framework/DictionaryExtention.h"
#include "game/framework/IEnumerableExtensions.h"
#include "game/framework/ListExtention.h"
#include "game/framework/ObjectExtention.h"
#include "game/framework/SceneObjectHelper.h"
#include "game/framework/StringClassExtentions.h"
#include "game/framework/Tags.h"
#include "game/match/InGameConstant.h"
#include "support/TestWorld.h"

namespace {

using namespace app_system;

// GCC 12 inlines the read past the end that Get's own range check rules out, and warns of it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Warray-bounds"
TEST(ListExtentionTest, OutOfRangeGivesTheEmptyValue) {
    const std::vector<std::string> list{"a", "b"};
    EXPECT_EQ(ListExtention::Get(list, 1), "b");
    EXPECT_EQ(ListExtention::Get(list, 2), "") << "index equal to the count";
    EXPECT_EQ(ListExtention::Get(list, -1), "");
    // The empty value of a pointer type is null, so a caller can't tell a miss from a stored null.
    EXPECT_EQ(ListExtention::Get(std::vector<int*>{}, 0), nullptr);
}
#pragma GCC diagnostic pop

TEST(DictionaryExtentionTest, AbsentKeyGivesTheEmptyValue) {
    const std::map<int, std::string> ordered{{1, "one"}};
    const std::unordered_map<int, int> hashed{{2, 20}};
    EXPECT_EQ(DictionaryExtention::Get(ordered, 1), "one");
    EXPECT_EQ(DictionaryExtention::Get(ordered, 5), "");
    EXPECT_EQ(DictionaryExtention::Get(hashed, 2), 20);
    // A miss gives the mapped type's default, so this 0 looks the same as a stored 0.
    EXPECT_EQ(DictionaryExtention::Get(hashed, 3), 0);
}

TEST(IEnumerableExtensionsTest, FirstElementWithTheExtremeKey) {
    struct Item {
        std::string name;
        int key;
    };
    // Keys 1 and 5 occur twice to test ties: b comes before d and c before e, and the earlier one
    // wins.
    const std::vector<Item> items{{"a", 3}, {"b", 1}, {"c", 5}, {"d", 1}, {"e", 5}};
    const auto key = [](const Item& i) { return i.key; };
    EXPECT_EQ(IEnumerableExtensions::FindMin(items, key).name, "b");
    EXPECT_EQ(IEnumerableExtensions::FindMax(items, key).name, "c");
    // An empty sequence has no element to return, so unlike the Get helpers this throws.
    EXPECT_THROW(IEnumerableExtensions::FindMin(std::vector<Item>{}, key), std::invalid_argument);
    EXPECT_THROW(IEnumerableExtensions::FindMax(std::vector<Item>{}, key), std::invalid_argument);
}

TEST(ObjectExtentionTest, PlainAndEngineObjects) {
    int value = 0;
    const int* none = nullptr;
    EXPECT_TRUE(ObjectExtention::IsNull(none));
    EXPECT_TRUE(ObjectExtention::IsNotNull(&value));
    EXPECT_TRUE(ObjectExtention::IsNull(std::shared_ptr<int>()));

    engine::World world{testing_support::TestOptions()};
    engine::SceneObject& object = world.CreateObject("Thing");
    // Taken before the destroy, to show that a reference already held turns null.
    engine::Ref<engine::SceneObject> ref(object);
    EXPECT_TRUE(ObjectExtention::IsNotNull(ref));
    EXPECT_TRUE(ObjectExtention::IsNotNull(&object));
    world.Destroy(object);
    EXPECT_TRUE(ObjectExtention::IsNull(ref)) << "destroyed reads as null at once";
    // The raw pointer may be used here because no frame runs after Destroy; later it would dangle.
    EXPECT_TRUE(ObjectExtention::IsNull(&object)) << "memory stays until the end of the frame";
}

// True gives 0 and false gives 1, the reverse of the C++ conversion, so one can't replace the
// other.
TEST(BoolExtentionTest, ToIntIsInverted) {
    EXPECT_EQ(BoolExtention::ToInt(true), 0);
    EXPECT_EQ(BoolExtention::ToInt(false), 1);
    EXPECT_TRUE(BoolExtention::IsTrue(true));
    EXPECT_TRUE(BoolExtention::IsFalse(false));
}

TEST(StringClassExtentionsTest, NullOrEmpty) {
    // The cast gives the null the type const char*, which a bare nullptr lacks.
    EXPECT_TRUE(StringClassExtentions::IsNullOrEmpty(static_cast<const char*>(nullptr)));
    EXPECT_TRUE(StringClassExtentions::IsNullOrEmpty(std::string()));
    EXPECT_TRUE(StringClassExtentions::IsNotNullOrEmpty("x"));
}

TEST(StringClassExtentionsTest, PositionalFormatting) {
    // An argument may be used twice and in any order: {1} is 2 and {0} is "a".
    EXPECT_EQ(StringClassExtentions::FormatString("{1}-{0}-{1}", "a", 2), "2-a-2");
    EXPECT_EQ(StringClassExtentions::FormatString("{0} {1} {2}", 2.5f, 2.0, true), "2.5 2 True");
    // Doubled braces print one brace, so the {0} in the middle becomes x inside a pair.
    EXPECT_EQ(StringClassExtentions::FormatString("{{{0}}}", "x"), "{x}");
    // A width of 4 pads on the left and -4 on the right; two letters need two spaces.
    EXPECT_EQ(StringClassExtentions::FormatString("[{0,4}][{0,-4}]", "ab"), "[  ab][ab  ]");
    EXPECT_EQ(StringClassExtentions::FormatString("no placeholders"), "no placeholders");
    EXPECT_EQ(StringClassExtentions::FormatString("UnknownButtonType: {0}", game::InGameConstant::ButtonType::Retry),
              "UnknownButtonType: Retry");
    // 77 has no name in the enum, so the number itself is printed.
    EXPECT_EQ(StringClassExtentions::FormatString("{0}", static_cast<game::InGameConstant::ButtonType>(77)), "77");
    EXPECT_EQ(StringClassExtentions::FormatSize("Hi", 40), "<size=40>Hi</size>");
    EXPECT_EQ(StringClassExtentions::FormatColor("Hi", "#FF0000"), "<color=#FF0000>Hi</color>");
}

TEST(StringClassExtentionsTest, BadPatternsAreErrorsNamingThePattern) {
    // With one argument, {1} has nothing to print; the others are unclosed, have a stray brace or
    // lack a numeric index.
    for (const char* pattern : {"{1}", "{0", "a}b", "{x}", "{0:N2", "{}"}) {
        try {
            StringClassExtentions::FormatString(pattern, "only");
            // Reached when nothing was thrown; an exception of another type would leave the test
            // and fail it.
            ADD_FAILURE() << pattern;
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(pattern), std::string::npos) << e.what();
        }
    }
}

TEST(SceneObjectHelperTest, SetsTheLayerDepthFirstThroughTheTree) {
    engine::World world{testing_support::TestOptions()};
    engine::SceneObject& root = world.CreateObject("Root");
    engine::SceneObject& child = world.CreateObject("Child", &root);
    engine::SceneObject& grandChild = world.CreateObject("GrandChild", &child);
    engine::SceneObject& outside = world.CreateObject("Outside");
    // outside has no parent, so its layer must stay at 0 while root's two descendants follow.
    SceneObjectHelper::SetLayerRecursively(&root, 5);
    EXPECT_EQ(root.layer(), 5);
    EXPECT_EQ(child.layer(), 5);
    EXPECT_EQ(grandChild.layer(), 5);
    EXPECT_EQ(outside.layer(), 0);
    SceneObjectHelper::SetLayerRecursively(nullptr, 3);  // nothing happens
    // After the destroy this reference reads as null, so the last call has no object to change.
    engine::Ref<engine::SceneObject> gone(outside);
    world.Destroy(outside);
    SceneObjectHelper::SetLayerRecursively(gone, 3);
}

TEST(TagsTest, EachValueEqualsItsName) {
    EXPECT_EQ(Tags::Player(), "Player");
    EXPECT_EQ(Tags::soldier(), "soldier");
    EXPECT_EQ(Tags::AttackItem(), "AttackItem");
    EXPECT_EQ(Tags::Character(), "Character");
    EXPECT_EQ(Tags::Untagged(), "Untagged");
    // Every tag the game compares is declared by the project.
    const auto project = testing_support::TestOptions().project;
    // soldier and Untagged are checked above by value but not looked up in the project.
    for (const std::string& tag : {Tags::Player(), Tags::Goal(), Tags::Coin(), Tags::Route(), Tags::AttackItem(),
                                   Tags::Character()})
        EXPECT_TRUE(project.HasTag(tag)) << tag;
}

}  // namespace
