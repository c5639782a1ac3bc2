/*
 * Answers the NPC menu's questions about the running game and keeps the world that gives those
 * answers. The game world is looked up anew on each call that needs it, so no pointer to it goes
 * stale between calls, and a missing object leads to a fixed answer.
 */
#include "Title/Source/Game/FrontEnd/NpcMenu/FeNpcMenuWorld.h"

#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/Talk/EventWindowManager.h"
#include "Title/Source/Game/FrontEnd/FeManager.h"
#include "Title/Source/Game/FrontEnd/NpcMenu/FeNpcMenuPages.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace FeNpcMenuWorldDetail {
// Not owned, so whoever installs a world must set null again before destroying it.
FeNpcMenuWorld* g_installed = nullptr;
EventManager* Events() {
    GameWorld* world = GetGameWorld();
    return world != nullptr ? world->GetEventManager() : nullptr;
}
}  // namespace FeNpcMenuWorldDetail

bool FeNpcMenuWorld::HasEventManager() { return FeNpcMenuWorldDetail::Events() != nullptr; }

// Without a world, an event manager or a window manager there is nothing to wait for, so the
// answer is true.
bool FeNpcMenuWorld::IsTalkWindowReady() {
    EventManager* events = FeNpcMenuWorldDetail::Events();
    const EventWindowManager* windows = events != nullptr ? events->GetWindowManager() : nullptr;
    return windows == nullptr || windows->IsWindowSystemFree();
}

// A content without a list, such as 3, gives kNoList, which is distinct from a list that holds
// nothing.
zk_int32 FeNpcMenuWorld::GetPageListState(zk_uint8 content) {
    const FeItemDataRepository::Pointer list = FeNpcMenuPages::MakeListRepository(content);
    if (!list) return kNoList;
    return list->HasItems() ? kListed : kEmptyList;
}

void FeNpcMenuWorld::HandTalkEventValue(zk_int32 value) {
    GameWorld* world = GetGameWorld();
    // Without a world or a front-end manager the value is dropped silently.
    if (FeManager* frontEnd = world != nullptr ? world->GetFeManager() : nullptr) frontEnd->SetNpcMenuParam(value);
}

bool FeNpcMenuWorld::HasOnlineManager() {
    const GameWorld* world = GetGameWorld();
    return world != nullptr && world->GetNetBasicManager() != nullptr;
}

bool FeNpcMenuWorld::IsOnlineReady() { return false; }

bool FeNpcMenuWorld::GetStartingClass(LevelUpTargetSet& out) {
    (void)out;
    return false;
}

FeNpcMenuWorld* GetFeNpcMenuWorld() {
    // Made on the first call and kept until the program ends, so the result is never null.
    static FeNpcMenuWorld game;
    return FeNpcMenuWorldDetail::g_installed != nullptr ? FeNpcMenuWorldDetail::g_installed : &game;
}

void SetFeNpcMenuWorld(FeNpcMenuWorld* world) { FeNpcMenuWorldDetail::g_installed = world; }
