#include "Title/Source/Game/FaceGen/FaceGenSam.h"

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKNew.h"
#include "ClassLibrary/Resource/ResourceName.h"
#include "Framework/Source/Memory/Memory.h"
#include "Framework/Source/Resource/BinderMemoryReader.h"
#include "Framework/Source/Resource/ResourcePath.h"
#include "Title/Source/Game/FaceGen/FaceGenFileReaders.h"
#include "Title/Source/Game/FaceGen/FaceGenImage.h"

namespace FaceGenSamDetail {

// The temporary blocks entries are read into.
constexpr zk_int32 kReadHeapId = 14;

enum EntryKind { kKindTri, kKindEgt, kKindEgm, kKindBmp, kKindNone };

EntryKind KindOf(const ZKTX::ZKWString& name) {
    const zk_wchar* extension = FindFileExtension(name.c_str());
    if (extension == nullptr) return kKindNone;
    if (ResourceName::EqualNoCase(extension, u".tri")) return kKindTri;
    if (ResourceName::EqualNoCase(extension, u".egt")) return kKindEgt;
    if (ResourceName::EqualNoCase(extension, u".egm")) return kKindEgm;
    if (ResourceName::EqualNoCase(extension, u".bmp")) return kKindBmp;
    return kKindNone;
}

// The kind of the binder entry at index; none when the reader cannot seek to it.
EntryKind KindAt(BinderMemoryReader& binder, zk_uint32 index) {
    if (!binder.SeekEntry(index)) return kKindNone;
    ZKTX::ZKWString name;
    binder.GetEntryName(name);
    return KindOf(name);
}

// Replaces the entry's record with a new, empty one on the allocator (attached before parsing, so
// a failed parse keeps what was filled) and parses the block into it.
template <class Record>
bool ParseRecord(ZKKR::ZKAllocator* allocator, Record*& record, const void* block, zk_size_t size,
                 bool (*read)(const void*, zk_size_t, Record&)) {
    ZKKR::DeleteObject(record, allocator);
    record = new (allocator) Record();
    return record != nullptr && read(block, size, *record);
}

// Creates the entry of type T, loads it and appends it; false only when it cannot be allocated.
template <class T>
bool AddEntry(ZKKR::ZKAllocator* allocator, BinderMemoryReader& binder, zk_uint32 index,
              std::vector<T*, ZKStdAllocator<T*>>& list) {
    T* entry = new (allocator) T(allocator);
    if (entry == nullptr) return false;
    // Listed first (the list is reserved), so the set owns it whatever the load does; a file
    // that does not parse stays with what its reader filled.
    list.push_back(entry);
    (void)entry->Load(binder, index);
    return true;
}

zk_uint32 FreeDrop(zk_uint32 before, zk_uint32 after) { return after < before ? before - after : 0; }

}  // namespace FaceGenSamDetail

FaceGenSamEntry::FaceGenSamEntry(ZKKR::ZKAllocator* allocator) : m_allocator(allocator), m_name(allocator) {}

FaceGenSamEntry::~FaceGenSamEntry() = default;

bool FaceGenSamEntry::Load(BinderMemoryReader& binder, zk_uint32 index) {
    if (!binder.SeekEntry(index)) return false;
    Memory block(FaceGenSamDetail::kReadHeapId);
    // The block has the size the binder states; a compressed entry may inflate to fewer bytes,
    // and the rest of the block was never written. Such an entry is damaged and fails like one
    // that cannot be read, and only bytes the read delivered are ever parsed.
    const zk_uint32 read = binder.ReadEntry(block);
    if (read == 0 || read != block.GetSize()) return false;
    ZKTX::ZKWString name;
    binder.GetEntryName(name);
    m_name.assign(name.c_str(), name.size());
    return Parse(block.GetData(), read);
}

FaceGenSamTri::~FaceGenSamTri() { ZKKR::DeleteObject(m_data, m_allocator); }

bool FaceGenSamTri::Parse(const void* block, zk_size_t size) {
    return FaceGenSamDetail::ParseRecord(m_allocator, m_data, block, size, ReadTriFile);
}

FaceGenSamEgm::~FaceGenSamEgm() { ZKKR::DeleteObject(m_data, m_allocator); }

bool FaceGenSamEgm::Parse(const void* block, zk_size_t size) {
    return FaceGenSamDetail::ParseRecord(m_allocator, m_data, block, size, ReadEgmFile);
}

FaceGenSamEgt::~FaceGenSamEgt() { ZKKR::DeleteObject(m_data, m_allocator); }

