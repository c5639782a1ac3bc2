// The light character that cut-scenes and menu previews show: a character base with a model, an
// animation player, a bone-driver set, an equipment assembly and a few display controls, without
// the action, physics, input and network machinery of an in-game character. Its animation comes
// from explicit play requests and its root motion moves its world matrix directly. The character
// manager creates, registers and updates it like any other character. Main thread only.
#pragma once

#include <string>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "Title/Source/Game/Character/Core/CharacterCtrlBase.h"

class BoneDriverSet;
class CharacterModelCtrl;
class ChrAsmCtrl;
class ChrClothCtrl;
class ChrCullingGroupCtrl;
class ChrFullBodySfxCtrl;
class ChrEquipWeaponCtrl;
class DemoChrNaviGraphLocationComponent;
class MdlAnimationPlayer;
class MdlSkeletalAnimation;
struct BoneTransform;
struct CharacterResourceEntry;

class DemoCharacterCtrl : public CharacterCtrlBase {
public:
    static constexpr zk_int8 kChrType = 16;
    static constexpr zk_uint32 kNoPlay = 0x3FFFFFFF;
    static constexpr zk_uint8 kNoGroundKey = 255;
    // The dummy polygon the body centre is raised from, and by how much.
    static constexpr zk_int32 kCentreDummyPoly = 5;
    static constexpr zk_float32 kCentreRaise = 1.5f;
    // The navigation component's search flags.
    static constexpr zk_uint32 kNavigationFlags = 0x28;
    // The ground ray: straight down this far from the raised centre, against these layers.
    static constexpr zk_float32 kGroundRayLength = 3.0f;
    static constexpr zk_uint32 kGroundRayFilter = 31;

    DemoCharacterCtrl(ZKKR::ZKAllocator* allocator, CharacterResourceEntry* resourceEntry, zk_uint32 slot,
                      zk_uint32 serial);
    ~DemoCharacterCtrl() override;
    DemoCharacterCtrl(const DemoCharacterCtrl&) = delete;
    DemoCharacterCtrl& operator=(const DemoCharacterCtrl&) = delete;

    // Builds the components from the resource entry; the assembly (may be null) is owned from
    // then on and freed to the character's allocator, so it must come from there. False at the first that
    // fails (what was built is released by Finalize, at the latest when the creator destroys the character).
    bool Initialize(const Matrix44& placement, ChrAsmCtrl* assembly);
    bool InitializeWithGroundKey(const Matrix44& placement, ChrAsmCtrl* assembly, zk_uint8 key);

    void PreDestroy() override;
    // Releases every component that exists, in order; safe on a partly built character and twice.
    void Finalize() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;
    void GetDummyPolyInfo(zk_int32 id, DummyPolyMatrixQuery* out) override;
    // Every dummy polygon of the id on the model, in world space; nothing before the model.
    void CollectDummyPolys(zk_int32 id, ModelDummyPolyCollector* collector) override;
    // The navigation component's bound part, else its cached nearest part; -1 without one.
    zk_int32 GetNaviLocationId() const override;

    // The animation step: model control, animation, culling, root motion, assembly; the first
    // step asks the navigation component for its nearest part.
    zk_int32 UpdateAfterMotion(const GameFrameRecord& frame) override;
    // The late step: bone drivers, full-body effects, the ground group until it is known (by a
    // ray below the raised centre, or by the key in the local player's map block), assembly, cloth.
    void UpdateEffects(const GameFrameRecord& frame) override;
    // The end-of-frame step: cloth, the model controller, then the assembly.
    void UpdateTransform(const GameFrameRecord& frame) override;

