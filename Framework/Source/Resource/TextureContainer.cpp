/*
 * Fills a list of named, reference-counted textures from TPF bytes, from binder entries or from
 * another container. Loading a binder entry has two steps: ReadEntry fetches the bytes and
 * inflates them if needed, then BuildEntry makes textures of them. LoadEntry runs both in turn,
 * while LoadFileParallel gives each entry a task with its own reader and container and holds the
 * device lock for the second step alone. All paths end in AddTexture, which refuses a name already
 * held, so the order of loading decides which texture stays.
 */
#include "Framework/Source/Resource/TextureContainer.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKNew.h"

#include "ClassLibrary/Core/Kernel/ZKApplicationHooks.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "ClassLibrary/Core/Text/ZKTextEncoding.h"
#include "ClassLibrary/IO/Compression/ZKSimpleDecompressionUtility.h"
#include "ClassLibrary/Resource/ResourceName.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Memory/Memory.h"
#include "Framework/Source/Resource/BinderMemoryReader.h"
#include "Framework/Source/Resource/DrawSystem.h"
#include "Framework/Source/Resource/ResourcePath.h"
#include "Framework/Source/Resource/Texture.h"
#include "ClassLibrary/Graphics/ZKTextureBuilder_TPF.h"

// The list is built from m_allocator, not from the parameter, so it gets the system heap too when
// null was passed; this needs m_allocator declared before m_entries.
TextureContainer::TextureContainer(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator != nullptr ? allocator : GetSystemHeapAllocator()), m_entries(m_allocator) {}

void TextureContainer::CopyTpfName(const char* name, zk_wchar* buffer) {
    buffer[0] = 0;
    if (name == nullptr) return;
    // A Shift-JIS character takes at most two bytes, so the kept characters lie within the first
    // 2 * kMaxNameLength bytes; converting only those keeps a name of any length off the heap.
    const zk_size_t bytes = strnlen(name, 2 * kMaxNameLength);
    ZKTX::ZKWString wide(GetHeapAllocator(kAppHeapTemp));
    wide.appendConverted(name, static_cast<zk_int32>(bytes), ZKTX::CS_SHIFT_JIS);
    // With 40 one-byte characters, all 40 are converted (the limit is 62 bytes), 31 are copied and
    // the zero goes to buffer[31], the last unit the caller provides.
    const zk_size_t length = wide.size() < kMaxNameLength ? wide.size() : kMaxNameLength;
    std::memcpy(buffer, wide.c_str(), length * sizeof(zk_wchar));
    buffer[length] = 0;
}

zk_uint32 TextureContainer::LoadFromTpf(const void* data, zk_uint32 size) {
    ZKGR::ZKTextureBuilder_TPF builder(data, size);
    const zk_uint32 count = builder.GetTextureCount();
    zk_uint32 added = 0;
    for (zk_uint32 i = 0; i < count; ++i) {
        if (!builder.SelectEntry(i)) continue;
        const zk_int32 type = builder.GetTextureType();
        // Volume entries are not drawn by anything that takes textures from a container.
        if (type != 0 && type != 2) continue;
        zk_wchar name[kMaxNameLength + 1];
        CopyTpfName(builder.GetEntryName(), name);
        const zk_wchar* kept = name;
        // The name was cut to 31 characters first, so a long prefixed name keeps at most 28 of its
        // own. The match is case-sensitive: "HQ_a" becomes "a", "hq_a" stays, and a bare "HQ_"
        // becomes empty and is skipped below.
        if (m_stripPrefix && name[0] == u'H' && name[1] == u'Q' && name[2] == u'_') kept = name + 3;
        if (kept[0] == 0 || IndexOf(kept) >= 0) continue;
        if (type == 0) {
            Texture2D* texture = GetDrawSystem()->CreateTexture(m_allocator);
            if (texture == nullptr) continue;
            if (texture->Build(builder)) {
                texture->CompleteFromTpf(builder);
                if (AddTexture(kept, texture)) ++added;
            }
            // Drops the reference held since creation. An added texture lives on through the
            // container's own reference; one that failed to build or was refused is let go.
            texture->Release();
        } else {
            TextureCube* texture = new (m_allocator) TextureCube(m_allocator);
            if (texture == nullptr) continue;
            if (texture->Build(builder) && AddTexture(kept, texture)) ++added;
            texture->Release();
        }
    }
    return added;
}

bool TextureContainer::Decompress(const void* data, zk_uint32 size, Memory& block, zk_uint32& unpacked) {
    ZKCM::ZKSimpleDecompressionUtility::AutoProfileDecStream stream;
    ZKKR::ZKAllocator* temporary = GetHeapAllocator(kAppHeapTemp);
    unpacked = 0;
    if (!stream.Initialize(temporary) || !stream.Begin(data, size, nullptr)) {
        stream.Finish();
        return false;
    }
    const zk_uint32 stated = stream.GetUncompressedSize();
    bool done = false;
    // The tests run left to right, so a stated size of 0 or above 64 MiB is turned down before any
    // memory is asked for.
    if (stated != 0 && stated <= kMaxDecompressedSize && block.AllocateAligned(stated, 128) != nullptr &&
        stream.SetOutputBuffer(block.GetData(), stated)) {
        zk_int32 result = ZKCM::ZKSimpleDecompressionUtility::kDecompressCallAgain;
        while (result == ZKCM::ZKSimpleDecompressionUtility::kDecompressCallAgain) result = stream.Decompress(false);
        done = result == ZKCM::ZKSimpleDecompressionUtility::kDecompressFinished;
    }
    stream.Finish();
    if (done) unpacked = stated;
    return done;
}

