// What the script-host fuzz targets share: the game manager they start once (on the game's heaps,
// with a manual clock and the log off, kept for the whole run; a failure aborts), a little-endian
// reader over the input (zeros past its end), an id read near one of a list of bases, a script
// command and an environment query over a list of cells (the first cell is the id; a cell past the
// end is empty), and one cell read from the input (an integer, a float of any bits, a
// one-character shared string, or an empty cell).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ClassLibrary/Core/Kernel/ZKClock.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "Framework/Source/Memory/AppMemoryManager.h"
#include "Orvane/Source/Interface/OrvaneEnvironment.h"
#include "Orvane/Source/Interface/OrvaneEventListener.h"
#include "Orvane/Source/Interface/OrvaneValue.h"
#include "Title/Source/Game/World/AppLog.h"
#include "Title/Source/Game/World/Manager/GameManager.h"

namespace ZKKR {
class ZKAllocator;
}

namespace FuzzOrvaneCells {

inline void StartGameManager() {
    static ZKKR::ZKManualClock clock;
    ZKKR::SetClock(&clock);
    AppLog::SetEnabled(false);
    auto* memory = new AppMemoryManager();
    if (!memory->CreateHeaps(AppHeapSizeRecord::Game()) ||
        CreateGameManager(GetGlobalHeapAllocator()) == nullptr)
        std::abort();
}

struct Reader {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at = 0;
    bool Has(std::size_t n) const { return size - at >= n; }
    std::uint8_t U8() { return Has(1) ? data[at++] : 0; }
    std::uint32_t U32() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(U8()) << (8 * i);
        return value;
    }
    zk_float32 F32() {
        const std::uint32_t bits = U32();
        zk_float32 value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
};

// One of the bases plus a signed offset below 64 either way.
template <std::size_t N>
std::int32_t ReadId(Reader& in, const std::int32_t (&bases)[N]) {
    const std::int32_t base = bases[in.U8() % N];
    const std::int32_t offset = static_cast<std::int16_t>(in.U8() | (in.U8() << 8)) % 64;
    return base + offset;
}

class CellEvent : public Orvane::OrvaneEvent {
public:
    explicit CellEvent(const std::vector<Orvane::OrvaneValue>& cells) : m_cells(cells) {}
    zk_int32 GetId() const override { return m_cells[0].ToInt(); }
    zk_int32 GetCellCount() const override { return static_cast<zk_int32>(m_cells.size()); }
    Orvane::OrvaneValue GetCell(zk_int32 index) const override {
        return index >= 0 && index < GetCellCount() ? m_cells[index] : Orvane::OrvaneValue();
    }

private:
    const std::vector<Orvane::OrvaneValue>& m_cells;
};

class CellQuery : public Orvane::OrvaneEnvironmentQuery {
public:
    explicit CellQuery(const std::vector<Orvane::OrvaneValue>& cells) : m_event(cells) {}
    zk_int32 GetId() const override { return m_event.GetId(); }
    zk_int32 GetCellCount() const override { return m_event.GetCellCount(); }
    Orvane::OrvaneValue GetCell(zk_int32 index) const override { return m_event.GetCell(index); }

private:
    CellEvent m_event;
};

inline Orvane::OrvaneValue ReadCell(Reader& in, ZKKR::ZKAllocator* strings) {
    using Orvane::OrvaneValue;
    const std::uint8_t type = in.U8();
    const std::uint32_t payload = in.U32();
    switch (type % 4) {
        case 0:
            return OrvaneValue::FromInt(static_cast<zk_int32>(payload));
        case 1: {
            zk_float32 value;
            std::memcpy(&value, &payload, sizeof value);
            return OrvaneValue::FromFloat(value);
        }
        case 2: {
            const zk_wchar text[2] = {static_cast<zk_wchar>(payload & 0xFFFF), 0};
            return OrvaneValue::FromString(
                OrvaneValue::OrvaneSharedString::Create(strings, text, payload >> 31));
        }
        default:
            return OrvaneValue();
    }
}

}  // namespace FuzzOrvaneCells
