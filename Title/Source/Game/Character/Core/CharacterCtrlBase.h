// The common base of every character (the game's characters and the cut-scene character): a game
// entity carrying the character's identity, its handle word (slot and serial of the character
// manager), its type, its parameter rows and its life-cycle flags. The character manager builds
// it with the slot and serial it hands out; nothing here allocates.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Character/Event/ChrTalkComponent.h"
#include "Title/Source/Game/World/Entity/GameEntity.h"

namespace ZKKR {
class ZKAllocator;
}
namespace NMP {
class TempMemoryAllocator;
}

class CharacterModelCtrl;
class CharacterModelCtrl;
class ChrAsmCtrl;
class ChrSpEffectCtrl;
class CharacterSfxSlotCtrl;
class TimeActEventHandler;
namespace ZKUT {
class ZKReferenceCountObject;
}
class ChrFullBodySfxCtrl;
class ChrCullingGroupCtrl;
class ModelCtrl;
class Texture;
class MdlSkeleton;
class ModelBonePose;
struct ChrInterfaceBuffer;
class IDrawContext;
class RaveloDrawPassContext;

class CharacterCtrlBase : public GameEntity {
public:
    // Flag bits.
    static constexpr zk_uint8 kFlagDeleteRequested = 0x01;
    static constexpr zk_uint8 kFlagPreDestroyed = 0x02;
    // Bits 2-4: the frames the character manager still keeps a deleted character (0-7).
    static constexpr zk_uint8 kFlagDeleteDelayShift = 2;
    static constexpr zk_uint8 kFlagDeleteDelayMask = 0x1C;

    // Built on the game manager's update-groups table (none without a game manager), with no
    // parameter rows, param id and key -1, type 0 and the handle word of the slot and serial.
    CharacterCtrlBase(ZKKR::ZKAllocator* allocator, zk_uint32 slot, zk_uint32 serial);
    ~CharacterCtrlBase() override;

    // Sets flag bit 1.
    void PreDestroy() override;
    // Clears flag bit 1.
    void Finalize() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;

