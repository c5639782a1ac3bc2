#include "Title/Source/Game/Map/Hit/MapAreaHitLoader.h"

#include "ClassLibrary/Core/Kernel/ZKReferenceCountObject.h"
#include "Framework/Source/Resource/MapWorldHooks.h"
#include "Title/Source/Game/Map/Area/MapAreaCtrl.h"
#include "Title/Source/Game/Map/Stream/MapBackreadHit.h"
#include "Title/Source/Game/Map/Hit/MapHitPhysicsComponent.h"
#include "Title/Source/Game/Map/Stream/MapAreaResourceSet.h"
#include "Title/Source/Game/Map/Hit/MapHitNames.h"
#include "Title/Source/Physics/Data/HavokPhysicsData.h"
#include "Title/Source/Physics/Data/HkxPhysFileCap.h"
#include "Title/Source/Game/World/Manager/SeamlessAllocatorTable.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

MapAreaHitLoader::~MapAreaHitLoader() {
    ResetFile();
    // A part that outlives the area's loaders must not reach back into them.
    for (Part& part : m_parts) part.backread->ForgetLoader(this);
    m_parts.clear();
}

bool MapAreaHitLoader::Setup(ZKKR::ZKAllocator* allocator, MapAreaCtrl* area, AppResourceManager* resources,
                             zk_int32 modelPosition, bool lowDetail, const MsbModelEntry& model) {
    if (modelPosition < 0 || modelPosition > kMaxModelPosition) return false;
    m_allocator = allocator;
    m_area = area;
    m_resources = resources;
    m_indexAndFlags = static_cast<zk_uint16>((modelPosition << kIndexShift) | (lowDetail ? kFlagLowDetail : 0));
    m_model = model;
    return true;
}

void MapAreaHitLoader::AddWant(MapHitBackreadComponent* part) {
    if (m_wantCount < 0xFF) ++m_wantCount;
    if (part == nullptr) return;
    for (Part& held : m_parts) {
        if (held.backread != part) continue;
        if (held.wants < 0xFF) ++held.wants;
        return;
    }
    m_parts.push_back(Part{part, 1, false});
    // The shape is already in place for the other parts: this one gets its bodies now.
    if (m_state == kStateAttached) AttachTo(m_parts.back());
}

void MapAreaHitLoader::RemoveWant(MapHitBackreadComponent* part) {
    if (m_wantCount > 0) --m_wantCount;
    if (part == nullptr) return;
    for (zk_size_t i = 0; i < m_parts.size(); ++i) {
        if (m_parts[i].backread != part) continue;
        if (m_parts[i].wants > 1) {
            --m_parts[i].wants;
            return;
        }
        DetachFrom(m_parts[i]);
        m_parts.erase(m_parts.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
}

bool MapAreaHitLoader::IsAttachedTo(const MapHitBackreadComponent* part) const {
    for (const Part& held : m_parts)
        if (held.backread == part) return held.attached;
    return false;
}

bool MapAreaHitLoader::AttachTo(Part& part) {
    if (part.attached) return true;
    MapHitPhysicsComponent* physics = part.backread->FindPhysics();
    if (physics == nullptr || m_shapeData == nullptr || !IsFileLoaded()) return false;
    physics->Attach(IsLowDetail(), m_shapeData);
    part.attached = true;
    return true;
}

void MapAreaHitLoader::DetachFrom(Part& part) {
    if (!part.attached) return;
    part.attached = false;
    // A part whose physics component has gone lost its bodies with it.
    if (MapHitPhysicsComponent* physics = part.backread->FindPhysics()) physics->DetachByDetail(IsLowDetail());
}

void MapAreaHitLoader::SetUnregisterOnRelease(bool on) {
    m_indexAndFlags = static_cast<zk_uint16>(on ? (m_indexAndFlags | kFlagUnregister)
                                                : (m_indexAndFlags & ~kFlagUnregister));
}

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
    // A name that cannot stand in a path requests nothing: the load fails as for a failed file.
    if (!FormatPath(path, MapHitNames::kPathCapacity)) return;
    AppResourceManager* resources = m_resources != nullptr ? m_resources : MapAreaResourceSet::GetGameResources();
    if (resources == nullptr) return;
    m_file.Assign(resources->GetOrCreateFileResource<HkxPhysFileCap>(
        path, GetSeamlessAllocator(kSeamlessMapResource), kReadFlags));
}

bool MapAreaHitLoader::IsFileLoaded() const {
    const ResourceObject* file = m_file.Get();
    return file != nullptr && file->GetLoadState() == kResourceLoadLoaded;
}

bool MapAreaHitLoader::HasFileFailed() const {
    const ResourceObject* file = m_file.Get();
    return file == nullptr || file->GetLoadState() == kResourceLoadFailed;
}

void MapAreaHitLoader::ReleaseShapeData() { ZKUT::DropRef(m_shapeData); }

void MapAreaHitLoader::ResetFile() {
    // The bodies are made from the shape data: they go before it.
    for (Part& part : m_parts) DetachFrom(part);
    ReleaseShapeData();
    m_file.Reset();
}

void MapAreaHitLoader::Update() {
    // Each state stops the step unless it says the next one runs now; at most every state once.
    for (zk_int32 guard = 0; guard <= kStateFailed && Step(); ++guard) {
    }
}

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
            if (IsFileLoaded())
                m_state = kStateLoaded;
            else if (HasFileFailed())
                m_state = kStateFailed;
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
            // A file that loaded without shape data will not gain any.
            if (content == nullptr) {
                m_state = kStateFailed;
                return false;
            }
            ZKUT::HoldRef(m_shapeData, content);
            m_state = kStateAttach;
            return false;
        }
        case kStateAttach:
            // Without a wanting part that has its physics component the shape cannot go
            // anywhere; a loader no longer wanted lets go (nothing is attached yet) rather than
            // holding the file for a component that never comes.
            if (!wanted) {
                m_state = kStateRelease;
                return true;
            }
            if (!IsFileLoaded()) return false;
            {
                bool attached = false;
                for (Part& part : m_parts) attached = AttachTo(part) || attached;
                if (!attached) return false;
            }
            m_state = kStateAttached;
            return false;
        case kStateAttached:
            if (wanted) return false;
            m_state = kStateDetach;
            return true;
        case kStateDetach:
            for (Part& part : m_parts) DetachFrom(part);
            ReleaseShapeData();
            m_state = kStateRelease;
            return false;
        case kStateFailed:
            // Nothing is held but the failed file: it goes with the wish.
            if (wanted) return false;
            m_state = kStateRelease;
            return true;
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
