/*
 * Reads a binder into layouts and registered textures, and takes both back on release. OnFileRead
 * does the parsing: it copies each layout entry into a block of its own and hands each texture
 * pack to the layout system's shared container, noting the names that were added. FreeContents
 * undoes this from the three lists, both on release and before a repeated read. The memory variant
 * changes only where the bytes come from: it decompresses a loaded source and completes the read
 * with the result, or falls back to its own file.
 */
#include "Title/Source/Game/FrontEnd/Layout/FeBindResourceFileResourceObject.h"

#include <algorithm>

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/IO/Compression/ZKSimpleDecompressionUtility.h"
#include "ClassLibrary/Resource/ResourceName.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Memory/Memory.h"
#include "Framework/Source/Resource/BinderMemoryReader.h"
#include "Framework/Source/Resource/MemoryResourceObject.h"
#include "Framework/Source/Resource/ResourcePath.h"
#include "Framework/Source/Resource/TextureContainer.h"
#include "ClassLibrary/Graphics/ZKTextureBuilder_TPF.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutFile.h"
#include "Title/Source/Game/FrontEnd/Layout/FeLayoutSystem.h"

namespace FeBindResourceFileResourceObjectImpl {

// The front end's texture memory in use (0 without a front end).
zk_uint32 FrontEndTextureMemory() {
    TextureContainer* container = FeLayoutSystem::GetTextureContainer();
    return container != nullptr ? container->GetMemorySize() : 0;
}

// Whether the layout system's container holds a texture of the name (false without one).
bool IsRegistered(const zk_wchar* name) {
    TextureContainer* container = FeLayoutSystem::GetTextureContainer();
    return container != nullptr && container->FindTexture(name) != nullptr;
}

}  // namespace FeBindResourceFileResourceObjectImpl

FeBindResourceFileResourceObject::FeBindResourceFileResourceObject(const zk_wchar* path, const zk_wchar* name,
                                                                   ZKKR::ZKAllocator* dataAllocator)
    : FileResourceObject(path, name, dataAllocator), m_mainSize(0), m_graphicsSize(0) {}

FeBindResourceFileResourceObject::~FeBindResourceFileResourceObject() { ReleaseData(); }

FeLayoutFile* FeBindResourceFileResourceObject::GetLayout(zk_uint32 index) const {
    return index < m_layouts.size() ? m_layouts[index] : nullptr;
}

const zk_wchar* FeBindResourceFileResourceObject::GetTextureName(zk_uint32 index) const {
    return index < m_textureNames.size() ? m_textureNames[index] : nullptr;
}

// The sizes are totals gathered by the last read; a kind other than these two counts as 0.
zk_uint32 FeBindResourceFileResourceObject::GetMemorySize(zk_int32 kind) const {
    if (kind == kResourceMemoryMain) return m_mainSize;
    if (kind == kResourceMemoryGraphics) return m_graphicsSize;
    return 0;
}

