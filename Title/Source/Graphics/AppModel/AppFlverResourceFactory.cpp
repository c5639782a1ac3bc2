/*
 * Builds materials, textures and buffers for FLVER models and keeps the tables they draw on.
 * RequestResources asks the manager for the material binder and the level-of-detail table, and
 * UpdateResources polls both until each has loaded or failed, reading the loaded ones.
 * CreateMaterial then combines a definition, a shared shader group and textures, so it finds only
 * fallbacks while no definitions have been read. Textures are sought in the container list, newest
 * first, and after that in the factory chain. Install makes a factory reachable through the global
 * hooks.
 */
#include "Title/Source/Graphics/AppModel/AppFlverResourceFactory.h"

#include "Title/Source/Graphics/AppModel/TexPathReplacer.h"

#include <algorithm>

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Graphics/ZKBuffer.h"
#include "ClassLibrary/Graphics/ZKDrawDevice.h"
#include "ClassLibrary/Graphics/ZKGfxReferenceCountObject.h"
#include "ClassLibrary/Graphics/ZKTextureBuilder_TPF.h"
#include "Framework/Source/Draw/System/DrawSystem.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Resource/AppResourceManager.h"
#include "Framework/Source/Resource/MemoryResourceObject.h"
#include "Framework/Source/Resource/ParamFileResourceObject.h"
#include "Framework/Source/Resource/BinderMemoryReader.h"
#include "Framework/Source/Resource/FlverModelHooks.h"
#include "Framework/Source/Resource/Texture.h"
#include "Framework/Source/Resource/TextureContainer.h"
#include "Title/Source/Graphics/AppModel/AppFlverMaterial.h"
#include "Title/Source/Graphics/AppModel/AppFlverShaderSystem.h"
#include "Title/Source/Graphics/Model/FlverModelData.h"

namespace AppFlverResourceFactoryDetail {

// Parameter name, sampler and texture kind. A sampler of -1 marks a name that is recognised but
// that CreateMaterial does not bind. Names can share a sampler: g_DiffuseTexture and g_Diffuse
// both go to 0.
const AppFlverResourceFactory::TextureSlot kTextureSlots[] = {
    {u"g_DiffuseTexture", 0, 1},         {u"g_SpecularTexture", 1, 2},
    {u"g_Diffuse", 0, 1},                {u"g_BumpmapTexture", 2, 3},
    {u"g_DiffuseTexture2", 3, 1},        {u"g_SpecularTexture2", 4, 2},
    {u"g_BumpmapTexture2", 5, 3},        {u"g_BreakBumpmapTexture", 5, 3},
    {u"g_DetailBumpmapTexture", -1, 4},  {u"g_DetailBumpmapTexture2", -1, 4},
    {u"g_GITexture", 6, 5},              {u"g_BlendMaskTexture", 8, 6},
    {u"g_OverlayTexture", 8, 6},         {u"g_HighlightTexture", 7, 0},
    {u"g_VectorTexture", 7, 0},          {u"g_FlowMapTexture", 7, 0},
    {u"g_AdditionalBumpmapTexture", 7, 3}, {u"g_EmissiveTexture", 8, 8},
};

// The factory's own textures: model texture names over the draw system's default textures.
struct DefaultTexture {
    const char16_t* name;
    zk_int32 index;
};
// The names have no directory or extension because FindTexture looks them up by ContainerKey. Two
// names may share an index, as dummy128 and t_dummy_d do.
const DefaultTexture kDefaultTextures[] = {{u"dummy128", 2},  {u"spe_040_s", 3}, {u"t_dummy_d", 2},
                                           {u"t_dummy_s", 3}, {u"t_dummy_n", 5}, {u"t_dummy_0", 1}};

// The part after the last '/' or '\'.
std::u16string FileName(const zk_wchar* path) {
    std::u16string text(path);
    const zk_size_t slash = text.find_last_of(u"/\\");
    return slash == std::u16string::npos ? text : text.substr(slash + 1);
}

// The file name without its extension, cut to the longest name a container looks up.
std::u16string ContainerKey(const zk_wchar* path) {
    // The directory goes first, so a dot in a folder name cannot be taken for the extension:
    // "a.b/stone_n.tga" gives "stone_n". The length cut comes last, so the extension does not use
    // up any of the limit.
    std::u16string name = FileName(path);
    const zk_size_t dot = name.find_last_of(u'.');
    if (dot != std::u16string::npos) name.resize(dot);
    if (name.size() > AppFlverResourceFactory::kMaxTextureNameLength)
        name.resize(AppFlverResourceFactory::kMaxTextureNameLength);
    return name;
}

std::u16string WithTpfExtension(const zk_wchar* path) {
    std::u16string text(path);
    const zk_size_t slash = text.find_last_of(u"/\\");
    const zk_size_t dot = text.find_last_of(u'.');
    // The dot counts only after the last slash: "a/stone.tga" becomes "a/stone.tpf", and
    // "a.b/stone" becomes "a.b/stone.tpf" rather than "a.tpf".
    if (dot != std::u16string::npos && (slash == std::u16string::npos || dot > slash)) text.resize(dot);
    return text + u".tpf";
}

// Nothing to do at this step; the operation table still gets a function that can be called.
void PrepareWorldStep(AppFlverResourceFactory*) {}
void AddContainerStep(AppFlverResourceFactory* factory, TextureContainer* container) {
    factory->PushTextureContainer(container);
}
void RemoveContainerStep(AppFlverResourceFactory* factory, TextureContainer* container) {
    factory->RemoveTextureContainer(container);
}
// The factory keeps no texture cache; its shader groups stay, since loaded materials point at them.
void DropCachesStep(AppFlverResourceFactory*) {}
void RequestResourcesStep(AppFlverResourceFactory* factory, AppResourceManagerBase* manager) {
    factory->RequestResources(manager);
}
void UpdateResourcesStep(AppFlverResourceFactory* factory) { factory->UpdateResources(); }
void ReleaseResourcesStep(AppFlverResourceFactory* factory) { factory->ReleaseResources(); }

// Filled by position, so the order must follow the members of FlverFactoryOps. Some steps have the
// same signature, such as adding and removing a container, and swapping those would still compile.
const FlverFactoryOps kFactoryOps = {&PrepareWorldStep,     &AddContainerStep,    &RemoveContainerStep, &DropCachesStep,
                                     &RequestResourcesStep, &UpdateResourcesStep, &ReleaseResourcesStep};

}  // namespace AppFlverResourceFactoryDetail

