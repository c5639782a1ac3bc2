/*
 * Keeps character-type resources alive by counting requests, and turns the counts into loads and
 * unloads later. Request and Release only count, Request making the entry if needed; Update(true)
 * compares the count with the loaded mark and calls the entry's Load or Unload. The entries take
 * their files from the resource manager that the shared context yields, and data is readable once
 * a file reports loaded. A caller requests, lets Update run, polls IsReady, reads through the
 * typed getters and releases when done. Init must supply the allocator first, since without one no
 * entry is created.
 */
#include "Title/Source/Game/Character/Core/Manager/ChrResObjectTable.h"

#include <algorithm>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "Framework/Source/Resource/TextureContainerResourceObject.h"
#include "Framework/Source/Resource/TimeActResourceObject.h"
#include "Title/Source/Game/Sound/SoundResourceObject.h"
#include "Title/Source/Game/World/GameWorld.h"
#include "Title/Source/Graphics/Animation/TimeAct/TimeActData.h"
#include "Title/Source/Graphics/Animation/TimeAct/TimeActResourceData.h"
#include "Title/Source/Graphics/AppModel/AppFlverModelResourceObject.h"
#include "Title/Source/Graphics/AppModel/AppResourceManager.h"
#include "Title/Source/Graphics/Morpheme/MorphemeResource.h"

namespace ChrResObjectTableDetail {

// Yields null when there is no game world; the null is handed on to the binder request as it is.
MorphemeSystem* GameMorphemeSystem() {
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetMorphemeSystem() : nullptr;
}

}  // namespace ChrResObjectTableDetail

// A manager set on the table wins over the game's. The game is asked anew at each call, so the
// result can be null before a world exists and valid later.
AppResourceManager* ChrResObjectContext::GetResources() const {
    if (resources != nullptr) return resources;
    GameWorld* game = GetGameWorld();
    return game != nullptr ? game->GetResourceManager() : nullptr;
}

// ---- The resource objects

void ChrResObjectBase::UnregisterAndRelease(ResourceObjectRef* refs, zk_int32 count) {
    // Without a manager there is nothing to unregister from, and the references stay assigned.
    AppResourceManager* resources = context != nullptr ? context->GetResources() : nullptr;
    if (resources == nullptr) return;
    for (zk_int32 i = 0; i < count; ++i) {
        // Unregister needs the object, so it comes before the Assign that drops this reference and
        // may end the object's life. An empty reference, as after a Load without a manager, skips
        // the call.
        if (ResourceObject* held = refs[i].Get()) resources->Unregister(held);
        refs[i].Assign(nullptr);
    }
}

// A failed file counts as finished, so a missing file cannot keep its type unready for good; the
// getters, which go through Loaded, then return null for it. An empty reference means that nothing
// was asked for, hence false.
bool ChrResObjectBase::IsFinished(const ResourceObjectRef& ref) {
    const ResourceObject* held = ref.Get();
    if (held == nullptr) return false;
    const ResourceLoadState state = held->GetLoadState();
    return state == kResourceLoadLoaded || state == kResourceLoadFailed;
}

// The typed getters cast the result to the class that the matching Load put in the reference, so
// each reference must keep to one resource class.
ResourceObject* ChrResObjectBase::Loaded(const ResourceObjectRef& ref) {
    ResourceObject* held = ref.Get();
    return held != nullptr && held->GetLoadState() == kResourceLoadLoaded ? held : nullptr;
}

void ChrResModelObject::Load(ZKKR::ZKAllocator* fileAllocator, zk_int32 type, zk_uint32 flags) {
    AppResourceManager* resources = context->GetResources();
    if (resources == nullptr) return;
    // The request flag joins the fixed ones: 0x40 with 0x2100 gives 0x2140.
    const zk_uint32 f = flags | kFileFlags;
    ZKTX::ZKWString path;
    if (resources->IsHighQuality())
        path.format(u"chrhq:/model_hq/chr/c%04d.texbnd", type);
    else
        path.format(u"chr:/model/chr/c%04d.texbnd", type);
    textures.Assign(resources->GetTextureContainerResourceObject(path.c_str(), fileAllocator, f));
    ZKTX::ZKWString name;
    name.format(u"c%04d", type);
    model.Assign(resources->GetAppFlverModelResourceObject(name.c_str(), fileAllocator, f, true, false));
}

