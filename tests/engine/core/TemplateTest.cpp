/*
 * Writes small JSON templates and assets into a temporary directory, makes that directory the
 * resource root, and checks what the template and resource code builds, saves, logs or refuses.
 * The fixture registers two local types, a component and a data asset, so the JSON can name them
 * and their declared fields can be filled. Components append their object's name to a file-wide
 * list on creation, which lets a test check creation order. A file has to be written before the
 * call that loads it, and unloaded before a rewritten version is expected to take effect.
 */
#include "engine/core/Template.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/TypeRegistry.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace eng;

namespace {

// Object names in the order their OnCreate ran. The engine builds the components, so a test cannot
// hand them a list of its own; SetUp empties this one so names from an earlier test do not leak
// in.
std::vector<std::string> g_created;

struct Tuning : DataAsset {
    // Both fields have defaults that differ from zero, so a test can tell a field the JSON left
    // out (lanes stays 5) from one it set (speed goes from 1.5 to 3).
    float speed = 1.5f;
    int lanes = 5;
    static void DeclareFields(FieldList<Tuning>& f) {
        f.Add("speed", &Tuning::speed);
        f.Add("lanes", &Tuning::lanes);
    }
};

struct Row {
    int start = 0;
    int height = 0;
    static void DeclareFields(FieldList<Row>& f) {
        f.Add("start", &Row::start);
        f.Add("height", &Row::height);
    }
};

struct Holder : Component {
    float value = 0;
    Color tint;
    std::vector<Row> rows;
    Ref<SceneObject> target;
    Ref<Holder> peer;
    TemplateRef spawn;
    std::shared_ptr<Tuning> tuning;
    // Recorded during OnCreate because a check after Instantiate returns could not tell whether
    // the reference was set before or after creation.
    bool sawTargetAtCreate = false;
    // Set through a property whose setter refuses unknown names.
    std::string mode = "calm";
    static void DeclareFields(FieldList<Holder>& f) {
        f.Add("value", &Holder::value);
        f.AddProperty<std::string>(
            "mode", [](const Holder& h) { return h.mode; },
            [](Holder& h, const std::string& m) {
                // Throws before assigning, so a refused name leaves the old mode in place. The
                // loader is expected to carry this text into its own message, after the file,
                // object, component and field.
                if (m != "calm" && m != "wild") throw EngineError("unknown mode '" + m + "'");
                h.mode = m;
            });
        f.Add("tint", &Holder::tint);
        f.Add("rows", &Holder::rows);
        f.Add("target", &Holder::target);
        f.Add("peer", &Holder::peer);
        f.Add("spawn", &Holder::spawn);
        f.Add("tuning", &Holder::tuning);
    }
    void OnCreate() override {
        g_created.push_back(Object().Name());
        sawTargetAtCreate = static_cast<bool>(target);
    }
};

class TemplateTest : public ::testing::Test {
protected:
    void SetUp() override {
        TypeRegistry::RegisterComponent<Holder>("Test::Holder");
        TypeRegistry::RegisterDataAsset<Tuning>("Test::Tuning");
        // The process id keeps test processes that run at the same time out of each other's files.
        // Tests within one process share the path, which is why TearDown deletes the directory.
        dir = std::filesystem::temp_directory_path() / ("runner_tpl_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir / "Prefabs");
        Resources::SetRoot(dir.string());
        g_created.clear();
    }
    void TearDown() override {
        // The root is global, so it goes back to the real assets for whatever test runs next in
        // this process.
        Resources::SetRoot(RUNNER_SOURCE_DIR "/assets");
        std::filesystem::remove_all(dir);
    }
    // The stream is a temporary, destroyed at the end of the statement, so the text is flushed and
    // closed before the next line can load it. Only Prefabs exists as a subdirectory; a name in
    // another one would fail to open without any error here.
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; }
    std::filesystem::path dir;
    Engine engine;
};

TEST_F(TemplateTest, InstantiateResolvesReferencesBeforeCreationAndSavesBack) {
    Write("Prefabs/Leaf.json", R"({"name": "Leaf", "components": [{"type": "Test::Holder", "value": 7}]})");
    Write("Tune.json", R"({"kind": "data", "type": "Test::Tuning", "fields": {"speed": 3}})");
    Write("Prefabs/Tree.json", R"({
      "name": "Tree", "position": [1, 2, 3], "rotation": [0, 90, 0],
      "components": [{"type": "Test::Holder", "value": 2.5, "tint": [1, 0, 0], "mode": "wild",
                      "rows": [{"start": 0, "height": 1}, {"start": 5, "height": 2}],
                      "target": "Branch/Tip", "peer": "Branch/Leaf", "spawn": "Prefabs/Leaf", "tuning": "Tune"}],
      "children": [{"name": "Branch", "children": [
          {"name": "Tip"},
          {"template": "Prefabs/Leaf", "position": [0, 1, 0], "set": {"Test::Holder": {"value": 9}}}]}]
    })");
    SceneObject* tree = Instantiate("Prefabs/Tree");
    ASSERT_NE(tree, nullptr);
    auto* h = tree->GetComponent<Holder>();
    EXPECT_TRUE(h->sawTargetAtCreate);
    // Only two objects carry a Holder, so Branch and Tip add no entry. The parent comes before its
    // descendant, and the nested instance takes the name Leaf from its own file. That "spawn"
    // names the same template adds no second Leaf: it is held as a path and not built.
    EXPECT_EQ(g_created, (std::vector<std::string>{"Tree", "Leaf"}));
    EXPECT_FLOAT_EQ(h->value, 2.5f);
    ASSERT_EQ(h->rows.size(), 2u);
    EXPECT_EQ(h->rows[1].height, 2);
    EXPECT_EQ(h->target->Name(), "Tip");
    // Leaf.json says 7, but the "set" block where Tree includes it overrides that with 9.
    EXPECT_FLOAT_EQ(h->peer->value, 9);
    ASSERT_TRUE(h->tuning);
    EXPECT_FLOAT_EQ(h->tuning->speed, 3);
    EXPECT_EQ(h->tuning->lanes, 5); // default kept
    // A turn of 90 degrees about y brings forward onto the x axis; the tolerance absorbs rounding
    // in the rotation.
    EXPECT_NEAR(tree->GetTransform().Forward().x, 1, 1e-5);
    // The second instance is built from the plan the first one made.
    auto* again = Instantiate("Prefabs/Tree")->GetComponent<Holder>();
    EXPECT_FLOAT_EQ(again->value, 2.5f);
    EXPECT_EQ(h->mode, "wild");
    EXPECT_EQ(again->mode, "wild");
    // The JSON gives three numbers, and the alpha left out becomes 1.
    EXPECT_EQ(again->tint, Color(1, 0, 0, 1));
    ASSERT_EQ(again->rows.size(), 2u);
    EXPECT_EQ(again->rows[1].start, 5);
    EXPECT_EQ(again->target->Name(), "Tip");
    // References within the tree must point into their own instance, even when the plan is reused.
    // The tuning asset below is the opposite case: both instances share one object.
    EXPECT_NE(again->target.Get(), h->target.Get());
    EXPECT_FLOAT_EQ(again->peer->value, 9);
    EXPECT_EQ(again->tuning, h->tuning);

