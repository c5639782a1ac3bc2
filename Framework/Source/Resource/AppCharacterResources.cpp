/*
 * Turns the bytes of a face binder into the objects one resource object holds. Interpret sorts the
 * entries by extension into a bit mask, builds the texture container itself and leaves the model,
 * controls, face models and vertex map to a replaceable table of operations. The object remembers
 * the table it was built with, so Unload takes the contents down through that one even if SetOps
 * has since installed another. A failed build ends in Unload as well.
 */
#include "Framework/Source/Resource/AppCharacterResources.h"

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Resource/BinderMemoryReader.h"
#include "Framework/Source/Resource/ResourcePath.h"
#include "Framework/Source/Resource/TextureContainer.h"

namespace AppCharacterResourcesDetail {

bool NoLoadModel(AppFgResourceObject&, BinderMemoryReader&, const void*, zk_uint32) { return false; }
bool NoLoad(AppFgResourceObject&, BinderMemoryReader&) { return false; }
void NoDestroy(AppFgResourceObject&) {}

const AppFgContentOps kNoContentOps = {&NoLoadModel, &NoLoad, &NoLoad, &NoLoad, &NoDestroy};
// Not null at any time: it starts at the default table and SetOps puts that back for a null
// argument, so GetOps can dereference it unchecked.
const AppFgContentOps* g_contentOps = &kNoContentOps;

struct ExtensionKind {
    const zk_wchar* extension;
    zk_uint32 kind;
};
// Four extensions share kContentFaceModels, so a binder with a .tri and an .egt entry still gets a
// single loadFaceModels call, which is given the whole reader.
const ExtensionKind kExtensionKinds[] = {
    {u".flv", AppFgResourceObject::kContentModel},          {u".tpf", AppFgResourceObject::kContentTextures},
    {u".ctl", AppFgResourceObject::kContentControls},       {u".tri", AppFgResourceObject::kContentFaceModels},
    {u".egt", AppFgResourceObject::kContentFaceModels},     {u".egm", AppFgResourceObject::kContentFaceModels},
    {u".bmp", AppFgResourceObject::kContentFaceModels},     {u".flver2tri", AppFgResourceObject::kContentVertexMap},
};

}  // namespace AppCharacterResourcesDetail

namespace AppFgContentHooks {
const AppFgContentOps& GetOps() { return *AppCharacterResourcesDetail::g_contentOps; }
void SetOps(const AppFgContentOps* ops) {
    AppCharacterResourcesDetail::g_contentOps = ops != nullptr ? ops : &AppCharacterResourcesDetail::kNoContentOps;
}
}  // namespace AppFgContentHooks

AppFgResourceObject::AppFgResourceObject(const zk_wchar* path, const zk_wchar* name, ZKKR::ZKAllocator* allocator)
    : FileResourceObject(path, name, nullptr),
      m_ownerAllocator(allocator),
      m_modelDataAllocator(allocator),
      m_faceGenDataAllocator(allocator) {}

AppFgResourceObject::~AppFgResourceObject() {
    Unload();
    ReleaseReadOperation();
}

zk_uint32 AppFgResourceObject::ClassifyEntry(const zk_wchar* name) {
    for (const auto& entry : AppCharacterResourcesDetail::kExtensionKinds) {
        if (HasFileExtension(name, entry.extension)) return entry.kind;
    }
    return 0;
}

zk_uint32 AppFgResourceObject::GetMemoryFigure(zk_int32 kind) const {
    switch (kind) {
        case kFigureSize:
            return static_cast<zk_uint32>(m_memorySize);
        case kFigureB:
            return static_cast<zk_uint32>(m_memoryFigureB);
        case kFigureA:
            return static_cast<zk_uint32>(m_memoryFigureA);
        default:
            return 0;
    }
}

bool AppFgResourceObject::HoldsContents() const {
    return m_modelData != nullptr || m_textureContainer != nullptr || m_controlSet != nullptr ||
           m_faceModelSet != nullptr || m_vertexMap != nullptr;
}

