// What the foot effects asked of the effect system and the sound system: the water effect table's
// answers a test sets, the ground effects created and the footstep sounds played. It hears them
// while registered, which the first GetChrFootEffectStandInLog does; ResetChrFootEffectStandInLog
// empties it.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Sfx/SfxStandIn.h"
#include "Title/Source/Game/Sound/SoundStandIn.h"

class CharacterCtrl;

struct ChrFootEffectStandInLog {
    // The water effect table's answers: the effect of (water id, movement kind, depth class).
    struct WaterEffect {
        zk_int32 waterId = 0;
        zk_int32 movementKind = 0;
        zk_int32 depthClass = 0;
        zk_int32 effectId = 0;
    };
    std::vector<WaterEffect> waterEffects;

    struct CreatedEffect {
        const CharacterCtrl* character = nullptr;
        zk_int32 effectId = 0;
        Matrix44 matrix = Matrix44::Identity();
        zk_int32 mode = 0;
    };
    std::vector<CreatedEffect> createdEffects;

    struct PlayedSound {
        const CharacterCtrl* character = nullptr;
        zk_int32 material = 0;
        bool running = false;
        Vector4 position = {0.0f, 0.0f, 0.0f, 1.0f};
    };
    std::vector<PlayedSound> playedSounds;
};

struct ChrFootEffectStandInRecorder final : SfxFootEffectAnswers, SoundFootstepRecord {
    ChrFootEffectStandInLog log;
    zk_int32 FindWaterEffect(zk_int32 waterId, zk_int32 movementKind, zk_int32 depthClass) const override {
        for (const auto& entry : log.waterEffects) {
            if (entry.waterId == waterId && entry.movementKind == movementKind &&
                entry.depthClass == depthClass)
                return entry.effectId;
        }
        return 0;
    }
    void RecordFootEffect(const CharacterCtrl* character, zk_int32 effectId, const Matrix44& matrix,
                          zk_int32 mode) override {
        ChrFootEffectStandInLog::CreatedEffect effect;
        effect.character = character;
        effect.effectId = effectId;
        effect.matrix = matrix;
        effect.mode = mode;
        log.createdEffects.push_back(effect);
    }
    void RecordFootstep(const CharacterCtrl* character, zk_int32 material, bool running,
                        const Vector4& position) override {
        ChrFootEffectStandInLog::PlayedSound sound;
        sound.character = character;
        sound.material = material;
        sound.running = running;
        sound.position = position;
        log.playedSounds.push_back(sound);
    }
};

inline ChrFootEffectStandInLog& GetChrFootEffectStandInLog() {
    static ChrFootEffectStandInRecorder recorder;
    static const bool registered =
        (SetSfxFootEffectAnswers(&recorder), SetSoundFootstepRecord(&recorder), true);
    (void)registered;
    return recorder.log;
}
inline void ResetChrFootEffectStandInLog() {
    GetChrFootEffectStandInLog() = ChrFootEffectStandInLog();
}
