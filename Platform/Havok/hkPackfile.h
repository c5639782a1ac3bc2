// Our packfile format (".hkx"): a self-describing image of kit objects that loads in place.
//
// Little-endian throughout. Header (16 bytes): magic "ZKHK", version 1, object count, image size.
// Then the object table, one 12-byte record per object: offset of its class name (a
// zero-terminated text in the image), offset of its payload, payload size. Payloads by class:
// - "hkaSkeleton": name offset, bone count, float-slot count; per bone: name offset, parent
//   (int16, -1 or an earlier bone), 2 bytes padding, 10 floats (translation xyz, rotation xyzw,
//   scale xyz).
// - "hkaAnimation": duration, track count, float-track count, frame count (at least 1), motion
//   flag (0/1); per frame: 10 floats per track, one per float track, and with motion 7 floats
//   (translation xyz, rotation xyzw).
// - "hkaAnimationBinding": object index of its hkaAnimation, skeleton name offset, map count (the
//   animation's track count), then one int16 bone index per track.
// - "hkaAnimationContainer": skeleton, animation and binding counts, then the object indexes of
//   each list (each naming an object of the right class).
// - "hkpMoppBvTreeShape": object index of its mesh (an earlier object of a registered class).
// - a class the program registered with hkBuiltinTypeRegistry (a finish-loading function and a
//   size): its own payload, checked by that function when it loads; objects refer only to earlier
//   ones. A refused payload makes hkPackfileLoadInPlace answer null.
// Offsets count from the image start and are resolved when a field is read; the image is never
// rewritten. Payloads do not overlap: their sizes sum to at most the image size. Unknown class names are refused, and so are names longer than kMaxNameLength.
#pragma once

#include <cstddef>
#include <cstdint>

class hkaAnimationContainer;

namespace hkPackfile {

constexpr uint32_t kMagic = 0x4B484B5Au;  // "ZKHK" read little-endian
constexpr uint32_t kVersion = 1;
constexpr uint32_t kHeaderSize = 16;
constexpr uint32_t kObjectRecordSize = 12;
constexpr uint32_t kSkeletonBoneSize = 48;
constexpr uint32_t kBlockAlignment = 16;
// Caps that keep every computed size far inside 32 bits.
constexpr uint32_t kMaxObjects = 4096;
constexpr uint32_t kMaxBones = 32767;
constexpr uint32_t kMaxTracks = 32767;
// Longest name (class, skeleton or bone) in bytes before its terminator.
constexpr uint32_t kMaxNameLength = 1024;

// Result codes of Check.
enum Result : int32_t {
    kOk = 0,
    kTooSmall,
    kBadMagic,
    kBadVersion,
    kBadSize,
    kBadObjectTable,
    kBadClassName,
    kBadPayload,
    kBadReference,
};
const char* ResultName(Result result);

}  // namespace hkPackfile

// The contents of a block loaded in place: the image, then the objects built over it.
class hkPackfileContents {
public:
    // First object of the class (exact name), or null; the pointer is the object's
    // hkReferencedObject base.
    void* getContentsWithClass(const char* className) const;
    hkaAnimationContainer* getAnimationContainer() const;
    int32_t getNumObjects() const { return m_objectCount; }

    int32_t m_objectCount = 0;
    const char** m_classNames = nullptr;
    void** m_objects = nullptr;
};

// Validates every header field, offset, count, name and cross-reference of the image.
hkPackfile::Result hkPackfileCheck(const void* data, size_t size);
// The block size (16-byte aligned) that hkPackfileLoadInPlace needs for this image; 0 when the
// image fails the check.
uint32_t hkPackfileGetLoadedSize(const void* data, size_t size);
// Copies the image into block (16-byte aligned, at least GetLoadedSize bytes) and builds the
// objects there. Null when the image fails the check or the block is too small or misaligned.
hkPackfileContents* hkPackfileLoadInPlace(void* block, size_t blockSize, const void* data, size_t size);
// Ends the objects of a loaded block; the block's memory stays the caller's. Null does nothing.
void hkPackfileUnload(hkPackfileContents* contents);
