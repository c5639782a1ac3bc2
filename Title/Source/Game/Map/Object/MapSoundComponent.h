// A map object's sounds. MapSoundSlotCtrl is the sound slot control of one map model: its nodes
// come from the map's environment sound manager's block pool, and a node attached to a dummy
// polygon of the model sits at the polygon, facing the model's forward direction. MapSoundCtrl
// plays the object's sounds at its dummy polygons. MapSoundComponent owns both, the object's
// TimeAct sound handler and its sound request list; it plays the object's reaction sound once
// each time the gimmick's react flag rises, and steps its slots in task slot 2 while the entity is
// streamed in.
//
// Handles: a played sound is known by its cue handle; 0 is the null handle (nothing played).
// Contract: main thread only. The environment sound manager that lent a control its nodes must
// outlive them (the world's entities go before the map manager's sub-systems); a node is handed
// back only to the manager that lent it. Every operation walks the few nodes of one object.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKMatrix44.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"
#include "Title/Source/Game/Map/Stream/MapBackreadComponent.h"
#include "Title/Source/Game/Map/Entity/MapEntityComponent.h"
#include "Title/Source/Game/Sound/AppSoundSlotCtrl.h"

namespace ZKKR {
class ZKAllocator;
}
class MapModelComponent;
class MapSoundTimeActEventHandler;

class MapSoundSlotCtrl : public AppSoundSlotCtrl {
public:
    // The placement word's bit that asks for the model's own matrix (no dummy polygon).
    static constexpr zk_uint16 kModelMatrix = 0x0800;

    // owner: the model component the sounds follow (not owned; null: the identity).
    MapSoundSlotCtrl(ZKKR::ZKAllocator* allocator, MapModelComponent* owner);
    // Frees the nodes here, so they go back to the pool that lent them.
    ~MapSoundSlotCtrl() override;

    // A node-sized block of the map's environment sound manager, this control as its owner; null
    // without a map manager, its environment sound manager or the sound manager's playback side.
    void* AllocateSlot() override;
    // Back to the manager that lent it; nothing when that manager is no longer the map's.
    void ReleaseSlot(void* block) override;
    // The id of the owner's first dummy polygon with the id, or -1 when the model has none.
    zk_int32 ResolveDummyPoly(zk_int16 dummyPolyId) override;
    Matrix44 GetSlotMatrix(const Node& node) override { return GetEmitterMatrix(node.flags); }

    // placement bit 11 set: the model's world matrix. Otherwise the dummy polygon of the low 12
    // bits (sign-extended): rows (f.z, 0, -f.x), (0, 1, 0), f and the polygon's position, f the
    // model matrix's third row normalised; the model's world matrix when there is none.
    Matrix44 GetEmitterMatrix(zk_uint16 placement) const;
    // Sets the value (the cue's first parameter) of every sound the control plays.
    void SetValue(zk_float32 value);
    // Stops every sound and frees every node.
    void StopAll();
    // The node whose sound has the cue handle; null for 0 or none.
    Node* FindByHandle(zk_uint32 handle) const;

    MapModelComponent* GetOwnerModel() const { return m_owner; }

private:
    Matrix44 GetModelMatrix() const;

    MapModelComponent* m_owner;
};

class MapSoundCtrl {
public:
    MapSoundCtrl(GameEntity* entity, MapSoundSlotCtrl* slots) : m_entity(entity), m_slots(slots) {}
    virtual ~MapSoundCtrl();
    MapSoundCtrl(const MapSoundCtrl&) = delete;
    MapSoundCtrl& operator=(const MapSoundCtrl&) = delete;

    // The sound of (kind, id, value) as a map object's sound number ("o" and nine digits; the
    // number goes to outSoundId when given), played in the slot at the dummy polygon's position,
    // following it unless flag is 0. The null handle when the kind names no object sound or
    // nothing played.
    zk_uint32 PlaySound(zk_int32 kind, zk_int32 id, zk_int32 value, zk_int32 dummyPolyId, zk_uint8 flag,
                        zk_int32 slot, zk_int32* outSoundId = nullptr);
    // Negative id: the entity's position (w 1); otherwise the translation of GetDummyPolyMatrix.
    Vector4 GetSoundPosition(zk_int32 dummyPolyId) const;
    // The world matrix of the model's first dummy polygon of the id; the entity's world matrix
    // when the model has none; the identity without a model component.
    Matrix44 GetDummyPolyMatrix(zk_int32 dummyPolyId) const;

