// A recording stand-in of what a boss's add generator asks outside itself: it keeps every call
// and answers from its fields.
#pragma once

#include <algorithm>
#include <vector>

#include "Title/Source/Game/Character/Action/Enemy/BossAddServices.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"

// Answers are read from the public fields at the moment of each call, so a test may change them
// between two spawns. The three lists only grow here; a test that counts calls per case clears
// them itself.
class RecordingBossAddServices : public BossAddServices {
public:
    // The fields stand in the order of SpawnGeneratorEnemy's parameters, because the record is
    // filled by position.
    struct Spawn {
        zk_int32 generatorId = 0;
        zk_int32 mapId = 0;
        Vector4 position = {0.0f, 0.0f, 0.0f, 1.0f};
        Vector4 rotation = {0.0f, 0.0f, 0.0f, 1.0f};
        zk_uint32 flags = 0;
        zk_int32 optionA = 0;
        zk_int32 optionB = 0;
    };
    struct Forward {
        Vector4 position = {0.0f, 0.0f, 0.0f, 1.0f};
        Vector4 rotation = {0.0f, 0.0f, 0.0f, 1.0f};
    };
    // What was done to an add on its release, in call order.
    struct Release {
        // The three calls share one list so that their order relative to each other can be
        // checked: a finished add gives kRemove, kLeave, then kReleaseEntry.
        enum Kind { kRemove, kLeave, kReleaseEntry };
        Kind kind = kRemove;
        CharacterCtrlBase* character = nullptr;
        // Holds five values for kRemove, two for kReleaseEntry and none for kLeave.
        std::vector<zk_int32> options;
    };

    MapEntity* GetObserverEntity() override { return observer; }
    bool HasGeneratorManager() const override { return generatorManager; }
    zk_uint32 SpawnGeneratorEnemy(zk_int32 generatorId, zk_int32 mapId, const Vector4& position,
                                  const Vector4& rotation, zk_uint32 flags, zk_int32 optionA,
                                  zk_int32 optionB) override;
    void RemoveGeneratedEnemy(CharacterCtrlBase* character, const zk_int32 (&options)[5]) override;
    void ReleaseGeneratorEntry(CharacterCtrlBase* character, zk_int32 optionA, zk_int32 optionB) override;
    void NotifyCharacterLeaves(CharacterCtrlBase* character) override;
    bool IsGameOnline() const override { return online; }
    bool IsBossAddSessionActive() const override { return sessionActive; }
    bool ShouldForwardBossAdd() const override { return forward; }
    bool IsLocalBossAddAllowed() const override { return localAllowed; }
    bool GetGameManagerNetworkFlag() const override { return networkFlag; }
    void ForwardBossAdd(const Vector4& position, const Vector4& rotation) override;
    bool IsFinished(const CharacterCtrlBase* character) const override;
    // The listed id, else the boss's parameter id.
    zk_int32 GetGenerateParamId(const CharacterCtrl* boss) const override;

    // The observer starts null and the generator refuses to spawn without one, so a test has to
    // set it. The other defaults describe an offline game in which a local spawn goes ahead.
    MapEntity* observer = nullptr;
    bool generatorManager = true;
    bool online = false;
    bool sessionActive = false;
    bool forward = false;
    bool localAllowed = true;
    bool networkFlag = false;
    // The handle words the spawns answer, first to last; 0 once they run out.
    std::vector<zk_uint32> spawnHandles;
    // Compared by address only; the characters are not read through these pointers.
    std::vector<const CharacterCtrlBase*> finished;
    // A separate flag marks the id as set, so any value, 0 and -1 included, can be given as the
    // answer.
    bool hasGenerateParamId = false;
    zk_int32 generateParamId = 0;

    std::vector<Spawn> spawns;
    std::vector<Forward> forwards;
    std::vector<Release> releases;
};

inline zk_uint32 RecordingBossAddServices::SpawnGeneratorEnemy(zk_int32 generatorId, zk_int32 mapId,
                                                               const Vector4& position,
                                                               const Vector4& rotation, zk_uint32 flags,
                                                               zk_int32 optionA, zk_int32 optionB) {
    // The call is recorded before its handle is looked up, so the index is the new size minus one:
    // the third spawn reads spawnHandles[2]. Clearing spawns therefore starts the handles again
    // from the first.
    spawns.push_back({generatorId, mapId, position, rotation, flags, optionA, optionB});
    const zk_size_t index = spawns.size() - 1;
    return index < spawnHandles.size() ? spawnHandles[index] : 0u;
}

inline void RecordingBossAddServices::RemoveGeneratedEnemy(CharacterCtrlBase* character,
                                                           const zk_int32 (&options)[5]) {
    // The five options are copied, so the record stays valid after the caller's array is gone.
    releases.push_back({Release::kRemove, character, std::vector<zk_int32>(options, options + 5)});
}

inline void RecordingBossAddServices::ReleaseGeneratorEntry(CharacterCtrlBase* character, zk_int32 optionA,
                                                            zk_int32 optionB) {
    releases.push_back({Release::kReleaseEntry, character, {optionA, optionB}});
}

inline void RecordingBossAddServices::NotifyCharacterLeaves(CharacterCtrlBase* character) {
    releases.push_back({Release::kLeave, character, {}});
}

inline void RecordingBossAddServices::ForwardBossAdd(const Vector4& position, const Vector4& rotation) {
    forwards.push_back({position, rotation});
}

inline bool RecordingBossAddServices::IsFinished(const CharacterCtrlBase* character) const {
    return std::find(finished.begin(), finished.end(), character) != finished.end();
}

inline zk_int32 RecordingBossAddServices::GetGenerateParamId(const CharacterCtrl* boss) const {
    // The set id wins even when boss is null. Without it, a boss with parameter id 7 answers 7 and
    // a null boss answers -1.
    if (hasGenerateParamId) return generateParamId;
    return boss != nullptr ? boss->GetParamId() : -1;
}
