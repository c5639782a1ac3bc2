// Offers arbitrary bytes as a character's culling row, character row and weapon rows to the cloth
// collision mask, each row an exact copy of its length so a read past it is a read past the block:
// the mask must keep bit 0, name only bits the rows' values below 64 name, and read nothing
// outside the rows.
//
// Input: group byte (as a signed index), culling row length byte, culling row, character row
// length (two bytes, low first), character row, then weapon rows of one length byte each, handed
// out to the weapon ids in turn.
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "Title/Source/Game/Character/Physics/ChrClothCtrl.h"

namespace ChrClothMaskFuzzDetail {

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    std::size_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    // Up to count bytes, as an exact heap copy.
    std::unique_ptr<std::uint8_t[]> Take(std::size_t count, std::size_t* taken) {
        *taken = count < m_size - m_at ? count : m_size - m_at;
        std::unique_ptr<std::uint8_t[]> out(new std::uint8_t[*taken > 0 ? *taken : 1]);
        for (std::size_t i = 0; i < *taken; ++i) out[i] = m_data[m_at + i];
        m_at += *taken;
        return out;
    }
    bool AtEnd() const { return m_at >= m_size; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

struct Row {
    std::unique_ptr<std::uint8_t[]> bytes;
    std::size_t size = 0;
};

// Every id gets the next weapon row; the bits of the rows handed out are noted.
class FuzzWeapons : public ChrClothWeaponRows {
public:
    const zk_uint8* Find(zk_int32 weaponId, zk_size_t* size) const override {
        (void)weaponId;
        if (m_next >= rows.size()) return nullptr;
        const Row& row = rows[m_next++];
        *size = row.size;
        for (std::size_t b = 4; b < 6 && b < row.size; ++b) Note(row.bytes[b]);
        return row.bytes.get();
    }
    void Note(std::uint8_t v) const {
        if (v != 255 && v < 64) allowed |= std::uint64_t{1} << v;
    }
    std::vector<Row> rows;
    mutable std::size_t m_next = 0;
    mutable std::uint64_t allowed = 1;
};

}  // namespace ChrClothMaskFuzzDetail

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace ChrClothMaskFuzzDetail;
    if (size > 4096) return 0;
    Reader in(data, size);
    ChrClothMaskRows rows;
    rows.groupIndex = static_cast<std::int8_t>(in.Byte());
    Row culling;
    culling.bytes = in.Take(in.Byte(), &culling.size);
    const std::size_t characterLength = in.Byte() | in.Byte() << 8;
    Row character;
    character.bytes = in.Take(characterLength, &character.size);
    FuzzWeapons weapons;
    while (!in.AtEnd() && weapons.rows.size() < 6) {
        Row row;
        row.bytes = in.Take(in.Byte(), &row.size);
        weapons.rows.push_back(std::move(row));
    }
    rows.cullingRow = culling.size > 0 ? culling.bytes.get() : nullptr;
    rows.cullingSize = culling.size;
    rows.characterRow = character.size > 0 ? character.bytes.get() : nullptr;
    rows.characterSize = character.size;

    const std::uint64_t mask = ChrClothCtrl::BuildCollisionMask(rows, &weapons);
    (void)ChrClothCtrl::IsStiff(rows);
    // The bits the rows may name: the culling group, then the character row's cloth bytes.
    if (rows.groupIndex >= 0 && 8u * static_cast<std::size_t>(rows.groupIndex) + 8 <= culling.size)
        for (std::size_t i = 0; i < 8; ++i) {
            const std::uint8_t v = culling.bytes[8 * static_cast<std::size_t>(rows.groupIndex) + i];
            if (v != 0) weapons.Note(v);
        }
    for (std::size_t b = 100; b < 105 && b < character.size; ++b) weapons.Note(character.bytes[b]);
    if ((mask & 1) == 0 || (mask & ~weapons.allowed) != 0) std::abort();
    return 0;
}
