// What the attack-component tests share: an owner that answers from fields (a model with
// coloured dummy polygons and named bones, equipment models by slot, the disabled dummy-polygon
// set, the status counters, lock-on parameters and targets) and records the modifier fills, damage
// rows written at the offsets the hit code reads, and a world in play with the hit, bullet and
// effect managers.
#pragma once

#include <strings.h>

#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "Title/Game/World/Bullet/BulletTestSupport.h"
#include "Title/Source/Game/Character/Damage/ChrAttackOwner.h"
#include "Title/Source/Game/Character/Damage/ChrAttackRequests.h"
#include "Title/Source/Game/Character/Status/ChrAttributeRecord.h"
#include "Title/Source/Graphics/Model/DummyPolyMatrixQuery.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"
#include "Title/Source/Graphics/Model/ModelMatrixMath.h"
#include "Title/Source/Game/World/Hit/HitDamageModifiers.h"

namespace ChrAttackTestSupport {

// Stands in for the attacking character: a fake owner answers queries from public fields a test
// fills, builders turn short specs into parameter rows and requests, and a fixture sets both up in
// a running world. A test adds polygons or bones to the owner, installs rows through DamageRows,
// then passes requests made by Attack or Bullet to the code under test. Matrices keep their
// translation in row 3, which is the only row At changes from identity. The fixture makes the
// owner after the base world is up and drops it before that world goes down.
inline Matrix44 At(zk_float32 x, zk_float32 y, zk_float32 z) {
    Matrix44 m = Matrix44::Identity();
    m.row[3] = {x, y, z, 1.0f};
    return m;
}

class FakeAttackOwner : public ChrAttackOwner {
public:
    struct Poly {
        Matrix44 matrix;
        zk_uint32 colour;
    };

    explicit FakeAttackOwner(ZKKR::ZKAllocator* allocator) : allocator(allocator) {}

    CharacterCtrl* GetCharacter() const override { return nullptr; }
    ZKKR::ZKAllocator* GetAllocator() const override { return allocator; }
    Matrix44 GetWorldMatrix() const override { return world; }
    GameEntityHandle GetEntityHandle() const override { return handle; }
    zk_int32 GetCollisionGroup() const override { return collisionGroup; }
    const ChrAttributeRecord* GetAttributeRecord() const override { return &attributes; }
    // A counter the test never set reads as 0, so only the ones that matter need an entry.
    zk_int32 GetRequestCounter(zk_int32 n) const override {
        auto it = counters.find(n);
        return it == counters.end() ? 0 : it->second;
    }
    bool GetOwnDummyPoly(zk_int32 id, Matrix44* out) override { return First(own, id, out); }
    // Takes the id before the slot, the reverse of AddEquip. Indexing equip with an unknown slot
    // creates an empty entry, so such a slot reads as one without polygons and the call returns
    // false.
    bool GetEquipDummyPoly(zk_int32 id, zk_int32 slot, Matrix44* out) override {
        return First(equip[slot], id, out);
    }
    void CollectOwnDummyPolys(zk_int32 id, ModelDummyPolyCollector* collector) override {
        Collect(own, id, collector);
    }
    void CollectEquipDummyPolys(zk_int32 id, zk_int32 slot, ModelDummyPolyCollector* collector) override {
        Collect(equip[slot], id, collector);
    }
    // Both halves must match: an entry {1, 20} disables polygon 20 under key 1 and leaves it
    // enabled under key 2.
    bool IsDummyPolyDisabled(zk_int32 key, zk_int32 id) const override {
        for (const auto& entry : disabled)
            if (entry.first == key && entry.second == id) return true;
        return false;
    }
    // Ignores case and returns the position in bones, the first one if a name occurs twice. A miss
    // gives -1, which GetBoneModelMatrix and GetPoseMatrix both refuse.
    zk_int32 FindBone(const char* name) const override {
        for (zk_uint32 i = 0; i < bones.size(); ++i)
            if (strcasecmp(bones[i].first.c_str(), name) == 0) return static_cast<zk_int32>(i);
        return -1;
    }
    bool GetBoneModelMatrix(zk_int32 index, Matrix44* out) const override {
        if (index < 0 || index >= static_cast<zk_int32>(bones.size())) return false;
        *out = bones[index].second;
        return true;
    }
    // Reads pose, a list separate from bones. An index from FindBone fails here unless the test
    // also filled pose that far; on failure out is left untouched.
    bool GetPoseMatrix(zk_int32 index, Matrix44* out) const override {
        if (index < 0 || index >= static_cast<zk_int32>(pose.size())) return false;
        *out = pose[index];
        return true;
    }
    // Logs the row id on each call, repeats included, so a test can check which rows were filled
    // and in what order.
    void FillAttackModifiers(zk_int32 damageParamId, HitDamageModifiers* modifiers) override {
        filledRows.push_back(damageParamId);
        // What an enemy controller adds: one value of kind 0, on top of whatever was there.
        modifiers->additive[0] += fillValue;
    }
    GameEntity* GetAutoAimTarget() const override { return autoAimTarget; }
    bool HasLockOnCtrl() const override { return hasLockOn; }
    // The index is not checked and must stay within 0 to 7.
    zk_float32 GetLockOnParameter(zk_int32 index) const override { return lockOnParameters[index]; }
    const TargetCtrl* GetLockedTarget() const override { return lockedTarget; }

