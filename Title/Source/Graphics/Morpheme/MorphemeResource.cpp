/*
 * Turns the bytes of a character's binder file into a network bundle, a set of animations and a
 * share in the animation container of the bundle's definition. The file resources receive the
 * bytes in OnFileRead and hand them to a counted data object, whose Load fills the bundle and
 * animations and then binds both into a MorphemeResource. Bind looks the container up in the
 * manager by a name made from the definition id, so characters with the same id meet in one
 * container. Teardown runs the other way: the binder leaves the container before the references to
 * it are dropped.
 */
#include "Title/Source/Graphics/Morpheme/MorphemeResource.h"

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Memory/Memory.h"
#include "Framework/Source/Resource/BinderMemoryReader.h"
#include "Framework/Source/Resource/LiveResourceManager.h"
#include "Framework/Source/Resource/ResourceCategory.h"
#include "Title/Source/Graphics/Morpheme/MorphemeAnimBinderData.h"
#include "Title/Source/Graphics/Morpheme/MorphemeAnimContainer.h"
#include "Title/Source/Graphics/Morpheme/MorphemeBundleData.h"

namespace MorphemeResourceDetail {

// True for names ending in ".nmb" in either case: for "c0000.NMB" the length is 9, ext starts at
// index 5 and the three letters are lowered before they are compared.
bool IsBundleName(const ZKTX::ZKWString& name) {
    const zk_wchar* text = name.c_str();
    if (text == nullptr) return false;
    zk_size_t length = 0;
    while (text[length] != 0) ++length;
    // A shorter name would put ext in front of the string's start.
    if (length < 4) return false;
    const zk_wchar* ext = text + length - 4;
    auto lower = [](zk_wchar c) { return (c >= u'A' && c <= u'Z') ? zk_wchar(c - u'A' + u'a') : c; };
    return ext[0] == u'.' && lower(ext[1]) == u'n' && lower(ext[2]) == u'm' && lower(ext[3]) == u'b';
}

}  // namespace MorphemeResourceDetail

MorphemeResource::MorphemeResource(ZKKR::ZKAllocator* allocator, LiveResourceManager* manager)
    : m_allocator(allocator), m_manager(manager), m_bundle(nullptr), m_binder(nullptr) {}

MorphemeResource::~MorphemeResource() { Unbind(); }

// The object is freed through the allocator given to the constructor, so it must have been created
// from that same one.
void MorphemeResource::DeleteSelf() { ZKKR::DeleteObject(this, m_allocator); }

// The cast holds because Bind assigns m_container only from a look-up restricted to this runtime
// class or from an object it has just made.
MorphemeAnimContainerResourceObject* MorphemeResource::GetContainerResource() const {
    return static_cast<MorphemeAnimContainerResourceObject*>(m_container.Get());
}

MorphemeAnimContainer* MorphemeResource::GetContainer() const {
    MorphemeAnimContainerResourceObject* resource = GetContainerResource();
    return resource != nullptr ? resource->GetContainer() : nullptr;
}

// The binder is taken out of the container while this resource still holds it, and the container
// resource is unregistered before Assign drops a reference that may be its last.
void MorphemeResource::Unbind() {
    if (MorphemeAnimContainerResourceObject* resource = GetContainerResource()) {
        if (MorphemeAnimContainer* container = resource->GetContainer()) container->RemoveBinder(m_binder);
        // Held by this resource alone: it leaves the manager, and the release below ends it.
        if (resource->GetUseCount() < 2 && m_manager != nullptr) m_manager->Unregister(resource);
        m_container.Assign(nullptr);
    }
    ZKUT::DropRef(m_binder);
    ZKUT::DropRef(m_bundle);
}