    Json saved = SaveTemplate(*tree);
    // The nested template is saved as a reference to its file and not written out in full. The
    // indices lead through Branch, the first child, to its second child after Tip.
    EXPECT_EQ(saved["children"][0]["children"][1]["template"], "Prefabs/Leaf");
    Write("Prefabs/Copy.json", saved.dump(2));
    SceneObject* copy = Instantiate("Prefabs/Copy");
    auto* hc = copy->GetComponent<Holder>();
    EXPECT_EQ(hc->target->Name(), "Tip");
    EXPECT_EQ(hc->rows[1].start, 5);
    EXPECT_EQ(hc->tint, Color(1, 0, 0, 1));
    EXPECT_EQ(hc->spawn.Path(), "Prefabs/Leaf");
    EXPECT_NEAR(copy->GetTransform().Forward().x, 1, 1e-5);
}

TEST_F(TemplateTest, BadDataNamesTheFileAndLeavesNothingBehind) {
    struct Case {
        const char* text;
        const char* fragment;
    };
    const Case cases[] = {
        {"{\n  \"name\": \"X\",\n  oops\n}", "Bad.json:3:"},
        {R"({"name": "X", "components": [{"type": "Nope"}]})", "unknown component type \"Nope\""},
        {R"({"name": "X", "components": [{"type": "Test::Holder", "value": "high"}]})",
         "Bad.json ('X' Test::Holder): field \"value\""},
        {R"({"name": "X", "components": [{"type": "Test::Holder", "mode": "sideways"}]})",
         "Bad.json ('X' Test::Holder): field \"mode\": unknown mode 'sideways'"},
        {R"({"name": "X", "components": [{"type": "Test::Holder", "value": 1, "nosuch": 2}]})",
         "Bad.json ('X' Test::Holder): field \"nosuch\": no such field"},
        {R"({"name": "X", "components": [{"type": "Test::Holder", "target": "Missing"}]})",
         "Bad.json ('X' Test::Holder): no object at path"},
        {R"({"name": "X", "position": [1, 2]})", "Bad.json ('X'): expected an array of 3 numbers"},
        {R"({"name": "X", "children": [{"template": "Prefabs/Absent"}]})", "template not found"},
    };
    for (const auto& c : cases) {
        Write("Bad.json", c.text);
        // Every case reuses the name Bad, so what was kept from the previous text must be dropped
        // before the new one is loaded.
        Resources::Unload("Bad");
        LogCapture log;
        const std::size_t before = engine.Roots().size();
        try {
            Instantiate("Bad");
            ADD_FAILURE() << "expected an error for " << c.text;
        } catch (const EngineError& e) {
            // The detail may be in the exception or in the last logged line, so both are searched
            // as one string. The capture is made anew for each case, so that line cannot come from
            // an earlier one.
            const std::string all =
                std::string(e.what()) + (log.Lines().empty() ? "" : log.Lines().back().text);
            EXPECT_NE(all.find(c.fragment), std::string::npos) << all;
        }
        // A failure may come after some objects were made; an unchanged root count shows none
        // stayed in the scene.
        EXPECT_EQ(engine.Roots().size(), before);
    }
}