// Holds one reference to the texture for the wrapper's whole life, given back in the destructor; a
// null texture is accepted.
FlverTexture::FlverTexture(const std::u16string& name, Texture* texture, ZKKR::ZKAllocator* heap)
    : MdlTexture(heap), m_name(name), m_texture(texture) {
    if (m_texture != nullptr) m_texture->AddRef();
}

FlverTexture::~FlverTexture() {
    if (m_texture != nullptr) m_texture->Release();
}

// m_mtds is built from the member rather than the argument, so it also gets the system heap when
// objects is null. This relies on m_objects being declared before it.
AppFlverResourceFactory::AppFlverResourceFactory(ZKKR::ZKAllocator* objects, AppFlverShaderSystem* shaders)
    : m_objects(objects != nullptr ? objects : GetSystemHeapAllocator()),
      m_shaders(shaders),
      m_declarations(nullptr, nullptr),
      m_mtds(m_objects) {}

AppFlverResourceFactory::~AppFlverResourceFactory() {
    // Unhooked first, so that the global hooks do not point at a factory being torn down. The test
    // leaves another installed factory in place.
    if (FlverModelHooks::GetFlverFactory() == this) Install(nullptr);
    ReleaseResources();
    Reset();
    // The list holds plain pointers, m_defaults among them, so it is emptied before that container
    // is deleted. The other containers belong to whoever pushed them and are not deleted here.
    m_containers.clear();
    delete m_defaults;
    m_mtds.Clear();
    m_declarations.Clear();
}

bool AppFlverResourceFactory::CreateVertexBuffer(ZKGR::ZKVertexBuffer*& out, const void* data, zk_uint32 size) {
    return NewVertexBuffer(out, data, size);
}

bool AppFlverResourceFactory::CreateIndexBuffer(ZKGR::ZKIndexBuffer*& out, const void* data, zk_uint32 size,
                                                bool wide) {
    return NewIndexBuffer(out, data, size, wide);
}

bool AppFlverResourceFactory::CreateVertexDeclaration(ZKGR::ZKVertexDeclaration*& out,
                                                      const FlverLayoutMember* members, zk_uint32 count) {
    out = m_declarations.GetOrCreate(members, count);
    return out != nullptr;
}

