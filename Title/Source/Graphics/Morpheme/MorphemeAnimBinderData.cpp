/*
 * Turns the bytes of a binder into a list of named animations. MorphemeAnimBinderData::Load walks
 * the entries twice, first to count the names with a known extension and size the item array, then
 * to read each file and hand it to a MorphemeAnimData. That object copies the bytes into its own
 * block and lets the runtime's format locate the animation there. Each item holds one reference to
 * its data, so an animation that is also referenced elsewhere outlives the binder's Unload.
 */
#include "Title/Source/Graphics/Morpheme/MorphemeAnimBinderData.h"

#include <cstring>

#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Core/Kernel/ZKTrace.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Framework/Source/Memory/Memory.h"
#include "Framework/Source/Resource/BinderMemoryReader.h"
#include "Platform/Morpheme/MRAnimSource.h"
#include "Platform/Morpheme/MRManager.h"

namespace MorphemeAnimBinderDataDetail {

// The file name of an entry without its folder, as narrow text (characters outside ASCII become
// '?': the runtime's names are narrow).
bool EntryFileName(const BinderMemoryReader& reader, char* out, zk_size_t capacity) {
    ZKTX::ZKWString wide;
    reader.GetEntryName(wide);
    const zk_wchar* text = wide.c_str();
    if (text == nullptr) return false;
    const zk_wchar* start = text;
    for (const zk_wchar* p = text; *p != 0; ++p)
        if (*p == u'\\' || *p == u'/') start = p + 1;
    zk_size_t length = 0;
    for (const zk_wchar* p = start; *p != 0; ++p) {
        // One place is kept for the terminator, so a buffer of 260 takes names of up to 259
        // characters. A longer name is refused, not cut, since a cut one would lose its extension.
        if (length + 1 >= capacity) return false;
        out[length++] = *p < 0x80 ? char(*p) : '?';
    }
    out[length] = '\0';
    // A path that ends in a separator leaves an empty name and counts as a failure.
    return length != 0;
}

}  // namespace MorphemeAnimBinderDataDetail

MorphemeAnimData::MorphemeAnimData(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator), m_block(nullptr), m_size(0), m_animation(nullptr) {}

MorphemeAnimData::~MorphemeAnimData() { Unload(); }

void MorphemeAnimData::DeleteSelf() { ZKKR::DeleteObject(this, m_allocator); }

zk_int32 MorphemeAnimData::FormatCodeFromName(const char* name) {
    if (name == nullptr) return -1;
    const char* dot = std::strrchr(name, '.');
    // Four characters are the dot and a three-letter extension: "walk.v2.MBA" gives ".MBA" and
    // code 0, while "walk.mbax" gives -1.
    if (dot == nullptr || std::strlen(dot) != 4) return -1;
    char extension[4];
    for (int i = 0; i < 3; ++i) {
        const char c = dot[1 + i];
        extension[i] = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    }
    extension[3] = '\0';
    // The position in this list is the format code that Load passes to the runtime, so the order
    // must not change.
    static const char* const kNames[kFormatCodeCount] = {"mba", "asa", "nsa", "qsa", "dwa"};
    for (zk_int32 code = 0; code < kFormatCodeCount; ++code)
        if (std::strcmp(extension, kNames[code]) == 0) return code;
    return -1;
}

bool MorphemeAnimData::Load(const void* bytes, zk_size_t size, zk_uint8 formatCode) {
    // Earlier data goes first, so bytes must not point into the block held here, and every failure
    // below leaves the object empty.
    Unload();
    if (bytes == nullptr || size == 0 || size > 0xFFFFFFFFu || formatCode >= kFormatCodeCount) return false;
    const MR::AnimationFormat* format = MR::Manager::findAnimationFormat(formatCode);
    if (format == nullptr || format->locate == nullptr) return false;
    void* block = m_allocator->AllocateAligned(size, 16);
    if (block == nullptr) return false;
    std::memcpy(block, bytes, size);
    // The format works on the copy, so the caller's bytes are not needed after this call. The
    // members are set only once it succeeds, which is why a refusal has just the local block to
    // free.
    const MR::AnimSource* animation = format->locate(block, size);
    if (animation == nullptr) {
        m_allocator->Free(block);
        return false;
    }
    m_block = block;
    m_size = zk_uint32(size);
    m_animation = animation;
    return true;
}

