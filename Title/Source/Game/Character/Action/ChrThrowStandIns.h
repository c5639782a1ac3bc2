// Stand-in for: throws
// Recording stand-ins for what the grab control and the character manager reach of the character
// controllers' throw services whose own modules come later: the throw messages, pair table A, the
// action control's throw sub-record, the GrabParam look-up (tests may place rows) and the
// obstruction query on collision layer 43. The queries go to
// the answers a test installs (ChrThrowServiceAnswers); the tables log "<Class>.<Hook>" in the
// shared GameCallLog.
//
// Delete each when the real one lands. Main thread only.
#pragma once

#include <map>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"






#include "Title/Source/Game/World/GameStandIn.h"
#include "Title/Source/Game/Character/Core/ChrHandle.h"
#include "Title/Source/Game/Character/Core/ChrCoreStandIns.h"
#include "Title/Source/Game/World/GameEntityHandle.h"
#include "Title/Source/Game/World/Hit/HitDamageModifiers.h"

class CharacterCtrl;
namespace ZKKR {
class ZKAllocator;
}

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

// Pair table A: pairs of characters kept here and filled by the character controllers.
class CharacterPairTable : public GameStandIn {
public:
    explicit CharacterPairTable(ZKKR::ZKAllocator* allocator)
        : GameStandIn("CharacterPairTable"), allocator(allocator) {}
    void Reserve(zk_uint32 count) { reserved = count; }
    void Clear() { Log("Clear"); }
    ZKKR::ZKAllocator* allocator;
    zk_uint32 reserved = 0;
};

// What a throw message carries for one side of a throw: the throw id, its GrabParam id, the
// side's grab state (0, 3, 5 or 6) and the position and direction it stores.
struct ChrThrowMessage {
    zk_int32 throwId = 0;
    zk_int32 grabParamId = 0;
    zk_int32 grabState = 0;
    Vector4 position = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 direction = {0.0f, 0.0f, 1.0f, 0.0f};
};

// The GrabParam row of the id: a row placed by a test, else the character manager's.
const void* ChrFindGrabParam(zk_int32 id);

// Rows placed by tests by id (bytes kept by the caller).
std::map<zk_int32, const void*>& GetChrPlacedGrabRows();

// The obstruction query, recorded.
struct ChrThrowQuery {
    Vector4 position = {0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 direction = {0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 extents = {0.0f, 0.0f, 0.0f, 0.0f};
    zk_int32 layer = 0;
};

// Where the escape attacks and obstruction queries go: a test's control keeps them and answers the
// queries; without one nothing is kept and every query finds a physics world with nothing in the
// way.
class ChrThrowServiceAnswers {
public:
    // False when no physics world exists (the query is not made); else whether the box is
    // obstructed.
    virtual bool QueryThrowBox(const ChrThrowQuery& query, bool* obstructed) = 0;

protected:
    ~ChrThrowServiceAnswers() = default;
};

// Installs the answers (not owned; null: the defaults above).
void SetChrThrowServiceAnswers(ChrThrowServiceAnswers* answers);

// False without a physics world; else whether a box of the half extents at the position,
// oriented from +Z to the direction, hits anything on the collision layer.
bool ChrQueryThrowBox(const Vector4& position, const Vector4& direction, const Vector4& extents,
                      zk_int32 layer, bool* hit);