bool AppFlverResourceFactory::CreateTexture(ZKGR::ZKTexture2D*& out, const void* data, zk_uint32 size) {
    // Cleared before the checks, so the early failure exit also leaves the caller with null.
    out = nullptr;
    ZKGR::ZKDrawDevice* device = ZKGR::GetCurrentDrawDevice();
    if (data == nullptr || size == 0 || device == nullptr) return false;
    out = ZKGR::CreateTexture2DFromFileImage(device, data, size, nullptr);
    return out != nullptr;
}

MdlMaterial* AppFlverResourceFactory::CreateMaterial(const Flver::FlverMaterialDesc& desc) {
    return CreateMaterial(desc, nullptr);
}

MdlMaterial* AppFlverResourceFactory::CreateMaterial(const Flver::FlverMaterialDesc& desc,
                                                     const TexPathReplacer* replacer) {
    const ZKTX::ZKWString name(desc.name != nullptr ? desc.name : u"");
    AppFlverMaterial* material = AppFlverMaterial::Create(m_objects, name);
    if (material == nullptr) return nullptr;
    material->SetShaderSystem(Shaders());

    MaterialData* data = nullptr;
    // Only the file name is looked up, with its extension: "x/metal.mtd" is sought as "metal.mtd".
    // Without a match the fallback definition is tried, and if that is absent too, the material
    // gets the fallback shader group and no definition.
    if (desc.definitionPath != nullptr && desc.definitionPath[0] != 0)
        data = m_mtds.Find(ZKTX::ZKWString(AppFlverResourceFactoryDetail::FileName(desc.definitionPath).c_str()));
    if (data == nullptr) data = m_mtds.Find(ZKTX::ZKWString(kFallbackMaterial));
    if (data != nullptr) {
        material->SetMaterialData(data);
        const ZKTX::ZKWString& shader = data->GetShaderName();
        material->SetShaderGroup(GetShaderGroup(std::u16string(shader.data(), shader.size())));
    } else {
        material->SetShaderGroup(GetShaderGroup(kFallbackShaderGroup));
    }

    if (desc.extension != nullptr && desc.extensionSize != 0) material->SetExtendedChain(desc.extension, desc.extensionSize);

    for (zk_uint32 i = 0; i < desc.textureCount && desc.textures != nullptr; ++i) {
        const Flver::FlverMaterialTexture& entry = desc.textures[i];
        if (entry.path == nullptr || entry.typeName == nullptr) continue;
        const TextureSlot* slot = FindTextureSlot(entry.typeName);
        if (slot == nullptr || slot->sampler < 0) continue;
        // Lives until the end of this pass of the loop, so the pointer given to GetTexture below
        // stays valid during the call.
        std::u16string replaced;
        const bool replace = replacer != nullptr && replacer->Applies(entry.path, slot->kind) &&
                             replacer->Replace(entry.path, replaced, slot->kind);
        MdlTexture* texture = GetTexture(replace ? replaced.c_str() : entry.path);
        // A texture that cannot be found skips just this entry; the material is still returned
        // with the others.
        if (texture == nullptr) continue;
        const zk_float32 scale[2] = {entry.scaleU, entry.scaleV};
        material->GetTextureSlots()->SetTexture(static_cast<zk_uint32>(slot->sampler), slot->kind, texture, scale,
                                                nullptr);
        // GetTexture handed over one reference; it is given back here once the slot has been set.
        texture->Unref();
    }
    return material;
}

// Returns what the binder load reports, or 0 when there are no bytes or the binder does not open.
// The default textures are set up in those cases too.
zk_int32 AppFlverResourceFactory::PrepareMaterials(const void* binder, zk_uint32 size) {
    zk_int32 read = 0;
    if (binder != nullptr && size != 0) {
        BinderMemoryReader reader(GetHeapAllocator(kAppHeapTemp));
        if (reader.Open(binder, size)) {
            AppMtdMaterialParamSolver solver;
            read = m_mtds.LoadFromBinder(reader, &solver, false);
        }
    }
    // Done on the first call only. FindTexture searches from the back of the list, so containers
    // pushed after this one are asked before it and can override a default name.
    if (m_defaults == nullptr) {
        m_defaults = new TextureContainer(m_objects);
        for (const auto& entry : AppFlverResourceFactoryDetail::kDefaultTextures)
            AddDrawSystemTexture(m_defaults, entry.name, entry.index);
        PushTextureContainer(m_defaults);
    }
    return read;
}

bool AppFlverResourceFactory::PrepareLodParams(const void* image, zk_uint32 size) {
    return m_lodParams.ReadParamTable(image, size);
}

