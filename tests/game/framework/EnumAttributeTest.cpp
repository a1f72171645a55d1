/*
 * Checks the lookups that turn an enum member into the label or number annotated for it. The
 * annotations come from the two tables specialised here; a lookup finds the entry for the value
 * and reads it, and throws EnumError when there is no entry or no annotation.
 */
#include <gtest/gtest.h>

#include "game/framework/LabelAttributeExtensions.h"
#include "game/framework/ValueAttributeExtensions.h"

namespace {

enum class Answer { YES, NO, NA, Unlabelled };
// Separate bits, so that two members combined give a number that belongs to none.
enum class Speed { Slow = 1, Fast = 2, Still = 4 };

}  // namespace

// Stands between the two unnamed namespaces because a specialisation has to be declared in a
// namespace that encloses the template's own.
template <>
struct engine::EnumTable<Answer> {
    static constexpr EnumEntry<Answer> entries[] = {
        {"YES", Answer::YES, "Yes"}, {"NO", Answer::NO, "No"}, {"NA", Answer::NA, "N/A"}, {"Unlabelled", Answer::Unlabelled}};
};

template <>
struct engine::EnumTable<Speed> {
    // After the label come the whole number and the fraction. Slow has only the first, Fast skips
    // it to give the second, Still has neither.
    static constexpr EnumEntry<Speed> entries[] = {
        {"Slow", Speed::Slow, nullptr, 3}, {"Fast", Speed::Fast, nullptr, std::nullopt, 2.5f}, {"Still", Speed::Still}};
};

namespace {

using app_system::LabelAttributeExtensions;
using app_system::ValueAttributeExtensions;

TEST(EnumAttributeTest, LabelsOfTheMembers) {
    EXPECT_EQ(LabelAttributeExtensions::GetLabel(Answer::YES), "Yes");
    EXPECT_EQ(LabelAttributeExtensions::GetLabel(Answer::NO), "No");
    EXPECT_EQ(LabelAttributeExtensions::GetLabel(Answer::NA), "N/A");
    EXPECT_EQ(app_system::LabelAttributeBase::Get<app_system::LabelAttribute>(Answer::NA), "N/A");
}

TEST(EnumAttributeTest, ValuesOfTheMembersTheOtherStaysZero) {
    EXPECT_EQ(ValueAttributeExtensions::GetIntValue(Speed::Slow), 3);
    // One of the two numbers is enough: the other reads as zero, whereas a member with neither is
    // an error.
    EXPECT_FLOAT_EQ(ValueAttributeExtensions::GetFloatValue(Speed::Slow), 0);
    EXPECT_EQ(ValueAttributeExtensions::GetIntValue(Speed::Fast), 0);
    EXPECT_FLOAT_EQ(ValueAttributeExtensions::GetFloatValue(Speed::Fast), 2.5f);
}

TEST(EnumAttributeTest, MemberWithoutTheAnnotationIsAnErrorNamingIt) {
    try {
        LabelAttributeExtensions::GetLabel(Answer::Unlabelled);
        // Reached only if the lookup returned instead of throwing.
        FAIL() << "expected an error";
    } catch (const engine::EnumError& e) {
        EXPECT_NE(std::string(e.what()).find("Unlabelled"), std::string::npos) << e.what();
    }
    EXPECT_THROW(ValueAttributeExtensions::GetIntValue(Speed::Still), engine::EnumError);
    EXPECT_THROW(ValueAttributeExtensions::GetFloatValue(Speed::Still), engine::EnumError);
}

TEST(EnumAttributeTest, ValueMatchingNoSingleMemberIsAnError) {
    // 1 | 2 is 3, which is no member, though it equals the number annotated for Slow; the lookup
    // must go by the member's value.
    const auto combined = static_cast<Speed>(static_cast<int>(Speed::Slow) | static_cast<int>(Speed::Fast));
    EXPECT_THROW(ValueAttributeExtensions::GetIntValue(combined), engine::EnumError);
    EXPECT_THROW(LabelAttributeExtensions::GetLabel(static_cast<Answer>(42)), engine::EnumError);
}

}  // namespace
