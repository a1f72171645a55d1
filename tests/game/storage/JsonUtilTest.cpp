#include <gtest/gtest.h>

#include "game/storage/JsonUtil.h"

using app_system::JsonUtil;

namespace {

struct Point {
    int x = 0;
    int y = 0;
    static void DeclareFields(engine::FieldList<Point>& f) { f.Add("x", &Point::x).Add("y", &Point::y); }
};
struct Shape {
    std::string name = "shape";
    std::vector<Point> points;
    static void DeclareFields(engine::FieldList<Shape>& f) { f.Add("name", &Shape::name).Add("points", &Shape::points); }
};

TEST(JsonUtilTest, RecordsRoundTripThroughJsonText) {
    Shape s;
    s.name = "tri";
    s.points = {{1, 2}, {3, 4}};
    const std::string text = JsonUtil::GetSerialize(s);
    EXPECT_EQ(text, "{\"name\":\"tri\",\"points\":[{\"x\":1,\"y\":2},{\"x\":3,\"y\":4}]}");
    const Shape back = JsonUtil::GetDeserialize<Shape>(text);
    EXPECT_EQ(back.name, "tri");
    ASSERT_EQ(back.points.size(), 2u);
    EXPECT_EQ(back.points[1].y, 4);
}

TEST(JsonUtilTest, MissingMembersKeepDefaultsAndUnknownOnesAreIgnored) {
    const Shape s = JsonUtil::GetDeserialize<Shape>("{\"colour\":\"red\"}");
    EXPECT_EQ(s.name, "shape");
    EXPECT_TRUE(s.points.empty());
}

TEST(JsonUtilTest, BadTextReachesTheCallerNamingWhere) {
    EXPECT_THROW(JsonUtil::GetDeserialize<Shape>("{"), engine::FieldError);
    EXPECT_THROW(JsonUtil::GetDeserialize<Shape>("[]"), engine::FieldError);
    try {
        JsonUtil::GetDeserialize<Shape>("{\"points\":[{\"x\":\"one\"}]}");
        FAIL() << "no error";
    } catch (const engine::FieldError& e) {
        EXPECT_NE(std::string(e.what()).find("points/0/x"), std::string::npos) << e.what();
    }
}

}  // namespace
