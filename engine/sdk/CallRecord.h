#pragma once
// The calls a local SDK stand-in received, in order, each written as
// "Name(argument, argument)". Kept in memory only; never logged.

#include <cstddef>
#include <string>
#include <vector>

namespace eng::sdk {

class CallRecord {
public:
    void Add(const std::string& name, const std::vector<std::string>& arguments = {});

    [[nodiscard]] const std::vector<std::string>& All() const { return m_calls; }
    [[nodiscard]] bool Empty() const { return m_calls.empty(); }
    // How many calls had this name (any arguments).
    [[nodiscard]] std::size_t CountOf(const std::string& name) const;
    // The calls with this name, in order.
    [[nodiscard]] std::vector<std::string> Named(const std::string& name) const;
    void Clear() { m_calls.clear(); }

private:
    std::vector<std::string> m_calls;
};

} // namespace eng::sdk
