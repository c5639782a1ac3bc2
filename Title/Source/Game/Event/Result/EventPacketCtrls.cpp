/*
 * Exchanges event state with the other session members through four packet controllers on a common
 * base, which handles registration and sending. A controller first registers its packet types with
 * the session manager, which then hands incoming packets to OnReceivePacket. Each receiver checks
 * that session and events exist, that the body has the expected size and that the sender may send
 * such a packet, and only then passes the content to the tasks, results, bonfires, boss battles,
 * flags or values. A packet that fails a check is dropped without a reply.
 */
#include "Title/Source/Game/Event/Result/EventPacketCtrls.h"

#include <cstring>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Game/Event/Scene/EventBonfireManager.h"
#include "Title/Source/Game/Event/Scene/EventBossBattleManager.h"
#include "Title/Source/Game/Event/Script/EventConditionHolder.h"
#include "Title/Source/Game/Event/Flag/EventFlagManager.h"
#include "Title/Source/Game/Event/EventManager.h"
#include "Title/Source/Game/Event/Result/EventResultManager.h"
#include "Title/Source/Game/Event/EventServices.h"
#include "Title/Source/Game/Event/Script/EventTaskManager.h"
#include "Title/Source/Game/Event/Flag/EventValueManager.h"
#include "Title/Source/Game/Map/MapManagerStandIn.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Session/NetSummonManager.h"
#include "Title/Source/Network/Session/NetPlayerManager.h"
#include "Title/Source/Network/Session/INetSessionManager.h"
#include "Title/Source/Game/Online/NetSessionQueries.h"
#include "Title/Source/Game/World/GameWorld.h"

namespace EventPacketCtrlsDetail {

// These tables live as long as the program, so the pointers GetPacketIds returns do not expire.
// Register takes the ids in the order listed.
constexpr EventPacketCtrl::PacketId kConditionIds[] = {{68, EventPacketCtrl::kModeAlways},
                                                       {69, EventPacketCtrl::kModeAlways},
                                                       {70, EventPacketCtrl::kModeAlways}};
constexpr EventPacketCtrl::PacketId kResultIds[] = {{71, EventPacketCtrl::kModeAlways},
                                                    {72, EventPacketCtrl::kModeAlways},
                                                    {73, EventPacketCtrl::kModeAlways},
                                                    {74, EventPacketCtrl::kModeAlways}};
constexpr EventPacketCtrl::PacketId kBossBattleIds[] = {{75, EventPacketCtrl::kModeOnce},
                                                        {76, EventPacketCtrl::kModeAlways}};
// Packet 32 belongs to the session's event-flag packet; no other receiver of it exists, so the
// flag controller takes it with the value packets.
constexpr EventPacketCtrl::PacketId kFlagIds[] = {{34, EventPacketCtrl::kModeAlways},
                                                  {33, EventPacketCtrl::kModeAlways},
                                                  {32, EventPacketCtrl::kModeAlways}};
// Indexed by packet type minus kVictoryReporter, so the order must follow the packet types: entry
// 0 turns kVictoryReporter into result type 6.
constexpr zk_int32 kResultTypes[] = {6, 7, 2, 5};
// Map indices run from 0 to 41; one outside that range is refused before it reaches a manager.
constexpr zk_int32 kMapIndexCount = 42;
// Upper bound for area value slots. The receiver also refuses slot 0, which leaves 1 to 63.
constexpr zk_int32 kAreaSlotCount = 64;

// The count is deduced from the array itself, so adding an id to a table needs no second number
// kept in step.
template <zk_size_t N>
const EventPacketCtrl::PacketId* Ids(const EventPacketCtrl::PacketId (&ids)[N], zk_int32* count) {
    *count = static_cast<zk_int32>(N);
    return ids;
}

// Does not know the body's length: callers must have checked the size before reading the four
// bytes at the offset.
zk_uint32 ReadWord(const zk_uint8* body, zk_size_t at) { return ZKUT::LoadLittleEndian32(body + at); }

// The sender's id in the player table as condition records carry it: the host's, or the player
// index of the player the sender drives; false when the session cannot name it.
bool SenderPlayerId(const ZKJT::JTPlayerDataHandle& sender, zk_uint16* id) {
    // The host is answered first because it has a fixed id and needs no look-up among the players.
    if (NetIsSessionHost(sender)) {
        *id = EventConditionHolder::kHostNetworkId;
        return true;
    }
    const NetPlayerManager* players = NetGetPlayerManager();
    const CharacterCtrl* player = players != nullptr ? players->GetCharacterOfHandle(sender) : nullptr;
    return player != nullptr && players->FindIdOfPlayer(player, id);
}

// Can be null. The receivers use it without a test because ReceivingSession has already checked
// it.
EventManager* Events() { return GetEventManagerOfGame(); }

}  // namespace EventPacketCtrlsDetail

