/*
 * Keeps entries in a flat vector searched from the front, and fills one of them from the
 * application's configuration. Fill checks the configured size and stores it through Set, and
 * readers get at it through Find on the table the game world hands out.
 */
#include "Title/Source/Game/World/Manager/GameEntryTable.h"

#include <cmath>
#include <cstdio>

#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Game/World/Manager/GameApplication.h"

void GameEntryTable::Fill() {
    const GameApplication* application = GetGameApplication();
    zk_float32 size = 0.0f;
    if (application == nullptr || !application->GetConfiguredSize(u"Game.EntryTable.100.ProbeSize", &size)) {
        AppLog::Line("entry table: the title's configuration gives no probe size; the table holds no entry 100");
        return;
    }
    // A size that is not a finite positive number would make the probe cast nothing or sweep the
    // whole world: kept out, as if the configuration gave none.
    if (!std::isfinite(size) || !(size > 0.0f)) {
        char line[128];
        std::snprintf(line, sizeof(line), "entry table: probe size %g refused; the table holds no entry 100",
                      static_cast<double>(size));
        AppLog::Line(line);
        return;
    }
    // Reached by finite sizes above zero: 0.5 is stored, while 0, -1, infinity and NaN have been
    // turned away above.
    if (!Set(kProbeSizeEntry, GameEntryObject{size}))
        AppLog::Line("entry table: no memory for entry 100; the table holds no entry 100");
}

const GameEntryObject* GameEntryTable::Find(zk_int32 entry) const {
    // The answer points into the vector's own storage, so use it before the table is next changed.
    for (const Entry& held : m_entries)
        if (held.id == entry) return &held.object;
    return nullptr;
}

bool GameEntryTable::Set(zk_int32 entry, const GameEntryObject& object) {
    for (Entry& held : m_entries) {
        if (held.id != entry) continue;
        // Overwriting in place keeps ids unique, so the first match in Find is the one match.
        held.object = object;
        return true;
    }
    return m_entries.TryPushBack(Entry{entry, object});
}

GameEntryTable* GetGameEntryTable() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetEntryTable() : nullptr;
}