void ChrResModelObject::Unload(ZKKR::ZKAllocator*, zk_int32) {
    ResourceObjectRef* refs[] = {&model, &textures};
    for (ResourceObjectRef* ref : refs) UnregisterAndRelease(ref, 1);
}

bool ChrResModelObject::IsReady() const { return IsFinished(model) && IsFinished(textures); }

AppFlverModelData* ChrResModelObject::GetModel() const {
    auto* held = static_cast<AppFlverModelResourceObject*>(Loaded(model));
    return held != nullptr ? held->GetModelData() : nullptr;
}

// Returns the address of the container inside the resource object, so the pointer must not be kept
// past Unload, which drops this reference to the object.
TextureContainer* ChrResModelObject::GetTextures() const {
    auto* held = static_cast<TextureContainerResourceObject*>(Loaded(textures));
    return held != nullptr ? &held->GetContainer() : nullptr;
}

// Takes the type's own binder and an animation binder stored under the base type. With base 1 and
// type 12 the second file is c0001/c0001_c0012.extanibnd.dcx in the same folder.
void ChrResMorphemeObject::Load(ZKKR::ZKAllocator* fileAllocator, zk_int32 type, zk_uint32 flags) {
    AppResourceManager* resources = context->GetResources();
    if (resources == nullptr) return;
    const zk_uint32 f = flags | kFileFlags;
    // Read from the context at load time, so a change through SetBaseTypeNumber affects only types
    // loaded after it.
    const zk_int32 base = context->baseTypeNumber;
    ZKTX::ZKWString path;
    path.format(u"chr:/morpheme4/chr/c%04d.%s", type, u"anibnd.dcx");
    binder.Assign(resources->GetMorphemeBinderDataResourceObject(path.c_str(), path.c_str(), fileAllocator, f,
                                                                 ChrResObjectTableDetail::GameMorphemeSystem()));
    path.format(u"chr:/morpheme4/chr/c%04d/c%04d_c%04d.%s", base, base, type, u"extanibnd.dcx");
    animBinder.Assign(
        resources->GetMorphemeAnimBinderDataResourceObject(path.c_str(), path.c_str(), fileAllocator, f));
}

void ChrResMorphemeObject::Unload(ZKKR::ZKAllocator*, zk_int32) {
    UnregisterAndRelease(&binder, 1);
    UnregisterAndRelease(&animBinder, 1);
}

bool ChrResMorphemeObject::IsReady() const { return IsFinished(binder) && IsFinished(animBinder); }

MorphemeBinderData* ChrResMorphemeObject::GetBinder() const {
    auto* held = static_cast<MorphemeBinderDataResourceObject*>(Loaded(binder));
    return held != nullptr ? held->GetData() : nullptr;
}

MorphemeAnimBinderData* ChrResMorphemeObject::GetAnimBinder() const {
    auto* held = static_cast<MorphemeAnimBinderDataResourceObject*>(Loaded(animBinder));
    return held != nullptr ? held->GetData() : nullptr;
}

void ChrResSoundObject::Load(ZKKR::ZKAllocator* fileAllocator, zk_int32 type, zk_uint32) {
    AppResourceManager* resources = context->GetResources();
    if (resources == nullptr) return;
    ZKTX::ZKWString path;
    path.format(u"chr:/sound/marn2_c%04d.bnd", type);
    bank.Assign(
        resources->GetOrCreateFileResource<SoundResourceObject>(path.c_str(), fileAllocator, kFileFlags));
}

void ChrResSoundObject::Unload(ZKKR::ZKAllocator*, zk_int32) { UnregisterAndRelease(&bank, 1); }

bool ChrResSoundObject::IsReady() const { return IsFinished(bank); }

// Ignores the flags argument, like the sound object. The number is padded to six digits here, not
// four: type 12 gives c000012_pl.tae.
void ChrResTimeActObject::Load(ZKKR::ZKAllocator* fileAllocator, zk_int32 type, zk_uint32) {
    AppResourceManager* resources = context->GetResources();
    if (resources == nullptr) return;
    // The order is the index that GetTimeAct takes and that the table's player, sfx and sound
    // getters pass as 0, 1 and 2; reordering the names would hand out the wrong file.
    static constexpr const zk_wchar* kFormats[3] = {u"chr:/TimeAct/chr/c%06d_pl.tae", u"chr:/TimeAct/chr/c%06d_sfx.tae",
                                                    u"chr:/TimeAct/chr/c%06d_snd.tae"};
    for (zk_int32 i = 0; i < 3; ++i) {
        ZKTX::ZKWString path;
        path.format(kFormats[i], type);
        files[i].Assign(resources->GetTimeActResourceObject(path.c_str(), fileAllocator, kFileFlags));
    }
}

