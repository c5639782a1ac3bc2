#include "Title/Source/Game/Map/Area/MapWorldList.h"

#include <algorithm>
#include <new>

#include "ClassLibrary/Core/Kernel/ZKAllocator.h"
#include "ClassLibrary/Core/Text/ZKTextEncoding.h"
#include "Framework/Source/Resource/MapWorldHooks.h"

namespace MapWorldListDetail {

// One line of the file: its bytes without the LF and without a CR directly before the LF.
struct Line {
    const char* text;
    zk_size_t length;
};

// Reads the line at *at (at most kMaxLineBytes bytes, up to and including a LF) and moves past
// it; false at the end of the data.
bool NextLine(const char* data, zk_size_t size, zk_size_t* at, Line* line) {
    if (*at >= size) return false;
    const zk_size_t start = *at;
    const zk_size_t limit = std::min(size - start, MapWorldList::kMaxLineBytes);
    zk_size_t length = 0;
    bool ended = false;
    while (length < limit) {
        if (data[start + length++] == '\n') {
            ended = true;
            break;
        }
    }
    *at = start + length;
    zk_size_t kept = length;
    if (ended) {
        --kept;
        if (kept > 0 && data[start + kept - 1] == '\r') --kept;
    }
    line->text = data + start;
    line->length = kept;
    return true;
}

bool IsComment(const Line& line) {
    return line.length == 0 || line.text[0] == '#';
}

bool IsSeparator(zk_wchar c) {
    return c == u' ' || c == u'\x3000' || c == u'#' || c == u',' || c == u'\t' || c == u'\n' || c == u'\r';
}

// The map id the line's first token names; -1 for an empty token or one that names no map.
zk_int32 ParseLine(const Line& line) {
    zk_wchar wide[MapWorldList::kMaxLineBytes + 1];
    zk_int32 consumed = static_cast<zk_int32>(line.length);
    const zk_int32 units = ZKTX::DecodeToWide(ZKTX::CS_PLATFORM, wide, static_cast<zk_int32>(MapWorldList::kMaxLineBytes),
                                              line.text, consumed);
    wide[std::max<zk_int32>(0, std::min<zk_int32>(units, MapWorldList::kMaxLineBytes))] = 0;
    zk_wchar* token = wide;
    while (*token != 0 && IsSeparator(*token)) ++token;
    zk_wchar* end = token;
    while (*end != 0 && !IsSeparator(*end)) ++end;
    if (end == token) return MapWorldHooks::kNoMap;
    *end = 0;
    return MapWorldHooks::ParseMapName(token);
}

}  // namespace MapWorldListDetail

MapWorldList::MapWorldList(ZKKR::ZKAllocator* allocator) : m_allocator(allocator) {}

MapWorldList::~MapWorldList() {
    Clear();
}

MapWorldList* MapWorldList::Create(ZKKR::ZKAllocator* allocator) {
    void* block = allocator->AllocateAligned(sizeof(MapWorldList), alignof(MapWorldList));
    return block != nullptr ? new (block) MapWorldList(allocator) : nullptr;
}

void MapWorldList::DeleteSelf() {
    ZKKR::ZKAllocator* allocator = m_allocator;
    this->~MapWorldList();
    allocator->Free(this);
}

void MapWorldList::Clear() {
    if (m_positions != nullptr) m_allocator->Free(m_positions);
    if (m_ids != nullptr) m_allocator->Free(m_ids);
    m_positions = nullptr;
    m_positionCount = 0;
    m_ids = nullptr;
    m_capacity = 0;
    m_count = 0;
}

bool MapWorldList::Load(const void* data, zk_size_t size) {
    using namespace MapWorldListDetail;
    Clear();
    if (data == nullptr || size == 0) return false;
    const char* bytes = static_cast<const char*>(data);

    zk_int32 lines = 0;
    Line line{};
    for (zk_size_t at = 0; NextLine(bytes, size, &at, &line);)
        if (!IsComment(line)) ++lines;
    if (lines < 1) return false;

    m_ids = static_cast<zk_int32*>(m_allocator->Allocate(sizeof(zk_int32) * static_cast<zk_size_t>(lines)));
    m_positions = static_cast<Position*>(m_allocator->Allocate(sizeof(Position) * static_cast<zk_size_t>(lines)));
    if (m_ids == nullptr || m_positions == nullptr) {
        Clear();
        return false;
    }
    m_capacity = lines;
    std::fill(m_ids, m_ids + lines, -1);

    for (zk_size_t at = 0; m_count < m_capacity && NextLine(bytes, size, &at, &line);) {
        if (IsComment(line)) continue;
        const zk_int32 id = ParseLine(line);
        if (id != MapWorldHooks::kNoMap) m_ids[m_count++] = id;
    }

    // The look-up keeps the first position of each id: a stable sort leaves equal ids in file
    // order, and only the first of each run stays.
    for (zk_int32 j = 0; j < m_count; ++j) m_positions[j] = {m_ids[j], j};
    std::stable_sort(m_positions, m_positions + m_count,
                     [](const Position& a, const Position& b) { return a.id < b.id; });
    for (zk_int32 j = 0; j < m_count; ++j)
        if (m_positionCount == 0 || m_positions[m_positionCount - 1].id != m_positions[j].id)
            m_positions[m_positionCount++] = m_positions[j];
    return true;
}

zk_int32 MapWorldList::FindPosition(zk_int32 mapId) const {
    const Position* begin = m_positions;
    const Position* end = begin + m_positionCount;
    const Position* found = std::lower_bound(begin, end, mapId,
                                             [](const Position& entry, zk_int32 id) { return entry.id < id; });
    return found != end && found->id == mapId ? found->position : -1;
}
