// Stand-in for: effects — what the game reaches of the effect system
// What the game still reaches of the effect system through stand-ins: the point and spot lights,
// the switch byte, the readiness a test's answers can hold back, the killer effects and the
// slot-effect bookkeeping of the characters. RaveloSfxSystem.h declares the system's part of it.
//
// Delete this file when the effect system's lights and killer effects land. Main thread only.

#pragma once

#include <deque>
#include <vector>
#include <utility>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "SfxFramework/Source/Handle/FXCGSfxCtrl.h"
#include "Title/Source/Game/Sfx/RaveloSfxSystem.h"

// A point light the effect system made, as the light runtime will hold it: what its owner last
// pushed (colours and intensities, the fourth position value, strength, the two times in
// seconds, the value at row byte 40, the on flag and the position), counted references, and
// whether it was handed back.
struct SfxPointLight {
    zk_int32 references = 0;
    bool released = false;
    zk_float32 strengthFactor = 0.5f;
    zk_float32 colour[3] = {0.0f, 0.0f, 0.0f};
    zk_float32 secondColour[3] = {0.0f, 0.0f, 0.0f};
    zk_float32 intensity = 0.0f;
    zk_float32 secondIntensity = 0.0f;
    zk_float32 positionW = 0.0f;
    zk_float32 strength = 0.0f;
    zk_float32 times[2] = {0.0f, 0.0f};
    zk_float32 value40 = 0.0f;
    bool on = false;
    Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    zk_int32 pushes = 0;
    // What a cut-scene light sets besides: its radius, shadow switch and the two light values.
    zk_float32 radius = 0.0f;
    bool shadow = false;
    zk_float32 valueA = 0.0f;
    zk_float32 valueB = 0.0f;
};

// A spot light the effect system made, as the light runtime will hold it: its matrix (rotation
// rows and position), colours with their intensities, spot shape (value, distance, the two cone
// angles in radians), shadow switch, the two light values and times in seconds, counted
// references, and whether it was handed back.
struct SfxSpotLight {
    zk_int32 references = 0;
    bool released = false;
    Matrix44 matrix = Matrix44::Identity();
    zk_float32 colour[3] = {0.0f, 0.0f, 0.0f};
    zk_float32 secondColour[3] = {0.0f, 0.0f, 0.0f};
    zk_float32 intensity = 0.0f;
    zk_float32 secondIntensity = 0.0f;
    zk_float32 spotValue = 0.0f;
    zk_float32 distance = 0.0f;
    zk_float32 coneAngles[2] = {0.0f, 0.0f};
    bool shadow = false;
    zk_float32 valueA = 0.0f;
    zk_float32 times[2] = {0.0f, 0.0f};
    zk_float32 valueB = 0.0f;
};

// The lights the system made, kept until it goes.
struct SfxStandInLights {
    std::deque<SfxPointLight> pointLights;
    std::deque<SfxSpotLight> spotLights;
};

// The answers a test gives in the effect system's place (none by default: ready).
class SfxStandInAnswers {
public:
    virtual ~SfxStandInAnswers() = default;
    virtual bool IsReady() const = 0;
};
// Not owned; null: the defaults.
void SetSfxStandInAnswers(const SfxStandInAnswers* answers);

class CharacterCtrl;

// ---- The effects of a dying character's killer, until the effect system lands; none is made.
namespace SfxDeaths {
void PlayKillerEffects(CharacterCtrl* killer, zk_int32 a, zk_int32 b);
}  // namespace SfxDeaths

// ---- The effect bookkeeping of a character's slot effects, as its TimeAct tracks keep it, until
// the effect system lands: every status allows it, and a noted slot changes nothing.
bool SfxAllowsCharacterBookkeeping(CharacterCtrl* character);
void SfxNoteCharacterSlotEffect(CharacterCtrl* character, zk_int32 slotId);
