// Stand-in for: character controller routines
// Recording stand-ins for the free routines of the character controllers that the action control
// and its neighbours call, whose own modules come later: hit delivery from a character (with the
// damage block given or built from an attack), the throw test, the landing effect of a ground
// kind, character sounds, free effects and the bullet ids of a character's bullet rows. What each
// is handed goes to the answers a test installs (ChrActionRoutineAnswers), which also answer the
// throw test and the bullet rows.
//
// Delete each when the real one lands. Main thread only.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/World/Hit/HitDamageModifiers.h"

class CharacterCtrl;

// ---- Routines of the character controllers (delete each with its real module)

// What the routines below were handed, in order, for tests.
struct ChrDeliveredHit {
    CharacterCtrl* target = nullptr;
    CharacterCtrl* source = nullptr;
    zk_int32 hitId = 0;
    // The damage block handed over; built is false when it could not be built from the attack.
    HitDamageModifiers block;
    bool built = true;
    Vector4 position = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 direction = {0.0f, 0.0f, 0.0f, 0.0f};
};

struct ChrStartedSfx {
    const CharacterCtrl* owner = nullptr;
    zk_int32 effectId = 0;
    Matrix44 matrix = Matrix44::Identity();
    zk_int32 kind = 0;
};

struct ChrPlayedSound {
    const CharacterCtrl* character = nullptr;
    zk_int32 kind = 0;
    zk_int32 value = 0;
    Vector4 position = {0.0f, 0.0f, 0.0f, 0.0f};
};

// Where the routines' records and answers go: a test's control keeps the hits delivered, the
// effects started and the sounds played, and answers the throw test and the bullet rows; without
// one nothing is kept, every throw may start and no character has a bullet row.
class ChrActionRoutineAnswers {
public:
    virtual void OnDeliveredHit(const ChrDeliveredHit& hit) = 0;
    virtual void OnStartedSfx(const ChrStartedSfx& sfx) = 0;
    virtual void OnPlayedSound(const ChrPlayedSound& sound) = 0;
    virtual bool IsThrowAllowed() = 0;
    // The bullet id of the owner's (a character's, or a ChrParam row's) bullet row for the two keys
    // (for a ChrParam row: which reference, and 0); 0 when it has none.
    virtual zk_int32 FindBulletRow(const void* owner, zk_int32 keyA, zk_int32 keyB) = 0;

protected:
    ~ChrActionRoutineAnswers() = default;
};

// Installs the answers (not owned; null: the defaults above).
void SetChrActionRoutineAnswers(ChrActionRoutineAnswers* answers);

// The bullet id of the character's bullet row for the two keys; 0 when it has no such row.
zk_int32 ChrGetBulletRowId(const CharacterCtrl* character, zk_int32 keyA, zk_int32 keyB);

// The bullet id of the row that the ChrParam row's first (which = 1) or second (which = 2)
// reference names; 0 for another which, a null row or a reference that names no row.
zk_int32 ChrParamReferencedBulletId(const void* chrParamRow, zk_int32 which);

// Builds the received-hit record (the hit id, the source's entity handle, the source's team type
// translated by the attribute table when its attribute record sets a remap flag, each vector only when
// it is not zero, the damage block) and hands it with a fresh result to the target's DeliverHit.
void ChrDeliverHitFromCharacter(CharacterCtrl* target, CharacterCtrl* source, zk_int32 hitId,
                                const HitDamageModifiers& block, const Vector4& position,
                                const Vector4& direction, const Vector4& third);

// The same with the damage block built from the attack of that id; nothing when it has no row.
void ChrDeliverHitByAttackId(CharacterCtrl* target, CharacterCtrl* source, zk_int32 attackId,
                             const Vector4& position, const Vector4& direction, const Vector4& third);

// Whether a throw may start for the hit result's throw byte.
bool ChrCanStartThrow(zk_uint8 throwByte);

// The landing effect id of the ground kind in the character manager's landing table row: kinds 1
// to 32 give the row's 32-bit values in order; another kind or a missing row gives 0.
zk_int32 ChrLandingEffectLookup(zk_int32 rowId, zk_int32 groundKind);

// Plays the character's sound of the kind (0 to 3) for the value at the position.
void ChrPlaySound(const CharacterCtrl* character, zk_int32 kind, zk_int32 value, const Vector4& position);

// Starts a free effect with the matrix.
void ChrStartFreeSfx(const CharacterCtrl* owner, zk_int32 effectId, const Matrix44& matrix, zk_int32 kind);
