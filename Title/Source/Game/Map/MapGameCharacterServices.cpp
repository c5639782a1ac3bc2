// The game's own character services for the map: each answer read from the character itself. The
// one file of the map that knows the character's class.
#include "Title/Source/Game/Map/MapCharacterServices.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Graphics/Animation/Skeleton/MdlSkeleton.h"
#include "Title/Source/Graphics/Animation/Skeleton/ModelBonePose.h"

#include <cstring>
#include <string>

namespace MapGameCharacterServicesDetail {

// The default provider behind GetMapCharacterServices. It has no data members, so one shared
// instance can serve all callers. Its methods fall into two groups: those that test for a null
// character and answer null, -1 or false, and those that dereference it at once and need a valid
// one.
class MapGameCharacterServices final : public MapCharacterServices {
public:
    CharacterCtrl* AsCharacter(GameEntity* entity) const override { return CharacterCtrl::CastFrom(entity); }
    CharacterCtrl* AsCharacter(CharacterCtrlBase* character) const override {
        return CharacterCtrl::CastFrom(character);
    }
    // dynamic_cast gives null both for a null pointer and for an object that is not a
    // CharacterCtrl, and it keeps the const that the caller's pointer has.
    const CharacterCtrl* AsCharacterType(const CharacterCtrlBase* character) const override {
        return dynamic_cast<const CharacterCtrl*>(character);
    }
    // These upcasts need the full class definition, because the compiler may have to adjust the
    // pointer to reach the base part. Callers that only know a forward declaration must come
    // through here rather than cast by themselves. Null stays null.
    const GameEntity* AsEntity(const CharacterCtrl* character) const override { return character; }
    const CharacterCtrlBase* AsBase(const CharacterCtrl* character) const override { return character; }
    GameEntity* AsEntity(CharacterCtrl* character) const override { return character; }
    CharacterCtrlBase* AsBase(CharacterCtrl* character) const override { return character; }
    bool IsPlayer(const CharacterCtrl* character) const override {
        return character != nullptr && character->IsKindOf<PlayerCtrl>();
    }

    // From here to GetNaviLocation a null character gives a null answer, so a caller can chain
    // these after AsCharacter and test only the last pointer.
    ChrStatusRecord* GetStatusRecord(const CharacterCtrl* character) const override {
        return character != nullptr ? character->GetStatusRecord() : nullptr;
    }
    ChrTargetRecord* GetTargetRecord(const CharacterCtrl* character) const override {
        return character != nullptr ? character->GetTargetRecord() : nullptr;
    }
    ChrAttributeRecord* GetAttributeRecord(const CharacterCtrl* character) const override {
        return character != nullptr ? character->GetAttributeRecord() : nullptr;
    }
    ChrMapLocationState* GetMapLocationState(CharacterCtrl* character) const override {
        return character != nullptr ? character->GetMapLocationState() : nullptr;
    }
    ChrPhysicalProxy* GetPhysicalProxy(const CharacterCtrl* character) const override {
        return character != nullptr ? character->GetPhysicalProxy() : nullptr;
    }
    ChrNaviGraphLocationComponent* GetNaviLocation(const CharacterCtrl* character) const override {
        return character != nullptr ? character->GetNaviLocationComponent() : nullptr;
    }
    zk_int32 GetGeneratorOrigin(const CharacterCtrl* character) const override {
        return character != nullptr ? character->generatorOrigin : -1;
    }