void MorphemeAnimData::Unload() {
    m_animation = nullptr;
    if (m_block != nullptr) m_allocator->Free(m_block);
    m_block = nullptr;
    m_size = 0;
}

MorphemeAnimBinderData::MorphemeAnimBinderData(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator), m_items(nullptr), m_itemCount(0), m_useCount(0) {}

MorphemeAnimBinderData::~MorphemeAnimBinderData() { Unload(); }

void MorphemeAnimBinderData::DeleteSelf() { ZKKR::DeleteObject(this, m_allocator); }

void MorphemeAnimBinderData::Unload() {
    for (zk_uint32 i = 0; i < m_itemCount; ++i) {
        if (m_items[i].name != nullptr) m_allocator->Free(m_items[i].name);
        // Drops the item's reference only; a container slot that holds the same data keeps it
        // alive.
        ZKUT::DropRef(m_items[i].data);
    }
    if (m_items != nullptr) m_allocator->Free(m_items);
    m_items = nullptr;
    m_itemCount = 0;
}

bool MorphemeAnimBinderData::Load(const void* bytes, zk_size_t size) {
    Unload();
    if (bytes == nullptr || size == 0 || size > 0xFFFFFFFFu) return false;
    ZKKR::ZKAllocator* temp = GetTempHeapAllocator();
    BinderMemoryReader reader(temp);
    if (!reader.Open(bytes, zk_uint32(size))) return false;

    char name[260];
    zk_uint32 animCount = 0;
    const zk_uint32 entryCount = reader.GetEntryCount();
    for (zk_uint32 i = 0; i < entryCount; ++i) {
        if (!reader.SeekEntry(i)) continue;
        if (MorphemeAnimBinderDataDetail::EntryFileName(reader, name, sizeof(name)) &&
            MorphemeAnimData::FormatCodeFromName(name) >= 0)
            ++animCount;
    }
    if (animCount == 0) return true;
    // m_itemCount is 16 bits wide, so the array and the loop below stop at 65535 items.
    if (animCount > 0xFFFF) animCount = 0xFFFF;
    m_items = static_cast<Item*>(m_allocator->Allocate(animCount * sizeof(Item)));
    if (m_items == nullptr) return false;

    // m_itemCount moves only when an item is complete, so the list has no gaps: with 5 animation
    // files and one refused, the array has room for 5 and the count is 4. Places past the count
    // are never set and must not be read.
    for (zk_uint32 i = 0; i < entryCount && m_itemCount < animCount; ++i) {
        if (!reader.SeekEntry(i) || !MorphemeAnimBinderDataDetail::EntryFileName(reader, name, sizeof(name))) continue;
        const zk_int32 code = MorphemeAnimData::FormatCodeFromName(name);
        if (code < 0) continue;
        Memory memory(temp);
        if (reader.ReadEntryAligned(memory, 16) == 0) continue;
        auto* data = new (m_allocator) MorphemeAnimData(m_allocator);
        if (data == nullptr) continue;
        // This is the reference the item keeps; the failure path below gives it back with Unref.
        data->AddRef();
        const zk_size_t nameLength = std::strlen(name) + 1;
        char* kept = static_cast<char*>(m_allocator->Allocate(nameLength));
        if (kept == nullptr || !data->Load(memory.GetData(), memory.GetSize(), zk_uint8(code))) {
            if (kept != nullptr) m_allocator->Free(kept);
            data->Unref();
            continue;
        }
        std::memcpy(kept, name, nameLength);
        m_items[m_itemCount].name = kept;
        m_items[m_itemCount].data = data;
        ++m_itemCount;
    }
    // Files the kit refuses are left out, but a binder whose animation files all fail is damaged
    // (cut short, or entries that do not read), not a binder without animations.
    if (m_itemCount == 0) {
        ZKKR::Trace("Morpheme animation binder refused: none of its %u animation file(s) loads\n", animCount);
        Unload();
        return false;
    }
    return true;
}
