#include "SfxFramework/Source/Resource/SfxBinderResourceObject.h"

#include <cstdio>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/Core/Text/ZKPathUtil.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKShader.h"
#include "ClassLibrary/Graphics/ZKTexture.h"
#include "ClassLibrary/Graphics/ZKTextureBuilder_TPF.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Resource/BinderMemoryReader.h"
#include "Framework/Source/Resource/DrawSystem.h"
#include "Framework/Source/Resource/ResourceCategory.h"
#include "Framework/Source/Resource/Texture.h"
#include "SfxFramework/Source/Adapter/SfxFxModelSource.h"
#include "SfxFramework/Source/Resource/SfxEffectData.h"
#include "SfxFramework/Source/Resource/SfxFxResourceManager.h"
#include "SfxFramework/Source/Resource/SfxResourceManager.h"
#include "SfxFramework/Source/Resource/SfxResourceObject.h"
#include "SfxFramework/Source/System/SfxSystem.h"

namespace SfxBinderResourceObjectDetail {

enum EntryKind { kOther, kEffect, kTextures, kModel, kVertexShader, kPixelShader, kParamTable };

zk_wchar Lower(zk_wchar c) { return c >= u'A' && c <= u'Z' ? static_cast<zk_wchar>(c - u'A' + u'a') : c; }

// text (of length) equals the ASCII lower-case literal, ignoring case.
bool EqualsNoCase(const zk_wchar* text, zk_size_t length, const char* literal) {
    zk_size_t i = 0;
    for (; i < length && literal[i] != 0; ++i)
        if (Lower(text[i]) != static_cast<zk_wchar>(literal[i])) return false;
    return i == length && literal[i] == 0;
}

// Where the file part of an entry name begins (after its last folder separator).
const zk_wchar* FilePart(const ZKTX::ZKWString& name) {
    const zk_wchar* text = name.c_str();
    const zk_wchar* part = text;
    for (const zk_wchar* at = text; *at != 0; ++at)
        if (*at == u'\\' || *at == u'/') part = at + 1;
    return part;
}

// The file part without its extension, and the kind its extension gives.
EntryKind Classify(const ZKTX::ZKWString& entryName, ZKTX::ZKWString* stem) {
    const zk_wchar* part = FilePart(entryName);
    const zk_wchar* dot = nullptr;
    zk_size_t length = 0;
    for (const zk_wchar* at = part; *at != 0; ++at, ++length)
        if (*at == u'.') dot = at;
    if (dot == nullptr) {
        stem->assign(part);
        return kOther;
    }
    stem->assign(part, static_cast<zk_size_t>(dot - part));
    const zk_wchar* extension = dot + 1;
    const zk_size_t extensionLength = length - static_cast<zk_size_t>(extension - part);
    if (EqualsNoCase(extension, extensionLength, "ffx")) return kEffect;
    if (EqualsNoCase(extension, extensionLength, "tpf")) return kTextures;
    if (EqualsNoCase(extension, extensionLength, "flv")) return kModel;
    if (EqualsNoCase(extension, extensionLength, "vpo")) return kVertexShader;
    if (EqualsNoCase(extension, extensionLength, "fpo")) return kPixelShader;
    if (EqualsNoCase(extension, extensionLength, "sfxparam")) return kParamTable;
    return kOther;
}

ZKKR::ZKAllocator* TemporaryAllocator(ZKKR::ZKAllocator* fallback) {
    ZKKR::ZKAllocator* temporary = GetHeapAllocator(kAppHeapTemp);
    return temporary != nullptr ? temporary : fallback;
}

template <class Program>
ZKGR::ZKShader* MakeProgram(ZKKR::ZKAllocator* allocator, const void* bytes, zk_uint32 size) {
    ZKGR::ZKDrawDevice* device = ZKGR::GetCurrentDrawDevice();
    if (device == nullptr || allocator == nullptr) return nullptr;
    InstalledDrawSystemLock lock;  // the draw command thread may be replaying a frame on the device
    Program* program = ZKGR::NewGfxObject<Program>(allocator, device, allocator);
    if (program == nullptr) return nullptr;
    program->AddRef();
    // With the size the byte code is checked whole before the device reads it.
    if (!program->CreateFromByteCode(bytes, nullptr, size)) {
        program->Unref();
        return nullptr;
    }
    return program;
}

typedef ZKUT::PODVector<SfxResourceObject*> ResourceList;

}  // namespace SfxBinderResourceObjectDetail