bool MorphemeResource::Bind(MorphemeBundleData* bundle, MorphemeAnimBinderData* binder) {
    // Holds first, so rebinding to what is held keeps it alive.
    MorphemeBundleData* newBundle = nullptr;
    MorphemeAnimBinderData* newBinder = nullptr;
    ZKUT::HoldRef(newBundle, bundle);
    ZKUT::HoldRef(newBinder, binder);
    Unbind();
    // The members take over the references held by the locals, so no further count is added here;
    // Unbind drops them.
    m_bundle = newBundle;
    m_binder = newBinder;
    // Without a definition there is no id to share a container by: the references are kept,
    // GetContainer answers null and the borrowed binder calls do nothing.
    if (m_bundle == nullptr || m_bundle->GetNetworkDef() == nullptr) return true;

    zk_wchar name[64];
    // The name is the sharing key: id 0x12 gives "MorphemeAnimContainer_00000012" for every
    // character whose definition has that id.
    MorphemeBundleData::FormatResourceName(name, "MorphemeAnimContainer_", m_bundle->GetNetworkDefId());
    ResourceObject* found = nullptr;
    if (m_manager != nullptr)
        found = m_manager->Find(name, ZKRF::GetRuntimeClassOf<MorphemeAnimContainerResourceObject>());
    // Joining adds only this character's binder; the container keeps the look-up table, fallback
    // and definition given by whoever created it.
    if (found != nullptr) {
        auto* resource = static_cast<MorphemeAnimContainerResourceObject*>(found);
        if (resource->GetContainer() != nullptr) resource->GetContainer()->AddBinder(m_binder);
        m_container.Assign(resource);
        return true;
    }
    // The first animation of the character's own binder serves as the fallback, null when there is
    // no binder or it is empty.
    MorphemeAnimData* fallback = nullptr;
    if (m_binder != nullptr && m_binder->GetItemCount() != 0) fallback = m_binder->GetItem(0)->data;
    auto* container = new (m_allocator) MorphemeAnimContainer(m_allocator, m_bundle->GetLookUpTableResource(), fallback);
    if (container == nullptr) return true;
    container->AddBinder(m_binder);
    container->AttachNetworkDef(m_bundle->GetNetworkDef());
    auto* resource = new (m_allocator) MorphemeAnimContainerResourceObject(container, m_allocator);
    if (resource == nullptr) {
        // No resource object has taken the container over yet, so it has to be deleted here.
        ZKKR::DeleteObject(container, m_allocator);
        return true;
    }
    // Named before it is registered, since this name is what the next Bind searches for.
    resource->SetName(name);
    resource->GetUsage().SetCategory(0);
    if (m_manager != nullptr) m_manager->Register(resource);
    m_container.Assign(resource);
    return true;
}

// The container is shared, so a borrowed binder joins it for every character of the definition.
// Unbind takes out only the resource's own binder; a borrowed one needs its own RemoveAnimBinder
// call while this container is still bound.
void MorphemeResource::AddAnimBinder(MorphemeAnimBinderData* binder) {
    if (MorphemeAnimContainer* container = GetContainer()) container->AddBinder(binder);
}

void MorphemeResource::RemoveAnimBinder(MorphemeAnimBinderData* binder) {
    if (MorphemeAnimContainer* container = GetContainer()) container->RemoveBinder(binder);
}

MorphemeBinderData::MorphemeBinderData(ZKKR::ZKAllocator* allocator, LiveResourceManager* manager,
                                       MorphemeSystem* system)
    : m_allocator(allocator), m_manager(manager), m_system(system), m_resource(nullptr), m_bundle(nullptr),
      m_binder(nullptr) {}

MorphemeBinderData::~MorphemeBinderData() { Unload(); }

void MorphemeBinderData::DeleteSelf() { ZKKR::DeleteObject(this, m_allocator); }

void MorphemeBinderData::Unload() {
    // The resource goes first: it holds the bundle and binder the container was built from.
    ZKUT::DropRef(m_resource);
    ZKUT::DropRef(m_binder);
    ZKUT::DropRef(m_bundle);
}

