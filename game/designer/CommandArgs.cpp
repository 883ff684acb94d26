/*
 * Walks a command's arguments from front to back for the designer commands. The constructor splits
 * "--opt=value" into two entries, so both spellings read alike: the caller takes an option, then
 * asks Value, Whole or Seed for what follows it. A failed read returns false with the message in
 * Error() and leaves the caller's output unchanged.
 */
#include "game/designer/CommandArgs.h"

#include "engine/core/CommandLine.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <charconv>

namespace Game {

CommandArgs::CommandArgs(int argc, char** argv, int first) {
    std::vector<std::string> raw;
    for (int i = first; i < argc; ++i)
        raw.emplace_back(argv[i]);
    m_args = eng::SplitOptionValues(raw);
}

bool CommandArgs::WantsHelp() const {
    return std::any_of(m_args.begin(), m_args.end(),
                       [](const std::string& a) { return a == "--help" || a == "-h"; });
}

bool CommandArgs::Value(const std::string& name, std::string& out) {
    // Take does no bounds check, so this test has to come first. Whatever follows is taken as the
    // value, even if it looks like an option.
    if (Done()) return Fail(name + " needs a value");
    out = Take();
    return true;
}

bool CommandArgs::Whole(const std::string& name, std::int64_t low, std::int64_t high, std::int64_t& out,
                        const std::string& what) {
    std::string text;
    if (!Value(name, text)) return false;
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be consumed, so "12x" is refused along with numbers that overflow or
    // fall outside low to high.
    if (ec != std::errc() || end != text.data() + text.size() || value < low || value > high)
        return Fail(name + " needs " + what + ", not \"" + text + "\"");
    out = value;
    return true;
}

bool CommandArgs::Seed(const std::string& name, std::optional<std::uint64_t>& out) {
    std::string text;
    if (!Value(name, text)) return false;
    std::uint64_t seed = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seed);
    // Parsing as unsigned makes "-1" an error instead of a huge seed.
    if (ec != std::errc() || end != text.data() + text.size())
        return Fail(name + " needs a non-negative whole number, not \"" + text + "\"");
    out = seed;
    return true;
}

bool GameTypesRegistered(const char* command) {
    if (eng::TypeRegistry::FindComponent("Game::Level") &&
        eng::TypeRegistry::FindDataAsset("Game::GameParameter"))
        return true;
    eng::Log::Error(std::string(command) +
                    ": the game's types are not registered (Game::Level, Game::GameParameter)");
    return false;
}

} // namespace Game
