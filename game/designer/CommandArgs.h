#pragma once
// The argument walk the designer commands share: "--opt value" and
// "--opt=value", values that must follow their option, whole numbers, and
// --help anywhere.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Game {

class CommandArgs {
public:
    // The arguments from argv[first] on.
    CommandArgs(int argc, char** argv, int first);

    // Whether --help or -h is among them.
    [[nodiscard]] bool WantsHelp() const;
    [[nodiscard]] bool Done() const { return m_next >= m_args.size(); }
    // The next argument; moves past it.
    const std::string& Take() { return m_args[m_next++]; }
    // The value after option `name` into `out`; false (with Error() set) when there is none.
    [[nodiscard]] bool Value(const std::string& name, std::string& out);
    // A whole number from `low` to `high` after option `name`.
    [[nodiscard]] bool Whole(const std::string& name, std::int64_t low, std::int64_t high, std::int64_t& out,
                             const std::string& what);
    [[nodiscard]] bool Seed(const std::string& name, std::optional<std::uint64_t>& out);

    bool Fail(std::string message) {
        m_error = std::move(message);
        return false;
    }
    [[nodiscard]] const std::string& Error() const { return m_error; }

private:
    std::vector<std::string> m_args;
    std::size_t m_next = 0;
    std::string m_error;
};

// Whether the game's component and data types are registered (the commands
// build levels); logs the error for `command` when not.
[[nodiscard]] bool GameTypesRegistered(const char* command);

} // namespace Game