zk_int32 TextureContainer::ReadEntry(BinderMemoryReader& reader, zk_uint32 index, Memory& block, zk_uint32& size,
                                     zk_wchar* base) {
    size = 0;
    base[0] = 0;
    if (!reader.SeekEntry(index)) return kEntryNone;
    ZKTX::ZKWString name(GetHeapAllocator(kAppHeapTemp));
    reader.GetEntryName(name);
    const bool tpf = HasFileExtension(name.c_str(), u".tpf");
    const bool dds = HasFileExtension(name.c_str(), u".dds");
    // The last 8 characters must be ".tpf.dcx", so other compressed files are passed over. The
    // length test comes first because a shorter name such as "a.dcx" (5) would put the pointer
    // before the start of the text.
    const bool dcx = !tpf && !dds && HasFileExtension(name.c_str(), u".dcx") &&
                     ResourceName::Length(name.c_str()) >= 8 &&
                     ResourceName::EqualNoCase(name.c_str() + name.size() - 8, u".tpf.dcx");
    if (!tpf && !dds && !dcx) return kEntryNone;
    if (dcx) {
        Memory entry(GetHeapAllocator(kAppHeapTemp));
        const zk_uint32 read = reader.ReadEntryAligned(entry, 16);
        if (read == 0) return kEntryNone;
        return Decompress(entry.GetData(), read, block, size) ? kEntryTpf : kEntryNone;
    }
    size = reader.ReadEntryAligned(block, 16);
    if (size == 0) return kEntryNone;
    if (dds) CopyFileBaseName(name.c_str(), base, kMaxNameLength + 1);
    return tpf ? kEntryTpf : kEntryDds;
}

zk_uint32 TextureContainer::BuildEntry(zk_int32 form, const void* data, zk_uint32 size, const zk_wchar* base) {
    if (form == kEntryTpf) return LoadFromTpf(data, size);
    if (form != kEntryDds) return 0;
    Texture* texture = CreateTextureFromMemory(m_allocator, data, size, kTextureFileDds);
    if (texture == nullptr) return 0;
    // A name already held keeps its texture; the new one goes.
    const bool added = AddTexture(base, texture);
    texture->Release();
    return added ? 1 : 0;
}

zk_uint32 TextureContainer::LoadEntry(BinderMemoryReader& reader, zk_uint32 index) {
    Memory block(GetHeapAllocator(kAppHeapTemp));
    zk_uint32 size = 0;
    zk_wchar base[kMaxNameLength + 1];
    const zk_int32 form = ReadEntry(reader, index, block, size, base);
    return BuildEntry(form, block.GetData(), size, base);
}

zk_uint32 TextureContainer::LoadFromBinder(BinderMemoryReader& reader) {
    const zk_uint32 before = GetTextureCount();
    for (zk_uint32 i = 0; i < reader.GetEntryCount(); ++i) LoadEntry(reader, i);
    return GetTextureCount() - before;
}

// Both containers end up holding a reference to each texture added, so other can be destroyed
// afterwards. Passing the container itself adds nothing, as each name is found already.
zk_uint32 TextureContainer::AddAll(const TextureContainer& other) {
    zk_uint32 added = 0;
    for (const Entry& entry : other.m_entries) {
        if (AddTexture(entry.name, entry.texture)) ++added;
    }
    return added;
}

namespace TextureContainerParallel {

// One binder entry's task: its own reader over the shared bytes and its own container.
struct Task {
    TextureContainer* container;
    zk_uint32 index;
};

struct Load {
    const void* bytes;
    zk_uint32 size;
    Task* tasks;
    TextureLoadRunner* runner;
};

void RunTask(void* context, zk_uint32 index) {
    Load& load = *static_cast<Load*>(context);
    Task& task = load.tasks[index];
    ZKKR::ZKAllocator* temporary = GetHeapAllocator(kAppHeapTemp);
    // ReadEntry moves the reader's selection, so tasks sharing one reader would disturb each
    // other. If opening fails, the task's container stays empty and adds nothing to the result.
    BinderMemoryReader reader(temporary);
    if (!reader.Open(load.bytes, load.size)) return;
    // Reading and inflating run side by side; the device takes one thread at a time.
    Memory block(temporary);
    zk_uint32 size = 0;
    zk_wchar base[TextureContainer::kMaxNameLength + 1];
    const zk_int32 form = task.container->ReadEntry(reader, task.index, block, size, base);
    if (load.runner != nullptr) load.runner->LockDevice();
    task.container->BuildEntry(form, block.GetData(), size, base);
    if (load.runner != nullptr) load.runner->UnlockDevice();
}

}  // namespace TextureContainerParallel

