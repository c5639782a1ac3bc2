// Stand-in for: events — signs
// The sign manager and the sign record list as the game manager drives them, the table of sign
// entities the handles read, and what the map's locations ask of the sign manager: its list of
// message-free regions, its set of fixed blood messages and its set of statue signs. Hooks log to
// the game call log. Delete when the sign system lands.
#pragma once

#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/Manager/GameStandIn.h"

class SignKeyGuideEntity;
class MapGeneralBloodMsgDisableLocation;
class SignEventListener;

// Where a fixed blood message lies: its map, its position, its yaw about y and a word (0).
struct SignBloodMsgPlacement {
    zk_int32 mapId = -1;
    Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    zk_float32 yaw = 0.0f;
    zk_int32 word = 0;
};
struct SignBloodMsg {
    zk_int32 id = 0;
    SignBloodMsgPlacement placement;
    zk_uint8 group = 0;
    zk_int32 messageId = 0;
    bool enabled = true;
};
// The fixed blood messages the map's locations placed, by the ids the set gave them (never 0).
class SignBloodMsgSet {
public:
    zk_int32 Create(const SignBloodMsgPlacement& placement, zk_uint8 group, zk_int32 messageId) {
        SignBloodMsg message;
        message.id = m_nextId++;
        message.placement = placement;
        message.group = group;
        message.messageId = messageId;
        messages.push_back(message);
        return message.id;
    }
    // Null for an id the set does not hold (valid until the next Create).
    SignBloodMsg* Find(zk_int32 id) {
        for (SignBloodMsg& message : messages)
            if (message.id == id) return &message;
        return nullptr;
    }
    std::vector<SignBloodMsg> messages;

private:
    zk_int32 m_nextId = 1;
};

// What a statue sign is made from (the online sign features fill it), and the record made of it.
struct SignStatueRequest {
    zk_uint32 words[4] = {0, 0, 0, 0};
};
struct SignStatueRecord {
    zk_int32 id = 0;
    SignStatueRequest request;
};
// A statue sign the online features delivered: the block slot of its area, where it was left
// and what its statue is made from.
struct SignStatueSign {
    zk_int32 blockSlot = -1;
    Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    SignStatueRequest request;
};
// The statue signs delivered (tests fill them) and those placed, by record ids (never 0).
class SignStatueSet {
public:
    // The signs of the block slot, in delivery order.
    std::vector<SignStatueSign> ListSigns(zk_int32 blockSlot) const {
        std::vector<SignStatueSign> listed;
        for (const SignStatueSign& sign : signs)
            if (sign.blockSlot == blockSlot) listed.push_back(sign);
        return listed;
    }
    std::vector<SignStatueSign> signs;
    // The record stays valid until the next one is made.
    const SignStatueRecord* MakeRecord(const SignStatueRequest& request) {
        records.push_back(SignStatueRecord{m_nextId++, request});
        return &records.back();
    }
    static zk_int32 GetRecordId(const SignStatueRecord* record) { return record != nullptr ? record->id : 0; }
    std::vector<SignStatueRecord> records;

private:
    zk_int32 m_nextId = 1;
};