bool AppFgResourceObject::SetModelDataAllocator(ZKKR::ZKAllocator* allocator) {
    // Any held content blocks a change, since Unload frees the texture container through
    // m_modelDataAllocator. Naming the allocator already in use still succeeds, as nothing would
    // change.
    if (HoldsContents()) return allocator == m_modelDataAllocator;
    m_modelDataAllocator = allocator;
    return true;
}

bool AppFgResourceObject::SetFaceGenDataAllocator(ZKKR::ZKAllocator* allocator) {
    if (HoldsContents()) return allocator == m_faceGenDataAllocator;
    m_faceGenDataAllocator = allocator;
    return true;
}

void AppFgResourceObject::Unload() {
    // The table pointer is cleared after use, so a second Unload, such as the destructor's after
    // Discard, does not run destroy again.
    if (m_contentOps != nullptr) m_contentOps->destroy(*this);
    m_contentOps = nullptr;
    if (m_textureContainer != nullptr) {
        ZKKR::DeleteObject(m_textureContainer, m_modelDataAllocator);
        m_textureContainer = nullptr;
    }
    m_memorySize = 0;
    m_memoryFigureA = 0;
    m_memoryFigureB = 0;
    m_loaded = false;
}

void AppFgResourceObject::Discard() {
    Unload();
    ReleaseReadOperation();
}

bool AppFgResourceObject::Interpret(const void* bytes, zk_uint32 size) {
    if (bytes == nullptr || size == 0) return false;
    // A failed build has already unloaded itself, so only a loaded object needs this. The old
    // contents go before the manager and the binder are checked, so a false from those checks
    // leaves the object empty.
    if (m_loaded) Unload();
    if (GetManager() == nullptr) return false;
    BinderMemoryReader reader(GetHeapAllocator(kAppHeapTemp));
    if (!reader.Open(bytes, size)) return false;
    zk_uint32 kinds = 0;
    ZKTX::ZKWString name;
    for (zk_uint32 i = 0; i < reader.GetEntryCount(); ++i) {
        if (!reader.SeekEntry(i)) continue;
        name.clear();
        reader.GetEntryName(name);
        // The kinds add up over the entries: a .flv and a .tpf give 1 | 2 = 3, and the model
        // branch below then wins. An unlisted extension adds 0; if no entry is recognised, nothing
        // is built and the object still counts as loaded.
        kinds |= ClassifyEntry(name.c_str());
    }
    const AppFgContentOps& ops = AppFgContentHooks::GetOps();
    // Stored before the first load runs, so that a load failing halfway is undone by the destroy
    // that belongs to it.
    m_contentOps = &ops;
    bool built = true;
    if (kinds & kContentModel) {
        built = ops.loadModel(*this, reader, bytes, size);
    } else if (kinds & kContentTextures) {
        // A model brings its own textures; the containers count only without one.
        // Without a model-data heap there is nowhere to build the container.
        if (m_modelDataAllocator != nullptr) {
            m_textureContainer = new (m_modelDataAllocator) TextureContainer(m_modelDataAllocator);
        }
        built = m_textureContainer != nullptr && m_textureContainer->LoadFromBinder(reader) != 0;
        if (built) {
            // Assigned rather than added, as no loader has run yet on this path; the loaders below
            // add their bytes on top.
            m_memorySize = static_cast<zk_int32>(sizeof(TextureContainer));
            m_memoryFigureA = static_cast<zk_int32>(m_textureContainer->GetMemorySize());
        }
    }
    if (built && (kinds & kContentControls)) built = ops.loadControls(*this, reader);
    if (built && (kinds & kContentFaceModels)) built = ops.loadFaceModels(*this, reader);
    if (built && (kinds & kContentVertexMap)) built = ops.loadVertexMap(*this, reader);
    reader.Close();
    if (!built) {
        // The read that delivered these bytes is let go by its completion, which is running now.
        Unload();
        return false;
    }
    m_loaded = true;
    return true;
}
