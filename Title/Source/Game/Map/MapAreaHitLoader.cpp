/*
 * Takes one collision shape file from request to attachment on a physics component and back,
 * driven by whether the loader is wanted. Update runs a state machine: a wanted loader climbs at
 * most one state per call, while an unwanted one may go through several at once. The loader holds
 * the file and the file's shape data by separate references and drops both on the way back to
 * idle.
 */
#include "Title/Source/Game/Map/MapAreaHitLoader.h"

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "Framework/Source/Resource/MapWorldHooks.h"
#include "Title/Source/Game/Map/MapAreaCtrl.h"
#include "Title/Source/Game/Map/MapHitPhysicsComponent.h"
#include "Title/Source/Game/Map/MapAreaResourceSet.h"
#include "Title/Source/Game/Map/MapHitNames.h"
#include "Title/Source/Game/Physics/HavokPhysicsData.h"
#include "Title/Source/Game/Physics/HkxPhysFileCap.h"
#include "Title/Source/Game/World/SeamlessAllocatorTable.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

MapAreaHitLoader::~MapAreaHitLoader() { ResetFile(); }

bool MapAreaHitLoader::Setup(ZKKR::ZKAllocator* allocator, MapAreaCtrl* area, AppResourceManager* resources,
                             zk_int32 modelPosition, bool lowDetail, const MsbModelEntry& model) {
    if (modelPosition < 0 || modelPosition > kMaxModelPosition) return false;
    m_allocator = allocator;
    m_area = area;
    m_resources = resources;
    // The whole word is rewritten, which clears the unregister mark, so SetUnregisterOnRelease
    // belongs after Setup.
    m_indexAndFlags = static_cast<zk_uint16>((modelPosition << kIndexShift) | (lowDetail ? kFlagLowDetail : 0));
    m_model = model;
    return true;
}

void MapAreaHitLoader::AddWant() {
    // The count stops at 255, as RemoveWant stops at 0, so neither can wrap round.
    if (m_wantCount < 0xFF) ++m_wantCount;
}

void MapAreaHitLoader::RemoveWant() {
    if (m_wantCount > 0) --m_wantCount;
}

void MapAreaHitLoader::SetUnregisterOnRelease(bool on) {
    m_indexAndFlags = static_cast<zk_uint16>(on ? (m_indexAndFlags | kFlagUnregister)
                                                : (m_indexAndFlags & ~kFlagUnregister));
}

// Without an area, or with a map or model name that cannot be written, the result is false and out
// is an empty string.
bool MapAreaHitLoader::FormatPath(zk_wchar* out, zk_size_t capacity) const {
    if (out == nullptr || capacity == 0) return false;
    out[0] = 0;
    zk_wchar mapName[MapWorldHooks::kMapNameCapacity] = {};
    if (m_area == nullptr || !MapWorldHooks::FormatMapName(m_area->mapId, mapName)) return false;
    zk_wchar modelName[MapHitNames::kPathCapacity] = {};
    if (!m_model.CopyName(modelName, MapHitNames::kPathCapacity)) return false;
    return MapHitNames::FormatShapePath(IsLowDetail(), mapName, modelName, out, capacity);
}

void MapAreaHitLoader::Request() {
    zk_wchar path[MapHitNames::kPathCapacity];
    // A name that cannot stand in a path requests nothing: the loader waits as for a failed file.
    if (!FormatPath(path, MapHitNames::kPathCapacity)) return;
    // The loader's own resource manager comes before the game's; with neither, nothing is
    // requested and the loader waits as for a failed file.
    AppResourceManager* resources = m_resources != nullptr ? m_resources : MapAreaResourceSet::GetGameResources();
    if (resources == nullptr) return;
    m_file.Assign(resources->GetOrCreateFileResource<HkxPhysFileCap>(
        path, GetSeamlessAllocator(kSeamlessMapResource), kReadFlags));
}

bool MapAreaHitLoader::IsFileLoaded() const {
    const ResourceObject* file = m_file.Get();
    return file != nullptr && file->GetLoadState() == kResourceLoadLoaded;
}

void MapAreaHitLoader::ReleaseShapeData() { ZKUT::DropRef(m_shapeData); }

void MapAreaHitLoader::ResetFile() {
    ReleaseShapeData();
    m_file.Reset();
}

// Reaching attached from idle takes at least seven calls. Losing the want while waiting for the
// file releases it and returns to idle in one call; from attached, the first call detaches and the
// next releases the file.
void MapAreaHitLoader::Update() {
    // Each state stops the step unless it says the next one runs now; at most every state once.
    for (zk_int32 guard = 0; guard <= kStateRelease && Step(); ++guard) {
    }
}

// True means the new state runs in the same Update; only an unwanted loader gets it.
bool MapAreaHitLoader::Step() {
    const bool wanted = IsWanted();
    switch (m_state) {
        case kStateIdle:
            if (wanted) m_state = kStateWanted;
            return false;
        case kStateWanted:
            m_state = wanted ? kStateRequest : kStateIdle;
            return false;
        case kStateRequest:
            // No file has been requested yet, so the loader can go straight to idle without a
            // release.
            if (!wanted) {
                m_state = kStateIdle;
                return false;
            }
            Request();
            m_state = kStateWait;
            return false;
        case kStateWait:
            if (!wanted) {
                m_state = kStateRelease;
                return true;
            }
            // A failed file (or none) holds the loader here until the wish goes.
            if (IsFileLoaded()) m_state = kStateLoaded;
            return false;
        case kStateLoaded:
            if (wanted) {
                m_state = kStateTakeData;
                return false;
            }
            m_state = kStateRelease;
            return true;
        case kStateTakeData: {
            if (!wanted) {
                m_state = kStateRelease;
                return true;
            }
            const HkxPhysFileCap* file = static_cast<const HkxPhysFileCap*>(m_file.Get());
            HavokPhysicsData* content = file != nullptr ? file->GetPhysicsData() : nullptr;
            // While the file has no physics data, a wanted loader stays here and tries again on
            // the next call.
            if (content == nullptr) return false;
            ZKUT::HoldRef(m_shapeData, content);
            m_state = kStateAttach;
            return false;
        }
        case kStateAttach:
            // Without its physics component the shape cannot go anywhere; a loader no longer
            // wanted lets go (nothing is attached yet) rather than holding the file for a
            // component that never comes.
            if (!wanted) {
                m_state = kStateRelease;
                return true;
            }
            if (m_physics == nullptr || !IsFileLoaded()) return false;
            m_physics->Attach(IsLowDetail(), m_shapeData);
            m_state = kStateAttached;
            return false;
        case kStateAttached:
            if (wanted) return false;
            m_state = kStateDetach;
            return true;
        case kStateDetach:
            // DetachByDetail is given the same flag as Attach, so the detail level must not change
            // while attached. The shape reference is dropped even when there is nothing to detach
            // from.
            if (m_physics != nullptr && IsFileLoaded()) {
                if (m_shapeData != nullptr) m_physics->DetachByDetail(IsLowDetail());
            }
            ReleaseShapeData();
            m_state = kStateRelease;
            return false;
        // The want is not looked at here: a wish that comes back now is served by a fresh climb
        // from idle. An unknown state value also lands here and ends in idle.
        case kStateRelease:
        default:
            // Another holder of the same file keeps it registered for itself.
            if ((m_indexAndFlags & kFlagUnregister) != 0)
                m_file.ReleaseUnregistered();
            else
                m_file.Reset();
            ReleaseShapeData();
            m_state = kStateIdle;
            return false;
    }
}