// Reads the bytes twice: first entry by entry for bundles, then as a whole for the animations.
// After a false return, whatever was already taken stays in the members until the next Load,
// Unload or destruction.
bool MorphemeBinderData::Load(const void* bytes, zk_size_t size, zk_uint32 category) {
    Unload();
    if (bytes == nullptr || size == 0) return true;
    // The reader takes a 32-bit size; 0x100000001 would be cut to 1 by the cast below.
    if (size > 0xFFFFFFFFu) return false;
    ZKKR::ZKAllocator* temp = GetTempHeapAllocator();
    // A binder may lawfully hold no bundle; one whose bundles all fail to give a network
    // definition is damaged (cut short, or entries that do not read), not empty.
    zk_uint32 bundleEntries = 0;
    {
        BinderMemoryReader reader(temp);
        if (!reader.Open(bytes, zk_uint32(size))) return false;
        ZKTX::ZKWString name;
        for (zk_uint32 i = 0; i < reader.GetEntryCount(); ++i) {
            if (!reader.SeekEntry(i)) continue;
            name = ZKTX::ZKWString();
            reader.GetEntryName(name);
            if (!MorphemeResourceDetail::IsBundleName(name)) continue;
            // Counted before the read, so unreadable entries count too: two that fail leave 2 with
            // no bundle and the binder is refused, while a binder without such entries leaves 0
            // and goes on with its animations alone.
            ++bundleEntries;
            Memory memory(temp);
            if (reader.ReadEntryAligned(memory, 16) == 0) continue;
            auto* bundle = new (m_allocator) MorphemeBundleData(m_allocator, m_manager, m_system);
            if (bundle == nullptr) continue;
            // This local reference keeps the bundle alive during Load. A bundle that loads gains
            // the member's reference, replacing an earlier bundle; one that fails ends with the
            // Unref.
            bundle->AddRef();
            if (bundle->Load(memory.GetData(), memory.GetSize(), category)) ZKUT::HoldRef(m_bundle, bundle);
            bundle->Unref();
        }
    }
    if (bundleEntries != 0 && (m_bundle == nullptr || m_bundle->GetNetworkDef() == nullptr)) {
        ZKKR::Trace("Morpheme binder refused: none of its %u bundle(s) gives a network definition\n", bundleEntries);
        return false;
    }
    auto* binder = new (m_allocator) MorphemeAnimBinderData(m_allocator);
    if (binder == nullptr) return false;
    ZKUT::HoldRef(m_binder, binder);
    if (!m_binder->Load(bytes, size)) return false;
    auto* resource = new (m_allocator) MorphemeResource(m_allocator, m_manager);
    if (resource == nullptr) return false;
    ZKUT::HoldRef(m_resource, resource);
    // A null bundle is accepted here: the animations are then held without a container.
    return m_resource->Bind(m_bundle, m_binder);
}

MorphemeBinderDataResourceObject::MorphemeBinderDataResourceObject(const zk_wchar* path, const zk_wchar* name,
                                                                   ZKKR::ZKAllocator* allocator,
                                                                   MorphemeSystem* system)
    : FileResourceObject(path, name, allocator), m_system(system), m_data(nullptr) {}

MorphemeBinderDataResourceObject::~MorphemeBinderDataResourceObject() {
    // Called here because the base destructor can no longer reach this class's override.
    MorphemeBinderDataResourceObject::ReleaseData();
}

void MorphemeBinderDataResourceObject::ReleaseData() {
    ZKUT::DropRef(m_data);
    FileResourceObject::ReleaseData();
}

// The data object is held before it loads, so GetData may answer a partly filled object after a
// false return. Its allocator is the file data allocator, or the system heap when there is none.
bool MorphemeBinderDataResourceObject::OnFileRead(void* data, zk_uint32 size) {
    if (data == nullptr || size == 0) return false;
    ZKKR::ZKAllocator* allocator = GetFileDataAllocator();
    if (allocator == nullptr) allocator = GetSystemHeapAllocator();
    auto* binder = new (allocator) MorphemeBinderData(allocator, GetManager(), m_system);
    if (binder == nullptr) return false;
    ZKUT::HoldRef(m_data, binder);
    return m_data->Load(data, size, GetResourceCategoryFromPath(GetPath()));
}

MorphemeAnimBinderDataResourceObject::MorphemeAnimBinderDataResourceObject(const zk_wchar* path,
                                                                           const zk_wchar* name,
                                                                           ZKKR::ZKAllocator* allocator)
    : FileResourceObject(path, name, allocator), m_data(nullptr) {}

MorphemeAnimBinderDataResourceObject::~MorphemeAnimBinderDataResourceObject() {
    MorphemeAnimBinderDataResourceObject::ReleaseData();
}

void MorphemeAnimBinderDataResourceObject::ReleaseData() {
    ZKUT::DropRef(m_data);
    FileResourceObject::ReleaseData();
}

// Loads animations only, so neither manager nor category is needed; they reach a container when
// the binder is passed to MorphemeResource::AddAnimBinder.
bool MorphemeAnimBinderDataResourceObject::OnFileRead(void* data, zk_uint32 size) {
    if (data == nullptr || size == 0) return false;
    ZKKR::ZKAllocator* allocator = GetFileDataAllocator();
    if (allocator == nullptr) allocator = GetSystemHeapAllocator();
    auto* binder = new (allocator) MorphemeAnimBinderData(allocator);
    if (binder == nullptr) return false;
    ZKUT::HoldRef(m_data, binder);
    return m_data->Load(data, size);
}