bool FaceGenSamEgt::Parse(const void* block, zk_size_t size) {
    return FaceGenSamDetail::ParseRecord(m_allocator, m_data, block, size, ReadEgtFile);
}

FaceGenSamMeanImage::~FaceGenSamMeanImage() { ZKKR::DeleteObject(m_image, m_allocator); }

bool FaceGenSamMeanImage::Parse(const void* block, zk_size_t size) {
    ZKKR::DeleteObject(m_image, m_allocator);
    m_image = new (m_allocator) FaceGenImageRGB(m_allocator);
    if (m_image != nullptr) (void)ReadFaceGenMeanImage(block, size, *m_image);
    return true;
}

FaceGenSam::FaceGenSam(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator),
      m_tris(ZKStdAllocator<FaceGenSamTri*>(allocator)),
      m_egms(ZKStdAllocator<FaceGenSamEgm*>(allocator)),
      m_meanImages(ZKStdAllocator<FaceGenSamMeanImage*>(allocator)),
      m_egts(ZKStdAllocator<FaceGenSamEgt*>(allocator)) {}

FaceGenSam::~FaceGenSam() { DestroyEntries(); }

bool FaceGenSam::Load(BinderMemoryReader& binder) {
    using namespace FaceGenSamDetail;
    ZKKR::ZKAllocator* faceGenAllocator = GetFaceGenAllocator();
    const zk_uint32 setFreeBefore = m_allocator->GetFreeSize();
    const zk_uint32 faceGenFreeBefore = faceGenAllocator->GetFreeSize();

    bool ok = true;
    // A list or name the allocators cannot hold ends the load with what was added so far.
    const bool completed = ZKKR::TransactionPoint([&] {
        const zk_uint32 entryCount = binder.GetEntryCount();
        zk_size_t counts[kKindNone] = {0, 0, 0, 0};
        for (zk_uint32 index = 0; index < entryCount; ++index) {
            const EntryKind kind = KindAt(binder, index);
            if (kind != kKindNone) ++counts[kind];
        }
        m_tris.reserve(m_tris.size() + counts[kKindTri]);
        m_egts.reserve(m_egts.size() + counts[kKindEgt]);
        m_egms.reserve(m_egms.size() + counts[kKindEgm]);
        m_meanImages.reserve(m_meanImages.size() + counts[kKindBmp]);

        for (zk_uint32 index = 0; index < entryCount && ok; ++index) {
            switch (KindAt(binder, index)) {
                case kKindTri: ok = AddEntry(m_allocator, binder, index, m_tris); break;
                case kKindEgt: ok = AddEntry(m_allocator, binder, index, m_egts); break;
                case kKindEgm: ok = AddEntry(m_allocator, binder, index, m_egms); break;
                case kKindBmp: ok = AddEntry(m_allocator, binder, index, m_meanImages); break;
                case kKindNone: break;
            }
        }
    });
    ok = ok && completed;

    const zk_uint32 setDrop = FreeDrop(setFreeBefore, m_allocator->GetFreeSize());
    if (faceGenAllocator->GetHeapId() == m_allocator->GetHeapId())
        m_memoryUsed = setDrop;
    else
        m_memoryUsed = setDrop + FreeDrop(faceGenFreeBefore, faceGenAllocator->GetFreeSize());
    return ok;
}

const FaceGenSamMeanImage* FaceGenSam::FindMeanImage(const zk_wchar* name) const {
    for (const FaceGenSamMeanImage* image : m_meanImages)
        if (ResourceName::EqualNoCase(image->GetName().c_str(), name)) return image;
    return nullptr;
}

void FaceGenSam::DestroyEntries() {
    for (FaceGenSamTri* entry : m_tris) ZKKR::DeleteObject(entry, m_allocator);
    for (FaceGenSamEgm* entry : m_egms) ZKKR::DeleteObject(entry, m_allocator);
    for (FaceGenSamMeanImage* entry : m_meanImages) ZKKR::DeleteObject(entry, m_allocator);
    for (FaceGenSamEgt* entry : m_egts) ZKKR::DeleteObject(entry, m_allocator);
    m_tris.clear();
    m_egms.clear();
    m_meanImages.clear();
    m_egts.clear();
    m_tris.shrink_to_fit();
    m_egms.shrink_to_fit();
    m_meanImages.shrink_to_fit();
    m_egts.shrink_to_fit();
}

FaceGenCoefficients::FaceGenCoefficients() {
    for (zk_uint32 list = 0; list < kFaceGenCoefficientListCount; ++list) {
        const zk_uint32 count = kFaceGenCoefficientCounts[list];
        coefficients[list].Resize(count, count != 0 ? 1 : 0);
    }
}
