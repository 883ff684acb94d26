/*
 * Turns game events and logged errors into JSON lines on the given stream and counts completions,
 * crashes and errors for the summary. Attach subscribes to the level flow and the end screens; a
 * level load also moves the player subscriptions to the current player through FollowPlayer. The
 * writing methods pass their result to CheckOutput, which keeps the first failure for the run to
 * read.
 */
#include "app/GameEventLog.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "game/flow/GameManager.h"
#include "game/player/Player.h"
#include "game/ui/GameUI.h"

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace app {

GameEventLog::GameEventLog(std::FILE* out) : m_out(out) {
    // The handler captures this, so the sink id is kept for the destructor to remove it.
    m_sinkId = eng::Log::AddSink([this](eng::LogLevel level, const std::string& message) {
        if (level != eng::LogLevel::Error) return;
        ++m_errors;
        // A message may quote bytes of a damaged file: bytes that are not
        // UTF-8 are written as U+FFFD instead of throwing out of the logger.
        const std::string text =
            nlohmann::json(message).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        Write("error", "\"message\":" + text);
    });
}

GameEventLog::~GameEventLog() {
    eng::Log::RemoveSink(m_sinkId);
    m_subscriptions.Dispose();
    m_playerSubscriptions.Dispose();
}

// The event name and fields are inserted as they are, so callers must pass valid JSON text without
// a leading comma.
void GameEventLog::Write(const std::string& event, const std::string& fieldsJson) {
    // Errors can be logged before the engine exists or after it is gone; such lines carry frame 0
    // and time 0.
    const bool running = eng::Engine::Exists();
    const std::uint64_t frame = running ? eng::Engine::Get().FrameCount() : 0;
    const double time = running ? eng::Engine::Get().Clock().time : 0.0;
    // Milliseconds are enough to line events up, and print the same at any display rate.
    CheckOutput(std::fprintf(m_out, "{\"frame\":%llu,\"time\":%.3f,\"event\":\"%s\"%s%s}\n",
                             static_cast<unsigned long long>(frame), time, event.c_str(),
                             fieldsJson.empty() ? "" : ",", fieldsJson.c_str()));
}

void GameEventLog::Attach(Game::GameManager& manager, Game::GameUI* ui) {
    Game::GameManager* gm = &manager;
    m_subscriptions.Add(manager.LoadLevelStream().Subscribe([this, gm](const Game::LevelLoad& load) {
        m_currentLevel = load.second;
        Write("level_loaded", "\"level\":" + std::to_string(load.second));
        FollowPlayer(*gm);
    }));
    m_subscriptions.Add(manager.GameStartStream().Subscribe([this] { Write("game_started"); }));
    m_subscriptions.Add(manager.LevelEndStream().Subscribe([this] {
        ++m_levelsCompleted;
        Write("level_completed");
    }));
    if (ui) {
        m_subscriptions.Add(ui->LevelCompleteAnimationEndStream().Subscribe([this, ui] {
            Write("screen_ended", "\"screen\":\"complete\",\"stars\":" + std::to_string(ui->StarsShown()));
        }));
        m_subscriptions.Add(ui->LevelFailedAnimationEndStream().Subscribe(
            [this] { Write("screen_ended", "\"screen\":\"failed\""); }));
    }
}

void GameEventLog::FollowPlayer(Game::GameManager& manager) {
    // Without this, a player that stays current across loads would have its events logged and
    // counted twice. The group is filled again below.
    m_playerSubscriptions.Clear();
    Game::Player* player = manager.CurrentPlayer();
    if (!player) return;
    m_playerSubscriptions.Add(player->FoodEatenStream().Subscribe(
        [this](int segments) { Write("food_eaten", "\"segments\":" + std::to_string(segments)); }));
    m_playerSubscriptions.Add(player->BystanderHitStream().Subscribe(
        [this](int segments) { Write("bystander_hit", "\"segments\":" + std::to_string(segments)); }));
    m_playerSubscriptions.Add(player->StepClimbedStream().Subscribe([this](const std::pair<int, int>& step) {
        Write("step_climbed",
              "\"height\":" + std::to_string(step.first) + ",\"segments\":" + std::to_string(step.second));
    }));
    m_playerSubscriptions.Add(player->DeadStream().Subscribe([this, player] {
        ++m_crashes;
        // Where the contact box was: the checker's verification finds the crash row from it.
        const eng::BoxCollider* box = player->collider.Get();
        const float z = box ? box->WorldBox().center.z : player->GetTransform().Position().z;
        char field[64];
        // NaN and infinity have no JSON form, so they are written as 0.000; a centre at 12.3456
        // prints as 12.346.
        std::snprintf(field, sizeof field, "\"box_z\":%.3f", std::isfinite(z) ? static_cast<double>(z) : 0.0);
        Write("crashed", field);
    }));
}

// The line has no frame or time, unlike the event lines, so a reader should tell it by its event
// field.
void GameEventLog::WriteSummary(std::uint64_t frames, std::uint64_t presented,
                                const std::string& extraFieldsJson) {
    CheckOutput(std::fprintf(
        m_out,
        "{\"event\":\"summary\",\"frames\":%llu,\"presented\":%llu,\"levels_completed\":%d,"
        "\"crashes\":%d,\"errors\":%d%s%s}\n",
        static_cast<unsigned long long>(frames), static_cast<unsigned long long>(presented),
        m_levelsCompleted, m_crashes, m_errors, extraFieldsJson.empty() ? "" : ",", extraFieldsJson.c_str()));
}

void GameEventLog::CheckOutput(int printed) {
    // Flushing after each line lets a reader follow the run live and brings a full disk or closed
    // pipe to light at that line rather than at exit.
    const bool failed = printed < 0 || std::fflush(m_out) != 0 || std::ferror(m_out);
    // Kept in a member rather than logged: an Error message would come back through the sink into
    // Write. Later failures do not replace the first.
    if (failed && m_outputError.empty()) m_outputError = errno != 0 ? std::strerror(errno) : "write error";
}

} // namespace app
