// The statistical face model loaded from one face-model binder: its TRI base meshes, EGM shape
// modes, EGT texture modes and mean face images, each list in binder order, plus the coefficient
// set every face carries over that model. Read-only once loaded and shared by every face built
// from it. Load costs one read and parse per entry; lookups are linear scans.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"
#include "Title/Source/Game/FaceGen/FaceGenData.h"

namespace ZKKR {
class ZKAllocator;
}
class BinderMemoryReader;
class FaceGenImageRGB;

// One entry of a model set: its binder name and what was parsed from it. Entries live on the set's
// allocator; their parsed lists on the face-generation allocator.
class FaceGenSamEntry {
public:
    explicit FaceGenSamEntry(ZKKR::ZKAllocator* allocator);
    virtual ~FaceGenSamEntry();
    FaceGenSamEntry(const FaceGenSamEntry&) = delete;
    FaceGenSamEntry& operator=(const FaceGenSamEntry&) = delete;

    // Reads the selected binder entry and parses it; false when the entry cannot be read, delivers
    // fewer bytes than the binder states (nothing is parsed then) or its file does not parse (what
    // was parsed stays).
    bool Load(BinderMemoryReader& binder, zk_uint32 index);

    const ZKTX::ZKWString& GetName() const { return m_name; }
    ZKKR::ZKAllocator* GetAllocator() const { return m_allocator; }

protected:
    // Parses the entry's bytes into the record the derived entry holds.
    virtual bool Parse(const void* block, zk_size_t size) = 0;

    ZKKR::ZKAllocator* m_allocator;
    ZKTX::ZKWString m_name;
};

class FaceGenSamTri : public FaceGenSamEntry {
public:
    explicit FaceGenSamTri(ZKKR::ZKAllocator* allocator) : FaceGenSamEntry(allocator) {}
    ~FaceGenSamTri() override;
    // The parsed mesh; null before a load reached the parser.
    const FaceGenTriData* GetData() const { return m_data; }

protected:
    bool Parse(const void* block, zk_size_t size) override;

private:
    FaceGenTriData* m_data = nullptr;
};

class FaceGenSamEgm : public FaceGenSamEntry {
public:
    explicit FaceGenSamEgm(ZKKR::ZKAllocator* allocator) : FaceGenSamEntry(allocator) {}
    ~FaceGenSamEgm() override;
    const FaceGenEgmData* GetData() const { return m_data; }

protected:
    bool Parse(const void* block, zk_size_t size) override;

private:
    FaceGenEgmData* m_data = nullptr;
};

class FaceGenSamEgt : public FaceGenSamEntry {
public:
    explicit FaceGenSamEgt(ZKKR::ZKAllocator* allocator) : FaceGenSamEntry(allocator) {}
    ~FaceGenSamEgt() override;
    const FaceGenEgtData* GetData() const { return m_data; }

protected:
    bool Parse(const void* block, zk_size_t size) override;

private:
    FaceGenEgtData* m_data = nullptr;
};

// A mean face image; its load succeeds once the entry could be read, whatever the picture holds.
class FaceGenSamMeanImage : public FaceGenSamEntry {
public:
    explicit FaceGenSamMeanImage(ZKKR::ZKAllocator* allocator) : FaceGenSamEntry(allocator) {}
    ~FaceGenSamMeanImage() override;
    const FaceGenImageRGB* GetImage() const { return m_image; }

protected:
    bool Parse(const void* block, zk_size_t size) override;

private:
    FaceGenImageRGB* m_image = nullptr;
};

class FaceGenSam {
public:
    explicit FaceGenSam(ZKKR::ZKAllocator* allocator);
    ~FaceGenSam();
    FaceGenSam(const FaceGenSam&) = delete;
    FaceGenSam& operator=(const FaceGenSam&) = delete;

    // Loads every entry whose name ends in ".tri", ".egt", ".egm" or ".bmp" (any letter case), in
    // binder order; other entries are skipped. An entry that fails to read or parse stays in its
    // list with what was filled. True, also for an empty binder; false only when an entry wrapper
    // or a list cannot be allocated (the entries added until then stay).
    bool Load(BinderMemoryReader& binder);
    // The first mean image whose name equals name, ignoring ASCII case; null when none does.
    const FaceGenSamMeanImage* FindMeanImage(const zk_wchar* name) const;

    zk_size_t GetTriCount() const { return m_tris.size(); }
    zk_size_t GetEgmCount() const { return m_egms.size(); }
    zk_size_t GetMeanImageCount() const { return m_meanImages.size(); }
    zk_size_t GetEgtCount() const { return m_egts.size(); }
    const FaceGenSamTri* GetTri(zk_size_t index) const { return m_tris[index]; }
    const FaceGenSamEgm* GetEgm(zk_size_t index) const { return m_egms[index]; }
    const FaceGenSamMeanImage* GetMeanImage(zk_size_t index) const { return m_meanImages[index]; }
    const FaceGenSamEgt* GetEgt(zk_size_t index) const { return m_egts[index]; }
    // Bytes the load took from the set's allocator and the face-generation allocator (counted once
    // when both are one heap).
    zk_uint32 GetMemoryUsed() const { return m_memoryUsed; }

private:
    template <class T>
    using EntryList = std::vector<T*, ZKStdAllocator<T*>>;

    void DestroyEntries();

    ZKKR::ZKAllocator* m_allocator;
    EntryList<FaceGenSamTri> m_tris;
    EntryList<FaceGenSamEgm> m_egms;
    EntryList<FaceGenSamMeanImage> m_meanImages;
    EntryList<FaceGenSamEgt> m_egts;
    zk_uint32 m_memoryUsed = 0;
};

// The four coefficient vectors of one face over a model set, with the controls in use (shared, not
// owned) and the population group last used to set a caricature (kFaceGenNoGroup until then).
// The vector sizes are fixed at creation; a vector is only ever replaced by one of equal size.
constexpr zk_uint32 kFaceGenNoGroup = 5;
constexpr zk_uint32 kFaceGenCoefficientCounts[kFaceGenCoefficientListCount] = {50, 30, 50, 0};

struct FaceGenCoefficients {
    FaceGenCoefficients();

    zk_uint32 currentGroup = kFaceGenNoGroup;
    const FaceGenCtlData* ctlData = nullptr;
    FaceGenMatrix coefficients[kFaceGenCoefficientListCount];  // GS 50 x 1, GA 30 x 1, TS 50 x 1, TA 0 x 0
};