TEST_F(TemplateTest, ABrokenAssetNeededInManyPlacesIsReportedOnceUntilUnloaded) {
    Write("Tune.json", R"({"kind": "data", "type": "Test::Tuning", "fields": {"speed": "fast"}})");
    Write("Prefabs/Pair.json", R"({"name": "Pair", "children": [
        {"name": "A", "components": [{"type": "Test::Holder", "tuning": "Tune"}]},
        {"name": "B", "components": [{"type": "Test::Holder", "tuning": "Tune"}]},
        {"name": "C", "components": [{"type": "Test::Holder", "tuning": "Gone"}]},
        {"name": "D", "components": [{"type": "Test::Holder", "tuning": "Gone"}]}]})");
    // One capture spans both instantiations. Together they meet eight bad references, four per
    // tree, yet only three errors may appear: one for the failed parse and one "not found" for
    // each of the two names.
    LogCapture log;
    SceneObject* pair = Instantiate("Prefabs/Pair");
    Instantiate("Prefabs/Pair");
    ASSERT_NE(pair, nullptr);
    // Unlike a bad field value, an asset that cannot be loaded does not stop the build; the field
    // is left null.
    EXPECT_EQ(pair->GetTransform().Find("A")->Object().GetComponent<Holder>()->tuning, nullptr);
    std::vector<std::string> errors;
    for (const auto& line : log.Lines())
        if (line.level == LogLevel::Error) errors.push_back(line.text);
    ASSERT_EQ(errors.size(), 3u) << testing::PrintToString(errors);
    EXPECT_NE(errors[0].find("could not load Tune.json"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("asset not found: \"Tune\""), std::string::npos) << errors[1];
    EXPECT_NE(errors[2].find("asset not found: \"Gone\""), std::string::npos) << errors[2];

    // Mended and unloaded, it loads again.
    Write("Tune.json", R"({"kind": "data", "type": "Test::Tuning", "fields": {"speed": 4}})");
    // The failed load is remembered to keep it from being reported again, so mending the file has
    // to be followed by an unload.
    Resources::Unload("Tune");
    ASSERT_NE(Resources::Load<Tuning>("Tune"), nullptr);
    EXPECT_FLOAT_EQ(Resources::Load<Tuning>("Tune")->speed, 4);
}

