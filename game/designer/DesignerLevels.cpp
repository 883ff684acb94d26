/*
 * Builds a level from its template just long enough to read, measure or generate it, and returns
 * results that outlive it. LevelInstance holds the level's root for one scope; a failure while it
 * is built or used arrives as an exception, which the functions here turn into an `error` text.
 * Two things they touch are shared with the rest of the process: the random generator, seeded
 * before each generation, and the log's echo level, changed around a measurement.
 */
#include "game/designer/DesignerLevels.h"

#include "engine/core/Engine.h"
#include "engine/core/EngineError.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "game/level/Level.h"

#include <vector>

namespace Game {
namespace {

// Destroys a level root when it goes out of scope.
class LevelInstance {
public:
    // Once construction succeeds m_level is not null, so Get() can return a reference and its
    // callers need no check.
    explicit LevelInstance(const std::string& templatePath) {
        m_root = eng::Instantiate(templatePath);
        m_level = m_root ? m_root->GetComponent<Level>() : nullptr;
        if (!m_level) throw eng::EngineError("the template \"" + templatePath + "\" has no Game::Level");
    }
    ~LevelInstance() {
        if (m_root) eng::Engine::DestroyImmediate(m_root);
    }
    // A copy would destroy the same root a second time.
    LevelInstance(const LevelInstance&) = delete;
    LevelInstance& operator=(const LevelInstance&) = delete;

    Level& Get() { return *m_level; }

private:
    eng::SceneObject* m_root = nullptr;
    Level* m_level = nullptr;
};

} // namespace

std::shared_ptr<GameParameter> ParametersOfTemplate(const std::string& templatePath, std::string& error) {
    try {
        LevelInstance instance(templatePath);
        if (!instance.Get().gameParameter) {
            error = "the template \"" + templatePath + "\" has no gameParameter";
            return nullptr;
        }
        // The returned pointer is copied before the instance is destroyed, so the tuning outlives
        // the level it came from.
        return instance.Get().gameParameter;
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
}

std::optional<ContactGeometry> ContactOfTemplate(const std::string& templatePath, std::string& error) {
    // Only the two paths leave the block below: the level is already destroyed when
    // MeasureTemplates builds its own objects.
    std::string food, person;
    try {
        LevelInstance instance(templatePath);
        food = instance.Get().foodTemplate.Path();
        person = instance.Get().personTemplate.Path();
    } catch (const std::exception& e) {
        error = e.what();
        return std::nullopt;
    }
    // The character built here only to be measured has no touch input to
    // follow; its warning about that would only confuse the report.
    eng::Log::SetMinimumEchoLevel(eng::LogLevel::Error);
    std::optional<ContactGeometry> contact = MeasureTemplates(kCharacterTemplate, food, person, error);
    eng::Log::SetMinimumEchoLevel(eng::LogLevel::Info);
    return contact;
}

bool SetParameter(GameParameter& parameters, std::string_view assignment, std::string& error) {
    const std::size_t equals = assignment.find('=');
    if (equals == std::string_view::npos || equals == 0) {
        error = "--set needs Name=value, not \"" + std::string(assignment) + "\"";
        return false;
    }
    const std::string name(assignment.substr(0, equals));
    std::string value(assignment.substr(equals + 1));
    // A comma without a brace is read as a pair: "3,8" becomes {"x": 3, "y": 8}. A value that
    // already holds a brace goes to the parser as it is.
    if (value.find(',') != std::string::npos && value.find('{') == std::string::npos)
        value = "{\"x\": " + value.substr(0, value.find(',')) +
                ", \"y\": " + value.substr(value.find(',') + 1) + "}";
    eng::Json json;
    try {
        json = eng::Json::parse(value);
    } catch (const std::exception&) {
        error = "--set " + name + ": \"" + std::string(assignment.substr(equals + 1)) + "\" is not a value";
        return false;
    }
    eng::FieldList<GameParameter> fields;
    GameParameter::DeclareFields(fields);
    if (!fields.Find(name)) {
        error = "--set: GameParameter has no field \"" + name + "\"";
        return false;
    }
    // The field is loaded into a copy, so a value that does not fit leaves the caller's parameters
    // as they were.
    GameParameter changed = parameters;
    try {
        eng::LoadContext context;
        context.file = "--set";
        fields.LoadInto(changed, eng::Json{{name, json}}, context);
    } catch (const std::exception& e) {
        error = std::string("--set: ") + e.what();
        return false;
    }
    parameters = changed;
    return true;
}

LevelPlanResult GenerateLevelPlan(std::uint64_t seed, const std::string& templatePath,
                                  const std::shared_ptr<GameParameter>& parameters, int levelNumber) {
    LevelPlanResult result;
    try {
        // Seeding comes before the instantiation, so whatever the template draws while it is built
        // also follows from the seed.
        eng::Random::Seed(seed);
        LevelInstance instance(templatePath);
        Level& level = instance.Get();
        // The replacement has to be in place before GenerateLevel, which works from the level's
        // tuning.
        if (parameters) level.gameParameter = parameters;
        if (!level.GenerateLevel(levelNumber)) {
            result.error = "the level could not be generated (see the log above)";
            return result;
        }
        result = PlanFromLevel(level);
    } catch (const std::exception& e) {
        // An exception leaves a result with an error and no plan; callers test the plan to tell
        // failure from success.
        result.plan.reset();
        result.error = e.what();
    }
    return result;
}

PlayerRules PlayerRulesOfTemplate(const GameParameter& parameters, const std::string& templatePath,
                                  std::optional<int> laneChangeRows, std::string& error) {
    PlayerRules rules = PlayerRulesFrom(parameters, laneChangeRows);
    rules.contact = ContactOfTemplate(templatePath, error);
    return rules;
}

} // namespace Game
