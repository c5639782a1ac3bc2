/*
 * Loads an image of one or more animations and answers lookups by animation and object index. Load
 * finds the header offsets, has AnimFileInfo::Init check each distinct header and build its object
 * table, and fills an array that maps animation indices to those infos. Names and records are read
 * straight from the image, so it must stay in place while they are in use. LoadCopy gives the file
 * its own image, while Load borrows the caller's. FindObject and the one-argument
 * GetAnimationHeader work on the current animation and find nothing until SetCurrentAnimation has
 * succeeded.
 */
#include "Title/Source/Graphics/Animation/File/Ap2AnimFile.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "ClassLibrary/Core/Util/ZKByteOrder.h"
#include "Title/Source/Graphics/Animation/File/Ap2Format.h"
#include "Title/Source/Graphics/Animation/File/Ap2TodAnim.h"

// ---- AnimObjectInfo -----------------------------------------------------------------------------

const char* AnimObjectInfo::GetName() const {
    if (m_record == nullptr || m_owner == nullptr) return "";
    const zk_uint32 offset = ZKUT::LoadLittleEndian32(m_record + Ap2Format::kObjectName);
    // Offsets count from the start of the image, not from the animation's header; zero stands for
    // no name, which callers see as null.
    if (offset == 0) return nullptr;
    return reinterpret_cast<const char*>(m_owner->GetBase() + offset);
}

// ---- AnimFileInfo -------------------------------------------------------------------------------

AnimFileInfo::AnimFileInfo()
    : m_allocator(nullptr), m_base(nullptr), m_size(0), m_header(0), m_fields(), m_objects(nullptr), m_objectCount(0), m_userCount(0) {}

AnimFileInfo::~AnimFileInfo() {
    // AnimObjectInfo holds two plain pointers and needs no destructor call, so freeing the block
    // is enough.
    if (m_objects != nullptr) m_allocator->Free(m_objects);
}

bool AnimFileInfo::Init(ZKKR::ZKAllocator* allocator, const Ap2Format::Image& image, zk_uint32 header, zk_uint64* objectBytesLeft) {
    using namespace Ap2Format;
    // Must come first: the object offset and count used below are taken from m_fields, which this
    // call fills.
    if (!CheckAnimation(image, header, objectBytesLeft, &m_fields)) return false;
    const zk_uint8* base = image.data;
    m_allocator = allocator;
    m_base = base;
    m_size = image.size;
    m_header = header;
    m_objectCount = m_fields.objectCount;
    if (m_objectCount != 0) {
        m_objects = static_cast<AnimObjectInfo*>(allocator->AllocateAligned(m_objectCount * sizeof(AnimObjectInfo), 16));
        if (m_objects == nullptr) {
            // Keeps the count in step with the missing table, so GetObject answers null instead of
            // indexing a null pointer.
            m_objectCount = 0;
            return false;
        }
        // Every entry stores this as its owner, so an AnimFileInfo must not move once Init has
        // run.
        for (zk_uint32 i = 0; i < m_objectCount; ++i)
            new (&m_objects[i]) AnimObjectInfo(base + m_fields.objectOffset + i * kObjectRecordSize, this);
    }
    return true;
}

const AnimObjectInfo* AnimFileInfo::GetObject(zk_int32 index) const {
    if (index < 0 || static_cast<zk_uint32>(index) >= m_objectCount) return nullptr;
    return &m_objects[index];
}

// ---- Ap2AnimFileSingle --------------------------------------------------------------------------

Ap2AnimFileSingle::Ap2AnimFileSingle(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator),
      m_data(nullptr),
      m_size(0),
      m_animationCount(0),
      m_animations(nullptr),
      m_infos(nullptr),
      m_infoCount(0),
      m_currentAnimation(-1),
      m_ownsData(false) {}

Ap2AnimFileSingle::~Ap2AnimFileSingle() { Release(); }

void Ap2AnimFileSingle::Release() {
    // m_infoCount counts the infos constructed so far, which after a failed Load can be fewer than
    // the block has room for.
    for (zk_uint32 i = 0; i < m_infoCount; ++i) m_infos[i].~AnimFileInfo();
    if (m_infos != nullptr) m_allocator->Free(m_infos);
    if (m_animations != nullptr) m_allocator->Free(m_animations);
    if (m_ownsData && m_data != nullptr) m_allocator->Free(const_cast<zk_uint8*>(m_data));
    m_data = nullptr;
    m_size = 0;
    m_animationCount = 0;
    m_animations = nullptr;
    m_infos = nullptr;
    m_infoCount = 0;
    m_currentAnimation = -1;
    m_ownsData = false;
}

