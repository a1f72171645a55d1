#include <gtest/gtest.h>

#include "game/storage/RecordName.h"

namespace record_name_test {
struct Plain {};
template <class T>
struct Outer {
    struct Inner {};
};
template <class T>
struct Generic {};
}  // namespace record_name_test

namespace {

struct Hidden {};

// Only its type is asked for (decltype), so the function itself is never emitted.
[[maybe_unused]] auto LocalRecord(record_name_test::Plain) {
    struct Local {};
    return Local{};
}

TEST(RecordNameTest, IsTheSimpleNameWithoutNamespacesEnclosingNamesOrArguments) {
    using namespace record_name_test;
    EXPECT_EQ(app_system::RecordName<Plain>(), "Plain");
    EXPECT_EQ(app_system::RecordName<Outer<Plain>::Inner>(), "Inner");
    EXPECT_EQ(app_system::RecordName<Generic<Outer<int>>>(), "Generic");
    EXPECT_EQ(app_system::RecordName<Hidden>(), "Hidden");
    EXPECT_EQ(app_system::RecordName<decltype(LocalRecord({}))>(), "Local");
}

}  // namespace