bool FeBindResourceFileResourceObject::OnFileRead(void* data, zk_uint32 size) {
    ZKKR::ZKAllocator* temporary = GetHeapAllocator(kAppHeapTemp);
    BinderMemoryReader reader(temporary);
    // A failed open returns before FreeContents, so what an earlier read loaded stays in place.
    if (data == nullptr || !reader.Open(data, size)) return false;
    // A second read without an unload in between starts from nothing, so nothing it held leaks.
    // The pending read stays: this runs inside its completion.
    FreeContents();

    ZKTX::ZKWString name(temporary);
    const zk_uint32 entryCount = reader.GetEntryCount();
    zk_uint32 layoutCount = 0;
    // This first pass only counts layouts, to size the lists. The name is cleared each time, so an
    // entry that cannot be sought is not counted under the name of the one before it.
    for (zk_uint32 i = 0; i < entryCount; ++i) {
        name.clear();
        if (reader.SeekEntry(i)) reader.GetEntryName(name);
        if (HasFileExtension(name.c_str(), u".flo")) ++layoutCount;
    }
    m_mainSize = 0;
    m_graphicsSize = 0;
    m_layoutBlocks.TryReserveElements(layoutCount);
    m_layouts.TryReserveElements(layoutCount);
    // This is only a first guess, as one pack may register several textures. The results of the
    // reservations are not needed because each push below is checked by itself.
    m_textureNames.TryReserveElements(entryCount - layoutCount);

    ZKKR::ZKAllocator* allocator = GetFileDataAllocator();
    bool layoutLoaded = false;
    for (zk_uint32 i = 0; i < entryCount; ++i) {
        if (!reader.SeekEntry(i)) continue;
        name.clear();
        reader.GetEntryName(name);
        if (HasFileExtension(name.c_str(), u".flo")) {
            // The size is checked against the stored bytes before it sizes a block: an entry
            // that passes the data block, or could never inflate to its stated size, is skipped.
            const zk_uint32 entrySize = reader.GetReadableEntrySize();
            if (entrySize == 0) continue;
            void* bytes = ZKKR::HeapNew(entrySize, 16, allocator);
            if (bytes == nullptr) continue;
            // Until the push succeeds no list owns the block, so both a short read and a failed
            // push must free it here.
            if (reader.ReadEntryInto(bytes, entrySize) != entrySize || !m_layoutBlocks.TryPushBack(bytes)) {
                ZKKR::HeapDelete(bytes, allocator);
                continue;
            }
            FeLayoutFile* layout = new (allocator) FeLayoutFile();
            // From here on m_layoutBlocks owns the bytes, so the failures below leave them for
            // FreeContents to free.
            if (layout == nullptr) continue;
            if (!m_layouts.TryPushBack(layout)) {
                ZKKR::DeleteObject(layout, allocator);
                continue;
            }
            // Only an attached layout counts towards the size and the result. One that fails to
            // attach stays in m_layouts, where GetLayout can still return it, and is deleted with
            // the others.
            if (layout->Attach(bytes, entrySize)) {
                m_mainSize += entrySize;
                layoutLoaded = true;
            }
        } else if (HasFileExtension(name.c_str(), u".tpf")) {
            Memory texture(temporary);
            const zk_uint32 entrySize = reader.ReadEntryAligned(texture, 16);
            if (entrySize == 0) continue;
            ZKGR::ZKTextureBuilder_TPF builder(texture.GetData(), entrySize);
            zk_wchar textureName[TextureContainer::kMaxNameLength + 1];
            // The pack is identified by its first texture's name; a pack with no textures passes
            // null, and an empty result skips the entry.
            TextureContainer::CopyTpfName(builder.GetTextureCount() != 0 ? builder.GetEntryName() : nullptr,
                                          textureName);
            if (textureName[0] == 0) continue;
            const zk_uint32 before = FeBindResourceFileResourceObjectImpl::FrontEndTextureMemory();
            if (!FeBindResourceFileResourceObjectImpl::IsRegistered(textureName)) {
                // The container registers every texture of it the front end lacks, each appended
                // to the front end's list; each of them gets a name here (the container's first
                // texture's first), so that the release takes back every texture it registered.
                TextureContainer* frontEnd = FeLayoutSystem::GetTextureContainer();
                // New textures are appended, so those from index held up to now are the ones this
                // pack added. With 5 before and 8 after, they are 5, 6 and 7.
                const zk_uint32 held = frontEnd != nullptr ? frontEnd->GetTextureCount() : 0;
                FeLayoutSystem::AddTexturePack(texture.GetData(), entrySize);
                const zk_uint32 now = frontEnd != nullptr ? frontEnd->GetTextureCount() : 0;
                // Backwards, so that a texture given back for want of room leaves the indices of
                // those still to come as they are; the names then go in in the container's order.
                const zk_uint32 kept = static_cast<zk_uint32>(m_textureNames.size());
                for (zk_uint32 i = now; i > held; --i) {
                    const zk_wchar* registered = frontEnd->GetTextureName(i - 1);
                    const zk_size_t length = ResourceName::Length(registered);
                    zk_wchar* copy = static_cast<zk_wchar*>(
                        ZKKR::HeapNew((length + 1) * sizeof(zk_wchar), alignof(zk_wchar), allocator));
                    if (copy != nullptr) std::memcpy(copy, registered, (length + 1) * sizeof(zk_wchar));
                    // A texture whose name cannot be recorded could not be unregistered later, so
                    // it is removed from the container again at once.
                    if (copy == nullptr || !m_textureNames.TryPushBack(copy)) {
                        if (copy != nullptr) ZKKR::HeapDelete(copy, allocator);
                        zk_wchar name[TextureContainer::kMaxNameLength + 1];
                        // The removal gets a copy on the stack, so that its argument does not
                        // depend on the entry being removed.
                        std::memcpy(name, registered, (length + 1) * sizeof(zk_wchar));
                        frontEnd->RemoveTexture(name);
                    }
                }
                // Only the names of this pack are turned round. With kept at 2, indices 7, 6, 5
                // were pushed to places 2 to 4 and now read 5, 6, 7.
                std::reverse(m_textureNames.data() + kept, m_textureNames.data() + m_textureNames.size());
            }
            const zk_uint32 after = FeBindResourceFileResourceObjectImpl::FrontEndTextureMemory();
            // The cost of a pack is the growth of the shared container: 4096 before and 20480
            // after adds 16384. The comparison keeps the unsigned difference from wrapping if the
            // total did not grow.
            if (after > before) m_graphicsSize += after - before;
        }
    }
    reader.Close();
    // Skipped entries do not fail the read. Textures registered by then stay listed in
    // m_textureNames even when the result is false, so a release still finds them.
    return layoutLoaded || m_texturesOnly;
}

