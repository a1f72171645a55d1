/*
 * Follows scene text to live objects: reading fields, resolving references by path, copying,
 * destroying, replacing a scene and running frames. Many tests hand text to Parse and inspect
 * either the returned objects or the file, path and message of the LoadError; others build objects
 * directly in a world or load the Sample scene. Component types must be in the global TypeRegistry
 * before a text names them, so tests register theirs first. The last tests step whole worlds to
 * compare runs by seed and the order of updates.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "app/sample/SampleComponents.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/TreePrinter.h"
#include "support/LoadErrorOf.h"
#include "support/TestWorld.h"

using namespace engine;

namespace {
enum class Pace { Slow = 0, Fast = 1 };
}  // namespace

// A specialization has to stand in a namespace that encloses engine, so the unnamed namespace is
// closed around it. It must also come before Linker declares its Pace field.
template <>
struct engine::EnumTable<Pace> {
    static constexpr EnumEntry<Pace> entries[] = {{"Slow", Pace::Slow}, {"Fast", Pace::Fast}};
};

namespace {

// Has fields for an object, a component, a list of references, two kinds of number and an
// enumeration, so one type serves many faults. The initial values are what remains when a text
// leaves a field out.
class Linker : public Component {
public:
    Ref<SceneObject> other;
    Ref<Linker> peer;
    std::vector<Ref<SceneObject>> many;
    int count = 0;
    float speed = 0;
    Pace pace = Pace::Slow;
    static void DeclareFields(FieldList<Component>& f) {
        Component::DeclareFields(f);
        // The string is the key in the scene text and also the last part of an error path, as in
        // /objects/0/components/0/count. Add returns the list, which allows the chaining.
        f.Add("other", &Linker::other).Add("peer", &Linker::peer).Add("many", &Linker::many).Add("count", &Linker::count);
        f.Add("speed", &Linker::speed).Add("pace", &Linker::pace);
    }
};

class SceneDataTest : public ::testing::Test {
protected:
    void SetUp() override { TypeRegistry::Get().Register<Linker>("TestLinker"); }
    World world{testing_support::TestOptions()};
    std::vector<std::unique_ptr<SceneObject>> Parse(const std::string& text) {
        return SceneLoader(world).ParseScene(text, "test.json");
    }
};

TEST_F(SceneDataTest, CopyPointsInternalReferencesIntoTheCopy) {
    auto& root = world.CreateObject("Root");
    auto& child = world.CreateObject("Child", &root);
    auto& outside = world.CreateObject("Outside");
    auto& a = root.AddComponent<Linker>();
    auto& b = child.AddComponent<Linker>();
    a.other = &child;     // inside: remapped
    a.peer = &b;          // inside, a component: remapped
    b.other = &outside;   // outside: kept
    a.many = {&child, &outside};
    a.count = 7;

    // Only Root and what hangs below it is copied. Outside exists once, so references to it must
    // compare equal to the original object.
    SceneObject& copy = world.Instantiate(root);
    auto* ca = copy.GetComponent<Linker>();
    SceneObject& cchild = copy.transform().GetChild(0).sceneObject();
    ASSERT_NE(ca, nullptr);
    EXPECT_EQ(ca->other.Get(), &cchild);
    EXPECT_EQ(ca->peer.Get(), cchild.GetComponent<Linker>());
    EXPECT_EQ(cchild.GetComponent<Linker>()->other.Get(), &outside);
    ASSERT_EQ(ca->many.size(), 2u);
    // Entries of a list are handled one by one: {Child, Outside} becomes the copied child followed
    // by the same Outside.
    EXPECT_EQ(ca->many[0].Get(), &cchild);
    EXPECT_EQ(ca->many[1].Get(), &outside);
    EXPECT_EQ(ca->count, 7);
}

TEST_F(SceneDataTest, ReferenceReadsMissingOnceItsObjectIsDestroyed) {
    auto& holder = world.CreateObject("Holder").AddComponent<Linker>();
    auto& target = world.CreateObject("Target");
    holder.other = &target;
    // An unset reference and one whose object is gone both read as false; WasDestroyed tells them
    // apart.
    Ref<SceneObject> never;
    // References must read as missing right after this call, without waiting for a frame. The
    // check after StepFrame shows that this still holds once the frame has run.
    world.Destroy(target);
    EXPECT_FALSE(holder.other);
    EXPECT_TRUE(holder.other.WasDestroyed());
    EXPECT_FALSE(never.WasDestroyed());
    // Following a missing reference throws instead of yielding a null pointer.
    EXPECT_THROW(holder.other->name(), MissingReferenceError);
    world.StepFrame(0.02f);
    EXPECT_EQ(holder.other.Get(), nullptr);
}

TEST_F(SceneDataTest, LoadsObjectsFieldsAndReferencesByPath) {
    // A names B/C before B appears in the text, so paths can be resolved only after the whole file
    // is read. "other" and "peer" hold the same path, but the field's type decides whether the
    // object or its Linker is taken. A null in "many" keeps its place as an empty reference.
    auto objects = Parse(R"({"objects": [
        {"name": "A", "tag": "Player", "layer": "Character", "position": [1, 2, 3], "rotation": [0, 90, 0],
         "components": [{"type": "TestLinker", "other": "B/C", "peer": "B/C", "many": ["B", null], "count": 4}]},
        {"name": "B", "active": false, "children": [{"name": "C", "components": [{"type": "TestLinker"}]}]}
    ]})");
    ASSERT_EQ(objects.size(), 2u);
    auto* a = objects[0]->GetComponent<Linker>();
    ASSERT_NE(a, nullptr);
    SceneObject& c = objects[1]->transform().GetChild(0).sceneObject();
    EXPECT_EQ(a->other.Get(), &c);
    EXPECT_EQ(a->peer.Get(), c.GetComponent<Linker>());
    EXPECT_EQ(a->many[0].Get(), objects[1].get());
    EXPECT_FALSE(a->many[1]);
    EXPECT_EQ(a->count, 4);
    EXPECT_EQ(objects[0]->tag(), "Player");
    EXPECT_EQ(objects[0]->layer(), *world.project().LayerIndex("Character"));
    // A turn of 90 degrees about y brings forward from +z to +x; the tolerance allows for rounding
    // in the rotation.
    EXPECT_NEAR(objects[0]->transform().forward().x, 1.0f, 1e-5f);
    EXPECT_FALSE(objects[1]->activeSelf());
}

TEST_F(SceneDataTest, FaultsNameTheFileAndJsonPath) {
    struct Case {
        const char* text;
        const char* path;
        const char* message;
    };
    // Indexes in a path count from zero, so a fault in the second object starts with /objects/1.
    // In ["X", 3] the name X matches no object either, yet the error is at many/1: values of the
    // wrong kind are found while reading, before names are resolved.
    const Case cases[] = {
        {R"({"objects": [{"components": [{"type": "NoSuchType"}]}]})", "/objects/0/components/0/type", "unknown component type"},
        {R"({"objects": [{"components": [{"type": "TestLinker", "count": "x"}]}]})", "/objects/0/components/0/count", "expected an integer"},
        {R"({"objects": [{"components": [{"type": "TestLinker", "colour": 1}]}]})", "/objects/0/components/0/colour", "unknown field"},
        {R"({"objects": [{}, {"components": [{"type": "TestLinker", "other": "Nowhere"}]}]})", "/objects/1/components/0/other", "dangling reference"},
        {R"({"objects": [{"components": [{"type": "TestLinker", "many": ["X", 3]}]}]})", "/objects/0/components/0/many/1", "expected an object path"},
        {R"({"objects": [{"tag": "NotATag"}]})", "/objects/0/tag", "unknown tag"},
        {R"({"objects": [{"layer": "Nowhere"}]})", "/objects/0/layer", "unknown layer"},
        {R"({"objects": [{"children": [{"position": [1, 2]}]}]})", "/objects/0/children/0/position", "array of 3"},
        {R"({"objects": [{"prefab": "prefabs/Missing"}]})", "/objects/0/prefab", "cannot load prefab"},
        {R"({"objects": [{"prefab": "../outside"}]})", "/objects/0/prefab", "leaves the assets folder"},
        {R"({"objects": [], "extra": 1})", "/extra", "unknown key"},
    };
    for (const Case& c : cases) {
        try {
            Parse(c.text);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const LoadError& e) {
            EXPECT_EQ(e.file(), "test.json");
            EXPECT_EQ(e.jsonPath(), c.path) << c.text;
            EXPECT_NE(e.message().find(c.message), std::string::npos) << e.what();
        }
    }
    // Checked after all the cases, so an object left behind by an earlier one would still be seen.
    EXPECT_TRUE(world.roots().empty()) << "a broken file must leave nothing in the world";
}

// `times` must not be negative: the cast would turn it into a huge size and reserve would throw.
std::string Repeat(std::string_view part, int times) {
    std::string out;
    out.reserve(part.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i) out += part;
    return out;
}

TEST_F(SceneDataTest, APrefabNameTheFileSystemCannotTakeIsAnErrorNamingTheField) {
    // One path component longer than any file name may be: the file system refuses to look.
    const std::string text = R"({"objects": [{"prefab": "prefabs/)" + Repeat("a", 300) + R"("}]})";
    try {
        // The handler below takes LoadError alone, so a plain file system exception coming out of
        // Parse would fail the test.
        Parse(text);
        ADD_FAILURE() << "no error for a 300-letter prefab name";
    } catch (const LoadError& e) {
        EXPECT_EQ(e.file(), "test.json");
        EXPECT_EQ(e.jsonPath(), "/objects/0/prefab");
        EXPECT_NE(e.message().find("cannot"), std::string::npos) << e.what();
    }
    EXPECT_TRUE(world.roots().empty());
}

TEST_F(SceneDataTest, NumbersOutOfRangeAreErrorsNamingTheField) {
    struct Case {
        const char* name;
        // A std::string, since one of the texts is put together at run time.
        std::string text;
        const char* path;
        const char* message;
    };
    // 1e400 is too large for a double, while 1e39 fits a double but not a float. Cut to 32 bits,
    // 18446744073709551615 would become -1, and 4294967297 would become 1, which is a valid Pace,
    // so the check must come before the value is narrowed. The overflow under "x" is reported at
    // /x/0 although "x" is itself an unknown key, so numbers are checked before keys.
    const Case cases[] = {
        {"overflow in a field", R"({"objects": [{"components": [{"type": "TestLinker", "count": 1e400}]}]})",
         "/objects/0/components/0/count", "the number 1e400 is out of range"},
        {"overflow in a position", R"({"objects": [{"position": [0, -1e400, 0]}]})", "/objects/0/position/1",
         "the number -1e400 is out of range"},
        {"overflow beside the objects", R"({"objects": [], "x": [1e999]})", "/x/0", "out of range"},
        {"float beyond a float", R"({"objects": [{"components": [{"type": "TestLinker", "speed": 1e39}]}]})",
         "/objects/0/components/0/speed", "out of range"},
        {"integer beyond its type", R"({"objects": [{"components": [{"type": "TestLinker", "count": 18446744073709551615}]}]})",
         "/objects/0/components/0/count", "out of range"},
        {"enumeration beyond its type", R"({"objects": [{"components": [{"type": "TestLinker", "pace": 4294967297}]}]})",
         "/objects/0/components/0/pace", "no member has the value 4294967297"},
        {"layer beyond its type", R"({"objects": [{"layer": 4294967297}]})", "/objects/0/layer", "out of range"},
        {"a long bad value", R"({"objects": [{"components": [{"type": "TestLinker", "count": ")" + std::string(100000, '7') + R"("}]}]})",
         "/objects/0/components/0/count", "expected an integer, found \"777"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto e = testing_support::LoadErrorOf([&] { Parse(c.text); });
        if (!e) continue;
        EXPECT_EQ(e->file(), "test.json");
        EXPECT_EQ(e->jsonPath(), c.path);
        EXPECT_NE(e->message().find(c.message), std::string::npos) << e->message().substr(0, 300);
        // The last case has a value of 100000 digits: the message must show how it starts and
        // still stay under 200 characters.
        EXPECT_LT(e->message().size(), 200u) << "quote an excerpt of the value, not all of it";
    }
}

// The loaders walk and free what they read recursively; a limit on nesting keeps hostile files
// from exhausting the stack.
TEST_F(SceneDataTest, NestingBeyondTheLimitIsAnError) {
    struct Case {
        const char* name;
        std::string text;
        // Only the start of the path is compared, because the whole path is as long as the nesting
        // that was reached.
        const char* pathStart;
        const char* message;
    };
    // Each of the 50000 children opens an object and an array, so both texts go 100000 levels deep
    // or more.
    const Case cases[] = {
        {"arrays in a field",
         R"({"objects": [{"components": [{"type": "TestLinker", "count": )" + Repeat("[", 100000) + Repeat("]", 100000) + "}]}]}",
         "/objects/0/components/0/count/0/0/0/0/0", "nested deeper than"},
        {"children", R"({"objects": [)" + Repeat(R"({"children": [)", 50000) + "{}" + Repeat("]}", 50000) + "]}",
         "/objects/0/children/0/children/0/children/0", "nested deeper than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto e = testing_support::LoadErrorOf([&] { Parse(c.text); });
        if (!e) continue;
        EXPECT_EQ(e->file(), "test.json");
        // Searching backwards from position 0 can match only at the very start, so a result of 0
        // means "begins with".
        EXPECT_EQ(e->jsonPath().rfind(c.pathStart, 0), 0u) << e->jsonPath().substr(0, 300);
        EXPECT_NE(e->message().find(c.message), std::string::npos) << e->message().substr(0, 300);
        EXPECT_LT(e->message().size(), 200u);
    }
}

// An empty reference gives the word "null", so list positions stay comparable and a missing object
// is never followed.
std::vector<std::string> NamesOf(const std::vector<Ref<SceneObject>>& list) {
    std::vector<std::string> names;
    for (const auto& r : list) names.push_back(r ? r->name() : "null");
    return names;
}

// A component's field and an override of the same object both set the field: the value read
// last is the one resolved, and nothing is written into the value it replaced.
TEST_F(SceneDataTest, AFieldReadTwiceInOneFileTakesTheValueReadLast) {
    struct Case {
        const char* first;
        const char* second;
        std::vector<std::string> many;
        const char* other;
    };
    // Names wait to be resolved until the file is read, so those from the first value must be
    // forgotten when the second arrives. In the first case a leftover third name would be written
    // past the end of a list of two. In the fourth a leftover B would fill the entry that is now
    // null, and in the fifth it would undo the null in "other".
    const Case cases[] = {
        {R"("many": ["A", "B", "A"])", R"("many": ["B", "A"])", {"B", "A"}, "null"},
        {R"("many": ["A", "B", "A"])", R"("many": [])", {}, "null"},
        {R"("many": ["A"])", R"("many": ["B", "A", "B"])", {"B", "A", "B"}, "null"},
        {R"("many": ["A", "B"])", R"("many": ["B", null])", {"B", "null"}, "null"},
        {R"("other": "B")", R"("other": null)", {}, "null"},
        {R"("other": "B")", R"("other": "A")", {}, "A"},
        {R"("other": "B", "many": ["A", "B"])", R"("many": ["A"], "other": null)", {"A"}, "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.second);
        // `first` becomes the component's own field and `second` an override, whose path "" means
        // the object itself. B stands after A in the text, so its name is not yet known when
        // either value is read.
        auto objects = Parse(std::string(R"({"objects": [{"name": "A", "components": [{"type": "TestLinker", )") + c.first +
                             R"(}], "overrides": {"": {"TestLinker": {)" + c.second + R"(}}}}, {"name": "B"}]})");
        const auto* a = objects[0]->GetComponent<Linker>();
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(NamesOf(a->many), c.many);
        EXPECT_EQ(a->other ? a->other->name() : "null", c.other);
    }
}

class NeedsTarget : public Component {
public:
    Ref<SceneObject> target;
    static void DeclareFields(FieldList<Component>& f) {
        Component::DeclareFields(f);
        // Required applies to the field just added, so it has to follow that Add directly.
        f.Add("target", &NeedsTarget::target).Required();
    }
};

TEST_F(SceneDataTest, RequiredReferenceLeftUnsetIsALoadError) {
    TypeRegistry::Get().Register<NeedsTarget>("TestNeedsTarget");
    // The object names itself, which is enough to satisfy the requirement.
    EXPECT_NO_THROW(Parse(R"({"objects": [{"name": "A", "components": [{"type": "TestNeedsTarget", "target": "A"}]}]})"));
    // Leaving the key out and setting it to null count as the same fault, and the path ends in
    // "target" even where the text has no such key.
    for (const char* text : {R"({"objects": [{"name": "A", "components": [{"type": "TestNeedsTarget"}]}]})",
                             R"({"objects": [{"name": "A", "components": [{"type": "TestNeedsTarget", "target": null}]}]})"}) {
        try {
            Parse(text);
            ADD_FAILURE() << "no error for " << text;
        } catch (const LoadError& e) {
            EXPECT_EQ(e.jsonPath(), "/objects/0/components/0/target");
            EXPECT_NE(e.message().find("required field 'target'"), std::string::npos) << e.what();
        }
    }
    FieldList<Component> plain;
    // Required is refused for a plain int field, and already at declaration instead of when a
    // scene is loaded.
    EXPECT_THROW(plain.Add("count", &Linker::count).Required(), std::logic_error);
}

TEST_F(SceneDataTest, PrefabCopiesTakeOverridesAndKeepTheirOwnReferences) {
    world.LoadScene("Sample");
    SceneObject* placed = world.Find("PlacedBall");
    ASSERT_NE(placed, nullptr);
    auto* riser = placed->GetComponent<sample::Riser>();
    ASSERT_NE(riser, nullptr);
    EXPECT_FLOAT_EQ(riser->speed, 0.5f);
    // The marker must be the child under this very object; a reference still pointing into the
    // prefab would compare unequal.
    EXPECT_EQ(riser->marker.Get(), &placed->transform().GetChild(0).sceneObject());
}

TEST_F(SceneDataTest, SceneLoadReplacesTheSceneButKeepsPersistentObjects) {
    auto& keeper = world.CreateObject("Keeper");
    // The object has to be marked before LoadScene, which drops what is not marked, such as
    // Temporary.
    world.DontDestroyOnLoad(keeper);
    world.CreateObject("Temporary");
    world.LoadScene("Sample");
    EXPECT_NE(world.Find("Keeper"), nullptr);
    EXPECT_EQ(world.Find("Temporary"), nullptr);
    EXPECT_NE(world.Find("Turntable"), nullptr);
    // A broken scene leaves the current one as it was.
    EXPECT_THROW(world.LoadScene("NoSuchScene"), LoadError);
    // This holds only if LoadScene finds the fault before it clears the current scene.
    EXPECT_NE(world.Find("Turntable"), nullptr);
}

// Each call builds its own world, so nothing but the seed can make two runs differ.
std::string RunSample(std::uint32_t seed) {
    World w(testing_support::TestOptions(seed));
    w.LoadScene("Sample");
    w.StepFrames(120);
    std::ostringstream out;
    // The tree rounds positions to two decimals; writing x here with the stream's six significant
    // digits also shows smaller differences between runs.
    for (const auto& r : w.roots()) out << r->name() << " " << r->transform().position().x << "\n";
    PrintTree(w, out);
    return out.str();
}

TEST(HeadlessRunTest, SameSeedSameRunOtherSeedOtherRun) {
    const std::string a = RunSample(7);
    EXPECT_EQ(a, RunSample(7));
    EXPECT_NE(a, RunSample(8));
    // Makes sure that the compared texts show a scene with its balls, since two empty outputs
    // would be equal too.
    EXPECT_NE(a.find("Ball 3"), std::string::npos);
}

// Both subclasses write to the same list, so the order of its entries is the order of updates
// across types. The pointer must be set before the first frame, because Update follows it without
// a check.
class Ordered : public Component {
public:
    static std::vector<std::string>* log;
    // The name comes from the registered type, so Early and Late need no code of their own.
    void Update() override { log->push_back(type().name); }
};
std::vector<std::string>* Ordered::log = nullptr;
class Early : public Ordered {};
class Late : public Ordered {};

TEST(ExecutionOrderTest, ProjectSettingOrdersComponents) {
    TypeRegistry::Get().Register<Early>("TestEarly");
    TypeRegistry::Get().Register<Late>("TestLate");
    auto options = testing_support::TestOptions();
    // Set before the world is built, as the options are moved into it.
    options.project.executionOrder["TestEarly"] = -10;
    World w(std::move(options));
    std::vector<std::string> log;
    Ordered::log = &log;
    // Late is created first, so plain creation order would log TestLate before TestEarly. With -10
    // for TestEarly and no setting for TestLate, the lower number runs first and reverses them.
    w.CreateObject("A").AddComponent<Late>();
    w.CreateObject("B").AddComponent<Early>();
    w.StepFrame(0.01f);
    EXPECT_EQ(log, (std::vector<std::string>{"TestEarly", "TestLate"}));
    // The static pointer outlives the local vector, so it is cleared before the vector is
    // destroyed.
    Ordered::log = nullptr;
}

}  // namespace