// ---- Registration and sending

bool EventPacketCtrl::Register() {
    // All or nothing: either all ids are held and the session manager is remembered, or none of
    // those taken in this call is kept.
    INetSessionManager* session = NetGetSessionManager();
    if (session == nullptr) return false;
    // A repeated call with the same session manager succeeds without registering twice, while a
    // new session manager gets the full registration.
    if (m_registeredWith == session) return true;
    zk_int32 count = 0;
    const PacketId* ids = GetPacketIds(&count);
    for (zk_int32 i = 0; i < count; ++i) {
        if (session->RegisterPacketReceiver(ids[i].type, ids[i].mode, this)) continue;
        // Undo only what this controller holds: an id refused because another receiver has it
        // stays with that receiver.
        for (zk_int32 j = 0; j < i; ++j) session->UnregisterPacketReceiver(ids[j].type);
        // m_registeredWith is not set on this path, so a later call starts over. If 70 is refused,
        // for example, 68 and 69 have been given back and are requested again next time.
        return false;
    }
    m_registeredWith = session;
    return true;
}

void EventPacketCtrl::Unregister() {
    INetSessionManager* session = NetGetSessionManager();
    if (session == nullptr) return;
    zk_int32 count = 0;
    const PacketId* ids = GetPacketIds(&count);
    // Only while this controller holds its ids with this session manager.
    if (m_registeredWith != session) return;
    // Forgetting the session manager lets a later Register run in full instead of returning early.
    m_registeredWith = nullptr;
    for (zk_int32 i = 0; i < count; ++i) session->UnregisterPacketReceiver(ids[i].type);
}

// Gives a session only when the event manager exists too, so one null test in each receiver covers
// both.
INetSessionManager* EventPacketCtrl::ReceivingSession() {
    return EventPacketCtrlsDetail::Events() != nullptr ? NetGetSessionManager() : nullptr;
}

void EventPacketCtrl::Send(zk_uint8 type, const void* body, zk_size_t size) {
    // The size is cut to 16 bits, so a body must stay below 65536 bytes. Without a session nothing
    // is sent and the caller is not told.
    if (INetSessionManager* session = NetGetSessionManager()) session->SendToAll(type, body, static_cast<zk_uint16>(size));
}

// ---- Conditions 68-70

const EventPacketCtrl::PacketId* EventPacketConditionCtrl::GetPacketIds(zk_int32* count) const {
    return EventPacketCtrlsDetail::Ids(EventPacketCtrlsDetail::kConditionIds, count);
}

