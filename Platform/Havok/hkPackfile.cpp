/*
 * Validates an untrusted-size byte image of kit objects and then builds those objects inside one
 * block that the caller supplies. Check reads the header, then each record's name and range, then
 * each payload, and adds up the bytes the block needs. The loader runs the same check, copies the
 * image to the start of the block and carves the objects out behind it, so the sizes summed in
 * Check and the pieces taken by Carver must stay in step. Built-in animation classes are built
 * class by class, then registered classes and the trees over them in table order. Unloading runs
 * backwards over the table.
 */
#include "Platform/Havok/hkPackfile.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <new>

#include "Platform/Havok/hkLittleEndian.h"
#include "Platform/Havok/hkTypeRegistry.h"
#include "Platform/Havok/hkaAnimation.h"
#include "Platform/Havok/hkpShape.h"

namespace hkPackfileDetail {

using hkPackfile::Result;

using hkLittleEndian::ReadF32;
using hkLittleEndian::ReadI16;
using hkLittleEndian::ReadU32;
// Rounds up to the next multiple of 16: 17 gives 32, 16 stays 16 and 0 stays 0. The sum is made in
// 64 bits, so a 32-bit size from the image cannot wrap it.
uint64_t Align(uint64_t value) { return (value + hkPackfile::kBlockAlignment - 1) & ~uint64_t(hkPackfile::kBlockAlignment - 1); }

// The values 0 to 4 index kClassNames, so both lists must keep the same order. kRegistered has no
// name there, because it stands for whatever class the type registry knows.
enum ClassKind : int32_t { kUnknown = -1, kSkeleton = 0, kAnimation, kBinding, kContainer, kMoppTree, kRegistered };
const char* const kClassNames[] = {"hkaSkeleton", "hkaAnimation", "hkaAnimationBinding", "hkaAnimationContainer",
                                   "hkpMoppBvTreeShape"};

// A class the program registered with a finish-loading function and a size, or null.
const hkTypeInfo* RegisteredType(const char* name) {
    const hkTypeInfo* info = hkBuiltinTypeRegistry::getInstance().getTypeInfoByName(name);
    // Without a finish function the loader could not build the object, and without a size it could
    // not reserve room, so such an entry counts as unknown.
    return info != nullptr && info->getFinishFunction() != nullptr && info->getSize() > 0 ? info : nullptr;
}

// The image as checked: bounded reads only.
struct Image {
    // Borrowed, not owned: first the caller's bytes during the check, later the copy inside the
    // block.
    const uint8_t* data;
    uint32_t size;
    uint32_t count;

