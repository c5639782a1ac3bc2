// Recording stand-ins for the action sub-controllers and the character routines the action control
// calls whose own modules come later: the poise, wetness, object-generation and wind controls, the action sub-records with a
// throw control,
// and the free routines for hit delivery, throws, landing effects, character sounds, free
// effects and the bullet ids of a character's bullet rows. Each records its calls in the shared
// GameCallLog as "<Class>.<Hook>" and keeps what it was handed in public fields that tests read;
// set-ups fail for the class names listed in ChrStandInControl::failingSetups.
//
// Delete each when the real one lands. Main thread only.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Core/ChrStandInSupport.h"
#include "Title/Source/Game/Character/Core/ChrCoreStandIns.h"
#include "Title/Source/Game/World/GameEntityHandle.h"
#include "Title/Source/Game/World/Hit/HitDamageModifiers.h"

class CharacterCtrl;
struct GameFrameRecord;

// The action sub-controllers' common shape: set up with the character, finalised, stepped.
class ChrActionSubCtrl {
public:
    explicit ChrActionSubCtrl(const char* name) : m_name(name) {}
    ChrActionSubCtrl(const ChrActionSubCtrl&) = delete;
    ChrActionSubCtrl& operator=(const ChrActionSubCtrl&) = delete;
    virtual ~ChrActionSubCtrl();
    // False when the name is listed as failing.
    virtual bool Setup(CharacterCtrl* character);
    virtual void Finalize();
    virtual void Update(const GameFrameRecord& frame);
    const char* GetName() const { return m_name; }

    CharacterCtrl* character = nullptr;
    zk_int32 updateCount = 0;

protected:
    void Log(const char* hook) const;

private:
    const char* m_name;
};

// The record of a hit taken while moving: its kind (4 drives the move-hit blend) and weight.
struct ChrMoveHitRecord {
    zk_int32 kind = 0;
    zk_float32 weight = 0.0f;
};

// The point the character looks and aims at (world space); a zero point is not yet set.
struct ChrLookTargetRecord {
    Vector4 point = {0.0f, 0.0f, 0.0f, 0.0f};
    bool IsZero() const { return point.x == 0.0f && point.y == 0.0f && point.z == 0.0f && point.w == 0.0f; }
};

class ChrPoiseCtrl : public ChrActionSubCtrl {
public:
    ChrPoiseCtrl() : ChrActionSubCtrl("ChrPoiseCtrl") {}
};

class ChrWetCtrl : public ChrActionSubCtrl {
public:
    ChrWetCtrl() : ChrActionSubCtrl("ChrWetCtrl") {}
    // The ground's wetness byte, every frame.
    virtual void SetWetness(zk_uint8 wetness);
    zk_uint8 wetness = 0;
};

class ChrObjGenerateCtrl : public ChrActionSubCtrl {
public:
    ChrObjGenerateCtrl() : ChrActionSubCtrl("ChrObjGenerateCtrl") {}
};

class ChrWindCtrl : public ChrActionSubCtrl {
public:
    ChrWindCtrl() : ChrActionSubCtrl("ChrWindCtrl") {}
};

// Sub-record 6 of the action control: the throw control.
class ChrThrowSubRecord : public ChrActionSubRecord {
public:
    ChrThrowSubRecord() : ChrActionSubRecord("ChrThrowSubRecord") {}
    // Starts a throw along the direction, with the scaled direction and the damage control value.
    virtual void StartThrow(const Vector4& direction, const Vector4& scaledDirection, zk_int32 value);
    zk_int32 throwCount = 0;
    Vector4 throwDirection = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 throwScaledDirection = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_int32 throwValue = 0;
};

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
struct ChrActionRoutineLog {
    std::vector<ChrDeliveredHit> deliveredHits;
    std::vector<ChrStartedSfx> startedSfx;
    std::vector<ChrPlayedSound> playedSounds;
    // The throw test's answer.
    bool throwAllowed = true;
    // The bullet rows the two bullet look-ups below answer from: the owner (a character, or a
    // ChrParam row) and the two keys (for a ChrParam row: which reference, and 0) of each.
    struct BulletRow {
        const void* owner = nullptr;
        zk_int32 keyA = 0;
        zk_int32 keyB = 0;
        zk_int32 bulletId = 0;
    };
    std::vector<BulletRow> bulletRows;
};
ChrActionRoutineLog& GetChrActionRoutineLog();
void ResetChrActionRoutineLog();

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