void EventPacketConditionCtrl::OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_uint16 size, const ZKJT::JTPlayerDataHandle& sender) {
    using namespace EventPacketCtrlsDetail;
    INetSessionManager* session = ReceivingSession();
    // The size must match exactly, since the copy below reads kSize bytes from the body.
    if (session == nullptr || body == nullptr || size != kSize || type < 68 || type > 70) return;
    // A resync (70) is taken from the host alone, while 68 and 69 may come from any session
    // member.
    if (type == 70 ? !NetIsSessionHost(sender) : !NetIsSessionMember(sender)) return;
    // A copy is needed because the body is const and the id in it may be replaced before the
    // record is passed on.
    zk_uint8 record[kSize];
    std::memcpy(record, body, kSize);
    // A decision (69) names its sender, and a guest's record can only be its own: the word
    // becomes the sender's id. The host relays results and resyncs with the id of the player
    // who decided, which the receiver's conditions test against their own; the host's word
    // stands.
    if (type == 69 || !NetIsSessionHost(sender)) {
        // Reached by 68 from a guest and by 69 from anyone, the host included. A 68 from the host
        // and each 70 keep the id they came with.
        zk_uint16 senderId = 0;
        // A sender without an id cannot be tied to its record, so the packet is dropped instead of
        // going on with the id it claims.
        if (!SenderPlayerId(sender, &senderId)) return;
        // The player id occupies bytes 10 and 11 of the record, low byte first.
        ZKUT::StoreLittleEndian16(record + 10, senderId);
    }
    NetSummonManager* summons = NetGetSummonManager();
    EventTaskManager* tasks = Events()->GetTaskManager();
    if (summons == nullptr || tasks == nullptr) return;
    // The map being watched here selects the area, not a map sent with the packet. If that map has
    // no task area, the record goes nowhere.
    zk_int32 mapId = -1;
    summons->GetWatchedId(mapId);
    if (EventTaskAreaCtrl* area = tasks->FindArea(mapId)) area->OnConditionPacket(type, record, kSize);
}

// ---- Results 71-74

const EventPacketCtrl::PacketId* EventPacketResultCtrl::GetPacketIds(zk_int32* count) const {
    return EventPacketCtrlsDetail::Ids(EventPacketCtrlsDetail::kResultIds, count);
}

void EventPacketResultCtrl::SendResult(zk_uint8 type, zk_uint32 word) {
    // Types outside the result range are ignored without notice, the same range the receiver
    // accepts.
    if (type < kVictoryReporter || type > kBonfireLit) return;
    zk_uint8 body[kSize];
    ZKUT::StoreLittleEndian32(body, word);
    Send(type, body, sizeof(body));
}

void EventPacketResultCtrl::OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_uint16 size, const ZKJT::JTPlayerDataHandle& sender) {
    using namespace EventPacketCtrlsDetail;
    INetSessionManager* session = ReceivingSession();
    if (session == nullptr || body == nullptr || size != kSize || type < kVictoryReporter || type > kBonfireLit) return;
    if (!NetIsSessionMember(sender)) return;
    const zk_uint32 word = ReadWord(body, 0);
    EventManager* events = Events();
    // A lit bonfire goes to the bonfire manager alone; the return keeps it from also being added
    // as a result.
    if (type == kBonfireLit) {
        if (const EventBonfireManager* bonfires = events->GetBonfireManager()) bonfires->OnLitReported(word);
        return;
    }
    // The managers are tested one by one, so a missing result manager does not stop the victory
    // reporter from being noted below.
    if (EventResultManager* results = events->GetResultManager()) {
        EventResultBase::RESULT_INFO result;
        result.type = kResultTypes[type - kVictoryReporter];
        result.word1 = static_cast<zk_int32>(word);
        results->AddResult(result);
    }
    // This type has two effects: the word has already been added as a result and is now also
    // handed to the boss battles.
    if (type == kVictoryReporter)
        if (EventBossBattleManager* battles = events->GetBossBattleManager()) battles->SetVictoryReporter(word);
}

// ---- Boss battles 75 and 76

const EventPacketCtrl::PacketId* EventPacketBossBattleCtrl::GetPacketIds(zk_int32* count) const {
    return EventPacketCtrlsDetail::Ids(EventPacketCtrlsDetail::kBossBattleIds, count);
}

void EventPacketBossBattleCtrl::SendPhantomCount(zk_uint8 count) { Send(kPhantomCount, &count, kPhantomCountSize); }

// The battle id goes at offset 0 and the map index at 4, matching the receiver's reads. Battle 7
// on map index 3 gives the bytes 07 00 00 00 03 00 00 00.
void EventPacketBossBattleCtrl::SendVictoryReport(zk_int32 battleId, zk_int32 mapIndex) {
    zk_uint8 body[kVictorySize];
    ZKUT::StoreLittleEndian32(body, static_cast<zk_uint32>(battleId));
    ZKUT::StoreLittleEndian32(body + 4, static_cast<zk_uint32>(mapIndex));
    Send(kVictory, body, sizeof(body));
}