bool Ap2AnimFileSingle::IsSingleAnimationWord(zk_uint32 word) {
    // Drops the top two bits before comparing, so 0xE0100910 is accepted just as 0x20100910 is.
    const zk_uint32 low = word & 0x3FFFFFFFu;
    return low == 0x20100910u || low == 0x20051014u;
}

bool Ap2AnimFileSingle::LoadCopy(const void* bytes, zk_uint32 size) {
    // Frees the image held so far, so bytes must not point into a copy this object owns.
    Release();
    if (m_allocator == nullptr || (bytes == nullptr && size != 0)) return false;
    // Asks for at least one byte, so a null result can only mean a failed allocation; an empty
    // input is then refused by Load.
    auto* copy = static_cast<zk_uint8*>(m_allocator->AllocateAligned(size != 0 ? size : 1, 16));
    if (copy == nullptr) return false;
    if (size != 0) std::memcpy(copy, bytes, size);
    // Load leaves m_ownsData false, so its own Release on failure does not free the copy and it is
    // freed exactly once, here.
    if (!Load(copy, size)) {
        m_allocator->Free(copy);
        return false;
    }
    m_ownsData = true;
    return true;
}

bool Ap2AnimFileSingle::Load(const void* bytes, zk_uint32 size) {
    using namespace Ap2Format;
    Release();
    if (m_allocator == nullptr || bytes == nullptr || size < 4) return false;
    const auto* data = static_cast<const zk_uint8*>(bytes);
    // The header offsets of the animations: the file start, or the non-zero table entries (a zero
    // entry would make the file start read as a header).
    const zk_uint32 first = ZKUT::LoadLittleEndian32(data);
    zk_uint32 count = 0;
    zk_uint32 tableOffset = 0;
    zk_uint32 tableCount = 0;
    // The marker words are also positive as signed numbers, so this test has to precede the one
    // that takes the word as a table count.
    if (IsSingleAnimationWord(first)) {
        count = 1;
    } else if (static_cast<zk_int32>(first) >= 1) {
        if (size < 8) return false;
        tableCount = first;
        tableOffset = ZKUT::LoadLittleEndian32(data + 4);
        // Summed in 64 bits: a count of 0x40000001 times 4 would wrap to 4 in 32 bits and pass.
        if (zk_uint64(tableOffset) + zk_uint64(tableCount) * 4 > size) return false;
        for (zk_uint32 i = 0; i < tableCount; ++i) count += ZKUT::LoadLittleEndian32(data + tableOffset + 4 * i) != 0 ? 1 : 0;
    }
    m_data = data;
    m_size = size;
    // Reached with a first word below 1 as a signed number, or with a table of nothing but zeros;
    // both load as a file without animations.
    if (count == 0) return true;

    // Each distinct header is checked and gets its object table once: sorting (header, animation)
    // pairs brings the animations of one header together.
    auto* order = static_cast<zk_uint64*>(m_allocator->AllocateAligned(count * sizeof(zk_uint64), 16));
    // Has count slots, and each is written once in the loop below, because the low halves of the
    // pairs are the numbers 0 to count − 1.
    m_animations = static_cast<AnimFileInfo**>(m_allocator->AllocateAligned(count * sizeof(AnimFileInfo*), 16));
    if (order == nullptr || m_animations == nullptr) {
        if (order != nullptr) m_allocator->Free(order);
        Release();
        return false;
    }
    if (tableCount == 0) {
        order[0] = 0;
    } else {
        zk_uint32 next = 0;
        for (zk_uint32 i = 0; i < tableCount; ++i) {
            const zk_uint32 header = ZKUT::LoadLittleEndian32(data + tableOffset + 4 * i);
            if (header == 0) continue;
            // Header offset in the high half, animation index in the low half. The index skips
            // zero entries: the table 0x200, 0, 0x80, 0x200 gives the pairs (0x200, 0), (0x80, 1),
            // (0x200, 2).
            order[next] = (zk_uint64(header) << 32) | next;
            ++next;
        }
        // The example becomes (0x80, 1), (0x200, 0), (0x200, 2): two distinct headers, with
        // animations 0 and 2 sharing the second info.
        std::sort(order, order + count);
    }
    zk_uint32 distinct = 0;
    for (zk_uint32 i = 0; i < count; ++i) distinct += i == 0 || (order[i] >> 32) != (order[i - 1] >> 32) ? 1 : 0;
    // Allocated once at its final size, since m_animations and the object tables keep pointers
    // into this block.
    m_infos = static_cast<AnimFileInfo*>(m_allocator->AllocateAligned(distinct * sizeof(AnimFileInfo), 16));
    bool ok = m_infos != nullptr;
    const Image image = Image::Of(data, size);
    // One budget for all distinct headers: with 64-byte records, a 4096-byte file can pay for 64
    // objects in total.
    zk_uint64 objectBytesLeft = size;
    for (zk_uint32 i = 0; ok && i < count; ++i) {
        const auto header = static_cast<zk_uint32>(order[i] >> 32);
        if (i == 0 || header != static_cast<zk_uint32>(order[i - 1] >> 32)) {
            // Counted before Init runs, so that Release also destroys an info whose Init fails.
            AnimFileInfo* info = new (&m_infos[m_infoCount++]) AnimFileInfo();
            ok = info->Init(m_allocator, image, header, &objectBytesLeft);
        }
        // The cast keeps the low half, the animation index; the newest info belongs to the current
        // header because equal headers are adjacent.
        m_animations[static_cast<zk_uint32>(order[i])] = &m_infos[m_infoCount - 1];
    }
    m_allocator->Free(order);
    if (!ok) {
        Release();
        return false;
    }
    // Set last: until here GetAnimFileInfo answers null for every index, so a partly filled array
    // is never read.
    m_animationCount = count;
    return true;
}

