/*
 * Connects the three lighting data objects to the resource system. GetOrCreate finds a resource by
 * path and class or makes and registers a new one; when its bytes arrive, OnFileRead builds the
 * data object, and the typed accessors hand it out. Each resource owns one reference to its data
 * and drops it on release, on unload and in its destructor. Making a resource does not read its
 * file here, so the accessors give null until a read has succeeded.
 */
#include "Title/Source/Game/Map/Environment/GIEngineFileCaps.h"

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Reflection/ZKRuntimeClass.h"
#include "ClassLibrary/Core/Reflection/ZKStartupRegistration.h"
#include "Framework/Source/Resource/ResourceCategory.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"

namespace MapGiFileCapsDetail {

// Makes the data object on the allocator, keeps it and loads it; a refused load drops it.
template <class Data>
bool ReadInto(Data*& slot, ZKKR::ZKAllocator* allocator, const void* bytes, zk_uint32 size,
              zk_size_t alignment) {
    // The old object goes before anything is checked, so a failed second read leaves the resource
    // without data instead of with stale data.
    ZKUT::DropRef(slot);
    // Empty input is a failure here, although the data objects' own Load accepts it as an empty
    // file.
    if (bytes == nullptr || size == 0 || allocator == nullptr) return false;
    void* memory = allocator->AllocateAligned(sizeof(Data), alignment);
    if (memory == nullptr) return false;
    // The object receives the allocator its memory came from, because DeleteSelf later returns it
    // there.
    Data* data = new (memory) Data(allocator);
    // The reference is taken before Load, so a refused file is cleaned up by the same DropRef as
    // any other.
    ZKUT::HoldRef(slot, data);
    if (!slot->Load(bytes, size)) {
        ZKUT::DropRef(slot);
        return false;
    }
    return true;
}

}  // namespace MapGiFileCapsDetail

// Writes the members that the three resource classes have in common. ReleaseData and DoUnload drop
// the data object first and then run the base class's part; an override that skipped the base call
// would leave the base's own work undone.
#define ZK_GI_FILE_CAP_COMMON(Cap, alignment)                                             \
    Cap::Cap(const zk_wchar* path, ZKKR::ZKAllocator* allocator)                          \
        : FileResourceObject(path, path, allocator), m_allocator(allocator) {}            \
    Cap::~Cap() {                                                                         \
        ZKUT::DropRef(m_data);                                                            \
    }                                                                                     \
    bool Cap::OnFileRead(void* data, zk_uint32 size) {                                    \
        return MapGiFileCapsDetail::ReadInto(m_data, m_allocator, data, size, alignment); \
    }                                                                                     \
    void Cap::ReleaseData() {                                                             \
        ZKUT::DropRef(m_data);                                                            \
        FileResourceObject::ReleaseData();                                                \
    }                                                                                     \
    void Cap::DoUnload() {                                                                \
        ZKUT::DropRef(m_data);                                                            \
        FileResourceObject::DoUnload();                                                   \
    }

// The number is the alignment of the data object itself. The file bytes are copied into that
// object's vector, which allocates for itself.
ZK_GI_FILE_CAP_COMMON(BtlFileCap, 8)
ZK_GI_FILE_CAP_COMMON(BtabFileCap, 8)
ZK_GI_FILE_CAP_COMMON(BtpbFileCap, 16)

#undef ZK_GI_FILE_CAP_COMMON

zk_uint32 BtabFileCap::GetMainMemorySize() const {
    return m_data != nullptr ? static_cast<zk_uint32>(m_data->GetSize()) : 0;
}

// Counts only the file bytes; the decoded grids and the cell index are not included.
zk_uint32 BtpbFileCap::GetMainMemorySize() const {
    return m_data != nullptr ? static_cast<zk_uint32>(m_data->GetSize()) : 0;
}