    MapSoundSlotCtrl* GetSlots() const { return m_slots; }

private:
    GameEntity* m_entity;
    MapSoundSlotCtrl* m_slots;
};

class MapSoundComponent : public MapEntityComponent, public MapBackreadEventListener {
public:
    static constexpr zk_int32 kTaskSlot = 2;
    // The reaction sound's kind.
    static constexpr zk_int32 kReactionSoundKind = 8;
    // Offset of the sound id override in a MapObjectParam row.
    static constexpr zk_size_t kSoundIdOverrideAt = 20;
    enum Flag : zk_uint32 {
        kFlagInTaskSlot = 1u << 0,
        kFlagReacting = 1u << 1,
    };

    // heap: the entity's heap (null: the default heap); soundIdOverride: the 32-bit value at byte
    // 20 of the object's MapObjectParam row (0: the object's own model id).
    explicit MapSoundComponent(ZKKR::ZKAllocator* heap = nullptr, zk_int32 soundIdOverride = 0);
    ~MapSoundComponent() override;
    ZKRF::ZKRuntimeClass* GetRuntimeClass() const override;

    // Joins the back-read listeners; false without a map entity or its animation component. Makes
    // the TimeAct handler (added to the animation component), the slots for the model component,
    // the request list and the sound control; a failed allocation undoes all (Finalize) and fails.
    bool Initialize() override;
    // Destroys the control, clears the request list, stops and frees the slots, takes the handler
    // out of the animation component and leaves the listeners; each only for what exists.
    void Finalize() override;
    // Leaves task slot 2.
    void OnDetach() override;
    // The reaction sound on the react flag's rising edge, then the slots and the request list.
    void Update(const GameFrameRecord* frame) override;
    void OnBackreadActivate(MapBackreadComponent* component, zk_int32 level, zk_uint8 streaming) override;
    void OnBackreadDeactivate(MapBackreadComponent* component, zk_int32 level, zk_uint8 streaming) override;

    // The object's sound id: the override when not 0, else the model id of the entity's layout
    // model (0 unless it is a map object's). A negative id plays nothing (null handle).
    zk_int32 GetObjectSoundId() const;
    zk_uint32 PlayObjectSound(zk_int32* outSoundId, zk_int32 kind, zk_int32 value, zk_int32 dummyPolyId,
                              zk_uint8 flag, zk_int32 slot);
    // Sound "a" and nine digits of the number at the dummy polygon, slot -1.
    zk_uint32 PlaySoundById(zk_int32 soundId, zk_int32 dummyPolyId, zk_uint8 flag);
    void StopSound(zk_uint32 handle);
    void SetSoundValue(zk_float32 value);

    MapSoundCtrl* GetSoundCtrl() const { return m_soundCtrl; }
    MapSoundSlotCtrl* GetSlots() const { return m_slots; }
    SoundRequestList* GetSounds() const { return m_sounds; }
    MapSoundTimeActEventHandler* GetTimeActHandler() const { return m_timeActHandler; }
    zk_uint32 GetFlags() const { return m_flags; }

private:
    void JoinTaskSlot(bool join);
    void ReleaseParts();

    ZKKR::ZKAllocator* m_heap;
    // The heap the parts were made on (they go back there even after the entity has gone).
    ZKKR::ZKAllocator* m_partsHeap = nullptr;
    zk_int32 m_soundIdOverride;
    MapSoundTimeActEventHandler* m_timeActHandler = nullptr;
    MapSoundCtrl* m_soundCtrl = nullptr;
    MapSoundSlotCtrl* m_slots = nullptr;
    SoundRequestList* m_sounds = nullptr;
    zk_uint32 m_flags = 0;
};

// Names the component and links it to its base.
void RegisterMapSoundComponent();