zk_uint32 TextureContainer::LoadFileParallel(const void* bytes, zk_uint32 size, TextureLoadRunner* runner) {
    ZKKR::ZKAllocator* temporary = GetHeapAllocator(kAppHeapTemp);
    zk_uint32 count = 0;
    {
        BinderMemoryReader reader(temporary);
        if (!reader.Open(bytes, size)) return 0;
        count = reader.GetEntryCount();
    }
    if (count == 0) return 0;
    using TextureContainerParallel::Task;
    Memory taskMemory(temporary);
    Task* tasks = static_cast<Task*>(taskMemory.AllocateAligned(sizeof(Task) * count, alignof(Task)));
    if (tasks == nullptr) return 0;
    zk_uint32 made = 0;
    for (; made < count; ++made) {
        TextureContainer* container = new (temporary) TextureContainer(m_allocator);
        // Running out of memory here ends the list early: if the fourth container fails, made is 3
        // and entries 0 to 2 are still loaded.
        if (container == nullptr) break;
        container->SetStripPrefix(m_stripPrefix);
        tasks[made] = Task{container, made};
    }
    TextureContainerParallel::Load load{bytes, size, tasks, runner};
    if (runner != nullptr) {
        // load and tasks are locals passed by pointer, which works because Run returns after the
        // last job has.
        runner->Run(made, &TextureContainerParallel::RunTask, &load);
    } else {
        for (zk_uint32 i = 0; i < made; ++i) TextureContainerParallel::RunTask(&load, i);
    }
    zk_uint32 added = 0;
    for (zk_uint32 i = 0; i < made; ++i) {
        // Merging in entry order makes the outcome independent of which task finished first: when
        // entries 0 and 2 both hold "a", entry 0's texture stays. The textures were made with
        // m_allocator, so they outlive the temporary container deleted next.
        added += AddAll(*tasks[i].container);
        ZKKR::DeleteObject(tasks[i].container, temporary);
    }
    return added;
}

bool TextureContainer::AddTexture(const zk_wchar* name, Texture* texture) {
    if (name == nullptr || texture == nullptr) return false;
    Entry entry;
    const zk_size_t length = ResourceName::Length(name);
    const zk_size_t kept = length < kMaxNameLength ? length : kMaxNameLength;
    std::memcpy(entry.name, name, kept * sizeof(zk_wchar));
    entry.name[kept] = 0;
    // The cut name is compared, so two names that differ only after character 31 count as the same
    // and the second is refused.
    if (IndexOf(entry.name) >= 0) return false;
    entry.texture = texture;
    if (!m_entries.TryPushBack(entry)) return false;
    // Counted after the push has succeeded, so a refused texture leaves the reference count as it
    // was.
    texture->AddRef();
    return true;
}

const zk_wchar* TextureContainer::GetTextureName(zk_uint32 index) const {
    return index < m_entries.size() ? m_entries[index].name : nullptr;
}

Texture* TextureContainer::GetTexture(zk_uint32 index) const {
    return index < m_entries.size() ? m_entries[index].texture : nullptr;
}

// Scans from the front and returns the position, or -1 for null or no match. AddTexture keeps
// names unique ignoring case, so there is at most one match.
zk_int32 TextureContainer::IndexOf(const zk_wchar* name) const {
    if (name == nullptr) return -1;
    for (zk_size_t i = 0; i < m_entries.size(); ++i) {
        if (ResourceName::EqualNoCase(m_entries[i].name, name)) return static_cast<zk_int32>(i);
    }
    return -1;
}

// The pointer comes without a new reference; a caller that keeps it beyond the container's hold
// needs its own AddRef.
Texture* TextureContainer::FindTexture(const zk_wchar* name) const {
    const zk_int32 index = IndexOf(name);
    return index >= 0 ? m_entries[static_cast<zk_size_t>(index)].texture : nullptr;
}

bool TextureContainer::RemoveTexture(const zk_wchar* name) {
    const zk_int32 index = IndexOf(name);
    if (index < 0) return false;
    // Read before the erase, because the entry and its pointer are gone afterwards; the release
    // comes last, when the list no longer names the texture.
    Texture* texture = m_entries[static_cast<zk_size_t>(index)].texture;
    m_entries.erase(m_entries.begin() + index);
    texture->Release();
    return true;
}

zk_uint32 TextureContainer::GetMemorySize() const {
    zk_uint32 total = 0;
    for (const Entry& entry : m_entries) total += entry.texture->GetMemorySize();
    return total;
}

void TextureContainer::Clear() {
    // Emptied first, so a texture whose release reaches back into the container finds it empty.
    while (!m_entries.empty()) {
        Texture* texture = m_entries.back().texture;
        m_entries.pop_back();
        texture->Release();
    }
}
