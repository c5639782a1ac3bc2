/*
 * Hands out one shared object through which the card reads the game, preferring the one set over
 * the built-in default.
 */
#include "Title/Source/Game/FrontEnd/InGame/FeStatusInfoSources.h"

#include "Title/Source/Game/FrontEnd/InGame/FeStatusInfoGameSources.h"

namespace FeStatusInfoSourcesDetail {
FeStatusInfoSources* g_sources = nullptr;
// Built on the first call that finds none set, then kept.
FeStatusInfoSources& Game() {
    static FeStatusInfoGameSources game;
    return game;
}
}  // namespace FeStatusInfoSourcesDetail

FeStatusInfoSources& GetFeStatusInfoSources() {
    return FeStatusInfoSourcesDetail::g_sources != nullptr ? *FeStatusInfoSourcesDetail::g_sources
                                                           : FeStatusInfoSourcesDetail::Game();
}

void SetFeStatusInfoSources(FeStatusInfoSources* sources) { FeStatusInfoSourcesDetail::g_sources = sources; }

