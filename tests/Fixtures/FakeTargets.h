// Targets that answer from public fields, for tests that need a target without the character,
// map object or bullet it would stand for; each derives from the real kind so code that casts by
// kind reads the fields. RegisterTarget and UnregisterTarget add and drop a target the test owns:
// the test keeps a reference of its own, so the table never frees it.
#pragma once

#include "Title/Source/Game/Target/TargetCtrl.h"
#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Target/TargetManager.h"

namespace ZKTest {

// The answers every fake shares.
struct FakeTargetAnswers {
    GameEntity* entity = nullptr;
    Vector4 position{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 aimPoint{0.0f, 0.0f, 0.0f, 1.0f};
    Vector4 targetPoint{0.0f, 0.0f, 0.0f, 1.0f};
    // GetPredictedPoint moves the target point on at this velocity.
    Vector4 velocity{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 direction{0.0f, 0.0f, 1.0f, 0.0f};
    zk_uint8 teamType = 255;
    bool alive = true;
    zk_int32 hp = 0;
    bool typeClass2 = false;
    bool modeColumn1 = false;
    zk_int32 locationComponentId = -1;
    bool flagClear = false;
    bool active = true;

    // Stands the target at the point: its position and its target point.
    void PlaceAt(const Vector4& point) {
        position = point;
        targetPoint = point;
    }
};

template <class Kind>
class FakeTargetOf : public Kind, public FakeTargetAnswers {
public:
    template <class... A>
    explicit FakeTargetOf(GameEntity* owner = nullptr, A&&... args) : Kind(static_cast<A&&>(args)...) {
        entity = owner;
    }
    GameEntity* GetEntity() const override { return entity; }
    bool IsActive() const override { return active && !this->IsReleased(); }
    void GetPosition(Vector4* out) const override { *out = position; }
    void GetTargetPoint(Vector4* out) const override { *out = targetPoint; }
    void GetAimPoint(Vector4* out) const override { *out = aimPoint; }
    void GetPredictedPoint(Vector4* out, zk_float32 seconds) const override {
        *out = {targetPoint.x + velocity.x * seconds, targetPoint.y + velocity.y * seconds,
                targetPoint.z + velocity.z * seconds, targetPoint.w};
    }
    void GetDirection(Vector4* out) const override { *out = direction; }
    zk_uint8 GetTeamType() const override { return teamType; }
    bool IsAlive() const override { return alive; }
    zk_int32 GetHp() const override { return hp; }
    bool IsTypeClass2() const override { return typeClass2; }
    bool IsModeColumn1Set() const override { return modeColumn1; }
    zk_int32 GetLocationComponentId() const override { return locationComponentId; }
    bool IsFlagClear() const override { return flagClear; }
};

class FakeCharacterTarget : public FakeTargetOf<TargetCharacterCtrl> {
public:
    explicit FakeCharacterTarget(GameEntity* character = nullptr) : FakeTargetOf(character) {}
};

class FakeMapTarget : public FakeTargetOf<TargetMapCtrl> {
public:
    explicit FakeMapTarget(GameEntity* mapEntity = nullptr) : FakeTargetOf(mapEntity, mapEntity) {}
    zk_int32 GetPartWord() const override { return partWord; }
    CharacterCtrl* GetOwnerCharacter() const override { return owner; }
    bool IsOpenState() const override { return openState; }
    bool HasDummyPoly191() const override { return hasDummyPoly191; }
    void GetDummyPoly191Matrix(Matrix44* out) const override {
        *out = hasDummyPoly191 ? dummyPoly191 : Matrix44::Identity();
    }

    zk_int32 partWord = 0;
    CharacterCtrl* owner = nullptr;
    bool openState = true;
    bool hasDummyPoly191 = false;
    Matrix44 dummyPoly191 = Matrix44::Identity();
};

class FakeLocationTarget : public FakeTargetOf<TargetMapGeneralLocationCtrl> {
public:
    FakeLocationTarget() : FakeTargetOf(nullptr) {}
    zk_int32 GetLocationId() const override { return locationId; }
    zk_uint8 GetLocationCategory() const override { return category; }
    zk_int32 GetLocationWord() const override { return word; }

    zk_int32 locationId = 0;
    zk_uint8 category = 0;
    zk_int32 word = 0;
};

class FakeBulletTarget : public FakeTargetOf<TargetBulletCtrl> {
public:
    explicit FakeBulletTarget(zk_uint32 word, GameEntity* bullet = nullptr) : FakeTargetOf(bullet, word) {}
};

// Registers a target the test owns; the test's own reference keeps the table from freeing it.
inline TargetHandle RegisterTarget(TargetManager* targets, TargetCtrl* target) {
    if (targets == nullptr || target == nullptr) return 0;
    if (target->GetReferenceCount() == 0) target->AddReference();
    if (target->GetKind() == kTargetKindCharacter) {
        CharacterCtrl* character = CharacterCtrl::CastFrom(target->GetEntity());
        if (character != nullptr && character->GetTargetCount() == 0 &&
            character->AddTarget(static_cast<TargetCharacterCtrl*>(target)))
            target->AddReference();
    }
    return targets->AddTarget(target);
}

// Releases the target and drops its row at once (the table's next update, run now).
inline void UnregisterTarget(TargetManager* targets, TargetCtrl* target) {
    if (targets == nullptr || target == nullptr) return;
    TargetManager::ReleaseTarget(target);
    targets->Update();
}

}  // namespace ZKTest
