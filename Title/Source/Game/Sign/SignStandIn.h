// Stand-in for: events — signs
// The sign record list's hooks as the game manager drives them, and what the map's locations and
// the enemy generators ask of the sign features: the set of fixed blood messages, the set of
// statue signs and the generators registered for summon signs. Hooks log to the game call log.
// Delete when the sign-set controllers take them.
#pragma once

#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"
#include "Title/Source/Game/World/Manager/GameStandIn.h"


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

// The sign features the map's locations and the enemy generators reach until the sign-set
// controllers take them: the fixed blood messages, the statue signs and the generators registered
// with the summon-sign service. One holder for the process; tests reset it.
class SignFeatureStandIn {
public:
    SignFeatureStandIn() = default;
    SignFeatureStandIn(const SignFeatureStandIn&) = delete;
    SignFeatureStandIn& operator=(const SignFeatureStandIn&) = delete;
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
    // The two sets (null: none; tests may take them away or swap them).
    SignBloodMsgSet* GetBloodMsgSet() const { return m_bloodMsgSet; }
    SignStatueSet* GetStatueSet() const { return m_statueSet; }
    void SetBloodMsgSet(SignBloodMsgSet* set) { m_bloodMsgSet = set; }
    void SetStatueSet(SignStatueSet* set) { m_statueSet = set; }
    void Reset() {
        generatorSigns.clear();
        m_ownBloodMsgs = SignBloodMsgSet();
        m_ownStatues = SignStatueSet();
        m_bloodMsgSet = &m_ownBloodMsgs;
        m_statueSet = &m_ownStatues;
        m_nextSignJob = 1;
    }

private:
    SignBloodMsgSet m_ownBloodMsgs;
    SignStatueSet m_ownStatues;
    SignBloodMsgSet* m_bloodMsgSet = &m_ownBloodMsgs;
    SignStatueSet* m_statueSet = &m_ownStatues;
    zk_uint32 m_nextSignJob = 1;
};
SignFeatureStandIn& GetSignFeatureStandIn();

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
