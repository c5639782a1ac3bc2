// The save content (the entries a save writes) and the load content (the entries a load asks for
// and what it read), each with a copy of its container description.
#pragma once

#include <atomic>
#include <vector>

#include "ApplicationLibrary/SaveLoad2/Source/SLContentFormat.h"

namespace SaveLoad2 {

// One position of a save content: a copy of the entry's data, or no data (entry -1).
struct SLSaveSlot {
    zk_uint32 size = 0;
    zk_uint8* data = nullptr;
    zk_int32 entry = -1;
};

// One position of a load content: requested (entry set) or not (-1), and the data read.
struct SLLoadSlot {
    zk_uint32 size = 0;
    zk_uint8* data = nullptr;
    zk_int32 entry = -1;
};

// The data of one save, entry by entry. Every session that holds the content raises its in-use
// count for its whole life, and no change is accepted while the count is above 0, so the session
// thread reads a content the main thread no longer touches. Blocks live on the library's allocator.
class SLSaveContent {
public:
    static constexpr zk_uint32 kMaxLabelLength = 127;

    // A position per description position, all empty.
    explicit SLSaveContent(const SLContentFormat& format);
    ~SLSaveContent();
    SLSaveContent(const SLSaveContent&) = delete;
    SLSaveContent& operator=(const SLSaveContent&) = delete;

    // Keeps a copy of the data. False while in use, for null data or size 0, for an entry the
    // description lacks, for a position that already holds data, or when the description declares
    // a non-zero size other than size. Entry 5 holds UTF-16 text: when its size / 2 characters hold
    // no zero, the copy gets a 2-byte terminator more.
    bool SetEntryData(zk_int32 entry, const void* data, zk_uint32 size);
    // Frees every position's data; nothing while in use.
    void ClearEntries();
    // Stored only (the Windows container does not use it); the text is cut to 127 characters.
    void SetLabel(const zk_wchar* text, zk_int32 number);
    // The position of the entry when it holds data; null otherwise.
    const SLSaveSlot* GetEntry(zk_int32 entry) const;

    const SLContentFormat& GetFormat() const { return m_format; }
    const ZKTX::ZKWString& GetLabel() const { return m_label; }
    zk_int32 GetLabelNumber() const { return m_labelNumber; }

    bool IsInUse() const { return m_inUse.load(std::memory_order_acquire) > 0; }
    void AddUse() { m_inUse.fetch_add(1, std::memory_order_acq_rel); }
    void ReleaseUse() { m_inUse.fetch_sub(1, std::memory_order_acq_rel); }

private:
    SLContentFormat m_format;
    std::vector<SLSaveSlot, ZKStdAllocator<SLSaveSlot>> m_slots;
    ZKTX::ZKWString m_label;
    zk_int32 m_labelNumber = 0;
    std::atomic<zk_int32> m_inUse{0};
};

// The entries one load asks for, and after the load the data read for each. In use like the save
// content: requests and reads of the data are refused while a session holds it.
class SLLoadContent {
public:
    explicit SLLoadContent(const SLContentFormat& format);
    ~SLLoadContent();
    SLLoadContent(const SLLoadContent&) = delete;
    SLLoadContent& operator=(const SLLoadContent&) = delete;

    // False while in use, for an entry the description lacks, or one already requested.
    bool RequestEntry(zk_int32 entry);
    // The data read for a requested entry; null and 0 while in use, for an entry not requested,
    // or one without data.
    const void* GetEntryData(zk_int32 entry) const;
    zk_uint32 GetEntryDataSize(zk_int32 entry) const;
    // Frees every buffer and clears every request; nothing while in use.
    void Reset();
    // The position of a requested entry; null otherwise. The session's reader fills it.
    SLLoadSlot* GetEntry(zk_int32 entry);
    const SLLoadSlot* GetEntry(zk_int32 entry) const;

    const SLContentFormat& GetFormat() const { return m_format; }

    bool IsInUse() const { return m_inUse.load(std::memory_order_acquire) > 0; }
    void AddUse() { m_inUse.fetch_add(1, std::memory_order_acq_rel); }
    void ReleaseUse() { m_inUse.fetch_sub(1, std::memory_order_acq_rel); }

private:
    SLContentFormat m_format;
    std::vector<SLLoadSlot, ZKStdAllocator<SLLoadSlot>> m_slots;
    std::atomic<zk_int32> m_inUse{0};
};

// Frees a slot's data block to the heap that owns it.
void FreeSlotData(zk_uint8*& data);

}  // namespace SaveLoad2
