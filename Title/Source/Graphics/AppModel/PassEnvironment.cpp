/*
 * Keeps a small unsorted table from pass to borrowed environment and falls back to a default one,
 * so a look-up never returns null.
 */
#include "Title/Source/Graphics/AppModel/PassEnvironment.h"

#include <algorithm>
#include <utility>

namespace PassEnvironmentState {
PassEnvironment g_empty;
PassEnvironment* g_default = nullptr;
// Built on first use, so it is ready even for callers that run during static initialisation.
std::vector<std::pair<const GXDrawCommandList*, PassEnvironment*>>& PassTable() {
    static std::vector<std::pair<const GXDrawCommandList*, PassEnvironment*>> table;
    return table;
}
}  // namespace PassEnvironmentState

PassEnvironment* PassEnvironment::GetDefault() {
    return PassEnvironmentState::g_default != nullptr ? PassEnvironmentState::g_default
                                                      : &PassEnvironmentState::g_empty;
}

// Null brings back the shared empty environment.
void PassEnvironment::SetDefault(PassEnvironment* environment) {
    PassEnvironmentState::g_default = environment;
}

void PassEnvironment::SetForPass(const GXDrawCommandList* pass, PassEnvironment* environment) {
    auto& table = PassEnvironmentState::PassTable();
    auto it =
        std::find_if(table.begin(), table.end(), [pass](const auto& entry) { return entry.first == pass; });
    // Null is never stored but erases the entry, so ForPass returns what it finds unchecked. The
    // table holds bare pointers: take an environment away before it is destroyed.
    if (environment == nullptr) {
        if (it != table.end()) table.erase(it);
        return;
    }
    if (it != table.end())
        it->second = environment;
    else
        table.emplace_back(pass, environment);
}

PassEnvironment* PassEnvironment::ForPass(const GXDrawCommandList* pass) {
    if (pass != nullptr) {
        for (const auto& entry : PassEnvironmentState::PassTable())
            if (entry.first == pass) return entry.second;
    }
    return GetDefault();
}