void AppFlverResourceFactory::RequestResources(AppResourceManagerBase* manager) {
    if (manager == nullptr) return;
    // Definitions already read stay (materials point at them); the binder would add nothing.
    if (m_mtds.GetCount() == 0) m_materialBinder.Assign(manager->GetMemoryResourceObject(kMaterialBinderPath, nullptr, 0));
    if (m_lodParams.IsEmpty()) {
        m_lodTable.Assign(manager->GetParamFileResourceObject(kLodParamPath, GetHeapAllocator(kLodParamHeap),
                                                              kLodParamFlags));
        // Loading progress: nothing loaded yet, and one table expected only if the manager
        // returned an object.
        m_lodCount = ResourceLoadCount{0, m_lodTable.Get() != nullptr ? 1 : 0};
    }
    // Polls at once, so a resource that is already loaded is taken without waiting for the next
    // update.
    UpdateResources();
}

// Meant to be called repeatedly. A resource still loading keeps its handle for the next call; a
// finished one is released, and its block is skipped from then on.
void AppFlverResourceFactory::UpdateResources() {
    if (MemoryResourceObject* binder = static_cast<MemoryResourceObject*>(m_materialBinder.Get())) {
        // Read once, so the test for reading the bytes and the test for releasing the handle below
        // agree even if the state changes in between.
        const ResourceLoadState state = binder->GetLoadState();
        if (state == kResourceLoadLoaded) {
            const Memory& bytes = binder->GetMemory();
            // Guards the cast to 32 bits: a size of 0x100000010 would otherwise be passed on as
            // 0x10.
            if (bytes.GetSize() <= 0xFFFFFFFFu)
                PrepareMaterials(bytes.GetData(), static_cast<zk_uint32>(bytes.GetSize()));
        }
        // Comes after the read because the bytes belong to the resource object, which this handle
        // may be the last to hold.
        if (state == kResourceLoadLoaded || state == kResourceLoadFailed) m_materialBinder.Assign(nullptr);
    }
    if (ParamFileResourceObject* table = static_cast<ParamFileResourceObject*>(m_lodTable.Get())) {
        const ResourceLoadState state = table->GetLoadState();
        if (state == kResourceLoadLoaded) {
            const Memory& bytes = table->GetMemory();
            // The rows are copied: the table may view the regulation, which can change under it.
            if (bytes.GetSize() <= 0xFFFFFFFFu && PrepareLodParams(bytes.GetData(), static_cast<zk_uint32>(bytes.GetSize())))
                m_lodCount.loaded = 1;
        }
        // A failed load is dropped as well: the loaded count stays 0, and while m_lodParams is
        // empty the next RequestResources asks for the table again.
        if (state == kResourceLoadLoaded || state == kResourceLoadFailed) m_lodTable.Assign(nullptr);
    }
}

// Gives up the two handles only; definitions and level-of-detail rows already read stay usable.
void AppFlverResourceFactory::ReleaseResources() {
    m_materialBinder.Assign(nullptr);
    m_lodTable.Assign(nullptr);
}

void AppFlverResourceFactory::PushTextureContainer(TextureContainer* container) {
    // A container already in the list keeps its place, so pushing it again does not move it ahead
    // in the search. The list takes no ownership, so a container must be removed before it is
    // destroyed.
    if (container == nullptr || HasTextureContainer(container)) return;
    m_containers.push_back(container);
}

void AppFlverResourceFactory::PopTextureContainer() {
    if (!m_containers.empty()) m_containers.pop_back();
}

// Works at any position and keeps the order of the rest; a container that is not listed is
// ignored.
void AppFlverResourceFactory::RemoveTextureContainer(TextureContainer* container) {
    auto found = std::find(m_containers.begin(), m_containers.end(), container);
    if (found != m_containers.end()) m_containers.erase(found);
}

bool AppFlverResourceFactory::HasTextureContainer(const TextureContainer* container) const {
    return std::find(m_containers.begin(), m_containers.end(), container) != m_containers.end();
}

Texture* AppFlverResourceFactory::FindTexture(const zk_wchar* path) const {
    if (path == nullptr) return nullptr;
    const std::u16string key = AppFlverResourceFactoryDetail::ContainerKey(path);
    // Searched backwards, so when two containers hold the same name the one pushed last answers.
    // No reference is added for the caller here.
    for (auto it = m_containers.rbegin(); it != m_containers.rend(); ++it) {
        if (Texture* texture = (*it)->FindTexture(key.c_str())) return texture;
    }
    return nullptr;
}

