// Stand-in for: foot effects (effect tables, effects, sound)
// Recording stand-ins for what a character's foot effects reach whose own modules come later: the
// foot-effect table's ground effect of a material, the water effect table, the foot-effect
// routine that creates a ground effect, and the footstep sounds. Each records what it was handed
// in the log below, which tests read and reset.
//
// Delete each when the real one lands. Main thread only.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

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
ChrFootEffectStandInLog& GetChrFootEffectStandInLog();
void ResetChrFootEffectStandInLog();

// The ground effect of the material in the foot-effect row of the id: the row holds one effect
// id per material 1 to 32 (the layout the landing effect also reads); 0 for another material or
// a missing row.
zk_int32 ChrFootEffectTableLookup(zk_int32 paramId, zk_int32 material);
// The water effect for the water id, movement kind and depth class; 0 when the table has none.
zk_int32 ChrFootEffectWaterLookup(zk_int32 waterId, zk_int32 movementKind, zk_int32 depthClass);
// Creates the ground effect at the matrix in the mode.
void ChrCreateFootEffect(const CharacterCtrl* character, zk_int32 effectId, const Matrix44& matrix,
                         zk_int32 mode);
// Plays the footstep sound of the material, running or not, at the position.
void ChrPlayFootstepSound(const CharacterCtrl* character, zk_int32 material, bool running,
                          const Vector4& position);