class SignManager : public GameStandIn {
public:
    static constexpr zk_size_t kMaxListeners = 3;
    explicit SignManager(ZKKR::ZKAllocator* control) : GameStandIn("SignManager") { (void)control; }
    // The listeners told of sign events (not owned): false when three are held or the listener is
    // already there; removal moves later ones up and is false for one not held.
    bool AddListener(SignEventListener* listener) {
        if (listener == nullptr || m_listeners.size() >= kMaxListeners) return false;
        for (SignEventListener* held : m_listeners)
            if (held == listener) return false;
        m_listeners.push_back(listener);
        return true;
    }
    bool RemoveListener(SignEventListener* listener) {
        for (zk_size_t i = 0; i < m_listeners.size(); ++i)
            if (m_listeners[i] == listener) {
                m_listeners.erase(m_listeners.begin() + static_cast<std::ptrdiff_t>(i));
                return true;
            }
        return false;
    }
    const std::vector<SignEventListener*>& GetListeners() const { return m_listeners; }
    void Start() { Log("Start"); }
    void Leave() { Log("Leave"); }
    void Update(const GameFrameRecord& frame) { Log("Update", frame); }
    void OnBroadcast(zk_int32 context, zk_int32 mapId) {
        LogValue("Broadcast", static_cast<zk_int64>(context) * 1000000000 + mapId);
    }
    // The table of sign entities kind-5 handles read (entries not owned; tests fill it).
    zk_uint32 GetSignEntityCount() const { return static_cast<zk_uint32>(m_signEntities.size()); }
    SignKeyGuideEntity* GetSignEntity(zk_uint32 index) const {
        return index < m_signEntities.size() ? m_signEntities[index] : nullptr;
    }
    std::vector<SignKeyGuideEntity*>& SignEntities() { return m_signEntities; }
    // The generators registered with the summon-sign service (kinds 1 and 3), by job; a job is
    // never 0. Cancelling forgets the job.
    zk_uint32 RegisterGeneratorSign(GameEntity* generator) {
        generatorSigns.push_back({m_nextSignJob, generator});
        return m_nextSignJob++;
    }
    void CancelGeneratorSign(zk_uint32 job) {
        for (zk_size_t i = 0; i < generatorSigns.size(); ++i)
            if (generatorSigns[i].first == job) {
                generatorSigns.erase(generatorSigns.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
    }
    std::vector<std::pair<zk_uint32, GameEntity*>> generatorSigns;
    // The sign manager's test of a sign by its table index, as the event actions ask it: the
    // indices tests list pass.
    bool IsSignUsable(zk_uint32 tableIndex) const {
        for (zk_uint32 index : usableSigns)
            if (index == tableIndex) return true;
        return false;
    }
    std::vector<zk_uint32> usableSigns;

    // The regions where no message may be written: a location joins once per add and leaves by
    // its map and event id (entries not owned).
    struct MessageFreeRegion {
        const MapGeneralBloodMsgDisableLocation* location;
        zk_int32 mapId;
        zk_int32 eventId;
    };
    void AddMessageFreeRegion(const MapGeneralBloodMsgDisableLocation* location, zk_int32 mapId,
                              zk_int32 eventId) {
        messageFreeRegions.push_back({location, mapId, eventId});
    }
    void RemoveMessageFreeRegion(zk_int32 mapId, zk_int32 eventId) {
        for (zk_size_t i = 0; i < messageFreeRegions.size(); ++i)
            if (messageFreeRegions[i].mapId == mapId && messageFreeRegions[i].eventId == eventId) {
                messageFreeRegions.erase(messageFreeRegions.begin() + static_cast<std::ptrdiff_t>(i));
                return;
            }
    }
    std::vector<MessageFreeRegion> messageFreeRegions;
    // The icon id of a summon sign's owner (0: none, the sign's character is shown instead); tests
    // fill the table by sign handle.
    zk_int32 GetOwnerIconId(zk_int32 signHandle) const {
        for (const std::pair<zk_int32, zk_int32>& entry : ownerIcons)
            if (entry.first == signHandle) return entry.second;
        return 0;
    }
    std::vector<std::pair<zk_int32, zk_int32>> ownerIcons;
    // The two sets (null: the sign features have none; tests may take them away or swap them).
    SignBloodMsgSet* GetBloodMsgSet() const { return m_bloodMsgSet; }
    SignStatueSet* GetStatueSet() const { return m_statueSet; }
    void SetBloodMsgSet(SignBloodMsgSet* set) { m_bloodMsgSet = set; }
    void SetStatueSet(SignStatueSet* set) { m_statueSet = set; }

private:
    std::vector<SignKeyGuideEntity*> m_signEntities;
    std::vector<SignEventListener*> m_listeners;
    SignBloodMsgSet m_ownBloodMsgs;
    SignStatueSet m_ownStatues;
    SignBloodMsgSet* m_bloodMsgSet = &m_ownBloodMsgs;
    SignStatueSet* m_statueSet = &m_ownStatues;
    zk_uint32 m_nextSignJob = 1;
};

class SignRecordList : public GameStandIn {
public:
    SignRecordList() : GameStandIn("SignRecordList") {}
    void Start() { Log("Start"); }
    void CleanUp() { Log("CleanUp"); }
    void EmptyLists() { Log("EmptyLists"); }
    void Unload() { Log("Unload"); }
    void Check() { Log("Check"); }
    void Leave() { Log("Leave"); }
    void Update(zk_float32 dt) { Log("Update", dt); }
};

// An online sign's key-guide entity. Delete when the sign system lands.
class SignKeyGuideEntity : public GameEntity {
public:
    explicit SignKeyGuideEntity(GameEntityUpdateGroups* groups = nullptr) : GameEntity(groups) {}
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    static SignKeyGuideEntity* CastFrom(GameEntity* entity) { return CastGameEntity<SignKeyGuideEntity>(entity); }

    // Its index in the sign manager's table.
    zk_uint32 tableIndex = 0;
};

// Names the sign entity's runtime class and links its base; called by the world module's
// registration.
void RegisterSignStandIns();
