// A development build's simulated ads on screen: a test scene asks the ad
// service for an interstitial and the banner, and the headless screen
// shows the translucent red rectangles over the game. The picture is
// written to the working folder as simulated_ads.png.

#include "ads/AdManager.h"
#include "ads/GameAdManager.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/TypeRegistry.h"
#include "engine/platform/HeadlessScreen.h"
#include "engine/platform/OffscreenContext.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/UiTypes.h"
#include "game/common/IAdService.h"
#include "game/common/ServiceLocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace AdTest {

// What a game screen would do: wait for the ads, give the simulated loads
// their longest delay, then ask for an interstitial and the banner.
class AdRequestScene : public eng::Component {
public:
    void OnFirstFrame() override { StartRoutine(Run()); }

    bool interstitialBegan = false;
    int interstitialEnds = 0;

private:
    eng::Routine Run() {
        std::shared_ptr<Game::IAdService> ads = Game::ServiceLocator::Resolve<Game::IAdService>();
        co_await ads->StartAdWhenReady();
        co_await eng::WaitSeconds(3.1);
        ads->TryStartBanner();
        ads->ShowInterstitial([this] { interstitialBegan = true; }, [this](bool) { ++interstitialEnds; });
    }
};

} // namespace AdTest

namespace {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// (x, y) in fractions of the screen from the bottom-left corner.
Rgb PixelAt(const std::vector<std::uint8_t>& pixels, glm::ivec2 size, float x, float y) {
    const int px = static_cast<int>(x * static_cast<float>(size.x));
    const int rowFromTop = size.y - 1 - static_cast<int>(y * static_cast<float>(size.y));
    const std::size_t i = (static_cast<std::size_t>(rowFromTop) * static_cast<std::size_t>(size.x) +
                           static_cast<std::size_t>(px)) *
                          4;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
}

bool Reddened(const Rgb& c) {
    return c.r > c.g + 60 && c.r > c.b + 60;
}

TEST(SimulatedAds, AnInterstitialAndTheBannerAreDrawnOverTheGame) {
    std::string error;
    ASSERT_NE(eng::OffscreenContext::Shared(&error), nullptr) << error;
    eng::RegisterRenderTypes();
    eng::RegisterUiTypes();
    eng::TypeRegistry::RegisterComponent<AdTest::AdRequestScene>("AdTest::AdRequestScene");
    eng::Resources::SetRoot(RUNNER_TEST_DIR "/data");
    const std::string savedIdentifier = eng::Application::Identifier();
    eng::Application::SetIdentifier("com.example.runner.dev");
    eng::Random::Seed(2024);

    eng::Engine engine;
    auto screen = eng::HeadlessScreen::Create({540, 960}, 4, &error);
    ASSERT_NE(screen, nullptr) << error;
    ASSERT_TRUE(screen->Attach(&error)) << error;

    // The ad service as the start-up creates it.
    eng::SceneObject* service = eng::SceneObject::Create("Ad Service");
    service->MarkPersistent();
    auto* ads = service->AddComponent<Velto::ZuAd::GameAdManager>();
    ads->Initialize(true);
    Game::ServiceLocator::Register<Game::IAdService>(
        std::static_pointer_cast<Velto::ZuAd::GameAdManager>(ads->SharedFromThisBase()));

    eng::SceneObject* scene = eng::Instantiate("Scenes/AdTest");
    ASSERT_NE(scene, nullptr);
    auto* requests = scene->GetComponentInChildren<AdTest::AdRequestScene>();
    ASSERT_NE(requests, nullptr);

    // The simulated SDK turns ready by chance (about 100 frames), then the
    // scene waits 3.1 s and the interstitial appears 0.5 s after that.
    int frames = 0;
    while (!requests->interstitialBegan && frames < 60 * 60) {
        engine.RunFrame(1.0 / 60.0);
        ++frames;
    }
    ASSERT_TRUE(requests->interstitialBegan) << "no simulated interstitial after " << frames << " frames";
    ASSERT_TRUE(screen->SavePng("simulated_ads.png", &error)) << error;

    std::vector<std::uint8_t> pixels;
    screen->ReadPixels(pixels);
    const glm::ivec2 size = screen->Size();
    EXPECT_TRUE(Reddened(PixelAt(pixels, size, 0.5f, 0.5f))) << "the interstitial covers the middle";
    EXPECT_TRUE(Reddened(PixelAt(pixels, size, 0.05f, 0.05f))) << "the banner covers the bottom tenth";
    EXPECT_TRUE(Reddened(PixelAt(pixels, size, 0.95f, 0.05f)));
    EXPECT_FALSE(Reddened(PixelAt(pixels, size, 0.05f, 0.5f))) << "the interstitial leaves a margin";
    EXPECT_FALSE(Reddened(PixelAt(pixels, size, 0.5f, 0.95f)));
    const Rgb middle = PixelAt(pixels, size, 0.5f, 0.5f);
    EXPECT_GT(middle.g + middle.b, 20) << "translucent: the game shows through";

    // 2 s later the interstitial is gone; the banner stays.
    for (int i = 0; i < 125; ++i)
        engine.RunFrame(1.0 / 60.0);
    EXPECT_EQ(requests->interstitialEnds, 1);
    screen->ReadPixels(pixels);
    EXPECT_FALSE(Reddened(PixelAt(pixels, size, 0.5f, 0.5f)));
    EXPECT_TRUE(Reddened(PixelAt(pixels, size, 0.5f, 0.05f)));

    Game::ServiceLocator::Reset();
    eng::Application::SetIdentifier(savedIdentifier);
}

} // namespace
