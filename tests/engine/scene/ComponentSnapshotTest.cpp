// The components an event or a particle collision is sent to: those alive when it is sent, in
// their order, few or many, whatever the handlers add or destroy meanwhile.
#include <gtest/gtest.h>

#include <vector>

#include "engine/scene/World.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {

class Numbered : public Component {
public:
    int number = 0;
};

TEST(ComponentSnapshot, HoldsTheLiveComponentsInOrderFewOrMany) {
    for (int count : {3, 16, 17, 40}) {
        SCOPED_TRACE(count);
        World world(testing_support::TestOptions());
        SceneObject& o = world.CreateObject("Many");
        std::vector<Numbered*> made;
        for (int i = 0; i < count; ++i) {
            made.push_back(&o.AddComponent<Numbered>());
            made.back()->number = i;
        }
        world.Destroy(*made[1]);  // destroyed: not sent to, though still in the list this frame
        std::vector<int> seen;
        for (Component* c : ComponentSnapshot(o)) {
            if (seen.empty()) o.AddComponent<Numbered>().number = 1000;  // added meanwhile: not in it
            seen.push_back(static_cast<Numbered*>(c)->number);
        }
        std::vector<int> expected;
        for (int i = 0; i < count; ++i)
            if (i != 1) expected.push_back(i);
        EXPECT_EQ(seen, expected);
    }
}

}  // namespace
