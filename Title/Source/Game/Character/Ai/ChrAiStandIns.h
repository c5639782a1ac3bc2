// Stand-in for: AI — AI parts
// Stand-ins for what the character AI's script hosts, records and the noise board ask of the
// world that has not landed:
//   - the event system's AI target its search controller asks for (SearchOrvaneStandIns);
//   - what the AI script's queries about the AI itself read: the few per-character facts the
//     character does not publish (its hostile-to-all byte, whether the camera has its bounds in
//     view, its rank, the state and body words S9, S20, S22 and B10, its flags A and B, and which
//     of its two held items has a special attribute);
//   - what the noise board asks: the sound type of a source with the sound-type table's ignore
//     mark, the group number of a source and the relation test between a source and a listener
//     (a test installs the answers, AiSoundSourceAnswers).
// Each answers from public fields that tests set.
//
// Delete each when the real one lands. Main thread only.
#pragma once

#include <utility>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKShapes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Orvane/Source/Interface/OrvaneValue.h"
#include "Title/Source/Game/Character/Ai/ChrAi.h"
#include "Title/Source/Game/Character/Ai/ChrAiDamageRecord.h"
#include "Title/Source/Game/Character/Ai/ChrAiAttackRecord.h"
#include "Title/Source/Game/Character/Ai/ChrAiMapObjectCtrl.h"
#include "Title/Source/Game/Character/Ai/ChrAiNavimeshCtrl.h"
#include "Title/Source/Game/Character/Ai/ChrAiOrderRecord.h"
#include "Title/Source/Game/Character/Operator/ChrManipulator.h"
#include "Title/Source/Game/Character/Equip/ChrAsmStandIns.h"

class GameEntity;
class CharacterCtrl;
class CharacterMovementCtrl;
namespace ZKKR {
class ZKAllocator;
}
namespace Orvane {
class OrvaneEvent;
class OrvaneEnvironmentQuery;
}
class ChrOrvaneCtrl;
class NvNaviGraphWorld;
class OrvaneData;
class SearchOrvaneCtrl;
class TargetRef;
class TargetCtrl;
class TargetBulletCtrl;
class BulletObject;
struct ChrAiSearchParam;
struct GameFrameRecord;

// What the AI queries ask of a character that it does not publish yet. A character without an
// entry answers as one not hostile to all and out of view.
struct ChrAiCharacterFacts {
    zk_uint8 hostileToAll = 0;
    // The character's rank byte.
    zk_uint8 rank = 0;
    // The state and body values the think step reads: the side-request byte (S1), the counter
    // word (B3), the two lock-release bytes (B2a, B2b; bit 1 read), the two hold words that keep
    // a team change waiting (B15, B16), and the counter the AI raises while its map object is in
    // state 6 (S23).
    zk_uint8 sideRequestState = 0;
    zk_uint32 counterWord = 0;
    zk_uint8 lockReleaseA = 0;
    zk_uint8 lockReleaseB = 0;
    zk_uint32 teamHoldA = 0;
    zk_uint32 teamHoldB = 0;
    zk_uint32 mapObjectFrames = 0;
    // The state and body words the scripts' reads take that no record of the character holds
    // yet (S20, S22, the flag word S9, B10), and the two-bit set the equipment data is to compute
    // for the two held items (bit 0 the first, bit 1 the second: the item has a special
    // attribute).
    zk_uint32 stateWordS20 = 0;
    zk_uint32 stateWordS22 = 0;
    zk_uint32 stateFlagsS9 = 0;
    zk_uint32 bodyWordB10 = 0;
    zk_uint8 heldSpecialItems = 0;
    // The two flag bytes of its second state record (flags A and B).
    zk_uint8 stateFlagA = 0;
    zk_uint8 stateFlagB = 0;

    // The facts of a character (null: none); Set copies them, Clear forgets them all.
    static const ChrAiCharacterFacts* Find(const CharacterCtrl* character);
    static void Set(const CharacterCtrl* character, const ChrAiCharacterFacts& facts);
    static void Clear();
};

// What the sound sources answer the noise board: a test's answers; without them no type is
// ignored, every source is in group 0 and every relation test passes.
class AiSoundSourceAnswers {
public:
    // The sources are never null here.
    virtual bool IsIgnored(const GameEntity* source) const = 0;
    virtual zk_int32 GetGroup(const GameEntity* source) const = 0;
    virtual bool PassesRelation(const GameEntity* source, const GameEntity* listener) const = 0;

protected:
    ~AiSoundSourceAnswers() = default;
};

// Installs the answers (not owned; null: the defaults above).
void SetAiSoundSourceAnswers(const AiSoundSourceAnswers* answers);

namespace AiSoundSources {
// Whether the sound-type table marks the source's type as ignored (false without a source).
bool IsIgnored(const GameEntity* source);
// The source's group number, 0-4 (0 without a source; other numbers count as 0).
zk_int32 GetGroup(const GameEntity* source);
// Whether the listener may hear the source.
bool PassesRelation(const GameEntity* source, const GameEntity* listener);
}  // namespace AiSoundSources

// What the AI reads of the world that has not landed: the character's facts (ChrAiCharacterFacts),
// a bullet's kind from its parameter type and its target's construction word, whether an entity
// is a map entity.
namespace ChrAiStandInCalls {
zk_uint8 Rank(const CharacterCtrl* character);
// The think step's values (0 without facts) and the AI's raise of S23 (nothing without facts).
zk_uint8 SideRequestState(const CharacterCtrl* character);
bool AdvancesStateCounter(const CharacterCtrl* character);
bool ReleasesActionLock(const CharacterCtrl* character);
bool HoldsTeamChange(const CharacterCtrl* character);
void CountMapObjectFrame(const CharacterCtrl* character);
// The kind without a bullet parameter table: fallback.
zk_int32 BulletSourceKind(const BulletObject* bullet, zk_int32 fallback);
zk_int32 BulletConstructionWord(const TargetBulletCtrl* bullet);
bool IsMapEntity(const GameEntity* entity);
// False without facts.
bool StateFlagA(const CharacterCtrl* character);
bool StateFlagB(const CharacterCtrl* character);
}  // namespace ChrAiStandInCalls

// The heap AIs live on.
ZKKR::ZKAllocator* GetAiHeapAllocator();

// What the AI's target memory asks of the event system, which has not landed: the event system's
// AI target is what a test installs (none by default).
namespace SearchOrvaneStandIns {
TargetCtrl* EventAiTarget();
void SetEventAiTarget(TargetCtrl* target);
}  // namespace SearchOrvaneStandIns