    // Polygons sharing an id are kept in the order added: the single lookups return the first, the
    // collecting ones pass on the whole list.
    void AddOwn(zk_int32 id, const Matrix44& m, zk_uint32 colour = 0) { own[id].push_back({m, colour}); }
    void AddEquip(zk_int32 slot, zk_int32 id, const Matrix44& m, zk_uint32 colour = 0) {
        equip[slot][id].push_back({m, colour});
    }

    // Borrowed, not owned; it has to outlive this object.
    ZKKR::ZKAllocator* allocator;
    Matrix44 world = Matrix44::Identity();
    GameEntityHandle handle;
    zk_int32 collisionGroup = 0;
    ChrAttributeRecord attributes;
    std::map<zk_int32, zk_int32> counters;
    std::map<zk_int32, std::vector<Poly>> own;
    // Keyed by equipment slot, then by dummy polygon id.
    std::map<zk_int32, std::map<zk_int32, std::vector<Poly>>> equip;
    // {key, dummy polygon}.
    std::vector<std::pair<zk_int32, zk_int32>> disabled;
    // A bone's position in this list is its index.
    std::vector<std::pair<std::string, Matrix44>> bones;
    std::vector<Matrix44> pose;
    std::vector<zk_int32> filledRows;
    zk_float32 fillValue = 5.0f;
    GameEntity* autoAimTarget = nullptr;
    bool hasLockOn = true;
    zk_float32 lockOnParameters[8] = {30.0f, -1.0f, 15.0f, 70.0f, 30.0f, 30.0f, 30.0f, 5.0f};
    const TargetCtrl* lockedTarget = nullptr;

private:
    static bool First(std::map<zk_int32, std::vector<Poly>>& polys, zk_int32 id, Matrix44* out) {
        auto it = polys.find(id);
        if (it == polys.end() || it->second.empty()) return false;
        *out = it->second.front().matrix;
        return true;
    }
    // Wraps each matching polygon in a model entry of its own and adds a query for it to the
    // collector. An unknown id adds nothing.
    void Collect(std::map<zk_int32, std::vector<Poly>>& polys, zk_int32 id,
                 ModelDummyPolyCollector* collector) {
        auto it = polys.find(id);
        if (it == polys.end()) return;
        for (const Poly& poly : it->second) {
            m_entries.emplace_back();
            Flver::MdlDmyEntry& entry = m_entries.back();
            // Zeroes the fields not set below, so the entry holds no leftover values.
            std::memset(&entry, 0, sizeof(entry));
            // The entry sits at the origin, unrotated, with forward on z and up on y, so the
            // placement comes from the matrix given to the query. The w of 1 marks a point, the w
            // of 0 below a direction.
            entry.position = {0.0f, 0.0f, 0.0f, 1.0f};
            entry.forward = {0.0f, 0.0f, 1.0f, 0.0f};
            entry.upward = {0.0f, 1.0f, 0.0f, 0.0f};
            entry.useUpward = 1;
            // The colour travels in the entry's tag.
            entry.tag = poly.colour;
            DummyPolyMatrixQuery query;
            query.Set(&entry, ModelMatrixMath::FromRowMatrix(poly.matrix), 0);
            collector->Add(query);
        }
    }
    // Queries are given the address of their entry, so entries must not move. Growing a deque at
    // its end leaves existing elements in place, where a vector could relocate them. Entries stay
    // until the owner is destroyed.
    std::deque<Flver::MdlDmyEntry> m_entries;
};

// A damage row: the chain's next row, the first volume (source 0 own / 1 equipment, dummy polygon,
// shape, radius, length) and optionally a second one.
struct DamageRowSpec {
    zk_uint32 id = 0;
    zk_int32 next = 0;
    zk_uint8 firstSource = 0;
    zk_uint8 firstPoly = 1;
    zk_uint8 firstShape = 0;
    zk_float32 firstRadius = 0.5f;
    zk_float32 firstLength = 0.0f;
    zk_uint8 secondSource = 0;
    zk_uint8 secondPoly = 2;
    zk_uint8 secondShape = 0;
    zk_float32 secondRadius = 0.0f;
    zk_float32 secondLength = 0.0f;
    zk_uint8 flags = 0;
    zk_int32 traceEffect = 0;
    zk_int32 colourRow = 0;
    zk_uint8 traceAtFarEnd = 0;
    zk_int32 rowInt = 0;
    zk_float32 rowFloat = 0.0f;
};

// The id goes to the row's constructor, not into the bytes. The two volumes are laid out
// differently: the first skips 0x32 between polygon and shape, while the second has source,
// polygon and shape side by side from 0x62, so one set of offsets cannot be derived from the other
// by a fixed shift.
inline ZKTest::ChrParamRow DamageRow(const DamageRowSpec& s) {
    ZKTest::ChrParamRow row(s.id, ZKTest::kDamageParamRowSize);
    row.I32(0x04, s.next).I32(0x08, s.rowInt).U8(0x30, s.firstSource).U8(0x31, s.firstPoly);
    row.U8(0x33, s.firstShape).F32(0x34, s.firstRadius).F32(0x38, s.firstLength).F32(0x3C, s.rowFloat);
    row.U8(0x40, s.flags).I32(0x54, s.traceEffect).I32(0x58, s.colourRow).U8(0x5C, s.traceAtFarEnd);
    row.U8(0x62, s.secondSource).U8(0x63, s.secondPoly).U8(0x64, s.secondShape);
    row.F32(0x68, s.secondRadius).F32(0x6C, s.secondLength);
    return row;
}

// A "DamageSfxTraceDummyPolyColorParam" row of the three colour bytes.
inline ZKTest::ChrParamRow ColourRow(zk_uint32 id, zk_uint8 r, zk_uint8 g, zk_uint8 b) {
    ZKTest::ChrParamRow row(id, 4);
    row.U8(0, r).U8(1, g).U8(2, b);
    return row;
}

// Sets just these two fields; the rest keep the request's own defaults.
inline AttackRequest Attack(zk_int32 damageParamId, zk_int32 sourceIndex = 0) {
    AttackRequest request;
    request.damageParamId = damageParamId;
    request.sourceIndex = sourceIndex;
    return request;
}

inline ChrBulletRequest Bullet(zk_int32 bulletParamId, zk_int32 damageParamId) {
    ChrBulletRequest request;
    request.bulletParamId = bulletParamId;
    request.damageParamId = damageParamId;
    return request;
}

class AttackWorldTest : public BulletTestSupport::BulletWorldTest {
protected:
    void SetUp() override {
        BulletWorldTest::SetUp();
        heap = GetGlobalHeapAllocator();
        owner = std::make_unique<FakeAttackOwner>(heap);
    }
    void TearDown() override {
        // Goes first, because the owner may still refer to things the base fixture tears down.
        owner.reset();
        BulletWorldTest::TearDown();
    }
    // Converts the specs in order and installs them in one call, so rows linked through next can
    // be given together.
    void DamageRows(const std::vector<DamageRowSpec>& specs) {
        std::vector<ZKTest::ChrParamRow> rows;
        for (const DamageRowSpec& spec : specs) rows.push_back(DamageRow(spec));
        Damages(rows);
    }
    // Null until SetUp has run.
    ZKKR::ZKAllocator* heap = nullptr;
    std::unique_ptr<FakeAttackOwner> owner;
};

}  // namespace ChrAttackTestSupport
