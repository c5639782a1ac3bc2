/*
 * Ties a location's activation to a phantom that reports characters entering and leaving.
 * Activation runs the base location first and then registers the phantom under the category mask
 * of the location's kind; deactivation goes in the reverse order. m_registered remembers whether
 * registration succeeded, so the listener is released only after that.
 */
#include "Title/Source/Game/Map/Location/MapGeneralPhantomLocation.h"

#include "Title/Source/Physics/Body/PXBulletBase.h"

MapGeneralPhantomLocation::MapGeneralPhantomLocation(const MapGeneralLocationSetup& setup)
    : MapGeneralLocation(setup), EventPointChrInsideCheckListener(setup.allocator) {}

MapGeneralPhantomLocation::~MapGeneralPhantomLocation() = default;

ZKRF::ZKRuntimeClass* MapGeneralPhantomLocation::GetRuntimeClass() const {
    return ZKRF::GetRuntimeClassOf<MapGeneralPhantomLocation>();
}

bool MapGeneralPhantomLocation::Activate() {
    // The kind byte chose the class, so the kind's mask is the class's.
    const zk_uint32 mask = MapGeneralLocationPhantomMask(MapGeneralLocationClassOf(GetKind()));
    // A mask of 0 means no phantom, and the location is then activated like a plain one.
    return mask != 0 ? ActivateWithPhantom(mask) : MapGeneralLocation::Activate();
}

void MapGeneralPhantomLocation::Deactivate() {
    UnregisterPhantom();
    MapGeneralLocation::Deactivate();
}

bool MapGeneralPhantomLocation::IsPhantomRegistered() const {
    return m_registered && (GetFlags() & kFlagActive) != 0;
}

bool MapGeneralPhantomLocation::RegisterPhantom(zk_uint32 mask) {
    if (IsPhantomRegistered()) return true;
    PXShapeDesc shape;
    Matrix44 transform = Matrix44::Identity();
    m_region.GetPhantom(&shape, &transform);
    m_registered = EventPointChrInsideCheckListener::Activate(shape, transform, mask);
    return m_registered;
}

void MapGeneralPhantomLocation::UnregisterPhantom() {
    if (!m_registered) return;
    EventPointChrInsideCheckListener::Deactivate();
    m_registered = false;
}

bool MapGeneralPhantomLocation::ActivateWithPhantom(zk_uint32 mask) {
    if (!MapGeneralLocation::Activate()) return false;
    if (RegisterPhantom(mask)) return true;
    // Undoes the base activation, so a location whose phantom failed is not left half active;
    // UnregisterPhantom finds nothing to release.
    Deactivate();
    return false;
}
