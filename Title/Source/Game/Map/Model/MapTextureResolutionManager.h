// Texture resolution by distance: each map model with textures has a control that adds one
// high-resolution user to every texture of the model while the camera is near it and takes it
// back when the camera moves away, with a band of 10 square metres between the two distances
// where the control keeps its state. The manager evaluates a quarter of the controls each frame.
//
// Contract: main thread only; the list changes only through attach and detach. A control update
// is O(textures) when it switches, O(1) otherwise, and uses squared distances (no square root).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Math/ZKVector4.h"

struct Matrix44;
class AppFlverModelCtrl;
class MdlTexture;
class MapTextureResolutionManager;

// Where a control reads its model's place: the world matrix and, once the geometry is ready, the
// local box it places. AppFlverModelCtrl gives both; tests give their own.
class MapTextureResolutionModel {
public:
    virtual ~MapTextureResolutionModel() = default;
    virtual const Matrix44& GetWorldMatrix() const = 0;
    // False while the geometry is not ready (no box yet).
    virtual bool GetLocalBox(Vector4* minimum, Vector4* maximum) const = 0;
};
// The model place of a model control (the control must outlive the adapter's use).
class MapTextureResolutionModelCtrl final : public MapTextureResolutionModel {
public:
    explicit MapTextureResolutionModelCtrl(const AppFlverModelCtrl* model = nullptr) : m_model(model) {}
    void SetModel(const AppFlverModelCtrl* model) { m_model = model; }
    const AppFlverModelCtrl* GetModel() const { return m_model; }
    const Matrix44& GetWorldMatrix() const override;
    bool GetLocalBox(Vector4* minimum, Vector4* maximum) const override;

private:
    const AppFlverModelCtrl* m_model;
};

class MapTextureResolutionCtrl {
public:
    static constexpr zk_int8 kUndecided = -1;
    static constexpr zk_int8 kHigh = 0;
    static constexpr zk_int8 kLow = 1;
    static constexpr zk_int32 kMaxDistance = 127;
    // The band above D² (square metres) in which a control keeps its state.
    static constexpr zk_float32 kHysteresis = 10.0f;

    // manager: where an attached control is listed (null: the installed one).
    explicit MapTextureResolutionCtrl(MapTextureResolutionManager* manager = nullptr) : m_manager(manager) {}
    // Detaches.
    ~MapTextureResolutionCtrl();
    MapTextureResolutionCtrl(const MapTextureResolutionCtrl&) = delete;
    MapTextureResolutionCtrl& operator=(const MapTextureResolutionCtrl&) = delete;

    // Detaches first when attached; false for null textures or model, or a distance outside
    // 0-127, or without a manager. Otherwise keeps them, marks every texture with a user of kind
    // 1, joins the manager and answers true. The texture array must stay while attached.
    bool Attach(MdlTexture* const* textures, zk_uint32 count, const MapTextureResolutionModel* model,
                zk_int32 distance);
    // Leaves the manager, gives back the high-resolution users it added and the kind-1 users, and
    // forgets the textures. Nothing when not attached.
    void Detach();
    // The decision for the camera position (always-high: every control goes high).
    void Update(const Vector4& camera, bool alwaysHigh);

    bool IsAttached() const { return (m_setting & 1u) != 0; }
    zk_int32 GetDistance() const { return m_setting >> 1; }
    zk_int8 GetState() const { return m_state; }
    zk_int8 GetGroup() const { return m_group; }
    zk_uint32 GetTextureCount() const { return m_textureCount; }
    // The squared distance from the camera to the model's placed box (0 inside), or to its
    // position while the geometry is not ready.
    static zk_float32 SquaredDistance(const Vector4& camera, const MapTextureResolutionModel& model);

private:
    friend class MapTextureResolutionManager;
    void AddUsers(zk_int32 kind);
    void RemoveUsers(zk_int32 kind);

    MapTextureResolutionManager* m_manager;
    MdlTexture* const* m_textures = nullptr;
    zk_uint32 m_textureCount = 0;
    const MapTextureResolutionModel* m_model = nullptr;
    zk_uint8 m_setting = 0;
    zk_int8 m_group = 0;
    zk_int8 m_state = kUndecided;
    MapTextureResolutionCtrl* m_next = nullptr;
};

class MapTextureResolutionManager {
public:
    static constexpr zk_uint8 kAlwaysHigh = 1u << 0;
    static constexpr zk_uint8 kRegroup = 1u << 1;
    static constexpr zk_uint16 kGroupCount = 4;

    MapTextureResolutionManager() = default;
    // The listed controls are let go (they stay attached to nothing).
    virtual ~MapTextureResolutionManager();
    MapTextureResolutionManager(const MapTextureResolutionManager&) = delete;
    MapTextureResolutionManager& operator=(const MapTextureResolutionManager&) = delete;

    // At the head, counted; the groups are renumbered at the next update.
    void Add(MapTextureResolutionCtrl* control);
    // Unlinked when listed, counted down; the groups are renumbered at the next update.
    void Remove(MapTextureResolutionCtrl* control);
    // The frame step: the controls of the current group decide for the camera position (null:
    // no camera, nothing happens), renumbering all first when needed; then the next group.
    void Update(const Vector4* camera);

    void SetAlwaysHigh(bool on) {
        m_flags = static_cast<zk_uint8>(on ? (m_flags | kAlwaysHigh) : (m_flags & ~kAlwaysHigh));
    }
    bool IsAlwaysHigh() const { return (m_flags & kAlwaysHigh) != 0; }
    bool NeedsRegroup() const { return (m_flags & kRegroup) != 0; }
    zk_uint8 GetFlags() const { return m_flags; }
    zk_uint32 GetCount() const { return m_count; }
    zk_uint16 GetCurrentGroup() const { return m_currentGroup; }
    MapTextureResolutionCtrl* GetFirst() const { return m_first; }

private:
    zk_uint8 m_flags = 0;
    MapTextureResolutionCtrl* m_first = nullptr;
    zk_uint32 m_count = 0;
    zk_uint16 m_currentGroup = 0;
};

// The map manager's resolution manager, which new controls join (null: none).
MapTextureResolutionManager* GetMapTextureResolutionManager();
void SetMapTextureResolutionManager(MapTextureResolutionManager* manager);
