// What a test reads of the AI manager stand-in: it hears the manager while registered, which the
// first GetAiManagerStandInControl does; ResetAiManagerStandInControl empties it.
#pragma once

#include <vector>

#include "Title/Source/Game/Ai/AiManagerStandIn.h"

struct AiManagerStandInState {
    std::vector<AiDamageNotice> damageNotices;
    std::vector<AiManager::SoundNotice> soundNotices;
    // The AIs registered and those entered into the per-frame updates (not owned); a removal takes
    // an AI out of both.
    std::vector<ChrAi*> registeredAis;
    std::vector<ChrAi*> updatedAis;
};

struct AiManagerStandInControl final : AiManagerStandInRecord, AiManagerStandInState {
    void RecordDamage(const AiDamageNotice& notice) override { damageNotices.push_back(notice); }
    void RecordSound(const AiManager::SoundNotice& notice) override { soundNotices.push_back(notice); }
    void RecordRegister(ChrAi* ai) override { registeredAis.push_back(ai); }
    void RecordForUpdate(ChrAi* ai) override { updatedAis.push_back(ai); }
    void RecordUnregister(ChrAi* ai) override {
        std::erase(registeredAis, ai);
        std::erase(updatedAis, ai);
    }
};

inline AiManagerStandInControl& GetAiManagerStandInControl() {
    static AiManagerStandInControl control;
    static const bool registered = (SetAiManagerStandInRecord(&control), true);
    (void)registered;
    return control;
}
inline AiManagerStandInControl& ResetAiManagerStandInControl() {
    AiManagerStandInControl& control = GetAiManagerStandInControl();
    static_cast<AiManagerStandInState&>(control) = AiManagerStandInState();
    return control;
}
