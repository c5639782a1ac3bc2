// What a test reads of the AI manager: the registered AIs front to back, and a recording AI that
// a test registers for a character to hear what the manager hands the character's AI (thinks,
// hits taken and landed, bullet notices, resets and resumes). Header only.
#pragma once

#include <algorithm>
#include <vector>

#include "Title/Source/Game/Ai/AiManager.h"
#include "Title/Source/Game/Character/Ai/ChrAi.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"

namespace ZKTest {

inline std::vector<ChrAiBase*> RegisteredAis(const AiManager* ais) {
    std::vector<ChrAiBase*> out;
    for (ChrAiBase* ai = ais != nullptr ? ais->GetFirstAi() : nullptr; ai != nullptr; ai = ai->next)
        out.push_back(ai);
    return out;
}

// Registered with the manager for the character while it lives (none without a manager).
class RecordingAi : public ChrAiBase {
public:
    struct Landed {
        CharacterCtrl* victim = nullptr;
        ChrAiHit hit;
    };
    RecordingAi(AiManager* ais, CharacterCtrl* owner) : m_ais(ais) {
        character = owner;
        if (m_ais != nullptr) m_ais->RegisterAi(this);
    }
    ~RecordingAi() override {
        if (m_ais != nullptr) m_ais->UnregisterAi(this);
    }
    RecordingAi(const RecordingAi&) = delete;
    RecordingAi& operator=(const RecordingAi&) = delete;

    void Deactivate() override {}
    void RestartMachine2() override {}
    void Think(const GameFrameRecord& frame) override {
        (void)frame;
        ++thinks;
        if (thinkLog != nullptr) thinkLog->push_back(this);
    }
    void OnDamaged(const ChrAiHit& hit) override { damaged.push_back(hit); }
    void OnHitLanded(CharacterCtrl* victim, const ChrAiHit& hit) override { landed.push_back({victim, hit}); }
    void ResetNavigation() override {}
    void OnBulletCreated(TargetBulletCtrl* bullet) override { bullets.push_back(bullet); }
    void OnBulletRemoved(TargetBulletCtrl* bullet) override {
        bullets.erase(std::remove(bullets.begin(), bullets.end(), bullet), bullets.end());
        ++bulletsRemoved;
    }
    void Reset() override { ++resets; }
    void Resume() override { ++resumes; }

    zk_int32 thinks = 0;
    // Not owned; each think appends this AI when set.
    std::vector<const RecordingAi*>* thinkLog = nullptr;
    std::vector<ChrAiHit> damaged;
    std::vector<Landed> landed;
    // The bullet targets announced and not yet removed.
    std::vector<TargetBulletCtrl*> bullets;
    zk_int32 bulletsRemoved = 0;
    zk_int32 resets = 0;
    zk_int32 resumes = 0;

private:
    AiManager* m_ais;
};

}  // namespace ZKTest
