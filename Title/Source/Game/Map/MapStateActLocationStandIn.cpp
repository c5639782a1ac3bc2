// Stand-in for: map state acts
#include "Title/Source/Game/Map/MapStateActLocationStandIn.h"

#include "ClassLibrary/Core/Kernel/ZKNew.h"

// Only the pointer to the owner is held, while the request is copied, so the caller's request may
// go away afterwards.
MapStateActLocation::MapStateActLocation(MapEntity* owner, const MapStateActLocationRequest& request)
    : m_owner(owner), m_request(request) {}

MapStateActLocation* CreateMapStateActLocation(ZKKR::ZKAllocator* allocator, MapEntity* owner,
                                               const MapStateActLocationRequest& request) {
    // Shapes outside kSphere to kBox and trigger modes outside 0 to 3 are refused before any
    // memory is taken.
    if (request.shape < MapStateActLocationRequest::kSphere || request.shape > MapStateActLocationRequest::kBox)
        return nullptr;
    if (request.triggerMode < 0 || request.triggerMode > 3) return nullptr;
    return new (allocator) MapStateActLocation(owner, request);
}

// Takes the allocator that CreateMapStateActLocation was given.
void DestroyMapStateActLocation(MapStateActLocation* location, ZKKR::ZKAllocator* allocator) {
    ZKKR::DeleteObject(location, allocator);
}
