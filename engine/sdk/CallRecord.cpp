/*
 * Builds the text of a call once, when it is recorded, and answers queries by matching the name at
 * the front of that text.
 */
#include "engine/sdk/CallRecord.h"

namespace eng::sdk {
namespace {
// The bracket has to follow the name directly, so "ShowBanner" does not match "ShowBannerNow(x)".
// The size test comes first and keeps the index inside the string.
bool HasName(const std::string& call, const std::string& name) {
    return call.size() > name.size() && call.compare(0, name.size(), name) == 0 && call[name.size()] == '(';
}
} // namespace

void CallRecord::Add(const std::string& name, const std::vector<std::string>& arguments) {
    std::string text = name + "(";
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) text += ", ";
        text += arguments[i];
    }
    text += ")";
    m_calls.push_back(std::move(text));
}

std::size_t CallRecord::CountOf(const std::string& name) const {
    std::size_t count = 0;
    for (const std::string& call : m_calls)
        if (HasName(call, name)) ++count;
    return count;
}

std::vector<std::string> CallRecord::Named(const std::string& name) const {
    std::vector<std::string> out;
    for (const std::string& call : m_calls)
        if (HasName(call, name)) out.push_back(call);
    return out;
}

} // namespace eng::sdk
