// Stand-in for: throws
// Recording stand-ins for what the grab control and the character manager reach of the character
// controllers' throw services whose own modules come later: the throw manager the character manager
// holds (its records, created, stepped by the test, and the throw messages), the grab link table
// (the pairs of grabbing and grabbed characters, stepped at the end of each character update) and
// pair table A, the throw-pair list as a character's TimeAct tracks read it (the pair under the
// character's grab key, its second member and the grab row's value at +0x4C: none is registered, so
// it answers false), the action control's throw sub-record, the GrabParam look-up (tests may place rows) and the obstruction query on collision
// layer 43. The queries go to the answers a test installs (ChrThrowServiceAnswers); the tables log
// "<Class>.<Hook>" in the shared GameCallLog.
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

// The pairs of grabbing and grabbed characters, stepped with the frame time at the end of each
// character update.
class GrabLinkTable : public GameStandIn {
public:
    explicit GrabLinkTable(ZKKR::ZKAllocator* allocator)
        : GameStandIn("GrabLinkTable"), allocator(allocator) {}
    void Reserve(zk_uint32 count) { reserved = count; }
    void Update(zk_float32 frameTime) {
        ++updateCount;
        lastFrameTime = frameTime;
    }
    void Clear() { Log("Clear"); }
    ZKKR::ZKAllocator* allocator;
    zk_uint32 reserved = 0;
    zk_int32 updateCount = 0;
    zk_float32 lastFrameTime = 0.0f;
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

// One running throw.
struct ChrThrowRecord {
    ChrHandle thrower;
    ChrHandle thrown;
    zk_int32 grabParamId = 0;
    zk_float32 timeLimit = 10.0f;
    // 1 waiting for the thrown side, 2 turning, 3 running.
    zk_uint8 state = 1;
    zk_uint8 throwerDone = 0;
    zk_uint8 ended = 0;
    // Started by a network message.
    zk_uint8 received = 0;
    zk_int32 breakHits = 0;
    ChrHandle breaker;
    zk_int32 id = 0;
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

class ThrowManager {
public:
    ThrowManager() = default;
    ThrowManager(const ThrowManager&) = delete;
    ThrowManager& operator=(const ThrowManager&) = delete;
    virtual ~ThrowManager();

    // A new record (serial id, break-hit counter from GrabParam +72), then StartAsThrower and
    // StartAsThrown of the two grab controls; 0 when refused (refuseCreate) or either is null.
    virtual zk_int32 CreateThrow(CharacterCtrl* thrower, CharacterCtrl* thrown, zk_int32 grabParamId);
    virtual bool HoldsRecord(zk_int32 id) const;
    // False (out untouched) without such a record.
    virtual bool CopyRecord(zk_int32 id, ChrThrowRecord* out) const;
    // The break-hit counter goes down by one (never below 0); at 0 the attacker is the breaker.
    virtual void LowerBreakHits(const ChrHandle& attacker, zk_int32 id);
    virtual void MarkThrowerDone(zk_int32 id);
    virtual void MarkThrownDone(zk_int32 id);

    // Test steering: the record's state; removes the record.
    ChrThrowRecord* FindRecord(zk_int32 id);
    void RemoveRecord(zk_int32 id);

    bool refuseCreate = false;
    zk_int32 createCount = 0;
    zk_int32 nextId = 1;
    std::vector<ChrThrowRecord> records;
};

// The character manager's throw manager (null when none is placed).
ThrowManager* GetThrowManager();

void SetThrowManager(ThrowManager* manager);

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

// The pair registered under the character's grab key: its second member and the grab row's value
// at +0x4C. No pair is registered, so the answer is false.
bool ChrFindThrowPairGrabValue(CharacterCtrl* character, CharacterCtrl** second, zk_int32* grabValue);
