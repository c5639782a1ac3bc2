// Stand-in for: sound
// The older playback object some callers still use, and the character's sound calls (kind sounds,
// footsteps, death sounds, its TimeAct tracks' sounds), which record or drop what they are asked.
//
// Delete each when the real one lands. Main thread only.

#pragma once

#include <string>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Title/Source/Game/Sound/SoundIdRecord.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/World/GameCallLog.h"


namespace ZKKR {
class ZKAllocator;
}

namespace Sound {

// The sound manager's playback as the hit reactions, effects and cut-scenes use it, beside the real
// Sound::SoundManager until its sound objects and the application's manager land. It tells a test's
// answers every sound it plays; the handles it answers are dropped by the callers.
class SoundManagerStandIn {
public:
    struct Played {
        SoundIdRecord sound;
        // Empty unless played by name.
        std::string name;
        Vector4 position;
        // False for a sound played without a position (a 2D cue).
        bool positioned = true;
        // What the manager answered for it (0 for a sound played without a handle).
        zk_uint32 handle = 0;
    };
    // Plays the sound at the position with no owner; answers a handle (never 0).
    zk_uint32 PlaySoundAt(const SoundIdRecord& sound, const Vector4& position, zk_int32 owner);
    // Plays the sound of the name at the position, or without a position.
    zk_uint32 PlaySoundByName(const char* name, const Vector4& position);
    zk_uint32 PlaySoundNamed(const char* name);
    // Plays the sound id at the position (recorded with category 0).
    void PlaySound(zk_int32 soundId, const Vector4& position);
    // The sound of a handle stops, or moves to the position; nothing for 0.
    void StopSound(zk_uint32 handle);
    void SetSoundPosition(zk_uint32 handle, const Vector4& position);

    // Whether it reports itself busy (never, unless a test's answers say so).
    bool IsBusy() const;
    // Cut-scene mode, which a cut-scene holds while it has the world.
    void SetCutSceneMode(bool on) { m_cutSceneMode = on; }
    bool IsCutSceneMode() const { return m_cutSceneMode; }
    // The heap sound banks load on (null: none of its own; a test sets one).
    ZKKR::ZKAllocator* GetBankAllocator() const { return m_bankAllocator; }
    void SetBankAllocator(ZKKR::ZKAllocator* allocator) { m_bankAllocator = allocator; }

private:
    zk_uint32 m_nextHandle = 1;
    bool m_cutSceneMode = false;
    ZKKR::ZKAllocator* m_bankAllocator = nullptr;
};

// The playback stand-in, or null (none in the game until the application's sound manager lands;
// tests set one).
SoundManagerStandIn* GetSoundManagerStandIn();
void SetSoundManagerStandIn(SoundManagerStandIn* manager);

// What a test answers in the sound manager's place and hears of it while set.
class SoundManagerStandInAnswers {
public:
    virtual ~SoundManagerStandInAnswers() = default;
    virtual bool IsBusy() const = 0;
    virtual void RecordPlayed(const SoundManagerStandIn::Played& played) = 0;
    virtual void RecordStopped(zk_uint32 handle) { (void)handle; }
    virtual void RecordMoved(zk_uint32 handle, const Vector4& position) {
        (void)handle;
        (void)position;
    }
};
// Not owned; null: the defaults (idle, nothing heard).
void SetSoundManagerStandInAnswers(SoundManagerStandInAnswers* answers);

}  // namespace Sound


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