TEST_F(TemplateTest, AsyncLoadCompletesAtTheNextFrame) {
    Write("Note.txt", "hello");
    auto load = Resources::LoadAsync("Note");
    auto missing = Resources::LoadAsync("Nothing");
    // Not done even though the file is already there: completion is delivered by RunFrame, so a
    // caller has time to keep the handle first.
    EXPECT_FALSE(load->IsDone());
    engine.RunFrame(1.0 / 60);
    ASSERT_TRUE(load->IsDone());
    EXPECT_EQ(std::dynamic_pointer_cast<TextAsset>(load->GetAsset())->text, "hello");
    // A missing asset still completes, with null as its result, so code waiting on IsDone does not
    // wait forever.
    EXPECT_TRUE(missing->IsDone());
    EXPECT_EQ(missing->GetAsset(), nullptr);
}

} // namespace

// Trees that would overflow the stack or fill memory are refused with a
// message before anything is built.
TEST_F(TemplateTest, TooDeepOrTooManyObjectsAreRefusedAndLeaveNothingBehind) {
    // Objects each the only child of the one before: 20,000 of them (deeper
    // than any JSON is read), and 300 (deeper than a tree is built).
    for (const int depth : {20000, 300}) {
        // Every level opens one object and one array, so the text nests twice as deep as the
        // objects do. With 300 levels that is 601 counting the leaf, which passes the limit of
        // 1000 on JSON and reaches the limit of 256 on children.
        std::string deep;
        for (int i = 0; i < depth; ++i)
            deep += R"({"name": "N", "children": [)";
        deep += R"({"name": "Leaf"})";
        for (int i = 0; i < depth; ++i)
            deep += "]}";
        Write("Prefabs/Deep" + std::to_string(depth) + ".json", deep);
    }
    // Each template includes the next one twice: 2^22 leaves from 22 small files.
    for (int i = 0; i < 22; ++i)
        Write("Prefabs/Fan" + std::to_string(i) + ".json",
              R"({"name": "F", "children": [{"template": "Prefabs/Fan)" + std::to_string(i + 1) +
                  R"("}, {"template": "Prefabs/Fan)" + std::to_string(i + 1) + R"("}]})");
    // The last file includes nothing, which ends the chain. The tree is only 22 levels below its
    // root, so the depth limits do not apply and the object count has to catch it.
    Write("Prefabs/Fan22.json", R"({"name": "Leaf"})");

    struct Case {
        const char* path;
        const char* fragment;
    };
    // The column follows from the opening text, which is 27 characters and two nestings per level.
    // After 500 levels, 13500 characters have opened 1000 nestings, and the brace at column 13501
    // opens one too many.
    const Case cases[] = {
        {"Prefabs/Deep20000", "Deep20000.json:1:13501: arrays and objects nested more than 1000 deep"},
        {"Prefabs/Deep300", "\"children\" nested more than 256 deep"},
        {"Prefabs/Fan0", "makes more than 500000 objects"},
    };
    for (const Case& c : cases) {
        const std::size_t before = engine.Roots().size();
        LogCapture log;
        try {
            Instantiate(c.path);
            ADD_FAILURE() << c.path << " was built";
        } catch (const EngineError& e) {
            const std::string all =
                std::string(e.what()) + (log.Lines().empty() ? "" : log.Lines().back().text);
            EXPECT_NE(all.find(c.fragment), std::string::npos) << all;
        }
        EXPECT_EQ(engine.Roots().size(), before) << c.path;
    }
}