void EventPacketBossBattleCtrl::OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_uint16 size, const ZKJT::JTPlayerDataHandle& sender) {
    using namespace EventPacketCtrlsDetail;
    INetSessionManager* session = ReceivingSession();
    // Both boss battle packets count only when they come from the host; other members' are
    // ignored.
    if (session == nullptr || body == nullptr || !NetIsSessionHost(sender)) return;
    EventBossBattleManager* battles = Events()->GetBossBattleManager();
    if (battles == nullptr) return;
    // The size is tested together with the type because the two bodies differ in length. A
    // mismatch falls through and does nothing.
    if (type == kPhantomCount && size == kPhantomCountSize) {
        battles->OnPhantomCount(body[0]);
    } else if (type == kVictory && size == kVictorySize) {
        // Read as signed, so a word of 0xFFFFFFFF becomes -1 and fails the range test that
        // follows.
        const zk_int32 mapIndex = static_cast<zk_int32>(ReadWord(body, 4));
        if (mapIndex >= 0 && mapIndex < kMapIndexCount)
            battles->OnVictoryReport(static_cast<zk_int32>(ReadWord(body, 0)), mapIndex);
    }
}

// ---- The event flag 32 and the event values 33 and 34

const EventPacketCtrl::PacketId* EventPacketFlagCtrl::GetPacketIds(zk_int32* count) const {
    return EventPacketCtrlsDetail::Ids(EventPacketCtrlsDetail::kFlagIds, count);
}

void EventPacketFlagCtrl::OnReceivePacket(zk_uint8 type, const zk_uint8* body, zk_uint16 size, const ZKJT::JTPlayerDataHandle& sender) {
    using namespace EventPacketCtrlsDetail;
    INetSessionManager* session = ReceivingSession();
    if (session == nullptr || body == nullptr || !NetIsSessionMember(sender)) return;
    EventManager* events = Events();
    // Each branch tests its own size before reading the body, as the three packets have different
    // layouts.
    if (type == kFlag && size == kFlagSize) {
        const zk_uint32 flagId = ReadWord(body, 0);
        EventFlagManager* flags = events->GetFlagManager();
        // The state byte must be exactly 0 or 1; a packet with another value is dropped, not taken
        // as true.
        if (flags == nullptr || body[4] > 1) return;
        // A visitor changes the host's world only where a guest may change it itself.
        if (!NetIsSessionHost(sender) && !EventFlagManager::IsGuestWritable(flagId)) return;
        flags->SetFlagRaw(flagId, body[4] != 0);
    } else if (type == kAreaValue && size == kAreaValueSize) {
        // Byte 0 is the slot and the value starts at byte 4; the bytes between are not read.
        const zk_int32 slot = body[0];
        EventValueManager* values = events->GetValueManager();
        NetSummonManager* summons = NetGetSummonManager();
        GameWorld* game = GetGameWorld();
        const MapManager* maps = game != nullptr ? game->GetMapManager() : nullptr;
        if (values == nullptr || summons == nullptr || maps == nullptr || slot < 1 || slot >= kAreaSlotCount) return;
        zk_int32 mapId = -1;
        // The packet names no map for the value, so it is stored under the map watched here, whose
        // index must be one of the 42.
        summons->GetWatchedId(mapId);
        const zk_int32 mapIndex = maps->FindAreaIndex(mapId);
        if (mapIndex < 0 || mapIndex >= kMapIndexCount) return;
        values->SetAreaValueQuiet(mapIndex, slot, static_cast<zk_int32>(ReadWord(body, 4)));
    } else if (type == kGlobalValue && size == kGlobalValueSize) {
        EventValueManager* values = events->GetValueManager();
        // Global values are taken from the host only, whereas area values above are accepted from
        // guests as well.
        if (values == nullptr || !NetIsSessionHost(sender)) return;
        // Byte 0 selects the value and the new content is the word at offset 16; the bytes between
        // are not read.
        values->SetGlobalValueQuiet(body[0], static_cast<zk_int32>(ReadWord(body, 16)));
    }
}