SfxBinderResourceObject::SfxBinderResourceObject(SfxSystem* system, const zk_wchar* name, const zk_wchar* path,
                                                 ZKKR::ZKAllocator* allocator)
    : FileResourceObject(path, name, allocator),
      m_system(system),
      m_allocator(allocator),
      m_loadedEffects(allocator),
      m_keptCopy(system != nullptr ? system->GetAllocator() : allocator) {
    GetUsage().SetCategory(kResourceCategorySfx);
}

SfxBinderResourceObject::~SfxBinderResourceObject() {
    ReleaseData();
    FreeRecordStorage();
}

bool SfxBinderResourceObject::ReserveRecords(zk_uint32 count) {
    if (count <= m_recordCapacity) return true;
    if (m_allocator == nullptr) return false;
    void* block = m_allocator->AllocateAligned(sizeof(ResourceObjectRef) * count, alignof(ResourceObjectRef));
    if (block == nullptr) return false;
    ResourceObjectRef* grown = static_cast<ResourceObjectRef*>(block);
    for (zk_uint32 i = 0; i < count; ++i) new (&grown[i]) ResourceObjectRef(0);
    // The new records take their holds before the old ones let go, so no object goes meanwhile.
    ResourceObjectRef::AssignRange(m_records, m_records + m_recordCount, grown);
    const zk_uint32 kept = m_recordCount;
    FreeRecordStorage();
    m_records = grown;
    m_recordCount = kept;
    m_recordCapacity = count;
    return true;
}

void SfxBinderResourceObject::FreeRecordStorage() {
    if (m_records != nullptr) {
        for (zk_uint32 i = 0; i < m_recordCapacity; ++i) m_records[i].~ResourceObjectRef();
        m_allocator->Free(m_records);
    }
    m_records = nullptr;
    m_recordCount = 0;
    m_recordCapacity = 0;
}

void SfxBinderResourceObject::DropRecords() {
    for (zk_uint32 i = 0; i < m_recordCount; ++i) {
        // A dropped resource may outlive this binder in the manager: it must not point back.
        auto* resource = static_cast<SfxResourceObject*>(m_records[i].Get());
        if (resource != nullptr && resource->GetOwner() == this) resource->SetOwner(nullptr);
        m_records[i].Reset();
    }
    m_recordCount = 0;
}

bool SfxBinderResourceObject::Adopt(SfxResourceObject* resource) {
    if (resource == nullptr) return false;
    if (m_recordCount == m_recordCapacity && !ReserveRecords(m_recordCapacity < 8 ? 8 : m_recordCapacity * 2)) {
        // Nobody holds it yet: one hold and its release destroy it with its payload.
        ResourceObjectRef orphan;
        orphan.Assign(resource);
        return false;
    }
    // The record holds one use and one reference; registering adds the manager's.
    m_records[m_recordCount++].Assign(resource);
    if (m_system != nullptr && m_system->GetResourceManager() != nullptr)
        m_system->GetResourceManager()->Register(resource);
    resource->SetOwner(this);
    return true;
}

void SfxBinderResourceObject::ReleaseResources() {
    SfxResourceManager* manager = m_system != nullptr ? m_system->GetResourceManager() : nullptr;
    for (zk_uint32 i = 0; i < m_recordCount; ++i) {
        auto* resource = static_cast<SfxResourceObject*>(m_records[i].Get());
        if (resource == nullptr) continue;
        if (manager != nullptr) manager->Unregister(resource);
        resource->SetOwner(nullptr);
    }
    DropRecords();
    FreeRecordStorage();
    m_loadedEffects.clear();
    m_residentEffects = 0;
}

void SfxBinderResourceObject::DoUnload() {
    ReleaseResources();
    FileResourceObject::DoUnload();
}

void SfxBinderResourceObject::ReleaseData() {
    m_keptCopy.Free();
    ReleaseResources();
    FileResourceObject::ReleaseData();
}

void SfxBinderResourceObject::DoLoad() {
    FileResourceObject::DoLoad();
    if (GetReadOperation() == nullptr && !IsReadFinished()) {
        SetDependenciesReleased(true);
        SetLoadState(kResourceLoadFailed);
    }
}