void ChrResTimeActObject::Unload(ZKKR::ZKAllocator*, zk_int32) { UnregisterAndRelease(files, 3); }

bool ChrResTimeActObject::IsReady() const {
    return IsFinished(files[0]) && IsFinished(files[1]) && IsFinished(files[2]);
}

TimeActData* ChrResTimeActObject::GetTimeAct(zk_int32 index) const {
    if (index < 0 || index >= 3) return nullptr;
    auto* held = static_cast<TimeActResourceObject*>(Loaded(files[index]));
    // A loaded resource is not enough: its data must exist and report itself loaded as well,
    // otherwise the caller gets null.
    TimeActData* data = held != nullptr ? TimeActResourceData::GetData(held->GetTimeActData()) : nullptr;
    return data != nullptr && data->IsLoaded() ? data : nullptr;
}

// ---- The table

void ChrResObjectTable::Init(ZKKR::ZKAllocator* allocator) {
    // Entries must go back to the allocator that made them, so the old ones are destroyed before
    // m_allocator changes.
    Clear();
    m_allocator = allocator;
}

// A linear walk over the entries of one kind. Request looks here before it adds, so a type number
// occurs at most once per kind and the first match is the only one.
ChrResObjectBase* ChrResObjectTable::Find(zk_int32 kind, zk_int32 typeNumber) const {
    if (kind < 0 || kind >= kChrResKindCount) return nullptr;
    for (ChrResObjectBase* object : m_lists[kind])
        if (object->typeNumber == typeNumber) return object;
    return nullptr;
}

zk_uint32 ChrResObjectTable::GetCount(zk_int32 kind) const {
    return kind >= 0 && kind < kChrResKindCount ? m_lists[kind].size() : 0;
}

// The kind picks the class, and the typed getters rely on it: they cast what Find returns for a
// kind without a check. The entry gets a pointer to the table's own context, so later changes to
// the context reach entries already made.
ChrResObjectBase* ChrResObjectTable::Create(zk_int32 kind, zk_int32 typeNumber) {
    if (m_allocator == nullptr) return nullptr;
    switch (kind) {
        case kChrResModel:
            return new (m_allocator) ChrResModelObject(&m_context, typeNumber);
        case kChrResMorpheme:
            return new (m_allocator) ChrResMorphemeObject(&m_context, typeNumber);
        case kChrResSound:
            return new (m_allocator) ChrResSoundObject(&m_context, typeNumber);
        case kChrResTimeAct:
            return new (m_allocator) ChrResTimeActObject(&m_context, typeNumber);
        default:
            return nullptr;
    }
}

void ChrResObjectTable::Destroy(ChrResObjectBase* object) { ZKKR::DeleteObject(object, m_allocator); }

// The allocator, priority and flag of a request count only when it creates the entry; for a known
// type they are ignored. An entry released to zero but not yet unloaded is counted up again and
// keeps its files.
bool ChrResObjectTable::Request(const RequestRecord& request) {
    if (request.kind < 0 || request.kind >= kChrResKindCount) return false;
    if (ChrResObjectBase* found = Find(request.kind, request.typeNumber)) {
        // The count is 8-bit: a request that would wrap it is refused rather than let the type go
        // while its holders still use it.
        if (found->useCount == 0xFF) return false;
        ++found->useCount;
        return true;
    }
    List& list = m_lists[request.kind];
    // Tested before Create, so a full list never leaves a new entry without a place to be kept and
    // destroyed from.
    if (list.full()) return false;
    ChrResObjectBase* made = Create(request.kind, request.typeNumber);
    if (made == nullptr) return false;
    made->useCount = 1;
    made->allocator = request.allocator;
    made->priority = request.priority;
    if (request.flag != 0) made->loadFlags |= ChrResObjectBase::kRequestFlag;
    list.push_back(made);
    return true;
}

// Only counts down: a loaded entry and its files stay until an Update with startLoads. A count
// already at zero is refused, since 0 minus 1 would wrap to 255 in 8 bits.
bool ChrResObjectTable::Release(zk_int32 kind, zk_int32 typeNumber) {
    ChrResObjectBase* found = Find(kind, typeNumber);
    if (found == nullptr || found->useCount == 0) return false;
    --found->useCount;
    return true;
}