    // A zero-terminated text of at most kMaxNameLength bytes wholly inside the image. The cap keeps
    // the check linear: many names may point into one long run without a terminator.
    bool IsText(uint32_t offset) const {
        if (offset >= size) return false;
        // Cannot wrap, because offset is already known to be below size.
        uint32_t span = size - offset;
        // The extra byte leaves room for the terminator: a name of 1024 bytes passes, one of 1025
        // does not.
        if (span > hkPackfile::kMaxNameLength + 1) span = hkPackfile::kMaxNameLength + 1;
        return std::memchr(data + offset, 0, span) != nullptr;
    }
    // Records follow the header directly, so record 2 starts at 16 + 12 * 2 = 40. The index is not
    // tested here; callers keep it below count.
    const uint8_t* Record(uint32_t index) const { return data + hkPackfile::kHeaderSize + hkPackfile::kObjectRecordSize * index; }
    uint32_t PayloadOffset(uint32_t index) const { return ReadU32(Record(index) + 4); }
    uint32_t PayloadSize(uint32_t index) const { return ReadU32(Record(index) + 8); }
    // Needs a name that has already passed IsText, since strcmp runs to the terminator. Built-in
    // names are tried first, so a registered type with the same name does not take their place.
    ClassKind Kind(uint32_t index) const {
        const char* name = reinterpret_cast<const char*>(data + ReadU32(Record(index)));
        for (int32_t k = 0; k < 5; ++k)
            if (std::strcmp(name, kClassNames[k]) == 0) return static_cast<ClassKind>(k);
        return RegisteredType(name) != nullptr ? kRegistered : kUnknown;
    }
    const char* ClassName(uint32_t index) const { return reinterpret_cast<const char*>(data + ReadU32(Record(index))); }
    const uint8_t* Payload(uint32_t index) const { return data + PayloadOffset(index); }
};

// Size of one frame: 2 tracks, 1 float track and motion give 4 * (20 + 1 + 7) = 112 bytes. With
// the track caps applied, the result times any 32-bit frame count still fits in 64 bits.
uint64_t AnimationFrameBytes(uint32_t tracks, uint32_t floatTracks, uint32_t motion) {
    return 4ull * (10ull * tracks + floatTracks + (motion != 0 ? 7ull : 0ull));
}

// Checks one payload against its class's layout. It may look at the kind and payload of other
// objects, so every record's name and range must have been checked before the first call. Each
// case tests the fixed part's size before reading it, and the variable part's size before walking
// it.
Result CheckPayload(const Image& image, uint32_t index, ClassKind kind) {
    const uint8_t* p = image.Payload(index);
    uint64_t size = image.PayloadSize(index);
    switch (kind) {
        case kSkeleton: {
            if (size < 12) return hkPackfile::kBadPayload;
            uint32_t bones = ReadU32(p + 4);
            if (bones > hkPackfile::kMaxBones || ReadU32(p + 8) > hkPackfile::kMaxTracks) return hkPackfile::kBadPayload;
            // Two bones need 12 + 48 * 2 = 108 bytes. Passing this test keeps every bone read in
            // the loop below inside the payload.
            if (12ull + uint64_t(hkPackfile::kSkeletonBoneSize) * bones > size) return hkPackfile::kBadPayload;
            if (!image.IsText(ReadU32(p))) return hkPackfile::kBadReference;
            for (uint32_t b = 0; b < bones; ++b) {
                const uint8_t* bone = p + 12 + hkPackfile::kSkeletonBoneSize * b;
                if (!image.IsText(ReadU32(bone))) return hkPackfile::kBadReference;
                int16_t parent = ReadI16(bone + 4);
                // A parent must have a lower index than its bone, so bone 0 can only have -1. That
                // rules out cycles and lets a single forward pass meet parents before their
                // children.
                if (parent < -1 || parent >= static_cast<int32_t>(b)) return hkPackfile::kBadReference;
                // Ten floats from byte 8 fill the rest of the 48-byte bone. One NaN or infinity
                // refuses the whole image.
                for (uint32_t f = 0; f < 10; ++f)
                    if (!std::isfinite(ReadF32(bone + 8 + 4 * f))) return hkPackfile::kBadPayload;
            }
            return hkPackfile::kOk;
        }
        case kAnimation: {
            if (size < 20) return hkPackfile::kBadPayload;
            float duration = ReadF32(p);
            uint32_t tracks = ReadU32(p + 4);
            uint32_t floats = ReadU32(p + 8);
            uint32_t frames = ReadU32(p + 12);
            uint32_t motion = ReadU32(p + 16);
            // The finite test is needed beside the sign test, because a NaN duration compares
            // false with zero and would pass it.
            if (!std::isfinite(duration) || duration < 0.0f || tracks > hkPackfile::kMaxTracks ||
                floats > hkPackfile::kMaxTracks || frames == 0 || motion > 1)
                return hkPackfile::kBadPayload;
            // With 2 tracks, no float tracks, motion and 3 frames this needs 20 + 108 * 3 = 344
            // bytes. A payload may be longer than that, but not shorter.
            if (20ull + AnimationFrameBytes(tracks, floats, motion) * frames > size) return hkPackfile::kBadPayload;
            return hkPackfile::kOk;
        }
        case kBinding: {
            if (size < 12) return hkPackfile::kBadPayload;
            uint32_t animation = ReadU32(p);
            // The range test must come first, because Kind reads the record at that index.
            if (animation >= image.count || image.Kind(animation) != kAnimation) return hkPackfile::kBadReference;
            // The clip may come later in the table: check it before its track count is read.
            if (CheckPayload(image, animation, kAnimation) != hkPackfile::kOk) return hkPackfile::kBadReference;
            if (!image.IsText(ReadU32(p + 4))) return hkPackfile::kBadReference;
            uint32_t map = ReadU32(p + 8);
            // Requiring equality with the clip's track count also caps the map, since the clip has
            // just passed its own check against kMaxTracks.
            if (map != ReadU32(image.Payload(animation) + 4)) return hkPackfile::kBadReference;
            if (12ull + 2ull * map > size) return hkPackfile::kBadPayload;
            for (uint32_t t = 0; t < map; ++t)
                if (ReadI16(p + 12 + 2 * t) < -1) return hkPackfile::kBadReference;
            return hkPackfile::kOk;
        }
        case kContainer: {
            if (size < 12) return hkPackfile::kBadPayload;
            // Held in 64 bits so that three huge counts cannot wrap the sum below and slip past
            // the size test. Counts of 1, 2 and 1 need 12 + 4 * 4 = 28 bytes.
            uint64_t counts[3] = {ReadU32(p), ReadU32(p + 4), ReadU32(p + 8)};
            if (12 + 4 * (counts[0] + counts[1] + counts[2]) > size) return hkPackfile::kBadPayload;
            const ClassKind kinds[3] = {kSkeleton, kAnimation, kBinding};
            const uint8_t* list = p + 12;
            for (int32_t l = 0; l < 3; ++l) {
                // The list pointer is not reset between kinds: the three index lists lie end to
                // end, and each entry must name an object of its own list's kind.
                for (uint64_t i = 0; i < counts[l]; ++i, list += 4) {
                    uint32_t target = ReadU32(list);
                    if (target >= image.count || image.Kind(target) != kinds[l]) return hkPackfile::kBadReference;
                }
            }
            return hkPackfile::kOk;
        }
        case kMoppTree: {
            // The child mesh: an earlier object (built before the tree), checked when it loads.
            if (size < 4) return hkPackfile::kBadPayload;
            uint32_t child = ReadU32(p);
            // Only a strictly lower index passes, so the loader's table-order pass has built the
            // child by the time it reaches the tree. A tree at index 0 can therefore never pass.
            if (child >= index || image.Kind(child) != kRegistered) return hkPackfile::kBadReference;
            return hkPackfile::kOk;
        }
        case kRegistered:
            // The class's finish-loading function checks its payload when it loads.
            return hkPackfile::kOk;
        default:
            return hkPackfile::kBadClassName;
    }
}

// Checks the image and, when it passes, answers its loaded size in *loadedSize.
Result Check(const void* data, size_t size, Image* out, uint64_t* loadedSize) {
    if (data == nullptr || size < hkPackfile::kHeaderSize) return hkPackfile::kTooSmall;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if (ReadU32(bytes) != hkPackfile::kMagic) return hkPackfile::kBadMagic;
    if (ReadU32(bytes + 4) != hkPackfile::kVersion) return hkPackfile::kBadVersion;
    uint32_t count = ReadU32(bytes + 8);
    uint32_t imageSize = ReadU32(bytes + 12);
    // The buffer may be longer than the image it holds. From here on the header's size is the
    // limit, and bytes past it are ignored.
    if (imageSize > size || imageSize < hkPackfile::kHeaderSize) return hkPackfile::kBadSize;
    if (count > hkPackfile::kMaxObjects ||
        hkPackfile::kHeaderSize + uint64_t(hkPackfile::kObjectRecordSize) * count > imageSize)
        return hkPackfile::kBadObjectTable;
    Image image{bytes, imageSize, count};
    // Payloads do not share bytes in a sound image. Each is checked and loaded once per record that
    // names it, so sizes that sum past the image would multiply both the work and the block.
    uint64_t payloadBytes = 0;
    // This pass finishes over the whole table before any payload is examined, because a binding or
    // container may point at a later record.
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* record = image.Record(i);
        if (!image.IsText(ReadU32(record))) return hkPackfile::kBadClassName;
        if (image.Kind(i) == kUnknown) return hkPackfile::kBadClassName;
        // Added in 64 bits, so an offset near the 32-bit limit plus a small size cannot wrap round
        // to a value that passes.
        if (uint64_t(ReadU32(record + 4)) + ReadU32(record + 8) > imageSize) return hkPackfile::kBadObjectTable;
        payloadBytes += ReadU32(record + 8);
        if (payloadBytes > imageSize) return hkPackfile::kBadObjectTable;
    }
    // Counts the pieces the loader takes before any object: the image, the contents record and two
    // pointer arrays. With 8-byte pointers and 3 objects, each array is 24 bytes and takes 32. A
    // piece added to the loader must be added here too.
    uint64_t total = Align(imageSize) + Align(sizeof(hkPackfileContents)) + 2 * Align(uint64_t(count) * sizeof(void*));
    for (uint32_t i = 0; i < count; ++i) {
        ClassKind kind = image.Kind(i);
        Result result = CheckPayload(image, i, kind);
        if (result != hkPackfile::kOk) return result;
        const uint8_t* p = image.Payload(i);
        switch (kind) {
            // The second piece is one byte per bone, which the loader passes to the skeleton as
            // its lock array.
            case kSkeleton: total += Align(sizeof(hkaSkeleton)) + Align(ReadU32(p + 4)); break;
            case kAnimation: total += Align(sizeof(hkaAnimation)); break;
            case kBinding: total += Align(sizeof(hkaAnimationBinding)); break;
            case kMoppTree: total += Align(sizeof(hkpMoppBvTreeShape)); break;
            case kRegistered: total += Align(RegisteredType(image.ClassName(i))->getSize()); break;
            // Only containers get here, since unknown kinds were refused in the first pass. Each
            // of the three pointer lists is rounded up separately, just as the loader takes them.
            default:
                total += Align(sizeof(hkaAnimationContainer)) + Align(uint64_t(ReadU32(p)) * sizeof(void*)) +
                         Align(uint64_t(ReadU32(p + 4)) * sizeof(void*)) + Align(uint64_t(ReadU32(p + 8)) * sizeof(void*));
                break;
        }
    }
    // Keeps the total within 32 bits, so hkPackfileGetLoadedSize can narrow it without loss.
    if (total > 0xFFFFFFF0ull) return hkPackfile::kBadSize;
    if (out != nullptr) *out = image;
    if (loadedSize != nullptr) *loadedSize = total;
    return hkPackfile::kOk;
}