bool SfxBinderResourceObject::OnFileRead(void* data, zk_uint32 size) {
    bool parsed = false;
    if (data != nullptr && size > 0) Parse(data, size, &parsed);
    if (m_keepCopy != 0) {
        // The whole image stays for effects loaded by id later; without memory for it there is
        // nothing to load them from.
        if (data == nullptr || size == 0 || !m_keptCopy.CopyFrom(data, size)) {
            m_keptCopy.Free();
            m_keepCopy = 0;
        }
    }
    return parsed;
}

void SfxBinderResourceObject::Parse(const void* data, zk_uint32 size, bool* parsed) {
    using namespace SfxBinderResourceObjectDetail;
    SfxSystem* system = m_system;
    if (system == nullptr) return;
    ZKKR::ZKAllocator* systemAllocator = system->GetAllocator();
    if (m_recordCount != 0) DropRecords();
    m_residentEffects = 0;

    ZKKR::ZKAllocator* temporary = TemporaryAllocator(systemAllocator);
    BinderMemoryReader reader(temporary);
    if (!reader.Open(data, size)) return;

    const zk_uint32 count = reader.GetEntryCount();
    ResourceList others(temporary);
    SfxResourceManager::TextureList textures(temporary);
    others.TryReserveElements(count);
    textures.TryReserveElements(count);
    SfxResourceManager* manager = system->GetResourceManager();
    if (manager != nullptr) manager->SetPendingTextures(&textures);
    // The models are the application's: its source builds them while the binder is open.
    SfxFxModelSource* models = SfxFxModelSource::GetInstalled();
    if (models != nullptr && !models->OpenBinder(system)) models = nullptr;
    ReserveRecords(count);

    ZKTX::ZKWString entryName;
    ZKTX::ZKWString stem;
    for (zk_uint32 index = 0; reader.SeekEntry(index); ++index) {
        entryName.clear();
        reader.GetEntryName(entryName);
        const EntryKind kind = Classify(entryName, &stem);
        if (kind == kOther) continue;
        const zk_int32 id = ResourceIdFromName(stem.c_str());
        if (kind == kEffect) m_keepCopy = 1;
        if (kind == kEffect && (id < kFirstResidentEffect || id > kLastResidentEffect)) continue;
        if (kind == kTextures && id > kLastTextureContainer) continue;
        if (kind == kModel && models == nullptr) continue;

        TTypeMemory<kAppHeapTemp> block;
        const zk_uint32 read = reader.ReadEntry(block);
        if (read == 0 || block.GetData() == nullptr) continue;
        const void* bytes = block.GetData();

        switch (kind) {
            case kEffect: {
                SfxEffectData* effect = new (systemAllocator) SfxEffectData(m_allocator);
                if (effect == nullptr) break;
                effect->AddRef();
                if (effect->Load(bytes, read, system->IsSuspended() ? 1 : 0)) {
                    auto* resource = new (systemAllocator) SfxEffectResourceObject(system, stem.c_str(), effect, m_allocator);
                    if (resource != nullptr && others.TryPushBack(resource)) ++m_residentEffects;
                    else if (resource != nullptr) { ResourceObjectRef orphan; orphan.Assign(resource); }
                }
                effect->Unref();
                break;
            }
            case kTextures: {
                ZKGR::ZKTextureBuilder_TPF builder(bytes, read, temporary);
                const zk_uint32 textureCount = builder.GetTextureCount();
                for (zk_uint32 t = 0; t < textureCount; ++t) {
                    if (!builder.SelectEntry(t) || builder.GetTextureType() != 0) continue;
                    Texture2D holder(nullptr);
                    if (!holder.Build(builder) || holder.GetTexture2D() == nullptr) continue;
                    auto* resource = new (systemAllocator)
                        SfxTextureResourceObject(system, stem.c_str(), holder.GetTexture2D(), m_allocator);
                    if (resource != nullptr && !textures.TryPushBack(resource)) {
                        ResourceObjectRef orphan;
                        orphan.Assign(resource);
                    }
                }
                break;
            }
            case kModel: {
                SfxModelResourceObject* resource =
                    models->BuildModel(system, stem.c_str(), bytes, read, m_allocator);
                if (resource != nullptr && !others.TryPushBack(resource)) {
                    ResourceObjectRef orphan;
                    orphan.Assign(resource);
                }
                break;
            }
            case kVertexShader:
            case kPixelShader: {
                ZKGR::ZKShader* program = kind == kVertexShader ? MakeProgram<ZKGR::ZKVertexShader>(systemAllocator, bytes, read)
                                                                : MakeProgram<ZKGR::ZKPixelShader>(systemAllocator, bytes, read);
                if (program == nullptr) break;
                ZKTX::ZKWString programName = stem;
                programName += kind == kVertexShader ? u"_vpo" : u"_fpo";
                auto* resource = new (systemAllocator) SfxShaderResourceObject(system, programName.c_str(), program, m_allocator);
                if (resource != nullptr && !others.TryPushBack(resource)) {
                    ResourceObjectRef orphan;
                    orphan.Assign(resource);
                }
                program->Unref();
                break;
            }
            case kParamTable:
                system->AddSfxParamTable(bytes, read);
                break;
            default:
                break;
        }
    }

    for (SfxTextureResourceObject* resource : textures) Adopt(resource);
    for (SfxResourceObject* resource : others) Adopt(resource);
    if (models != nullptr) models->CloseBinder(system);
    if (manager != nullptr) manager->SetPendingTextures(nullptr);
    reader.Close();
    *parsed = true;
}

