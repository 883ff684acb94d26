// The screens' extras on the headless frame loop, each behind its switch in
// the GameParameter asset: the progress bar, the drag hint, the pop where a
// bone is eaten, the stars, the jingles, the music and the sound button.

#include "GameUiFixture.h"

#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "game/common/GameParameter.h"
#include "game/common/ServiceLocator.h"
#include "game/flow/GameFlowTypes.h"
#include "game/ui/BonePop.h"
#include "game/ui/DragHint.h"
#include "game/ui/ProgressBar.h"
#include "game/ui/SoundToggle.h"
#include "game/ui/StarRating.h"
#include "sound/Sound.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// Remembers each request by kind and resource path.
struct RecordingSound : Game::ISoundService {
    // Kept in call order with a word for the kind in front, so a test can compare a whole sequence
    // as well as look for one request.
    std::vector<std::string> calls;
    bool muted = false;
    void PlayBgm(const std::string& name, bool) override { calls.push_back("music " + name); }
    void PlaySe(const std::string& name, bool) override { calls.push_back("effect " + name); }
    void StopSe(const std::string& name) override { calls.push_back("stop " + name); }
    void SetMuted(bool value) override {
        muted = value;
        calls.push_back(value ? "off" : "on");
    }
    bool IsMuted() const override { return muted; }
    // Matches the whole string, kind and path together; part of a path finds nothing.
    [[nodiscard]] bool Asked(const std::string& call) const {
        return std::find(calls.begin(), calls.end(), call) != calls.end();
    }
};

class GameUiExtras : public GameUiFixture {
protected:
    void SetUp() override {
        Game::RegisterGameFlowTypes();
        Game::ServiceLocator::Reset();
        Game::Sound::ResetSoundService();
        // Registered before the base SetUp runs, so a lookup of the sound service from there on
        // finds the recorder and nothing is really played.
        Game::ServiceLocator::Register<Game::ISoundService>(sound);
        GameUiFixture::SetUp();
        shipped = eng::Resources::Load<Game::GameParameter>("GameParameter");
        ASSERT_NE(shipped, nullptr);
        ui->gameParameter = shipped;
        // Subjects stand in for the player and the touches. No test here sends a player, so the
        // screens run without one throughout.
        Game::GameUI::PlayStreams play;
        play.playerLoadStream = players.AsObservable();
        play.touchStartStream = touchStart.AsObservable();
        play.touchPositionStream = touchPosition.AsObservable();
        ui->InitializePlayStreams(play);
    }
    void TearDown() override {
        // The locator outlives the fixture, so it is emptied here; otherwise the next test would
        // find this recorder.
        Game::ServiceLocator::Reset();
        Game::Sound::ResetSoundService();
    }

    [[nodiscard]] bool BarShown() const { return ui->progressBar->Object().ActiveSelf(); }
    [[nodiscard]] bool HintShown() const { return ui->dragHint->IsShown(); }
    [[nodiscard]] bool ButtonShown() const { return ui->soundToggle->Object().ActiveSelf(); }

    std::shared_ptr<RecordingSound> sound = std::make_shared<RecordingSound>();
    std::shared_ptr<Game::GameParameter> shipped;
    eng::rx::Subject<Game::Player*> players;
    eng::rx::Subject<glm::vec2> touchStart;
    eng::rx::Subject<glm::vec2> touchPosition;
};