// Objects are kept as their common base, so the table can end and cast them soundly.
void* Stored(hkReferencedObject* object) { return object; }
// Reverses Stored by going through the base class. A direct cast from void* would give a wrong
// address if the base did not sit at the start of T. Nothing is verified at run time, so the
// caller must already know the object's class.
template <class T>
T* As(void* stored) {
    return static_cast<T*>(static_cast<hkReferencedObject*>(stored));
}

// Hands out aligned pieces of the block in order.
struct Carver {
    uint8_t* cursor;
    // Pieces stay 16-byte aligned because the block starts aligned and each step is rounded up.
    // There is no end test: the loader compares the block size with Check's total beforehand. A
    // size of 0 leaves the cursor in place, so the next piece gets the same address.
    void* Take(uint64_t size) {
        void* p = cursor;
        cursor += Align(size);
        return p;
    }
};

}  // namespace hkPackfileDetail

const char* hkPackfile::ResultName(Result result) {
    switch (result) {
        case kOk: return "ok";
        case kTooSmall: return "too small";
        case kBadMagic: return "bad magic";
        case kBadVersion: return "bad version";
        case kBadSize: return "bad size";
        case kBadObjectTable: return "bad object table";
        case kBadClassName: return "bad class name";
        case kBadPayload: return "bad payload";
        case kBadReference: return "bad reference";
    }
    // Reached only by a value outside the enumeration.
    return "unknown";
}

