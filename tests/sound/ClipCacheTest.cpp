// The clip cache: loads, failures, ranking, the trim and unloading.

#include <algorithm>
#include <memory>

#include "SoundTestFixture.h"
#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"

namespace Velto::test {
namespace {

// Checks when clips enter and leave the cache, either through a SoundManager and its effect
// channels or on a bare cache built with a chosen size limit. A request puts its entry at the
// front of the ranking while the clip is still loading. A later update takes the load in, and the
// trim drops entries from the back while the count is over the limit, passing over those that are
// loading or held by a reference. RunFrames advances the engine and the manager, but a bare cache
// moves on only through ManualUpdate, so those tests call both.
class ClipCacheTest : public SoundTest {
protected:
    static std::string Name(int i) { return "Sounds/s" + std::to_string(i); }
    void WriteNumberedClips(int count, double seconds) {
        for (int i = 0; i < count; ++i)
            WriteClip(Name(i), seconds);
    }
    // An entry counts from the moment it is requested, so a clip that is still loading is found
    // too.
    static bool Holds(Access::ClipManager& cache, const std::string& name) {
        const auto names = cache.RankedNames();
        return std::find(names.begin(), names.end(), name) != names.end();
    }
};

// 33 clips are one more than the 32 the manager's cache is expected to keep, so exactly one has to
// go: s0, the oldest request.
TEST_F(ClipCacheTest, EndedSoundsAreTrimmedToTheCacheSizeLeastRecentFirst) {
    WriteNumberedClips(33, 0.05);
    SoundManager* manager = CreateManager();
    auto& cache = Access::Cache(*manager);
    for (int i = 0; i < 33; ++i) {
        manager->PlaySe(Name(i));
        RunFrames(1);
    }
    RunFrames(10); // every sound has ended
    EXPECT_EQ(BusySeChannels(*manager), 0);
    EXPECT_EQ(cache.Count(), 32u);
    EXPECT_FALSE(Holds(cache, Name(0)));
    EXPECT_TRUE(Holds(cache, Name(1)));
    EXPECT_TRUE(Holds(cache, Name(32)));
}

TEST_F(ClipCacheTest, HeldClipsStayUntilTheirChannelLetsGo) {
    WriteNumberedClips(33, 0.5);
    // A request is dropped when every channel is looping, so 33 loops need 33 channels. Together
    // they hold one clip more than the limit.
    SoundManager* manager = CreateManager({{"seChannelCount", 33}});
    auto& cache = Access::Cache(*manager);
    for (int i = 0; i < 33; ++i)
        manager->PlaySe(Name(i), 0.0f, true);
    RunFrames(3);
    EXPECT_EQ(cache.Count(), 33u);
    EXPECT_EQ(BusySeChannels(*manager), 33);

    manager->StopSe(Name(5));
    RunFrames(1); // the channel lets go in this update's channel step
    EXPECT_EQ(cache.Count(), 33u);
    RunFrames(1); // and the trim of the next one unloads it
    EXPECT_EQ(cache.Count(), 32u);
    // s0 is the older request, but its loop still holds it, so the trim passes over it and takes
    // s5.
    EXPECT_FALSE(Holds(cache, Name(5)));
    EXPECT_TRUE(Holds(cache, Name(0)));
}

TEST_F(ClipCacheTest, RequestingAgainMovesToTheFrontSoItIsTrimmedLast) {
    WriteClip("a", 0.1);
    WriteClip("b", 0.1);
    // With a limit of 1 the two entries are one too many from the start; only their loading state
    // keeps them both.
    auto cache = Access::MakeCache("", 1);
    (void)cache->Load("a");
    (void)cache->Load("b");
    (void)cache->Load("a");
    // The front is the latest request. Loading a again moves its entry instead of adding a third.
    EXPECT_EQ(cache->RankedNames(), (std::list<std::string>{"a", "b"}));
    EXPECT_EQ(cache->Count(), 2u);
    // Loading entries are kept; once loaded, the least recently requested goes.
    cache->ManualUpdate(0.0f);
    EXPECT_EQ(cache->Count(), 2u);
    // The frame lets the asset loads finish, but this cache sees the result only in the
    // ManualUpdate that follows, which also trims.
    RunFrames(1);
    cache->ManualUpdate(0.0f);
    EXPECT_EQ(cache->RankedNames(), (std::list<std::string>{"a"}));
}

TEST_F(ClipCacheTest, AFailedLoadIsLoggedOnceWithItsMessage) {
    // The file is found under its name but loads as another asset type, so it fails with a
    // different message than a missing one.
    WriteFile("Sounds/notes.txt", "not a sound");
    struct Case {
        const char* name;
        const char* message;
    };
    const Case cases[] = {
        {"Sounds/missing", "can't load asset name=Sounds/missing"},
        {"Sounds/notes", "the asset is not AudioClip type=TextAsset"},
    };
    SoundManager* manager = CreateManager();
    for (const Case& c : cases) {
        // A new capture for each case starts the counts at zero, so one name's error can't be
        // counted for the next.
        eng::LogCapture log;
        manager->PlaySe(c.name);
        RunFrames(1);
        manager->PlaySe(c.name); // the failed entry answers, and nothing plays
        RunFrames(3);
        int lines = 0;
        for (const auto& line : log.Lines())
            lines += line.text.find(c.message) != std::string::npos ? 1 : 0;
        EXPECT_EQ(lines, 1) << c.name;
        EXPECT_EQ(log.CountOf(eng::LogLevel::Error), 1) << c.name;
        EXPECT_EQ(BusySeChannels(*manager), 0) << c.name;
        EXPECT_FALSE(manager->IsClipLoading(c.name));
    }
}

TEST_F(ClipCacheTest, ASoundRequestedWhileLoadingStartsWhenTheLoadIsTakenIn) {
    WriteClip("a", 0.5);
    SoundManager* manager = CreateManager();
    manager->PlaySe("a");
    EXPECT_TRUE(manager->IsClipLoading("a"));
    // x was never requested, so the true answer has to come from a.
    const std::string names[] = {"x", "a"};
    EXPECT_TRUE(manager->IsAnyClipLoading(names));
    EXPECT_FALSE(manager->IsAnyClipLoading(std::span<const std::string>()));
    // The channel is claimed within the PlaySe call, before there is anything to play, so Busy and
    // Playing differ until the load is taken in.
    auto& channel = Access::Se(*manager, 0);
    EXPECT_TRUE(channel.Busy());
    EXPECT_FALSE(channel.Playing());
    RunFrames(1);
    EXPECT_FALSE(manager->IsClipLoading("a"));
    EXPECT_TRUE(channel.Playing());
    EXPECT_FLOAT_EQ(Access::Cache(*manager).GetClipLength("a"), 0.5f);
    EXPECT_EQ(Access::Cache(*manager).GetClipLength("none"), 0.0f);
}

TEST_F(ClipCacheTest, RootPathPrefixesEveryName) {
    WriteClip("Audio/hit", 0.2);
    SoundManager* manager = CreateManager({{"assetRootPath", "Audio"}});
    manager->PlaySe("hit");
    RunFrames(1);
    EXPECT_TRUE(Access::Se(*manager, 0).Playing());
    // The channel reports the name as it was requested, without the prefix, while the root path
    // gains its closing slash.
    EXPECT_EQ(Access::Se(*manager, 0).ClipName(), "hit");
    EXPECT_EQ(Access::Cache(*manager).RootPath(), "Audio/");
}

TEST_F(ClipCacheTest, UnloadUnusedKeepsOnlyHeldAndLoadingEntries) {
    WriteNumberedClips(6, 0.05);
    WriteClip("held", 2.0);
    SoundManager* manager = CreateManager();
    auto& cache = Access::Cache(*manager);
    // These loads go straight to the cache, so no channel holds a reference and the clips count as
    // unused once loaded.
    for (int i = 0; i < 6; ++i)
        (void)cache.Load(Name(i));
    manager->PlaySe("held", 0.0f, true);
    RunFrames(1);
    (void)cache.Load("Sounds/s-late"); // still loading
    // Eight entries are far below the limit of 32, so the trim would leave them all; UnloadUnused
    // does not wait for the limit.
    manager->UnloadUnused();
    EXPECT_EQ(cache.RankedNames(), (std::list<std::string>{"Sounds/s-late", "held"}));
}

// Once the cache lets go of a clip, nothing keeps the sound alive: not the
// cache, not the resource cache and not the source that played it.
TEST_F(ClipCacheTest, AnUnloadedClipLeavesNoAudioClipUnderASource) {
    WriteClip("a", 0.1);
    SoundManager* manager = CreateManager();
    manager->PlaySe("a");
    RunFrames(1);
    auto& channel = Access::Se(*manager, 0);
    ASSERT_TRUE(channel.Playing());
    // A weak pointer watches the clip without owning it; a shared one would itself keep the clip
    // alive and fail the last check.
    std::weak_ptr<eng::AudioClip> played = channel.Source()->Clip();
    ASSERT_FALSE(played.expired());
    RunFrames(10); // ended
    EXPECT_FALSE(channel.Busy());
    EXPECT_EQ(channel.Source()->Clip(), nullptr);
    manager->UnloadUnused();
    EXPECT_TRUE(played.expired());
}

TEST_F(ClipCacheTest, DisposeUnloadsEveryEntryAndClearsItsAudioClip) {
    WriteClip("a", 0.1);
    auto cache = Access::MakeCache("", 32);
    auto clip = cache->Load("a");
    // The reference is not given back, so the entry is still held when Dispose unloads it.
    clip->Refer();
    RunFrames(1);
    cache->ManualUpdate(0.0f);
    ASSERT_NE(clip->AudioClip(), nullptr);
    std::weak_ptr<eng::AudioClip> loaded = clip->AudioClip();
    cache->Dispose();
    EXPECT_EQ(cache->Count(), 0u);
    // The handle outlives its cache entry, so whoever keeps one must expect a null clip and a
    // length of 0 after Dispose.
    EXPECT_EQ(clip->AudioClip(), nullptr);
    EXPECT_FALSE(clip->Loading());
    EXPECT_EQ(clip->Length(), 0.0f);
    EXPECT_TRUE(loaded.expired());
}

TEST_F(ClipCacheTest, TryUnloadNeverReleasesAReferenceNobodyHolds) {
    WriteClip("a", 0.1);
    // A limit of 0 lets the trim take any loaded clip that nobody holds, so the entry's survival
    // below rests on its reference alone.
    auto cache = Access::MakeCache("", 0);
    auto clip = cache->Load("a");
    cache->TryUnload("a"); // nobody holds it, and it is still loading
    // The count stays at 0 instead of going to -1, which would cancel out the Refer that follows.
    EXPECT_EQ(clip->ReferenceCount(), 0);
    EXPECT_EQ(cache->Count(), 1u);
    clip->Refer(); // a channel takes it
    RunFrames(1);
    cache->ManualUpdate(0.0f); // loaded and held: the trim keeps it
    EXPECT_EQ(cache->Count(), 1u);
    EXPECT_NE(clip->AudioClip(), nullptr);

    cache->TryUnload("a"); // the holder lets go
    EXPECT_EQ(clip->ReferenceCount(), 0);
    // Giving back the last reference removes the entry within the call; no update is needed.
    EXPECT_EQ(cache->Count(), 0u);
    cache->TryUnload("a"); // no entry: nothing
    cache->TryUnload("never");
}

} // namespace
} // namespace Velto::test