bool SfxBinderResourceObject::LoadEffect(zk_int32 id) {
    using namespace SfxBinderResourceObjectDetail;
    for (zk_int32 loaded : m_loadedEffects)
        if (loaded == id) return true;
    if (m_system == nullptr || m_keptCopy.GetData() == nullptr || m_keptCopy.GetSize() > 0xFFFFFFFFu) return false;
    SfxSystem* system = m_system;
    ZKKR::ZKAllocator* systemAllocator = system->GetAllocator();
    BinderMemoryReader reader(TemporaryAllocator(systemAllocator));
    if (!reader.Open(m_keptCopy.GetData(), static_cast<zk_uint32>(m_keptCopy.GetSize()))) return false;

    // The effect entries' folder differs between binders: the entry is the one whose file part
    // matches, in any case.
    char wanted[32];
    const int length = std::snprintf(wanted, sizeof(wanted), kEffectFilePattern, id);
    if (length <= 0 || length >= static_cast<int>(sizeof(wanted))) return false;
    for (char& c : wanted)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    ZKTX::ZKWString entryName;
    bool found = false;
    for (zk_uint32 index = 0; reader.SeekEntry(index); ++index) {
        entryName.clear();
        reader.GetEntryName(entryName);
        const zk_wchar* part = FilePart(entryName);
        zk_size_t partLength = 0;
        while (part[partLength] != 0) ++partLength;
        if (EqualsNoCase(part, partLength, wanted)) {
            found = true;
            break;
        }
    }
    if (!found) return false;
    TTypeMemory<kAppHeapTemp> block;
    const zk_uint32 read = reader.ReadEntry(block);
    if (read == 0 || block.GetData() == nullptr) return false;
    ZKTX::ZKWString stem;
    Classify(entryName, &stem);
    SfxEffectData* effect = new (systemAllocator) SfxEffectData(m_allocator);
    if (effect == nullptr) return false;
    effect->AddRef();
    if (effect->Load(block.GetData(), read, system->IsSuspended() ? 1 : 0)) {
        auto* resource = new (systemAllocator) SfxEffectResourceObject(system, stem.c_str(), effect, m_allocator);
        if (resource != nullptr && Adopt(resource)) m_loadedEffects.TryPushBack(id);
    }
    effect->Unref();
    return false;
}

void SfxBinderResourceObject::UnloadEffect(zk_int32 id) {
    SfxResourceManager* manager = m_system != nullptr ? m_system->GetResourceManager() : nullptr;
    for (zk_uint32 i = 0; i < m_recordCount; ++i) {
        ResourceObjectRef temporary;
        temporary.Assign(m_records[i].Get());
        auto* resource = static_cast<SfxResourceObject*>(temporary.Get());
        if (resource == nullptr || ResourceIdFromName(resource->GetName()) != id) continue;
        if (manager != nullptr) manager->Unregister(resource);
        resource->SetOwner(nullptr);
        const zk_uint32 last = m_recordCount - 1;
        if (i != last) m_records[i].Assign(m_records[last].Get());
        m_records[last].Reset();
        --m_recordCount;
        for (zk_size_t k = 0; k < m_loadedEffects.size(); ++k) {
            if (m_loadedEffects[k] != id) continue;
            m_loadedEffects[k] = m_loadedEffects.back();
            m_loadedEffects.pop_back();
            break;
        }
        return;
    }
}
