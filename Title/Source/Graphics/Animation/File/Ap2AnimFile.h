// Ap2 keyframe animation files (".ani"): one or more animations, each of named objects with one
// key track (and, for cameras, a camera track). A file is checked whole when it loads: every
// header, object record, name, key track, key array, value table and camera track must lie inside
// the image, and every key format must be known, so the cursors read what they find without
// further checks (value indices are still checked per lookup: an index outside its table reads
// zero). The image is never rewritten. Load is O(size + n log n) for n table entries: each
// distinct header is checked once (table entries that repeat a header share its AnimFileInfo), the
// object records of all of them together may not exceed the file's size, and names are checked
// against the image's last NUL, found once. Lookups are O(1) except FindObject.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class AnimFileInfo;
class Ap2TodAnim;
class Ap2CamAnim;
namespace Ap2Format {
struct Image;
}

// The fields of an animation header that are read.
struct Ap2AnimationHeader {
    zk_uint32 version;
    zk_int32 startFrame;
    zk_int32 endFrame;
    zk_uint32 objectOffset;
    zk_uint32 objectCount;
    zk_uint32 floatTableOffset;
    zk_uint32 shortTableOffset;
    zk_uint32 floatCount;
    zk_uint32 shortCount;
    zk_uint8 storageKinds[7];
};

// One object of an animation: a 64-byte record of the image.
class AnimObjectInfo {
public:
    AnimObjectInfo() : m_record(nullptr), m_owner(nullptr) {}
    AnimObjectInfo(const zk_uint8* record, AnimFileInfo* owner) : m_record(record), m_owner(owner) {}
    // The 8-bit name; "" without a record, null when the record names none.
    const char* GetName() const;
    const zk_uint8* GetRecord() const { return m_record; }
    AnimFileInfo* GetOwner() const { return m_owner; }

private:
    const zk_uint8* m_record;
    AnimFileInfo* m_owner;
};

// One animation of a loaded file: where its header is and one AnimObjectInfo per object.
class AnimFileInfo {
public:
    AnimFileInfo();
    ~AnimFileInfo();
    AnimFileInfo(const AnimFileInfo&) = delete;
    AnimFileInfo& operator=(const AnimFileInfo&) = delete;

    // Checks the animation at header inside the image and builds the object table on allocator,
    // charging its object records to objectBytesLeft (see Ap2Format::CheckAnimation). False for a
    // malformed animation, records beyond the charge or a failed allocation.
    bool Init(ZKKR::ZKAllocator* allocator, const Ap2Format::Image& image, zk_uint32 header, zk_uint64* objectBytesLeft);

    const zk_uint8* GetBase() const { return m_base; }
    zk_uint32 GetSize() const { return m_size; }
    const zk_uint8* GetHeaderBytes() const { return m_base + m_header; }
    const Ap2AnimationHeader& GetHeader() const { return m_fields; }
    zk_uint32 GetObjectCount() const { return m_objectCount; }
    // Null for an index outside the animation.
    const AnimObjectInfo* GetObject(zk_int32 index) const;

    // Cursors, samplers and adapters that read this animation count themselves here.
    void AddUser() { ++m_userCount; }
    void RemoveUser() { --m_userCount; }
    zk_int32 GetUserCount() const { return m_userCount; }

private:
    ZKKR::ZKAllocator* m_allocator;
    const zk_uint8* m_base;
    zk_uint32 m_size;
    zk_uint32 m_header;
    Ap2AnimationHeader m_fields;
    AnimObjectInfo* m_objects;
    zk_uint32 m_objectCount;
    zk_int32 m_userCount;
};

// What every Ap2 file holder offers. Animation indices run from 0 to GetAnimationCount() − 1;
// any other index answers null, 0 or false.
class Ap2AnimFile {
public:
    virtual ~Ap2AnimFile() {}
    virtual zk_int32 GetAnimationCount() const = 0;
    // The current animation's header; false when there is none.
    virtual bool GetAnimationHeader(Ap2AnimationHeader* out) const = 0;
    virtual AnimFileInfo* GetAnimFileInfo(zk_int32 animation) const = 0;
    virtual const Ap2AnimationHeader* GetAnimationHeader(zk_int32 animation) const = 0;
    virtual zk_int32 GetObjectCount(zk_int32 animation) const = 0;
    // The object's 64-byte record.
    virtual const zk_uint8* GetObjectRecord(zk_int32 animation, zk_int32 object) const = 0;
    virtual const char* GetObjectName(zk_int32 animation, zk_int32 object) const = 0;
    // The index of the object of the current animation whose name equals name ignoring ASCII case,
    // else -1.
    virtual zk_int32 FindObject(const char* name) const = 0;
    // Sets cursor to the object's key track; false for an object that does not exist.
    virtual bool CreateTodAnim(Ap2TodAnim& cursor, zk_int32 animation, zk_int32 object) const = 0;
    // The same with the object's camera track; false also when it has none.
    virtual bool CreateCamAnim(Ap2CamAnim& cursor, zk_int32 animation, zk_int32 object) const = 0;
    virtual zk_int32 GetCurrentAnimation() const = 0;
    // False (nothing changes) for an index outside the file.
    virtual bool SetCurrentAnimation(zk_int32 animation) = 0;
};

class Ap2AnimFileSingle : public Ap2AnimFile {
public:
    explicit Ap2AnimFileSingle(ZKKR::ZKAllocator* allocator);
    ~Ap2AnimFileSingle() override;

    // Releases the previous content, then reads the file in place (the bytes must outlive it).
    // A single-animation file starts with its header (first word's low 30 bits 0x20100910 or
    // 0x20051014); any other is a multi file (count, offset of a table of header offsets; a
    // count below 1 loads as empty, even without the offset word; a zero table entry is skipped;
    // entries with the same offset answer the same AnimFileInfo). False, empty, for a malformed
    // file or a failed allocation.
    bool Load(const void* bytes, zk_uint32 size);
    // Copies the bytes into a block of its own, then Load.
    bool LoadCopy(const void* bytes, zk_uint32 size);
    void Release();

    zk_int32 GetAnimationCount() const override { return static_cast<zk_int32>(m_animationCount); }
    bool GetAnimationHeader(Ap2AnimationHeader* out) const override;
    AnimFileInfo* GetAnimFileInfo(zk_int32 animation) const override;
    const Ap2AnimationHeader* GetAnimationHeader(zk_int32 animation) const override;
    zk_int32 GetObjectCount(zk_int32 animation) const override;
    const zk_uint8* GetObjectRecord(zk_int32 animation, zk_int32 object) const override;
    const char* GetObjectName(zk_int32 animation, zk_int32 object) const override;
    zk_int32 FindObject(const char* name) const override;
    bool CreateTodAnim(Ap2TodAnim& cursor, zk_int32 animation, zk_int32 object) const override;
    bool CreateCamAnim(Ap2CamAnim& cursor, zk_int32 animation, zk_int32 object) const override;
    zk_int32 GetCurrentAnimation() const override { return m_currentAnimation; }
    bool SetCurrentAnimation(zk_int32 animation) override;

    // True when the first word marks a single-animation file.
    static bool IsSingleAnimationWord(zk_uint32 word);

private:
    ZKKR::ZKAllocator* m_allocator;
    const zk_uint8* m_data;
    zk_uint32 m_size;
    zk_uint32 m_animationCount;
    // One per animation, pointing into m_infos.
    AnimFileInfo** m_animations;
    // One per distinct header offset.
    AnimFileInfo* m_infos;
    zk_uint32 m_infoCount;
    zk_int32 m_currentAnimation;
    bool m_ownsData;
};
