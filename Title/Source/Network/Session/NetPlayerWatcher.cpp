/*
 * Compares what the installed game reports each frame with the values kept from the frame before,
 * and marks a status item or tells listeners only on a difference. The position check works down a
 * chain, from map to area, from area to slot key, and from slot key to slot set, so each step uses
 * what the step before has just stored. The game is reached through one process-wide pointer that
 * is not owned; while it is null, Update does nothing and the queries answer false or null.
 */
#include "Title/Source/Network/Session/NetPlayerWatcher.h"

#include <cstring>

#include "Title/Source/Network/Server/NetSvrManager.h"
#include "Title/Source/Network/Session/NetAreaEventLisnter.h"
#include "Title/Source/Network/Session/NetBasicManager.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetSummonSlots.h"

namespace NetPlayerWatcherDetail {

INetPlayerWatcherGame*& InstalledGame() {
    static INetPlayerWatcherGame* game = nullptr;
    return game;
}

bool SameRow(const Vector4& a, const Vector4& b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

}  // namespace NetPlayerWatcherDetail

void INetPlayerWatcherGame::MarkPlayerStatusChanged(zk_int32 item) {
    if (NetSvrManager* server = NetGetSvrManager()) server->MarkPlayerStatusChanged(item);
}

INetPlayerWatcherGame* NetGetPlayerWatcherGame() { return NetPlayerWatcherDetail::InstalledGame(); }

void NetSetPlayerWatcherGame(INetPlayerWatcherGame* game) { NetPlayerWatcherDetail::InstalledGame() = game; }

NetPlayerWatcher::NetPlayerWatcher(const NetBasicManager* basic) : m_basic(basic) {}

void NetPlayerWatcher::Update() {
    INetPlayerWatcherGame* game = NetGetPlayerWatcherGame();
    if (game == nullptr) return;
    WatchPosition(*game);
    CheckLocalDeath(*game);
    CheckEventByte(*game);
}

void NetPlayerWatcher::AddAreaListener(NetAreaEventLisnter* listener) {
    if (m_listenerCount >= kMaxAreaListeners) return;
    m_listeners[m_listenerCount++] = listener;
}

void NetPlayerWatcher::RemoveAreaListener(NetAreaEventLisnter* listener) {
    for (zk_int32 i = 0; i < m_listenerCount; ++i) {
        if (m_listeners[i] != listener) continue;
        for (zk_int32 j = i + 1; j < m_listenerCount; ++j) m_listeners[j - 1] = m_listeners[j];
        // Closing the gap keeps the calling order: removing B from A, B, C leaves A, C and a null.
        m_listeners[--m_listenerCount] = nullptr;
        return;
    }
}

bool NetPlayerWatcher::IsSpecialEvent() const {
    INetPlayerWatcherGame* game = NetGetPlayerWatcherGame();
    zk_int32 eventId = 0;
    return game != nullptr && game->GetCurrentEventId(eventId) && eventId == NetSummonSlots::kSlotSetEventId;
}

void* NetPlayerWatcher::GetPlayerTargetEntity() const {
    INetPlayerWatcherGame* game = NetGetPlayerWatcherGame();
    return game != nullptr ? game->GetPlayerTargetEntity() : nullptr;
}

void NetPlayerWatcher::WatchPosition(INetPlayerWatcherGame& game) {
    zk_int32 mapId = -1;
    zk_int32 entityArea = -1;
    if (!game.ReadFollowedEntity(mapId, entityArea)) return;
    if (mapId != m_mapId) game.MarkPlayerStatusChanged(kMapItem);
    m_mapId = mapId;

    // The suppression is used up only by a pass that gets this far; when ReadFollowedEntity fails,
    // the flag waits for the next frame. In area 12 it gives -1 now and 12 again on the following
    // pass, so the area item is marked twice, while m_lastAreaId stays 12.
    const zk_int32 areaId = m_noAreaOnce ? -1 : entityArea;
    if (areaId != m_areaId) {
        game.MarkPlayerStatusChanged(kAreaItem);
        m_areaId = areaId;
        if (areaId >= 0) m_lastAreaId = areaId;
    }
    m_noAreaOnce = false;

    // Listeners may register or leave while they are told: they are told from a copy.
    NetAreaEventLisnter* listeners[kMaxAreaListeners];
    // A listener that leaves during the round is still told from the copy, so it must outlive this
    // update. One added during the round is first told of a later change.
    const zk_int32 listenerCount = m_listenerCount;
    std::memcpy(listeners, m_listeners, sizeof listeners);

    // Starting from the current key means that an area without a record, or an area id of 0 or
    // less, keeps the last slot key. Only the record pointer drops to null.
    zk_uint32 key = m_areaSlotKey;
    zk_uint8 slotKey = 0;
    const void* record = nullptr;
    if (areaId > 0 && game.FindAreaRecord(areaId, slotKey, record)) {
        key = slotKey;
        m_areaRecord = record;
    } else {
        m_areaRecord = nullptr;
    }
    if (key != m_areaSlotKey) {
        const zk_uint32 old = m_areaSlotKey;
        // Stored before the calls, so a listener that asks GetAreaSlotKey already sees the new
        // key.
        m_areaSlotKey = key;
        for (zk_int32 i = 0; i < listenerCount; ++i)
            if (listeners[i] != nullptr) listeners[i]->OnAreaSlotKeyChanged(old, key);
    }

    zk_int32 eventId = 0;
    const bool hasEvent = game.GetCurrentEventId(eventId);
    const bool sessionFlag = m_basic != nullptr && m_basic->IsMultiplayFlagSet();
    // Selected on every pass and not only on a key change, because the affiliation, the event or
    // the session flag can change the set while the key stays the same.
    const zk_int32 set = NetSummonSlots::SelectSet(m_areaSlotKey, game.GetAffiliation(), hasEvent, eventId, sessionFlag);
    if (set != m_slotSet) {
        const zk_int32 old = m_slotSet;
        m_slotSet = set;
        for (zk_int32 i = 0; i < listenerCount; ++i)
            if (listeners[i] != nullptr) listeners[i]->OnSlotSetChanged(old, set);
    }

    Matrix44 world = Matrix44::Identity();
    bool alive = false;
    // Losing the character resets the matrix to identity, which counts as a move unless the kept
    // one was identity already.
    if (!game.ReadLocalCharacter(world, alive)) world = Matrix44::Identity();
    bool moved = false;
    for (zk_int32 r = 0; r < 4; ++r) moved = moved || !NetPlayerWatcherDetail::SameRow(world.row[r], m_transform.row[r]);
    if (moved) {
        game.MarkPlayerStatusChanged(kPositionItem);
        game.MarkPlayerStatusChanged(kRotationItem);
        m_transform = world;
    }
}

// Reports only the step from alive to dead, so a character that stays dead for many frames is
// reported once. One first seen dead is not reported, as m_localAlive starts false. A failed read
// keeps the flag, so a death seen after it still counts.
void NetPlayerWatcher::CheckLocalDeath(INetPlayerWatcherGame& game) {
    Matrix44 world;
    bool alive = false;
    if (!game.ReadLocalCharacter(world, alive)) return;
    if (alive) {
        m_localAlive = true;
    } else if (m_localAlive) {
        m_localAlive = false;
        game.NotifyLocalDeath();
    }
}

void NetPlayerWatcher::CheckEventByte(INetPlayerWatcherGame& game) {
    zk_uint8 value = 0;
    if (!game.ReadEventByte(value)) return;
    if (value != m_eventFlagByte) game.MarkPlayerStatusChanged(kEventByteItem);
    m_eventFlagByte = value;
}