bool Ap2AnimFileSingle::GetAnimationHeader(Ap2AnimationHeader* out) const {
    const Ap2AnimationHeader* header = GetAnimationHeader(m_currentAnimation);
    if (header == nullptr || out == nullptr) return false;
    *out = *header;
    return true;
}

AnimFileInfo* Ap2AnimFileSingle::GetAnimFileInfo(zk_int32 animation) const {
    // The sign is tested first, since a negative index such as the initial −1 would turn into a
    // huge unsigned number. The other lookups rely on this check.
    if (animation < 0 || static_cast<zk_uint32>(animation) >= m_animationCount) return nullptr;
    return m_animations[animation];
}

const Ap2AnimationHeader* Ap2AnimFileSingle::GetAnimationHeader(zk_int32 animation) const {
    const AnimFileInfo* info = GetAnimFileInfo(animation);
    return info != nullptr ? &info->GetHeader() : nullptr;
}

zk_int32 Ap2AnimFileSingle::GetObjectCount(zk_int32 animation) const {
    const AnimFileInfo* info = GetAnimFileInfo(animation);
    return info != nullptr ? static_cast<zk_int32>(info->GetObjectCount()) : 0;
}

const zk_uint8* Ap2AnimFileSingle::GetObjectRecord(zk_int32 animation, zk_int32 object) const {
    const AnimFileInfo* info = GetAnimFileInfo(animation);
    const AnimObjectInfo* entry = info != nullptr ? info->GetObject(object) : nullptr;
    return entry != nullptr ? entry->GetRecord() : nullptr;
}

const char* Ap2AnimFileSingle::GetObjectName(zk_int32 animation, zk_int32 object) const {
    const AnimFileInfo* info = GetAnimFileInfo(animation);
    const AnimObjectInfo* entry = info != nullptr ? info->GetObject(object) : nullptr;
    return entry != nullptr ? entry->GetName() : nullptr;
}

zk_int32 Ap2AnimFileSingle::FindObject(const char* name) const {
    const AnimFileInfo* info = GetAnimFileInfo(m_currentAnimation);
    if (info == nullptr || name == nullptr) return -1;
    for (zk_uint32 i = 0; i < info->GetObjectCount(); ++i) {
        const char* objectName = info->GetObject(static_cast<zk_int32>(i))->GetName();
        // Objects without a name give null and are skipped; among equal names the lowest index
        // wins.
        if (objectName != nullptr && Ap2Format::EqualsIgnoringCase(objectName, name)) return static_cast<zk_int32>(i);
    }
    return -1;
}

bool Ap2AnimFileSingle::CreateTodAnim(Ap2TodAnim& cursor, zk_int32 animation, zk_int32 object) const {
    AnimFileInfo* info = GetAnimFileInfo(animation);
    if (info == nullptr || info->GetObject(object) == nullptr) return false;
    cursor = Ap2TodAnim(info, object);
    return true;
}

bool Ap2AnimFileSingle::CreateCamAnim(Ap2CamAnim& cursor, zk_int32 animation, zk_int32 object) const {
    AnimFileInfo* info = GetAnimFileInfo(animation);
    if (info == nullptr || info->GetObject(object) == nullptr) return false;
    // Built in a local first, so the caller's cursor stays as it was when the object has no camera
    // track.
    Ap2CamAnim made(info, object);
    if (!made.HasCameraTrack()) return false;
    cursor = made;
    return true;
}

bool Ap2AnimFileSingle::SetCurrentAnimation(zk_int32 animation) {
    if (GetAnimFileInfo(animation) == nullptr) return false;
    m_currentAnimation = animation;
    return true;
}