hkPackfile::Result hkPackfileCheck(const void* data, size_t size) { return hkPackfileDetail::Check(data, size, nullptr, nullptr); }

uint32_t hkPackfileGetLoadedSize(const void* data, size_t size) {
    uint64_t loaded = 0;
    // Zero cannot be mistaken for a real size, because a valid image has at least its 16-byte
    // header.
    if (hkPackfileDetail::Check(data, size, nullptr, &loaded) != hkPackfile::kOk) return 0;
    return static_cast<uint32_t>(loaded);
}

// Checks everything before the first write, so a bad image, a small block or a misaligned one
// leaves the block untouched. A payload refused later, by a finish function or a tree's child,
// also gives null, but by then the block has been written to.
hkPackfileContents* hkPackfileLoadInPlace(void* block, size_t blockSize, const void* data, size_t size) {
    using namespace hkPackfileDetail;
    Image checked{};
    uint64_t loaded = 0;
    if (block == nullptr || (reinterpret_cast<uintptr_t>(block) % hkPackfile::kBlockAlignment) != 0) return nullptr;
    if (Check(data, size, &checked, &loaded) != hkPackfile::kOk || blockSize < loaded) return nullptr;
    Carver carver{static_cast<uint8_t*>(block)};
    uint8_t* imageCopy = static_cast<uint8_t*>(carver.Take(checked.size));
    std::memcpy(imageCopy, data, checked.size);
    // From here all reads use the copy, so the names and objects point into the block and not into
    // the caller's data.
    Image image{imageCopy, checked.size, checked.count};
    hkPackfileContents* contents = new (carver.Take(sizeof(hkPackfileContents))) hkPackfileContents();
    contents->m_objectCount = static_cast<int32_t>(image.count);
    contents->m_objects = static_cast<void**>(carver.Take(uint64_t(image.count) * sizeof(void*)));
    contents->m_classNames = static_cast<const char**>(carver.Take(uint64_t(image.count) * sizeof(const char*)));
    for (uint32_t i = 0; i < image.count; ++i) {
        // Slots must be null before any object is built: if a later object is refused,
        // hkPackfileUnload skips those that were never filled.
        contents->m_objects[i] = nullptr;
        contents->m_classNames[i] = reinterpret_cast<const char*>(image.data + ReadU32(image.Record(i)));
    }
    // Bindings point at animations and containers at everything, so they are built last.
    for (ClassKind pass : {kSkeleton, kAnimation, kBinding, kContainer}) {
        // Each pass scans the whole table, so objects may appear in any order in the file. A
        // binding at index 0 still finds its animation at index 5, built one pass earlier.
        for (uint32_t i = 0; i < image.count; ++i) {
            if (image.Kind(i) != pass) continue;
            uint32_t offset = image.PayloadOffset(i);
            const uint8_t* p = image.data + offset;
            switch (pass) {
                case kSkeleton: {
                    void* place = carver.Take(sizeof(hkaSkeleton));
                    uint8_t* locks = static_cast<uint8_t*>(carver.Take(ReadU32(p + 4)));
                    contents->m_objects[i] = Stored(new (place) hkaSkeleton(image.data, offset, locks));
                    break;
                }
                case kAnimation:
                    contents->m_objects[i] = Stored(new (carver.Take(sizeof(hkaAnimation))) hkaAnimation(image.data, offset));
                    break;
                case kBinding: {
                    // Check has proved that this index names an animation, which is what makes the
                    // unchecked cast valid.
                    hkaAnimation* animation = As<hkaAnimation>(contents->m_objects[ReadU32(p)]);
                    contents->m_objects[i] =
                        Stored(new (carver.Take(sizeof(hkaAnimationBinding))) hkaAnimationBinding(image.data, offset, animation));
                    break;
                }
                // The pass list never holds these two kinds; they are built in the loop after this
                // one.
                case kMoppTree:
                case kRegistered:
                    break;
                default: {
                    hkaAnimationContainer* container = new (carver.Take(sizeof(hkaAnimationContainer))) hkaAnimationContainer();
                    container->m_numSkeletons = static_cast<int32_t>(ReadU32(p));
                    container->m_numAnimations = static_cast<int32_t>(ReadU32(p + 4));
                    container->m_numBindings = static_cast<int32_t>(ReadU32(p + 8));
                    container->m_skeletons = static_cast<hkaSkeleton**>(carver.Take(uint64_t(ReadU32(p)) * sizeof(void*)));
                    container->m_animations = static_cast<hkaAnimation**>(carver.Take(uint64_t(ReadU32(p + 4)) * sizeof(void*)));
                    container->m_bindings = static_cast<hkaAnimationBinding**>(carver.Take(uint64_t(ReadU32(p + 8)) * sizeof(void*)));
                    // One cursor runs through all three index lists, so the loops below must keep
                    // the order skeletons, animations, bindings.
                    const uint8_t* index = p + 12;
                    for (int32_t n = 0; n < container->m_numSkeletons; ++n, index += 4)
                        container->m_skeletons[n] = As<hkaSkeleton>(contents->m_objects[ReadU32(index)]);
                    for (int32_t n = 0; n < container->m_numAnimations; ++n, index += 4)
                        container->m_animations[n] = As<hkaAnimation>(contents->m_objects[ReadU32(index)]);
                    for (int32_t n = 0; n < container->m_numBindings; ++n, index += 4)
                        container->m_bindings[n] = As<hkaAnimationBinding>(contents->m_objects[ReadU32(index)]);
                    contents->m_objects[i] = Stored(container);
                    break;
                }
            }
        }
    }
    // Program classes and the trees over them, in table order: each refers only to earlier ones.
    for (uint32_t i = 0; i < image.count; ++i) {
        ClassKind kind = image.Kind(i);
        if (kind != kMoppTree && kind != kRegistered) continue;
        hkReferencedObject* object = nullptr;
        if (kind == kMoppTree) {
            // A registered class need not be a shape collection, and Check could not tell. The
            // dynamic cast gives null for any other class, which leaves object null and refuses
            // the file below.
            const hkpShapeCollection* child =
                dynamic_cast<const hkpShapeCollection*>(static_cast<hkReferencedObject*>(contents->m_objects[ReadU32(image.Payload(i))]));
            if (child != nullptr) object = new (carver.Take(sizeof(hkpMoppBvTreeShape))) hkpMoppBvTreeShape(child);
        } else {
            const hkTypeInfo* type = RegisteredType(image.ClassName(i));
            hkPackfileObjectSource source{image.data, image.size, image.PayloadOffset(i), image.PayloadSize(i),
                                          static_cast<int32_t>(i), contents};
            // The size is looked up again here, so the registry must still give the same entry as
            // during Check for the piece to match the reserved total.
            object = type->getFinishFunction()(carver.Take(type->getSize()), source);
        }
        if (object == nullptr) {
            // A refused payload refuses the file: end what was built; the block stays the caller's.
            hkPackfileUnload(contents);
            return nullptr;
        }
        object->setOwnedByCount(false);
        contents->m_objects[i] = Stored(object);
    }
    return contents;
}

