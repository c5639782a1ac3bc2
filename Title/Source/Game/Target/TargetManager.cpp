/*
 * Keeps the rows sorted by kind, then serial, so one binary search serves handle lookup, insertion
 * and the per-kind ranges. AddTarget takes a reference for its row; Update and Clear give it back
 * once the row is gone. ReleaseTarget only marks a target, so its handle still resolves until the
 * next Update. Whatever inserts or erases rows first checks that no task list is reading.
 */
#include "Title/Source/Game/Target/TargetManager.h"

#include "ClassLibrary/Core/Kernel/ZKPanic.h"

TargetManager::TargetManager(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}

TargetManager::~TargetManager() { Clear(); }

void TargetManager::CheckWritable() const {
    if (m_readersActive) ZK_PANIC("the target table changed while a task list read it.");
}

// Lower bound: the first row whose key is not below the given one, or the end. With keys
// 0x00010003 and 0x00010007, 0x00010005 gives the second row, so a caller after an exact match
// must compare the key.
TargetManager::const_iterator TargetManager::Find(zk_uint32 key) const {
    const_iterator first = m_rows.begin();
    zk_uint32 count = m_rows.size();
    while (count > 0) {
        const zk_uint32 half = count / 2;
        const_iterator middle = first + half;
        if (middle->Key() < key) {
            first = middle + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    return first;
}

TargetHandle TargetManager::AddTarget(TargetCtrl* target) {
    if (target == nullptr) return 0;
    CheckWritable();
    const TargetKind kind = target->GetKind();
    const zk_uint16 start = m_serial;
    const_iterator at = nullptr;
    zk_uint16 serial = 0;
    for (;;) {
        const zk_uint16 old = m_serial;
        m_serial = static_cast<zk_uint16>(old + 1);
        serial = m_serial;
        if (serial == start) return 0;
        // The counter has just wrapped to serial 0, which no row may have: GetTarget answers null
        // for it.
        if (old == 0xFFFFu) continue;
        const zk_uint32 key = static_cast<zk_uint32>(kind) << 16 | serial;
        at = Find(key);
        if (at == m_rows.end() || at->Key() != key) break;
    }
    // The search position keeps the table sorted. The reference follows the insertion, so a full
    // table panics before the count changes.
    m_rows.insert(at, Row{kind, serial, target});
    m_count = m_rows.size();
    target->AddReference();
    return static_cast<TargetHandle>(kind) | static_cast<TargetHandle>(serial) << 16;
}

TargetCtrl* TargetManager::GetTarget(TargetHandle handle) const {
    const zk_uint16 serial = static_cast<zk_uint16>(handle >> 16);
    if (serial == 0) return nullptr;
    // Handle and key hold the same halves swapped: kind 2 with serial 5 is handle 0x00050002 and
    // key 0x00020005.
    const zk_uint32 key = (handle & 0xFFFFu) << 16 | serial;
    const_iterator at = Find(key);
    return at != m_rows.end() && at->Key() == key ? at->target : nullptr;
}

TargetCtrl* TargetManager::GetTargetStrict(TargetHandle handle) const {
    TargetCtrl* target = GetTarget(handle);
    if (target == nullptr) ZKKR::Panic("TargetProxy", 38, "無効なターゲットにアクセスしようとしました!");
    return target;
}

TargetHandle TargetManager::MakeHandle(const TargetCtrl* target) const {
    if (target == nullptr) return 0;
    for (const Row& row : m_rows)
        if (row.target == target) return static_cast<TargetHandle>(row.kind) | static_cast<TargetHandle>(row.serial) << 16;
    return 0;
}

TargetManager::const_iterator TargetManager::LowerBound(zk_int32 kind) const {
    if (kind < 0) return m_rows.begin();
    return Find(static_cast<zk_uint32>(kind) << 16);
}

TargetManager::const_iterator TargetManager::UpperBound(zk_int32 kind) const {
    if (kind < 0) return Find(static_cast<zk_uint32>(kKindEndKey) << 16);
    // Shifting 0x10000 by 16 would wrap to key 0 and give the first row instead of the end.
    if (kind >= 0xFFFF) return m_rows.end();
    return Find(static_cast<zk_uint32>(kind + 1) << 16);
}

void TargetManager::Update() {
    CheckWritable();
    for (Table::iterator row = m_rows.begin(); row != m_rows.end();) {
        if (row->target->IsReleased()) {
            TargetCtrl* target = row->target;
            // The erased slot now holds the next row, so the loop does not step; the pointer was
            // copied out beforehand for the release.
            row = m_rows.erase(row);
            m_count = m_rows.size();
            GameObject::ReleaseReference(target);
        } else {
            ++row;
        }
    }
}

void TargetManager::Clear() {
    CheckWritable();
    while (!m_rows.empty()) {
        TargetCtrl* target = m_rows.back().target;
        m_rows.pop_back();
        GameObject::ReleaseReference(target);
    }
    m_count = 0;
}

void TargetManager::ReleaseTarget(TargetCtrl* target) {
    if (target != nullptr) target->MarkReleased();
}
