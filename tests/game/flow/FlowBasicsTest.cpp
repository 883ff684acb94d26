// The service registry, the development-build test, the child destruction
// helpers and the tuning asset's defaults.

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/TypeRegistry.h"
#include "game/common/Application.h"
#include "game/common/Constants.h"
#include "game/common/Extensions.h"
#include "game/common/GameParameter.h"
#include "game/common/IAdSdkService.h"
#include "game/common/IAdService.h"
#include "game/common/ISoundService.h"
#include "game/common/ServiceLocator.h"
#include "game/flow/GameFlowTypes.h"

namespace {

using Game::ServiceLocator;

// Implements both ad interfaces in one object, so the registry tests can put the same instance
// behind two keys. The bodies do nothing, because the tests compare only pointers and owner
// counts.
struct Ads : Game::IAdService, Game::IAdSdkService {
    int AdSkipLevelCount() const override { return 0; }
    eng::rx::Observable<bool> RewardedAdReadyStream() const override { return {}; }
    void ShowInterstitial(std::function<void()>, std::function<void(bool)>) override {}
    void ShowRewardedAd(const std::string&, std::function<void()>, std::function<void(bool)>) override {}
    void InitializeStream(eng::rx::Observable<eng::rx::Unit>, eng::rx::Observable<eng::rx::Unit>,
                          eng::rx::Observable<int>) override {}
    void TryStartBanner() override {}
    // co_return is what makes this function a coroutine and so gives it a Routine to hand back;
    // with an empty body it would end without returning one.
    eng::Routine StartAdWhenReady() override { co_return; }
    void ShowMediationDebugger() override {}
};

struct Sounds : Game::ISoundService {
    void PlayBgm(const std::string&, bool) override {}
    void PlaySe(const std::string&, bool) override {}
    void StopSe(const std::string&) override {}
    void SetMuted(bool) override {}
    bool IsMuted() const override { return false; }
};

// The registry is reached through static calls, so its entries outlive a single test. Resetting on
// both sides keeps a test from seeing services of an earlier one and from leaving its own behind.
class Registry : public ::testing::Test {
protected:
    Registry() { ServiceLocator::Reset(); }
    ~Registry() override { ServiceLocator::Reset(); }
};

TEST_F(Registry, OneObjectUnderTwoInterfaces) {
    auto ads = std::make_shared<Ads>();
    ServiceLocator::Register<Game::IAdService>(ads);
    ServiceLocator::Register<Game::IAdSdkService>(ads);
    // The two interfaces are separate bases of Ads, so their addresses inside the object may
    // differ. Each expected pointer is therefore converted to the interface type before it is
    // compared.
    EXPECT_EQ(ServiceLocator::Resolve<Game::IAdService>().get(), static_cast<Game::IAdService*>(ads.get()));
    EXPECT_EQ(ServiceLocator::Resolve<Game::IAdSdkService>().get(),
              static_cast<Game::IAdSdkService*>(ads.get()));
    // The same object behind both keys.
    EXPECT_EQ(dynamic_cast<Ads*>(ServiceLocator::Resolve<Game::IAdService>().get()),
              dynamic_cast<Ads*>(ServiceLocator::Resolve<Game::IAdSdkService>().get()));
}

TEST_F(Registry, ASecondRegistrationReplacesTheFirst) {
    auto first = std::make_shared<Sounds>();
    auto second = std::make_shared<Sounds>();
    ServiceLocator::Register<Game::ISoundService>(first);
    ServiceLocator::Register<Game::ISoundService>(second);
    EXPECT_EQ(ServiceLocator::Resolve<Game::ISoundService>(), second);
    // Counts owners: the local variable is the one left. A registry that still held the replaced
    // service would make this 2.
    EXPECT_EQ(first.use_count(), 1); // the registry let go of the first
}

TEST_F(Registry, UnknownAndNullRegistrationsResolveToNull) {
    EXPECT_EQ(ServiceLocator::Resolve<Game::IAdService>(), nullptr);
    // A null service is accepted without an error, and the key then reads the same as one that was
    // never registered.
    ServiceLocator::Register<Game::ISoundService>(nullptr);
    EXPECT_EQ(ServiceLocator::Resolve<Game::ISoundService>(), nullptr);
    EXPECT_EQ(ServiceLocator::Resolve<Game::IAdService>(), nullptr); // asking registers nothing
}

TEST_F(Registry, ResetEmptiesEveryKeyUntilRegisteredAgain) {
    auto ads = std::make_shared<Ads>();
    ServiceLocator::Register<Game::IAdService>(ads);
    ServiceLocator::Register<Game::IAdSdkService>(ads);
    // This service has no owner in the test, unlike ads, whose local pointer lets the count be
    // checked after the reset.
    ServiceLocator::Register<Game::ISoundService>(std::make_shared<Sounds>());
    ServiceLocator::Reset();
    EXPECT_EQ(ServiceLocator::Resolve<Game::IAdService>(), nullptr);
    EXPECT_EQ(ServiceLocator::Resolve<Game::IAdSdkService>(), nullptr);
    EXPECT_EQ(ServiceLocator::Resolve<Game::ISoundService>(), nullptr);
    // Both keys shared ownership with the local pointer, so a count of 1 shows that the reset
    // dropped both entries and not just one.
    EXPECT_EQ(ads.use_count(), 1);
    // A reset leaves the registry usable: the same object can be registered again.
    ServiceLocator::Register<Game::IAdService>(ads);
    EXPECT_EQ(ServiceLocator::Resolve<Game::IAdService>(), ads);
}

// A build counts as a development build when its identifier contains "dev" in lower case or when
// the editor flag is set; either one is enough.
TEST(Development, IdentifierOrEditor) {
    // The identifier is global state, so it is kept here and put back after the loop.
    const std::string saved = eng::Application::Identifier();
    struct Case {
        const char* identifier;
        bool editor;
        bool development;
    };
    // "com.devices.runner" matches through the first three letters of "devices", while "DEV" and
    // "Dev" do not match because case counts. The plain identifier appears twice to show that the
    // editor flag alone turns the result to true.
    const Case cases[] = {
        {"com.example.runner.dev", false, true},
        {"com.devices.runner", false, true}, // inside a longer word
        {"dev", false, true},
        {"com.example.runner.DEV", false, false},
        {"com.example.runner.Dev", false, false},
        {"com.example.runner", false, false},
        {"com.example.runner", true, true},
        {"", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identifier);
        eng::Application::SetIdentifier(c.identifier);
        eng::Application::SetIsEditor(c.editor);
        EXPECT_EQ(Game::Application::IsDevelopment(), c.development);
    }
    // EXPECT_EQ does not leave the test when it fails, so the restoring lines run even after a
    // failed case.
    eng::Application::SetIdentifier(saved);
    eng::Application::SetIsEditor(false);
}

TEST(Extensions, DestroyChildrenAtTheEndOfTheFrame) {
    eng::Engine engine;
    eng::SceneObject* parent = eng::SceneObject::Create("Parent");
    Game::Extensions::DestroyChildren(parent->GetTransform()); // no children: nothing happens
    engine.RunFrame(1.0 / 60.0);
    EXPECT_TRUE(parent->IsAlive());

    // Held through Ref, which tests as false once its object is destroyed. A raw pointer could not
    // show that.
    eng::Ref<eng::SceneObject> a = eng::SceneObject::Create("A", &parent->GetTransform());
    eng::Ref<eng::SceneObject> b = eng::SceneObject::Create("B", &parent->GetTransform());
    // Sits under B, so it does not count as a child of the parent: the count below is 2 although
    // three objects hang beneath it.
    eng::SceneObject::Create("Grandchild", &b->GetTransform());
    Game::Extensions::DestroyChildren(parent->GetTransform());
    EXPECT_EQ(parent->GetTransform().ChildCount(), 2); // still reachable in this frame
    EXPECT_TRUE(a && b);
    // The destruction asked for above takes effect in this frame.
    engine.RunFrame(1.0 / 60.0);
    EXPECT_EQ(parent->GetTransform().ChildCount(), 0);
    EXPECT_FALSE(a || b);
    EXPECT_TRUE(parent->IsAlive());
}

TEST(Extensions, DestroyChildrenImmediateAtOnce) {
    eng::Engine engine;
    eng::SceneObject* parent = eng::SceneObject::Create("Parent");
    eng::Ref<eng::SceneObject> a = eng::SceneObject::Create("A", &parent->GetTransform());
    eng::SceneObject::Create("B", &parent->GetTransform());
    Game::Extensions::DestroyChildrenImmediate(parent->GetTransform());
    // No frame runs between the call and these checks, which is the difference from
    // DestroyChildren.
    EXPECT_EQ(parent->GetTransform().ChildCount(), 0);
    EXPECT_FALSE(a);
}

TEST(GameParameterAsset, FreshAssetHoldsTheDefaults) {
    const Game::GameParameter p;
    // Floats are compared exactly here and below. That holds as long as a default is written as
    // the same literal, with no arithmetic in between.
    EXPECT_EQ(p.RunSpeed, 1.0f);
    EXPECT_EQ(p.AnimationSpeedReductionModifier, 0.05f);
    EXPECT_EQ(p.ShakeStrength, 1.0f);
    EXPECT_EQ(p.ShakeTime, 0.5f);
    EXPECT_EQ(p.ShakeCount, 8);
    EXPECT_EQ(p.PlayerAnimRunBaseSpeed, 0.04f);
    EXPECT_EQ(p.MoveThreshold, 0.01f);
    EXPECT_EQ(p.InputMultiplier, 15.0f);
    EXPECT_EQ(p.BoneSegmentPerBlock, 5);
    EXPECT_EQ(p.EnemySegment, 3);
    EXPECT_EQ(p.FoodRate, 0.75f);
    EXPECT_EQ(p.EnemyRate, 0.75f);
    // The extra parentheses are needed because the preprocessor would otherwise split the macro
    // argument at the comma inside the braces.
    EXPECT_EQ(p.SegmentLengthRange, (Game::IntPair{5, 15}));
    EXPECT_EQ(p.ElevationHeightRange, (Game::IntPair{1, 5}));
    EXPECT_EQ(p.ElevatePercentage, 0.35f);
    EXPECT_EQ(p.ObjectStartMargin, 5);
    EXPECT_EQ(p.ObjectEndMargin, 5);
    EXPECT_EQ(p.HorizontalBlockCount, 4);
    EXPECT_EQ(p.BlockSize, 1.6f);
    EXPECT_EQ(p.RotateTime, 0.25f);
    EXPECT_EQ(p.RotateAngle, 30.0f);
    // The extras beyond the design are off.
    const bool extras[] = {p.CameraShakeOnHit, p.ShowDragHint, p.ShowProgressBar, p.ShowBonePop,
                           p.EarnStars,        p.PlayJingles,  p.PlayMusic,       p.ShowSoundButton};
    for (bool extra : extras)
        EXPECT_FALSE(extra);
    // The difficulty curve is off: no step moves a generation value, each cap is its value.
    EXPECT_EQ(p.FoodRatePerLevel, 0.0f);
    // Each cap is compared with its base field and not with a number, so changing a base default
    // without its cap fails here.
    EXPECT_EQ(p.FoodRateCap, p.FoodRate);
    EXPECT_EQ(p.EnemyRatePerLevel, 0.0f);
    EXPECT_EQ(p.EnemyRateCap, p.EnemyRate);
    EXPECT_EQ(p.ElevatePercentagePerLevel, 0.0f);
    EXPECT_EQ(p.ElevatePercentageCap, p.ElevatePercentage);
    EXPECT_EQ(p.ElevationHeightRangePerLevel, 0.0f);
    EXPECT_EQ(p.ElevationHeightRangeCap, p.ElevationHeightRange);
    EXPECT_EQ(p.SegmentLengthRangePerLevel, 0.0f);
    EXPECT_EQ(p.SegmentLengthRangeCap, p.SegmentLengthRange);
    EXPECT_EQ(Game::Constants::BlockStep, 2);
}

TEST(GameParameterAsset, LoadsAsADataAssetOverTheDefaults) {
    // The types must be registered before the lookup by type name further down.
    Game::RegisterGameFlowTypes();
    eng::Engine engine;
    // All 21 fields of the design, the 10 of the extras and the 10 of the difficulty curve are saved
    // under their names.
    Game::GameParameter fresh;
    const eng::Json saved = eng::SaveDataAsset(fresh);
    EXPECT_EQ(saved["type"], "Game::GameParameter");
    // Adding a field to the asset or removing one changes this count, 21 + 10 + 10, and the number
    // has to follow.
    EXPECT_EQ(saved["fields"].size(), 41u);
    EXPECT_EQ(saved["fields"]["SegmentLengthRange"], (eng::Json{{"x", 5}, {"y", 15}}));

    // The shipped asset loads; fields it leaves out keep their defaults.
    auto shipped = eng::Resources::Load<Game::GameParameter>("GameParameter");
    ASSERT_NE(shipped, nullptr);
    EXPECT_EQ(shipped->TypeName(), "Game::GameParameter");
    const eng::DataAssetType* type = eng::TypeRegistry::FindDataAsset("Game::GameParameter");
    ASSERT_NE(type, nullptr);
    // The cast is unchecked; it is valid because the type was looked up under this very name.
    auto partial = std::static_pointer_cast<Game::GameParameter>(type->create());
    eng::LoadContext ctx{"partial", nullptr, nullptr};
    // Only two fields are given: BlockSize goes from 1.6 to 2.0 and ElevationHeightRange from {1,
    // 5} to {2, 3}. SegmentLengthRange is not mentioned and must stay {5, 15}.
    type->load(*partial, eng::Json{{"BlockSize", 2.0}, {"ElevationHeightRange", {{"x", 2}, {"y", 3}}}}, ctx);
    EXPECT_EQ(partial->BlockSize, 2.0f);
    EXPECT_EQ(partial->ElevationHeightRange, (Game::IntPair{2, 3}));
    EXPECT_EQ(partial->SegmentLengthRange, (Game::IntPair{5, 15}));
    // "Blocksize" differs from the real name by the case of one letter. An unknown name throws, so
    // a misspelt field in an asset is reported instead of silently leaving the default.
    EXPECT_THROW(type->load(*partial, eng::Json{{"Blocksize", 2.0}}, ctx), eng::EngineError);
}

} // namespace
