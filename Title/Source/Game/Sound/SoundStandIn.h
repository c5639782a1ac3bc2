// Stand-in for: sound
// The character's sound calls (kind sounds, footsteps, death sounds, its TimeAct tracks' sounds),
// which record or drop what they are asked.
//
// Delete each when the real one lands. Main thread only.

#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/World/GameCallLog.h"


// ---- The sound of a sound-id kind at a position, as the character's damage actions play it,
// until the sound system lands: nothing is heard.
class CharacterCtrl;
void SoundPlayCharacterKind(CharacterCtrl* character, zk_int32 kind, const Vector4& position);

// ---- The footstep sounds a character's foot-effect control plays, until the sound system lands:
// the sound of a material, running or not, at a position (nothing is heard). A test's record hears
// each while set.
class SoundFootstepRecord {
public:
    virtual ~SoundFootstepRecord() = default;
    virtual void RecordFootstep(const CharacterCtrl* character, zk_int32 material, bool running,
                                const Vector4& position) = 0;
};
// Not owned; null: none.
void SetSoundFootstepRecord(SoundFootstepRecord* record);
void ChrPlayFootstepSound(const CharacterCtrl* character, zk_int32 material, bool running,
                          const Vector4& position);

// The death sound of a character (from its sound bank or not) at a position, until the sound system
// lands: nothing is heard.
void SoundPlayCharacterDeath(CharacterCtrl* character, zk_int32 soundId, bool fromBank,
                             const Vector4& position);

// ---- The sound system as a character's TimeAct tracks reach it, until it lands: it is up; an
// identifier is composed readably (type, id and value side by side, no second sound) and a direct
// one from the id and the value; a sound played attached or at a position answers a handle
// (counting from 100); a tracked sound changes nothing.
namespace SoundTimeAct {
bool IsSystemUp();
zk_int32 ComposeId(zk_int32 typeValue, zk_int32 soundId, zk_int32 value, bool* second);
zk_int32 ComposeDirectId(zk_int32 soundId, zk_int32 value);
zk_int32 PlayAttached(CharacterCtrl* character, zk_int32 soundId);
zk_int32 PlayAt(const Vector4& position, zk_int32 soundId, bool keepPlaying);
void Track(CharacterCtrl* character, zk_int32 handle);
}  // namespace SoundTimeAct