TEST(StarRating, StarsFollowTheShareOfTheFoodKept) {
    struct Case {
        int kept, food;
        float two, three;
        int stars;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Both limits are inclusive shares: of 40 pieces, 10 is exactly 0.25 and earns two stars, 18
    // is exactly 0.45 and earns three, while 9 and 17 fall just short. A food count of zero or
    // less gives three stars without a division. NaN limits compare false and leave one star, and
    // a negative count stays below even a limit of zero.
    const Case cases[] = {
        {0, 40, 0.25f, 0.45f, 1},  {9, 40, 0.25f, 0.45f, 1},  {10, 40, 0.25f, 0.45f, 2},
        {17, 40, 0.25f, 0.45f, 2}, {18, 40, 0.25f, 0.45f, 3}, {60, 40, 0.25f, 0.45f, 3},
        {0, 0, 0.25f, 0.45f, 3},   {5, -3, 0.25f, 0.45f, 3},  {40, 40, nan, nan, 1},
        {-4, 40, 0.0f, 0.45f, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Game::StarsEarned(c.kept, c.food, c.two, c.three), c.stars)
            << c.kept << " of " << c.food << " with " << c.two << "/" << c.three;
}

TEST_F(GameUiExtras, EachExtraFollowsItsSwitch) {
    struct Case {
        const char* name;
        bool on;
    };
    for (const Case c : {Case{"a new asset: the design's screens", false}, Case{"the shipped asset", true}}) {
        SCOPED_TRACE(c.name);
        // Swapped before the load event, since the switches take effect when a level loads. A
        // default-made GameParameter has the extras off.
        ui->gameParameter = c.on ? shipped : std::make_shared<Game::GameParameter>();
        // Without this, Asked could find a request left over from SetUp or the previous case.
        sound->calls.clear();
        // The second value is the level's index: 0 is the first level, the one on which the hint
        // may show.
        load.OnNext({nullptr, 0});
        EXPECT_EQ(BarShown(), c.on);
        EXPECT_EQ(HintShown(), c.on);
        EXPECT_EQ(ButtonShown(), c.on);
        EXPECT_EQ(sound->Asked("music Sounds/Bgm/default"), c.on);

        levelEnd.OnNext();
        EXPECT_FALSE(BarShown()) << "the end screen covers the play elements";
        EXPECT_FALSE(HintShown());
        RunFrames(2);
        EXPECT_EQ(sound->Asked("effect Sounds/Se/level_complete"), c.on);
        // Expected in both rounds, whatever the switch says, and in line with StarsEarned, which
        // gives three when there was no food.
        EXPECT_EQ(ui->StarsShown(), 3) << "no player: nothing to earn stars by";
        RunSeconds(2.0);

        levelFailed.OnNext();
        RunFrames(2);
        EXPECT_EQ(sound->Asked("effect Sounds/Se/level_failed"), c.on);
        RunSeconds(2.5);
    }
}

TEST_F(GameUiExtras, TheHintShowsOnTheFirstLevelUntilTheFirstDrag) {
    load.OnNext({nullptr, 1});
    EXPECT_FALSE(HintShown()) << "not on the second level";
    load.OnNext({nullptr, 0});
    ASSERT_TRUE(HintShown());

    // The hand sways from side to side around its place.
    auto& hand = *ui->dragHint->hand;
    std::vector<float> xs;
    // The sway is sampled once a frame and may miss its exact peak, so nine tenths of the distance
    // on each side is enough.
    for (int i = 0; i < 100; ++i) {
        engine.RunFrame(Frame);
        xs.push_back(hand.anchoredPosition.x);
    }
    const auto [left, right] = std::minmax_element(xs.begin(), xs.end());
    EXPECT_LT(*left, -0.9f * ui->dragHint->swayDistance);
    EXPECT_GT(*right, 0.9f * ui->dragHint->swayDistance);

    // A press held still, or moved less than the steering threshold, is no drag.
    touchStart.OnNext({500.0f, 900.0f});
    touchPosition.OnNext({500.0f, 900.0f});
    // The threshold is a share of the screen width, here 1080 pixels, so this is nine tenths of
    // the way to a drag.
    touchPosition.OnNext({500.0f + 0.9f * shipped->MoveThreshold * 1080.0f, 900.0f});
    EXPECT_TRUE(HintShown());
    // Goes to the other side of the press point, 1.2 thresholds away from it, so the distance
    // counts in either direction.
    touchPosition.OnNext({500.0f - 1.2f * shipped->MoveThreshold * 1080.0f, 900.0f});
    EXPECT_FALSE(HintShown());
    // Reloading the first level would show the hint again if the drag were not remembered across
    // loads.
    load.OnNext({nullptr, 0});
    EXPECT_FALSE(HintShown()) << "a player who has dragged needs no hint on a retry";
}

TEST(ProgressBarFill, TheFillReachesTheRatioOfTheTrack) {
    eng::Engine engine;
    eng::SceneObject* fill = eng::SceneObject::Create("Fill");
    auto* rect = fill->AddComponent<eng::RectTransform>();
    // With both horizontal anchors at zero the fill starts empty; moving only the right one to 0.3
    // makes it span 30 percent of its parent.
    rect->anchorMin = {0.0f, 0.0f};
    rect->anchorMax = {0.0f, 1.0f};
    auto* bar = eng::SceneObject::Create("Bar")->AddComponent<Game::ProgressBar>();
    bar->fill.Reset(rect);
    struct Case {
        float ratio, shown;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Ratios outside 0 to 1 are clamped, and NaN counts as empty. NaN needs its own case because
    // it fails every ordered comparison, so a plain clamp can let it through into the anchor.
    for (const Case c :
         {Case{0.3f, 0.3f}, Case{1.0f, 1.0f}, Case{2.5f, 1.0f}, Case{-1.0f, 0.0f}, Case{nan, 0.0f}}) {
        bar->SetRatio(c.ratio);
        EXPECT_FLOAT_EQ(bar->Ratio(), c.shown) << c.ratio;
        EXPECT_FLOAT_EQ(rect->anchorMax.x, c.shown) << c.ratio;
        EXPECT_FLOAT_EQ(rect->anchorMin.x, 0.0f);
    }
}

TEST_F(GameUiExtras, APopJumpsInAtItsPointFloatsUpFadesAndGoes) {
    Game::BonePop& pops = *ui->bonePop;
    // The canvas is 1080 x 1920 units on a screen of as many pixels.
    pops.Pop({300.0f, 700.0f});
    // A second pop while the first is live must get an object of its own and not move the first.
    pops.Pop({800.0f, 500.0f});
    ASSERT_EQ(pops.LiveCount(), 2);
    eng::Transform& first = pops.GetTransform().GetChild(0);
    auto* rect = first.Object().GetComponent<eng::RectTransform>();
    auto* group = first.Object().GetComponent<eng::CanvasGroup>();
    auto* ring = first.Find("Ring")->Object().GetComponent<eng::UiImage>();
    EXPECT_NEAR(rect->anchoredPosition.x, 300.0f, 0.01f);
    EXPECT_NEAR(rect->anchoredPosition.y, 700.0f, 0.01f);
    // Checked before any frame has run, so the small starting size must be set by Pop itself;
    // otherwise the pop could flash at full size.
    EXPECT_LT(first.LocalScale().x, 0.5f);

    RunSeconds(0.2);
    EXPECT_NEAR(first.LocalScale().x, 1.0f, 0.05f) << "jumped in";
    EXPECT_GT(rect->anchoredPosition.y, 700.0f + 0.3f * pops.rise);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    EXPECT_LT(ring->color.a, 0.6f) << "the ring fades as it bursts open";

    // 0.6 s in: the rise is nearly complete and the fade is under way. The next 0.3 s take the pop
    // past its end.
    RunSeconds(0.4);
    EXPECT_LT(group->alpha, 0.6f);
    EXPECT_NEAR(rect->anchoredPosition.y, 700.0f + pops.rise, 0.1f * pops.rise);
    RunSeconds(0.3);
    EXPECT_EQ(pops.LiveCount(), 0);
    // Finished pops are switched off and kept as children, which is also why the reference to the
    // first one stays valid.
    for (const eng::Transform* pop : pops.GetTransform().Children())
        EXPECT_FALSE(pop->Object().ActiveSelf()) << "gone from the screen";

    // A later pop takes a faded one and starts afresh at its own point.
    pops.Pop({100.0f, 200.0f});
    ASSERT_EQ(pops.LiveCount(), 1);
    // Still two children after a third pop, so an idle object was reused and none was added.
    ASSERT_EQ(pops.GetTransform().ChildCount(), 2);
    eng::Transform* again = nullptr;
    // Which of the two idle objects is taken is left open, so the test looks for the active one.
    for (eng::Transform* pop : pops.GetTransform().Children())
        if (pop->Object().ActiveSelf()) again = pop;
    ASSERT_NE(again, nullptr);
    auto* againRect = again->Object().GetComponent<eng::RectTransform>();
    EXPECT_NEAR(againRect->anchoredPosition.x, 100.0f, 0.01f);
    EXPECT_NEAR(againRect->anchoredPosition.y, 200.0f, 0.01f);
    // Scale, group alpha and ring alpha were all changed by the earlier run. Each must be put
    // back, or the reused pop would appear full-sized or invisible.
    EXPECT_LT(again->LocalScale().x, 0.5f);
    EXPECT_FLOAT_EQ(again->Object().GetComponent<eng::CanvasGroup>()->alpha, 1.0f);
    EXPECT_FLOAT_EQ(again->Find("Ring")->Object().GetComponent<eng::UiImage>()->color.a, 1.0f);
    RunSeconds(0.2);
    EXPECT_GT(againRect->anchoredPosition.y, 200.0f + 0.3f * pops.rise) << "it floats up again";
}

TEST_F(GameUiExtras, TheSoundButtonSwitchesTheSoundAndBringsTheMusicBack) {
    load.OnNext({nullptr, 0});
    Game::SoundToggle& toggle = *ui->soundToggle;
    eng::UiImage& icon = *toggle.icon;
    ASSERT_EQ(icon.sprite, toggle.soundOnSprite);
    // Drops what loading the level asked for, so the list compared at the end holds only what the
    // two clicks caused.
    sound->calls.clear();

    toggle.Object().GetComponent<eng::Button>()->Click();
    EXPECT_TRUE(sound->muted);
    EXPECT_EQ(icon.sprite, toggle.soundOffSprite);
    toggle.Object().GetComponent<eng::Button>()->Click();
    EXPECT_FALSE(sound->muted);
    EXPECT_EQ(icon.sprite, toggle.soundOnSprite);
    // The full list fixes the order too: muting asks for nothing else, and the music is requested
    // again only after the sound is back on.
    EXPECT_EQ(sound->calls, (std::vector<std::string>{"off", "on", "music Sounds/Bgm/default"}));
}

TEST_F(GameUiExtras, ThePlayStreamsEndWithTheComponent) {
    // Shows that there was a subscription to end; without it the zeros below would prove nothing.
    ASSERT_EQ(players.SubscriberCount(), 1u);
    // Takes effect at once, with no frame in between. A subscription left behind would call into a
    // destroyed component on the next touch.
    eng::Engine::DestroyImmediate(&ui->Object());
    EXPECT_EQ(players.SubscriberCount(), 0u);
    EXPECT_EQ(touchStart.SubscriberCount(), 0u);
    EXPECT_EQ(touchPosition.SubscriberCount(), 0u);
}

} // namespace