namespace MapGiFiles {

namespace {

// A resource that is already registered is returned as it is, and allocator and flags then have no
// effect. A new one gets its flags and category before it is registered, so it is complete when
// the manager first sees it.
template <class T>
ResourceObject* FindOrMake(AppResourceManager* manager, const zk_wchar* path, ZKKR::ZKAllocator* allocator,
                           zk_uint32 flags) {
    if (ResourceObject* found = manager->Find(path, ZKRF::GetRuntimeClassOf<T>())) return found;
    ZKKR::ZKAllocator* on = allocator != nullptr ? allocator : manager->GetResourceAllocator();
    if (on == nullptr) return nullptr;
    T* made = new (on) T(path, on);
    if (made == nullptr) return nullptr;
    made->SetReadFlags(flags);
    // Fills the category from the path only when the constructor has left it at 0.
    if (made->GetUsage().category == 0) made->GetUsage().SetCategory(GetResourceCategoryFromPath(path));
    manager->Register(made);
    return made;
}

// Checks the runtime class before the cast, so a resource of another kind yields null instead of a
// wrongly typed pointer.
template <class T>
const T* As(const ResourceObject* object) {
    return object != nullptr && ZKRF::IsInChain(object->GetRuntimeClass(), ZKRF::GetRuntimeClassOf<T>())
               ? static_cast<const T*>(object)
               : nullptr;
}

}  // namespace

// The result may be a resource whose file has not been read yet. A kind outside the three falls
// through to null.
ResourceObject* GetOrCreate(AppResourceManager* manager, Kind kind, const zk_wchar* path,
                            ZKKR::ZKAllocator* allocator, zk_uint32 flags) {
    if (manager == nullptr || path == nullptr) return nullptr;
    switch (kind) {
        case kLight:
            return FindOrMake<BtlFileCap>(manager, path, allocator, flags);
        case kAtlasInfo:
            return FindOrMake<BtabFileCap>(manager, path, allocator, flags);
        case kPointCloud:
            return FindOrMake<BtpbFileCap>(manager, path, allocator, flags);
    }
    return nullptr;
}

// The resource owns the data. A caller that keeps the pointer beyond the resource must take its
// own reference, as MapGILightData::Attach does.
const GIEngineLightData* LightDataOf(const ResourceObject* object) {
    const BtlFileCap* cap = As<BtlFileCap>(object);
    return cap != nullptr ? cap->GetData() : nullptr;
}

const GIEngineAtlasInfoData* AtlasInfoDataOf(const ResourceObject* object) {
    const BtabFileCap* cap = As<BtabFileCap>(object);
    return cap != nullptr ? cap->GetData() : nullptr;
}

// Unlike the other two accessors, this one gives the data without const.
GIEnginePointCloudData* PointCloudDataOf(const ResourceObject* object) {
    const BtpbFileCap* cap = As<BtpbFileCap>(object);
    return cap != nullptr ? cap->GetData() : nullptr;
}

}  // namespace MapGiFiles

// The flag is set before the work, so repeated calls register nothing twice. It is a plain static
// without a lock, in keeping with main-thread use.
void RegisterMapGiClasses() {
    static bool s_registered = false;
    if (s_registered) return;
    s_registered = true;
    ZKRF::NameClass<GIEngineAtlasInfoDataResourceObject>(ZKRF_NAMES("GIEngineAtlasInfoDataResourceObject"));
    ZKRF::LinkBaseClass<GIEngineAtlasInfoDataResourceObject, BinderResourceObject>();
    ZKRF::NameClass<GIEngineLightBinderResourceObject>(ZKRF_NAMES("GIEngineLightBinderResourceObject"));
    ZKRF::LinkBaseClass<GIEngineLightBinderResourceObject, BinderResourceObject>();
    ZKRF::NameClass<GIEnginePointCloudDataResourceObject>(ZKRF_NAMES("GIEnginePointCloudDataResourceObject"));
    ZKRF::LinkBaseClass<GIEnginePointCloudDataResourceObject, BinderResourceObject>();
    ZKRF::NameClass<BtabFileCap>(ZKRF_NAMES("BtabFileCap"));
    ZKRF::LinkBaseClass<BtabFileCap, FileResourceObject>();
    ZKRF::NameClass<BtlFileCap>(ZKRF_NAMES("BtlFileCap"));
    ZKRF::LinkBaseClass<BtlFileCap, FileResourceObject>();
    ZKRF::NameClass<BtpbFileCap>(ZKRF_NAMES("BtpbFileCap"));
    ZKRF::LinkBaseClass<BtpbFileCap, FileResourceObject>();
}