void FeBindResourceFileResourceObject::ReleaseData() {
    FreeContents();
    ReleaseReadOperation();
}

void FeBindResourceFileResourceObject::FreeContents() {
    // Blocks, layouts and names were all allocated from this allocator in OnFileRead and have to
    // go back to the same one.
    ZKKR::ZKAllocator* allocator = GetFileDataAllocator();
    for (void* block : m_layoutBlocks) ZKKR::HeapDelete(block, allocator);
    m_layoutBlocks.clear();
    for (FeLayoutFile* layout : m_layouts) {
        layout->Clear();
        ZKKR::DeleteObject(layout, allocator);
    }
    m_layouts.clear();
    for (zk_wchar* name : m_textureNames) {
        // The name must be freed after this call, which still needs it to find the texture.
        FeLayoutSystem::RemoveTexture(name);
        ZKKR::HeapDelete(name, allocator);
    }
    m_textureNames.clear();
    m_mainSize = 0;
    m_graphicsSize = 0;
}

FeBindResourceMemoryResourceObject::FeBindResourceMemoryResourceObject(const zk_wchar* path, const zk_wchar* name,
                                                                       ZKKR::ZKAllocator* dataAllocator,
                                                                       MemoryResourceObject* source)
    : FeBindResourceFileResourceObject(path, name, dataAllocator), m_reserved(0) {
    // The holder's use and reference keep the source, and taking it requests its load.
    m_source.Assign(source);
}

FeBindResourceMemoryResourceObject::~FeBindResourceMemoryResourceObject() { m_source.Assign(nullptr); }

MemoryResourceObject* FeBindResourceMemoryResourceObject::GetSource() const {
    // The cast holds because the constructor, the only place that assigns a non-null source, takes
    // a MemoryResourceObject.
    return static_cast<MemoryResourceObject*>(m_source.Get());
}

void FeBindResourceMemoryResourceObject::DoLoad() {
    if (LoadFromSource()) return;
    FeBindResourceFileResourceObject::DoLoad();
}

bool FeBindResourceMemoryResourceObject::LoadFromSource() {
    MemoryResourceObject* source = GetSource();
    // A source that is still loading is not waited for; the caller then reads the file.
    if (source == nullptr || source->GetLoadState() != kResourceLoadLoaded) return false;
    const Memory& bytes = source->GetMemory();
    // The upper limit protects the 32-bit cast below, where a size of 0x100000010 would turn into
    // 0x10.
    if (bytes.GetData() == nullptr || bytes.GetSize() == 0 || bytes.GetSize() > 0xFFFFFFFFu) return false;

    ZKKR::ZKAllocator* temporary = GetHeapAllocator(kAppHeapTemp);
    Memory buffer(temporary);
    if (buffer.AllocateAligned(kBufferSize, kBufferAlignment) == nullptr) return false;
    std::memset(buffer.GetData(), 0, kBufferSize);

    ZKCM::ZKSimpleDecompressionUtility::AutoProfileDecStream stream;
    bool finished = false;
    zk_uint32 unpacked = 0;
    // If either step fails, finished stays false and the function gives up after the stream has
    // been closed.
    if (stream.Initialize(temporary) &&
        stream.Begin(bytes.GetData(), static_cast<zk_uint32>(bytes.GetSize()), buffer.GetData(), kBufferSize,
                     nullptr)) {
        // Starting with the call-again value makes the loop run at least once. It ends on any
        // other result, and only the finished one is accepted.
        zk_int32 result = ZKCM::ZKSimpleDecompressionUtility::kDecompressCallAgain;
        while (result == ZKCM::ZKSimpleDecompressionUtility::kDecompressCallAgain) result = stream.Decompress(false);
        finished = result == ZKCM::ZKSimpleDecompressionUtility::kDecompressFinished;
        unpacked = stream.GetUncompressedSize();
    }
    stream.Finish();
    if (!finished || unpacked > kBufferSize) return false;
    // The buffer is freed on return, so the load has to copy what it keeps. True is returned
    // however the completion went, so DoLoad does not read the file as well.
    OnReadComplete(buffer.GetData(), unpacked, nullptr);
    return true;
}