    // ---- The operations the rest of the game calls on any character. The base answers what a
    // character without components would: nothing, null, 0 or the identity.
    // The per-frame operations; each takes the raw frame time.
    virtual zk_int32 UpdateControl(const GameFrameRecord& frame);
    // The animation steps run on a task worker with that worker's scratch allocator (null when the
    // frame has none for it).
    virtual void UpdateMotion(const GameFrameRecord& frame, NMP::TempMemoryAllocator* animationAllocator);
    virtual bool StepMotion(const GameFrameRecord& frame);
    virtual void ApplyMotion(const GameFrameRecord& frame);
    virtual bool IsMotionStepDone() const { return true; }
    virtual bool GetMotionNetworkFlag() const { return false; }
    // The memory the animation network used in its last update (0 without one); the character
    // manager runs the largest first.
    virtual zk_float32 GetMotionNetworkMemory() const { return 0.0f; }
    virtual zk_int32 UpdateAfterMotion(const GameFrameRecord& frame);
    virtual void UpdateMovement(const GameFrameRecord& frame);
    virtual void UpdateEffects(const GameFrameRecord& frame);
    virtual void UpdateTransform(const GameFrameRecord& frame);
    // The late frame step of the entering state; nothing in the base.
    virtual void LateFrameStep() {}
    // What the character manager's draw and equipment passes hand on; nothing in the base.
    virtual void DrawModel(RaveloDrawPassContext* context) { (void)context; }
    virtual void DrawModelPass2(RaveloDrawPassContext* context) { (void)context; }
    // The frame's draw context goes to the assembly's preview (when there is an assembly).
    virtual void EquipmentPass(IDrawContext* context);
    virtual zk_float32 GetExtraFloat(zk_int32 argument) const;
    virtual void* GetModelItemA(zk_int32 index);
    virtual void* GetModelItemB(zk_int32 index);
    virtual void NotifyAppearance(zk_int32 value);
    virtual void ReleaseExtraCounter() {}
    virtual const zk_wchar* GetName() const;
    virtual zk_int32 GetExternalIdA() const { return -1; }
    virtual zk_int32 GetExternalIdB() const { return -1; }
    // A TimeAct event handler made for the character that holds a reference on the shared object
    // (null in the base).
    virtual TimeActEventHandler* CreateTimeActEventHandler(ZKUT::ZKReferenceCountObject* shared);
    // Fills out with the dummy polygon of that id under the world matrix (the empty record in the
    // base); returns out.
    virtual DummyPolyMatrixQuery* FindDummyPoly(DummyPolyMatrixQuery* out, zk_int32 id);
    virtual void* GetModelValue() const { return nullptr; }
    virtual ModelCtrl* GetModel() const { return nullptr; }
    virtual zk_uint64 GetModelWideValue() const { return 0; }
    virtual void* GetResourceValue() const { return nullptr; }
    virtual CharacterModelCtrl* GetModelCtrl() const { return nullptr; }
    // The character's model controller; null in the base.
    virtual CharacterModelCtrl* GetCharacterModelCtrl() const { return nullptr; }
    // Whether the model controller holds the character's loaded model; false in the base.
    virtual bool HasLoadedModel() const { return false; }
    // Bones of the model the network posed in the last motion task that posed it; 0 in the base.
    virtual zk_uint32 GetPosedBoneCount() const { return 0; }
    virtual void* GetModelData() const { return nullptr; }
    // The skeleton the model is animated on and the model's bone pose; null in the base.
    virtual MdlSkeleton* GetAnimatedSkeleton() const { return nullptr; }
    virtual ModelBonePose* GetBonePose() const { return nullptr; }
    virtual ChrAsmCtrl* GetAppearance() const { return nullptr; }
    virtual ChrSpEffectCtrl* GetSpEffectCtrl() const { return nullptr; }
    // The identity in the base; returns out.
    virtual Matrix44* GetWorldMatrix(Matrix44* out) const;
    virtual void SetWorldMatrix(const Matrix44& matrix) { (void)matrix; }
    // (0, 0, 0, 1) in the base; each returns out.
    virtual Vector4* GetPosition(Vector4* out) const;
    virtual Vector4* GetInitialPosition(Vector4* out) const { return GetPosition(out); }
    virtual Vector4* GetOffsetPosition(Vector4* out, zk_float32 scale) const;
    virtual CharacterSfxSlotCtrl* GetSfxSlotCtrl() const { return nullptr; }
    virtual ChrFullBodySfxCtrl* GetFullBodySfxCtrl() const { return nullptr; }
    virtual ChrCullingGroupCtrl* GetCullingGroupCtrl() const { return nullptr; }
    virtual ChrInterfaceBuffer* GetInterfaceBuffer() const { return nullptr; }
    virtual GameEntity* GetStandingMapEntity() { return nullptr; }
    virtual GameEntity* GetProxyMapEntity() const { return nullptr; }
    virtual bool IsVitalAboveZero() const { return false; }
    virtual zk_int32 GetVitalValue() const { return 0; }
    virtual zk_int32 GetVitalLimit() const { return 0; }
    virtual bool CanAccept(zk_int32 a, zk_int32 b, zk_int32 c) const;
    virtual void SetShown(bool shown) { (void)shown; }
    // Raise: the status record's three lock counters go up by one; else down, not below 0.
    virtual void AdjustLocks(bool raise) { (void)raise; }
    // The id of the navigation location of the entity's location component; -1 when none.
    virtual zk_int32 GetNaviLocationId() const;
    virtual zk_float32 GetScaleFactor() const { return 1.0f; }
    // An explicit animation request (cut-scene characters); the base plays nothing and answers
    // true.
    virtual bool PlayAnimation(zk_int32 source, zk_int32 animation, zk_float32 startTime) {
        (void)source;
        (void)animation;
        (void)startTime;
        return true;
    }
    virtual void StopAnimation() {}
    // The light map of the map group the character stands in (its area's bank owns it); null
    // until known.
    virtual Texture* GetGroundGroupEntry() const { return nullptr; }
    // The model's 64-bit draw-group mask (0 in the base) and the pair that sets it.
    virtual zk_uint64 GetDrawGroups() const { return 0; }
    virtual void SetDrawGroups(zk_uint32 low, zk_uint32 high) {
        (void)low;
        (void)high;
    }
    // The model's origin raised by half the height reference; the position without a model or a
    // common row. Returns out.
    virtual Vector4* GetCenterPosition(Vector4* out) const;

    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }
    zk_uint32 GetHandleWord() const { return m_handleWord; }
    zk_int8 GetChrType() const { return m_type; }
    void SetChrType(zk_int8 type) { m_type = type; }
    zk_uint8 GetFlags() const { return m_flags; }
    bool IsDeleteRequested() const { return (m_flags & kFlagDeleteRequested) != 0; }
    bool IsPreDestroyed() const { return (m_flags & kFlagPreDestroyed) != 0; }
    zk_uint8 GetDeleteDelay() const { return (m_flags & kFlagDeleteDelayMask) >> kFlagDeleteDelayShift; }
    // Frames 0-7 (higher values keep their low three bits).
    void SetDeleteDelay(zk_uint8 frames) {
        m_flags = static_cast<zk_uint8>((m_flags & ~kFlagDeleteDelayMask) |
                                        ((frames << kFlagDeleteDelayShift) & kFlagDeleteDelayMask));
    }
    // Sets flag bit 0 only; the character manager's deletion calls it for a request that did not
    // come through RequestDelete.
    void MarkDeleteRequested() { m_flags |= kFlagDeleteRequested; }
    // Sets flag bit 0 and hands the character to the game's character manager for deletion.
    void RequestDelete();

    zk_int32 GetParamId() const { return m_paramId; }
    void SetParamId(zk_int32 id) { m_paramId = id; }
    zk_uint32 GetParamKey() const { return m_paramKey; }
    void SetParamKey(zk_uint32 key) { m_paramKey = key; }
    zk_int32 GetTeam() const { return m_team; }
    void SetTeam(zk_int32 team) { m_team = team; }
    // 1 << team, for teams 0 to 31; 0 for any other team.
    zk_uint32 GetTeamMask() const;
    // The rows of ChrParam or EnemyParam, of the common and of the move parameters; null until
    // set.
    const void* GetMainRow() const { return m_mainRow; }
    const void* GetCommonRow() const { return m_commonRow; }
    const void* GetMoveRow() const { return m_moveRow; }
    void SetParamRows(const void* mainRow, const void* commonRow, const void* moveRow) {
        m_mainRow = mainRow;
        m_commonRow = commonRow;
        m_moveRow = moveRow;
    }

    // The placeholder name of a character that has none.
    static const zk_wchar* GetUnknownName();

    // ---- What a cut-scene holds on every character
    // True raises the three cut-scene suspension counters, false lowers them (never below 0).
    void SetCutSceneSuspended(bool on);
    zk_uint8 GetCutSceneSuspension(zk_int32 index) const {
        return index >= 0 && index < 3 ? m_cutSceneSuspension[index] : 0;
    }
    bool IsCutSceneSuspended() const { return m_cutSceneSuspension[0] != 0; }
    // The physics proxy's suspension counter (raised and lowered for in-game characters only).
    void SetProxySuspended(bool on);
    zk_uint8 GetProxySuspension() const { return m_proxySuspension; }
    // False hides the character, true shows it again.
    void SetVisible(bool visible) { m_visible = visible ? 1 : 0; }
    bool IsVisible() const { return m_visible != 0; }
    // The character is ready for events to start a cut-scene (a character without its own test is).
    virtual bool IsReadyForEvents() const { return true; }
    // The appearance flag byte: its assembly sets bits 0x04 and 0x10 and clears 0x08 when it is
    // initialised; bit 0x01 reads as visible to the assembly's copies.
    zk_uint8 GetAppearanceFlags() const { return m_appearanceFlags; }
    void SetAppearanceFlags(zk_uint8 flags) { m_appearanceFlags = flags; }
    // What the talk this character speaks in has told it.
    ChrTalkComponent* GetTalkComponent() { return &m_talk; }
    const ChrTalkComponent* GetTalkComponent() const { return &m_talk; }

protected:
    void SetFlags(zk_uint8 flags) { m_flags = flags; }

private:
    ZKKR::ZKAllocator* m_allocator;
    zk_uint8 m_cutSceneSuspension[3] = {0, 0, 0};
    zk_uint8 m_proxySuspension = 0;
    zk_uint8 m_visible = 1;
    zk_uint8 m_appearanceFlags = 0;
    ChrTalkComponent m_talk;
    zk_int32 m_paramId = -1;
    zk_uint32 m_paramKey = 0xFFFFFFFFu;
    zk_int32 m_team = 0;
    const void* m_mainRow = nullptr;
    const void* m_commonRow = nullptr;
    const void* m_moveRow = nullptr;
    zk_uint32 m_handleWord;
    zk_int8 m_type = 0;
    // Bit 0 deletion requested, bit 1 pre-destroyed, bits 2-4 the deletion delay; bits 5-7 belong
    // to derived classes.
    zk_uint8 m_flags = 0;
};