bool ChrResObjectTable::IsReady(zk_int32 kind, zk_int32 typeNumber) const {
    const ChrResObjectBase* found = Find(kind, typeNumber);
    // The loaded mark is set as soon as Load has been called, not when the files arrive, so the
    // entry's own IsReady must confirm them.
    return found != nullptr && found->loaded != 0 && found->IsReady();
}

void ChrResObjectTable::Update(bool startLoads) {
    if (startLoads) {
        // Room for every entry of every kind, 4 times 32 or 128 pointers; the full check in
        // Request keeps the count within it.
        ChrResObjectBase* order[kChrResKindCount * kMaxTypesPerKind];
        zk_uint32 count = 0;
        for (const List& list : m_lists)
            for (ChrResObjectBase* object : list) order[count++] = object;
        // Sorted across kinds, so a sound of priority 1 starts before a model of priority 2.
        // std::sort is not stable: entries of equal priority have no set order.
        std::sort(order, order + count,
                  [](const ChrResObjectBase* a, const ChrResObjectBase* b) { return a->priority < b->priority; });
        for (zk_uint32 i = 0; i < count; ++i) {
            ChrResObjectBase* object = order[i];
            // Loaded without uses means unload, uses without loaded means load, and the other two
            // combinations need nothing. Both happen in the one sorted pass, so a load can run
            // before the unload of an entry further down.
            if (object->loaded != 0 && object->useCount == 0) {
                object->Unload(object->allocator, object->typeNumber);
                object->loaded = 0;
            } else if (object->loaded == 0 && object->useCount != 0) {
                object->Load(object->allocator, object->typeNumber, object->loadFlags);
                object->loaded = 1;
            }
        }
    }
    // Runs with startLoads false too, but then an entry that is loaded and unused stays, because
    // nothing has unloaded it.
    for (List& list : m_lists) {
        for (zk_uint32 i = 0; i < list.size();) {
            ChrResObjectBase* object = list[i];
            if (object->useCount != 0 || object->loaded != 0) {
                ++i;
                continue;
            }
            Destroy(object);
            // The last entry fills the gap and i stays put, so the moved entry is tested next.
            // Removing the first of three entries leaves the third, then the second.
            list[i] = list.back();
            list.pop_back();
        }
    }
}

// Entries are destroyed whatever their use count, so pointers obtained from Find must not be used
// after this call.
void ChrResObjectTable::Clear() {
    for (List& list : m_lists) {
        for (ChrResObjectBase* object : list) Destroy(object);
        while (!list.empty()) list.pop_back();
    }
}

AppFlverModelData* ChrResObjectTable::GetModel(zk_int32 type) const {
    auto* object = static_cast<ChrResModelObject*>(Find(kChrResModel, type));
    return object != nullptr ? object->GetModel() : nullptr;
}

TextureContainer* ChrResObjectTable::GetTextures(zk_int32 type) const {
    auto* object = static_cast<ChrResModelObject*>(Find(kChrResModel, type));
    return object != nullptr ? object->GetTextures() : nullptr;
}

MorphemeBinderData* ChrResObjectTable::GetMorphemeBinder(zk_int32 type) const {
    auto* object = static_cast<ChrResMorphemeObject*>(Find(kChrResMorpheme, type));
    return object != nullptr ? object->GetBinder() : nullptr;
}

MorphemeAnimBinderData* ChrResObjectTable::GetMorphemeAnimBinder(zk_int32 type) const {
    auto* object = static_cast<ChrResMorphemeObject*>(Find(kChrResMorpheme, type));
    return object != nullptr ? object->GetAnimBinder() : nullptr;
}

TimeActData* ChrResObjectTable::GetTimeActPlayer(zk_int32 type) const {
    auto* object = static_cast<ChrResTimeActObject*>(Find(kChrResTimeAct, type));
    return object != nullptr ? object->GetTimeAct(0) : nullptr;
}

TimeActData* ChrResObjectTable::GetTimeActSfx(zk_int32 type) const {
    auto* object = static_cast<ChrResTimeActObject*>(Find(kChrResTimeAct, type));
    return object != nullptr ? object->GetTimeAct(1) : nullptr;
}

TimeActData* ChrResObjectTable::GetTimeActSound(zk_int32 type) const {
    auto* object = static_cast<ChrResTimeActObject*>(Find(kChrResTimeAct, type));
    return object != nullptr ? object->GetTimeAct(2) : nullptr;
}