// On success the caller owns one reference and must Unref it, whether the texture came from a
// container or from the chain. The result can be null.
MdlTexture* AppFlverResourceFactory::GetTexture(const zk_wchar* path) {
    if (path == nullptr) return nullptr;
    if (Texture* found = FindTexture(path)) {
        auto* texture = new FlverTexture(AppFlverResourceFactoryDetail::FileName(path), found);
        texture->AddRef();
        return texture;
    }
    DrawSystem* draw = DrawSystem::GetCurrent();
    MdlTexture* error = draw != nullptr ? draw->GetErrorTexture() : nullptr;
    // The chain is asked by full path with the extension changed to .tpf, unlike the containers,
    // which see only the bare name. The draw system's error texture, if there is one, is passed
    // along.
    MdlTexture* texture = FindChainTexture(AppFlverResourceFactoryDetail::WithTpfExtension(path).c_str(), error);
    if (texture != nullptr) texture->AddRef();
    return texture;
}

FlverMaterial* AppFlverResourceFactory::FindMaterialByName(const Flver::FlverModelData* model,
                                                           const std::u16string& name, zk_int32* index) {
    // Set before any exit, so each failing path reports -1.
    if (index != nullptr) *index = -1;
    if (model == nullptr) return nullptr;
    for (zk_uint32 i = 0; i < model->GetMaterialCount(); ++i) {
        auto* material = dynamic_cast<FlverMaterial*>(model->GetMaterial(i));
        // Materials of another type are skipped but still counted: if one sits at 0 and the match
        // follows it, the index is 1.
        if (material == nullptr) continue;
        const ZKTX::ZKWString& n = material->GetName();
        if (std::u16string(n.data(), n.size()) != name) continue;
        if (index != nullptr) *index = static_cast<zk_int32>(i);
        return material;
    }
    return nullptr;
}

// One group per exact name, case included, created on first request. The pointer is borrowed: the
// factory keeps its own reference until Reset, so a caller that stores the group needs one of its
// own.
AppFlverShaderGroup* AppFlverResourceFactory::GetShaderGroup(const std::u16string& name) {
    for (AppFlverShaderGroup* group : m_groups) {
        if (group->GetName() == name) return group;
    }
    auto* group = new AppFlverShaderGroup(Shaders());
    group->SetName(name);
    group->AddRef();
    m_groups.push_back(group);
    return group;
}

void AppFlverResourceFactory::Reset() {
    std::vector<AppFlverShaderGroup*> groups;
    // The list is emptied before the first Unref, so anything that looks up a group during the
    // release cannot find one that is already gone.
    groups.swap(m_groups);
    for (AppFlverShaderGroup* group : groups) group->Unref();
}

// The whole name must match, case included. The result points into the static table, so it stays
// valid and is not to be freed.
const AppFlverResourceFactory::TextureSlot* AppFlverResourceFactory::FindTextureSlot(const zk_wchar* parameterName) {
    if (parameterName == nullptr) return nullptr;
    const std::u16string name(parameterName);
    for (const TextureSlot& slot : AppFlverResourceFactoryDetail::kTextureSlots) {
        if (name == slot.name) return &slot;
    }
    return nullptr;
}

bool AppFlverResourceFactory::AddDrawSystemTexture(TextureContainer* container, const char16_t* name,
                                                   zk_int32 index) {
    DrawSystem* draw = DrawSystem::GetCurrent();
    ZKGR::ZKTexture2D* graphics = draw != nullptr ? draw->GetDefaultTexture(index) : nullptr;
    if (container == nullptr || graphics == nullptr) return false;
    Texture2D* holder = new Texture2D(nullptr);
    holder->SetTexture(graphics);
    const bool added = container->AddTexture(name, holder);  // the container takes its own reference
    // The new holder starts with a reference of its own, which ends here. If the container refused
    // the texture, this destroys the holder.
    holder->Release();
    return added;
}

// Sets both hook tables together. Null clears the factory and its operations alike, so no
// operation stays installed without a factory to act on.
void AppFlverResourceFactory::Install(AppFlverResourceFactory* factory) {
    Flver::InstallFlverModelHooks(factory);
    FlverModelHooks::SetFlverFactory(factory, factory != nullptr ? &AppFlverResourceFactoryDetail::kFactoryOps : nullptr);
}

AppFlverShaderSystem* AppFlverResourceFactory::Shaders() const {
    // Resolved on each call rather than stored, so a factory built without a shader system follows
    // whichever is current; the result is null when there is none.
    return m_shaders != nullptr ? m_shaders : AppFlverShaderSystem::Current();
}
