// What the foot effects asked of the effect system: the water effect table's answers a test sets
// and the ground effects created. It hears them while registered, which the first
// GetChrFootEffectStandInLog does; ResetChrFootEffectStandInLog empties it.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Sfx/SfxStandIn.h"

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
};

struct ChrFootEffectStandInRecorder final : SfxFootEffectAnswers {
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
};

inline ChrFootEffectStandInLog& GetChrFootEffectStandInLog() {
    static ChrFootEffectStandInRecorder recorder;
    static const bool registered = (SetSfxFootEffectAnswers(&recorder), true);
    (void)registered;
    return recorder.log;
}
inline void ResetChrFootEffectStandInLog() {
    GetChrFootEffectStandInLog() = ChrFootEffectStandInLog();
}
