// One collision shape of one collision model of an area: the high- or low-detail shape file that
// the back-read components of the collision parts using the model switch on and off. While it is
// wanted it requests "hihkxbnd:/<map>/<model>.hkx.dcx" (or the "lohkxbnd" file of the model's
// low-detail name), takes the loaded shape data and attaches it to the collision physics of every
// part that wants it; when no longer wanted it detaches, releases and goes back to idle. Every part
// of the area that uses the model shares its two loaders and their one shape file, and each part
// gets its own bodies from it: a part that joins while the shape is in place gets them at once, one
// that withdraws loses them at once while the others keep theirs.
//
// Update is O(1) but for attaching and detaching, which are O(parts wanting the shape); a path is
// formatted once per request. A name that cannot stand in a path, a request with nowhere to go, a
// file that fails to load or one that holds no shape data ends the load as failed (state 10): the
// loader holds nothing, its parts get no bodies and count as settled, and once no longer wanted it
// goes back to idle, so that a later wish requests the file again.
// Main thread only.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Resource/ResourceObject.h"
#include "Title/Source/Game/Map/Area/MsbData.h"

namespace ZKKR {
class ZKAllocator;
}
class AppResourceManager;
class HavokPhysicsData;
class MapHitBackreadComponent;
class MapHitPhysicsComponent;
struct MapAreaCtrl;

class MapAreaHitLoader {
public:
    enum State : zk_uint8 {
        kStateIdle = 0,
        kStateWanted = 1,
        kStateRequest = 2,
        kStateWait = 3,
        kStateLoaded = 4,
        kStateTakeData = 5,
        kStateAttach = 6,
        kStateAttached = 7,
        kStateDetach = 8,
        kStateRelease = 9,
        kStateFailed = 10,
    };
    // Bits of the index-and-flags word; the model's position in the model section above them.
    static constexpr zk_uint16 kFlagUnregister = 0x1;
    static constexpr zk_uint16 kFlagLowDetail = 0x2;
    static constexpr zk_int32 kIndexShift = 2;
    // Bits 2-15 hold the position.
    static constexpr zk_int32 kMaxModelPosition = 0x3FFF;
    // The read flags of a shape file.
    static constexpr zk_uint32 kReadFlags = 0x401;

    MapAreaHitLoader() : m_file(0) {}
    ~MapAreaHitLoader();
    MapAreaHitLoader(const MapAreaHitLoader&) = delete;
    MapAreaHitLoader& operator=(const MapAreaHitLoader&) = delete;

    // resources: where the shape files are found and made (null: the game's resource manager at
    // each request). False, nothing set, for a position outside 0..kMaxModelPosition.
    bool Setup(ZKKR::ZKAllocator* allocator, MapAreaCtrl* area, AppResourceManager* resources,
               zk_int32 modelPosition, bool lowDetail, const MsbModelEntry& model);
    // Runs states until one stops the step (at least one state per call).
    void Update();
    // Lets go of the file and the shape data; state, wishes and flags stay.
    void ResetFile();

    // The back-read components raise the wish while they want the shape (saturating at 255 and
    // at 0). The part is the component holding the wish: the shape goes to its entity's collision
    // physics, found through it at each attach and detach, so a part that has lost its physics
    // component is skipped. A wish without a part only keeps the file loaded.
    void AddWant(MapHitBackreadComponent* part = nullptr);
    void RemoveWant(MapHitBackreadComponent* part = nullptr);
    bool IsWanted() const { return m_wantCount > 0; }
    zk_uint8 GetWantCount() const { return m_wantCount; }
    void SetUnregisterOnRelease(bool on);

    // The parts holding a wish, and whether the shape is attached to the part's physics.
    zk_int32 GetPartCount() const { return static_cast<zk_int32>(m_parts.size()); }
    bool IsAttachedTo(const MapHitBackreadComponent* part) const;

    zk_uint8 GetState() const { return m_state; }
    // State 7: the shape is in place.
    bool IsAttached() const { return m_state == kStateAttached; }
    // State 10: the shape will not come while this wish lasts.
    bool IsFailed() const { return m_state == kStateFailed; }
    bool IsLowDetail() const { return (m_indexAndFlags & kFlagLowDetail) != 0; }
    zk_int32 GetModelPosition() const { return m_indexAndFlags >> kIndexShift; }
    zk_uint16 GetIndexAndFlags() const { return m_indexAndFlags; }
    const MsbModelEntry& GetModel() const { return m_model; }
    ResourceObject* GetFile() const { return m_file.Get(); }
    HavokPhysicsData* GetShapeData() const { return m_shapeData; }

    // The shape file's path for this loader's detail, map and model, terminated; false (out empty
    // when it has room) when the map or model name cannot stand in a path or it does not fit.
    bool FormatPath(zk_wchar* out, zk_size_t capacity) const;

private:
    // One state; true when the next state runs in the same update.
    bool Step();
    void Request();
    bool IsFileLoaded() const;
    // The request made no file, or its file failed to load.
    bool HasFileFailed() const;
    void ReleaseShapeData();
    struct Part {
        MapHitBackreadComponent* backread;
        zk_uint8 wants;
        bool attached;
    };
    // Attaches the shape to the part's physics (true when it has one) or detaches it.
    bool AttachTo(Part& part);
    void DetachFrom(Part& part);

    ZKKR::ZKAllocator* m_allocator = nullptr;
    MapAreaCtrl* m_area = nullptr;
    AppResourceManager* m_resources = nullptr;
    zk_uint8 m_state = kStateIdle;
    zk_uint8 m_wantCount = 0;
    zk_uint16 m_indexAndFlags = 0;
    MsbModelEntry m_model;
    std::vector<Part> m_parts;
    ResourceObjectRef m_file;
    HavokPhysicsData* m_shapeData = nullptr;
};
