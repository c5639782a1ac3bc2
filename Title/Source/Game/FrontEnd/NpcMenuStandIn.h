// Stand-in for: front end — NPC and bonfire menus
// The NPC menu's command list and the NPC screen record as the event windows open them. The menu
// of an NPC event row is the row's first word (its flag bits, the sign bit left out): none (0)
// for a row that is missing, shorter than a word or has no bit set. The screen of (a, b) is a;
// the two texts are not used. Each build is logged ("NpcMenus.BuildNpcMenu <row id>",
// "NpcMenus.BuildNpcScreen <a>"). Delete when the menus land.
//
// Main thread only.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/World/Manager/GameCallLog.h"
#include "Title/Source/Game/World/GameWorld.h"

// Answers whether the menu has a command.
inline bool BuildNpcMenu(zk_int32* out, zk_int32 npcEventRowId) {
    GameCallLog::AddValue("NpcMenus", "BuildNpcMenu", npcEventRowId);
    *out = 0;
    const GameWorld* game = GetGameWorld();
    const EventManager* events = game != nullptr ? game->GetEventManager() : nullptr;
    if (events == nullptr) return false;
    const ParamTable table = events->GetTable(EventManager::kNpcEventParam).View();
    const void* row = ParamRowCheck::Bound(table, events->FindNpcEventRow(npcEventRowId), sizeof(zk_uint32));
    if (row == nullptr) return false;
    *out = static_cast<zk_int32>(ZKUT::LoadLittleEndian32(static_cast<const zk_uint8*>(row)) & 0x7FFFFFFFu);
    return *out != 0;
}

inline void BuildNpcScreen(zk_int32* out, zk_int32 a, zk_int32 b, const FeTextId& first, const FeTextId& second) {
    static_cast<void>(b);
    static_cast<void>(first);
    static_cast<void>(second);
    GameCallLog::AddValue("NpcMenus", "BuildNpcScreen", a);
    *out = a;
}
