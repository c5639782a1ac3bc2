#include "Title/Source/Game/FaceGen/FaceGenSam.h"

FaceGenSamEntry::FaceGenSamEntry(ZKKR::ZKAllocator* allocator) : m_allocator(allocator), m_name(allocator) {}
FaceGenSamEntry::~FaceGenSamEntry() = default;
bool FaceGenSamEntry::Load(BinderMemoryReader&, zk_uint32) { return false; }
FaceGenSamTri::~FaceGenSamTri() = default;
bool FaceGenSamTri::Parse(const void*, zk_size_t) { return false; }
FaceGenSamEgm::~FaceGenSamEgm() = default;
bool FaceGenSamEgm::Parse(const void*, zk_size_t) { return false; }
FaceGenSamEgt::~FaceGenSamEgt() = default;
bool FaceGenSamEgt::Parse(const void*, zk_size_t) { return false; }
FaceGenSamMeanImage::~FaceGenSamMeanImage() = default;
bool FaceGenSamMeanImage::Parse(const void*, zk_size_t) { return false; }

FaceGenSam::FaceGenSam(ZKKR::ZKAllocator* allocator)
    : m_allocator(allocator),
      m_tris(ZKStdAllocator<FaceGenSamTri*>(allocator)),
      m_egms(ZKStdAllocator<FaceGenSamEgm*>(allocator)),
      m_meanImages(ZKStdAllocator<FaceGenSamMeanImage*>(allocator)),
      m_egts(ZKStdAllocator<FaceGenSamEgt*>(allocator)) {}
FaceGenSam::~FaceGenSam() { DestroyEntries(); }
bool FaceGenSam::Load(BinderMemoryReader&) { return true; }
const FaceGenSamMeanImage* FaceGenSam::FindMeanImage(const zk_wchar*) const { return nullptr; }
void FaceGenSam::DestroyEntries() {}

FaceGenCoefficients::FaceGenCoefficients() {
    for (zk_uint32 list = 0; list < kFaceGenCoefficientListCount; ++list) {
        const zk_uint32 count = kFaceGenCoefficientCounts[list];
        coefficients[list].Resize(count, count != 0 ? 1 : 0);
    }
}
