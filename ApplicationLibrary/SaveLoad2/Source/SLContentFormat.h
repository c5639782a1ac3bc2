// The description of a save container (which entries it has, how large they are, the file's base
// name and extension), the names of its entries, and the one rule that sizes a stored entry.
#pragma once

#include <vector>

#include "ClassLibrary/Core/Kernel/ZKStdAllocator.h"
#include "ClassLibrary/Core/Kernel/ZKTypes.h"
#include "ClassLibrary/Core/Text/ZKBasicString.h"

namespace SaveLoad2 {

// Entry numbers run from 0 to 255; 0 to 5 have no name and are never written into the container.
constexpr zk_int32 kMaxEntryIndex = 255;
constexpr zk_int32 kFirstContainerEntry = 6;
constexpr zk_int32 kDefaultEntryPositions = 8;

// Flag words: bit 0 is the value, bit 31 means "not set".
constexpr zk_int32 kFlagUnsetFalse = static_cast<zk_int32>(0x80000000u);
constexpr zk_int32 kFlagUnsetTrue = static_cast<zk_int32>(0x80000001u);
// The presence word of a position that holds no entry, and of one that does.
constexpr zk_int32 kEntryAbsent = kFlagUnsetFalse;
constexpr zk_int32 kEntryPresent = 1;

// The three numbers of the stored-size rule: initialisation vector, length prefix, cipher block.
// With a valid save-data key 16, 4 and 16; without one 0, 0 and 1 (entries stored in the clear).
struct SLSizeTerms {
    zk_uint32 vectorSize;
    zk_uint32 lengthSize;
    zk_uint32 blockSize;
};
constexpr SLSizeTerms kEncryptedSizeTerms{16, 4, 16};
constexpr SLSizeTerms kPlainSizeTerms{0, 0, 1};

// The digest in front of every stored entry.
constexpr zk_uint32 kEntryDigestSize = 16;

// The stored size of an entry of n data bytes, digest included: round_up(n + vector + length,
// block) + 16. Every writer, check and size estimate uses this one rule. 64-bit, so no size wraps.
zk_uint64 StoredSize(zk_uint64 n, const SLSizeTerms& terms);
// value rounded up to a multiple of alignment (alignment 0 or 1: value itself).
zk_uint64 RoundUp(zk_uint64 value, zk_uint64 alignment);

// The entry's name in the container: 6 "PRELOAD_DATA", 7 to 255 "USER_DATA" and the entry number
// minus 7 in three digits; false (name emptied) for 0 to 5 and numbers outside 0 to 255.
bool GetEntryName(zk_int32 index, ZKTX::ZKWString& name);

// Which entries a container holds and how large each one is declared, plus the file's base name,
// extension, title id and switches. Copyable; built and changed on one thread, and not changed
// while a session uses a content made from it. The title id is copied from "Windows.Title.ID" when
// the description is built. Only the base name, the tables, the title id, the extension and the
// title-checksum switch act on the container; the other switches and words are stored, copied and
// compared.
class SLContentFormat {
public:
    typedef std::vector<zk_int32, ZKStdAllocator<zk_int32>> WordTable;

    // Eight absent positions; strings and tables on the library's allocator.
    SLContentFormat();
    SLContentFormat(const SLContentFormat& other) = default;
    SLContentFormat& operator=(const SLContentFormat& other) = default;

    // The caller keeps the name within 7 bytes of the multibyte encoding and free of \ / : * ? " < > |.
    void SetBaseName(const zk_wchar* name);
    void SetSwitch1(bool on) { m_switch1 = on ? 1 : 0; }
    void SetSwitch2(bool on) { m_switch2 = on ? 1 : 0; }
    void SetTitleChecksum(bool on) { m_titleChecksum = on ? 1 : 0; }
    void SetSwitch4(bool on) { m_switch4 = on ? 1 : 0; }
    void SetSwitch5(bool on) { m_switch5 = on ? 1 : 0; }
    void SetSwitch6(bool on) { m_switch6 = on ? 1 : 0; }

    // False for an index outside 0 to 255 or an entry already present. A new index beyond the
    // tables grows both to index + 1 positions; positions passed over stay absent.
    bool RegisterEntry(zk_int32 index, zk_int32 size);
    bool HasEntry(zk_int32 index) const;
    // The declared size; 0 beyond the table.
    zk_int32 GetEntrySize(zk_int32 index) const;
    // The number of table positions.
    zk_int32 GetEntryCount() const { return static_cast<zk_int32>(m_presence.size()); }

    const ZKTX::ZKWString& GetBaseName() const { return m_baseName; }
    bool IsBaseNameSet() const { return m_baseNameSet == 1; }
    const ZKTX::ZKWString& GetTitleId() const { return m_titleId; }
    const ZKTX::ZKWString& GetExtension() const { return m_extension; }
    bool IsTitleChecksumOn() const { return (m_titleChecksum & 1) != 0; }

    // The value bits of switches 1, 2, the title checksum, 6 and words 15, 17, 18 agree; the tables
    // agree position by position; base names and extensions are equal.
    bool operator==(const SLContentFormat& other) const;
    bool operator!=(const SLContentFormat& other) const { return !(*this == other); }

private:
    ZKTX::ZKWString m_baseName;
    zk_int32 m_baseNameSet = kFlagUnsetFalse;
    zk_int32 m_switch1 = kFlagUnsetTrue;
    zk_int32 m_switch2 = kFlagUnsetTrue;
    zk_int32 m_titleChecksum = kFlagUnsetTrue;
    zk_int32 m_switch4 = kFlagUnsetTrue;
    WordTable m_presence;
    WordTable m_sizes;
    ZKTX::ZKWString m_titleId;
    zk_int32 m_word10 = kFlagUnsetTrue;
    zk_int32 m_switch5 = kFlagUnsetFalse;
    zk_int32 m_word12 = 0;
    zk_int32 m_word13 = kFlagUnsetFalse;
    ZKTX::ZKWString m_extension;
    zk_int32 m_word15 = kFlagUnsetFalse;
    zk_int32 m_switch6 = kFlagUnsetFalse;
    zk_int32 m_word17 = kFlagUnsetTrue;
    zk_int32 m_word18 = kFlagUnsetFalse;
};

}  // namespace SaveLoad2