    // From here to CollectDummyPolys the character is dereferenced without a test, so callers must
    // rule out null first. This one returns a reference and has no null to answer with.
    const Matrix44& GetWorldMatrix(const CharacterCtrl* character) const override {
        return character->GetWorldMatrix();
    }
    void GetPosition(const CharacterCtrl* character, Vector4* out) const override { character->GetPosition(out); }
    void GetForward(const CharacterCtrl* character, Vector4* out) const override { character->GetForward(out); }
    bool GetDummyPolyMatrix(CharacterCtrl* character, zk_int32 id, Matrix44* out, bool world) const override {
        return character->GetDummyPolyMatrix(id, out, world);
    }
    void CollectDummyPolys(CharacterCtrl* character, zk_int32 id, ModelDummyPolyCollector* collector) const override {
        character->CollectDummyPolys(id, collector);
    }
    // Goes from the character to its bone pose to the skeleton and gives -1 as soon as one of them
    // is absent. GetBoneModelPosition rejects that -1, so the result can be passed straight on.
    zk_int32 FindBone(const CharacterCtrl* character, const char* name) const override {
        const ModelBonePose* pose = character != nullptr ? character->GetBonePose() : nullptr;
        const MdlSkeleton* skeleton = pose != nullptr ? pose->GetSkeleton() : nullptr;
        if (skeleton == nullptr || name == nullptr) return -1;
        // Bone names are plain ASCII.
        const std::u16string wide(name, name + std::strlen(name));
        // The string was widened byte by byte, so "Head" is four UTF-16 units; a multi-byte name
        // would become one unit per byte and no longer spell the same text. The pointer is valid
        // only while the local string lives.
        return skeleton->FindBoneIndex(wide.c_str());
    }
    // Writes to out only when it returns true; on false the caller's vector keeps its old
    // contents.
    bool GetBoneModelPosition(const CharacterCtrl* character, zk_int32 bone, Vector4* out) const override {
        ModelBonePose* pose = character != nullptr ? character->GetBonePose() : nullptr;
        // With 40 bones, indices 0 to 39 pass and 40 fails. The test for a negative index comes
        // before the cast, so -1 is never compared as a huge unsigned number.
        if (pose == nullptr || out == nullptr || bone < 0 || static_cast<zk_uint32>(bone) >= pose->GetBoneCount())
            return false;
        // Only x, y and z are taken; w is set to 1 so that the result is a point, whatever the
        // matrix holds there.
        const Vector4& t = pose->GetWorldMatrix(bone).translation;
        *out = Vector4{t.x, t.y, t.z, 1.0f};
        return true;
    }

    // From here to GetOperatorModeFlag there is again no null test: the character must exist.
    bool IsVitalAboveZero(const CharacterCtrl* character) const override { return character->IsVitalAboveZero(); }
    bool IsModeSpecial(const CharacterCtrl* character) const override { return character->IsModeSpecial(); }
    zk_uint8 GetMode(const CharacterCtrl* character) const override { return character->GetMode(); }
    zk_int8 GetChrType(const CharacterCtrl* character) const override { return character->GetChrType(); }
    ChrMapObjCollideState GetMapObjCollideState(const CharacterCtrl* character) const override {
        return character->GetMapObjCollideState();
    }
    bool HasOperator(const CharacterCtrl* character) const override { return character->GetOperator() != nullptr; }
    bool GetOperatorModeFlag(const CharacterCtrl* character) const override {
        return character->GetOperatorModeFlag();
    }
    // No state of a character forbids placing things where it stands.
    bool LocationTestA(const CharacterCtrl* character) const override { return character != nullptr; }
};

// The instance is made on the first call, so it is ready even for code that runs during static
// initialisation.
MapGameCharacterServices& Game() {
    static MapGameCharacterServices services;
    return services;
}

// Returns a reference to the pointer itself, so that SetMapCharacterServices can assign through
// it. It starts at Game(), which gives readers a provider before anything is installed.
MapCharacterServices*& Current() {
    static MapCharacterServices* current = &Game();
    return current;
}

}  // namespace MapGameCharacterServicesDetail

// Gives the provider installed at this moment; a reference kept across SetMapCharacterServices
// still leads to the former one.
MapCharacterServices& GetMapCharacterServices() {
    return *MapGameCharacterServicesDetail::Current();
}

// Null brings back the game's own services, so the stored pointer is never null after this call.
// No ownership is taken: a replacement must stay alive until another is set. The assignment has no
// lock, so it must not run alongside readers on other threads.
void SetMapCharacterServices(MapCharacterServices* services) {
    MapGameCharacterServicesDetail::Current() = services != nullptr ? services : &MapGameCharacterServicesDetail::Game();
}