// Walks the table from the end, so a tree or registered object ends before the earlier ones it
// refers to. Null slots are skipped, which lets the loader call this on a half-built table.
void hkPackfileUnload(hkPackfileContents* contents) {
    if (contents == nullptr) return;
    for (int32_t i = contents->m_objectCount - 1; i >= 0; --i) {
        // An explicit destructor call ends the object without releasing its storage, which is part
        // of the caller's block.
        if (contents->m_objects[i] != nullptr) static_cast<hkReferencedObject*>(contents->m_objects[i])->~hkReferencedObject();
        contents->m_objects[i] = nullptr;
    }
    // With the count at zero, a second unload does nothing and lookups by class find nothing, as
    // long as the block itself still exists.
    contents->m_objectCount = 0;
}

// Searches in table order, so with two objects of one class the lower index wins. The names
// compared lie in the block's image copy.
void* hkPackfileContents::getContentsWithClass(const char* className) const {
    if (className == nullptr) return nullptr;
    for (int32_t i = 0; i < m_objectCount; ++i)
        if (std::strcmp(m_classNames[i], className) == 0) return m_objects[i];
    return nullptr;
}

hkaAnimationContainer* hkPackfileContents::getAnimationContainer() const {
    // The stored pointer is the base pointer, so it must go back through As before use as a
    // container.
    void* stored = getContentsWithClass("hkaAnimationContainer");
    return stored != nullptr ? hkPackfileDetail::As<hkaAnimationContainer>(stored) : nullptr;
}