    const zk_wchar* GetName() const override { return m_name.c_str(); }
    DummyPolyMatrixQuery* FindDummyPoly(DummyPolyMatrixQuery* out, zk_int32 id) override;
    ModelCtrl* GetModel() const override;
    MdlSkeleton* GetAnimatedSkeleton() const override;
    ModelBonePose* GetBonePose() const override;
    CharacterModelCtrl* GetCharacterModelCtrl() const override { return m_modelCtrl; }
    ChrAsmCtrl* GetAppearance() const override { return m_assembly; }
    Matrix44* GetWorldMatrix(Matrix44* out) const override;
    void SetWorldMatrix(const Matrix44& matrix) override { m_worldMatrix = matrix; }
    Vector4* GetPosition(Vector4* out) const override;
    ChrFullBodySfxCtrl* GetFullBodySfxCtrl() const override { return m_fullBodySfx; }
    ChrCullingGroupCtrl* GetCullingGroupCtrl() const override { return m_cullingGroup; }
    zk_float32 GetScaleFactor() const override { return 100.0f; }
    Vector4* GetCenterPosition(Vector4* out) const override { return GetRaisedDummyPosition(out); }
    // The model controller's mask; 0 without one.
    zk_uint64 GetDrawGroups() const override;
    // Through the weapon control when there is one, else straight into the model controller's mask.
    void SetDrawGroups(zk_uint32 low, zk_uint32 high) override;
    // Shown: the model controller draws (drawOff 0); hidden: it does not. The assembly's model
    // status takes the same state.
    void SetShown(bool shown) override;
    bool PlayAnimation(zk_int32 source, zk_int32 animation, zk_float32 startTime) override;
    void StopAnimation() override;
    // As PlayAnimation, with an animation found elsewhere than in the character's own container
    // (a cut-scene's; null: looked up by the id in its own). False when nothing plays.
    bool PlayGivenAnimation(MdlSkeletalAnimation* animation, zk_int32 animationId, zk_float32 startTime);
    Texture* GetGroundGroupEntry() const override { return m_groundGroupEntry; }

    // The name is the text as it stands (never read as a format).
    void SetName(const zk_wchar* text);
    // The world position of dummy polygon 5 raised by 1.5; the plain position without it.
    Vector4* GetRaisedDummyPosition(Vector4* out) const;

    // The world matrix after a root delta applied in the character's own frame.
    static Matrix44 ApplyRootDelta(const Matrix44& world, const BoneTransform& delta);

    CharacterResourceEntry* GetResourceEntry() const { return m_resourceEntry; }
    MdlAnimationPlayer* GetAnimationPlayer() const { return m_animationPlayer; }
    BoneDriverSet* GetBoneDrivers() const { return m_boneDrivers; }
    ChrClothCtrl* GetClothCtrl() const { return m_cloth; }
    DemoChrNaviGraphLocationComponent* GetNavigation() const { return m_navigation; }
    ChrEquipWeaponCtrl* GetWeaponCtrl() const { return m_weapons; }
    zk_uint32 GetPlayingId() const { return m_playingId; }
    zk_uint8 GetGroundGroupKey() const { return m_groundGroupKey; }

private:
    void ResolveGroundGroup();
    template <class T>
    void Destroy(T*& component);

    CharacterResourceEntry* m_resourceEntry;
    Matrix44 m_worldMatrix = Matrix44::Identity();
    MdlAnimationPlayer* m_animationPlayer = nullptr;
    zk_uint32 m_playingId = kNoPlay;
    BoneDriverSet* m_boneDrivers = nullptr;
    ChrClothCtrl* m_cloth = nullptr;
    CharacterModelCtrl* m_modelCtrl = nullptr;
    ChrFullBodySfxCtrl* m_fullBodySfx = nullptr;
    ChrCullingGroupCtrl* m_cullingGroup = nullptr;
    ChrEquipWeaponCtrl* m_weapons = nullptr;
    ChrAsmCtrl* m_assembly = nullptr;
    DemoChrNaviGraphLocationComponent* m_navigation = nullptr;
    // The light map of the ground's standing group: the area's light-map bank owns it, so it is
    // only good while that area stays loaded.
    Texture* m_groundGroupEntry = nullptr;
    zk_uint8 m_groundGroupKey = kNoGroundKey;
    zk_uint8 m_navigationStarted = 0;
    std::u16string m_name;
};
