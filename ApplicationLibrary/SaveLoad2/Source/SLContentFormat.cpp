/*
 * Describes a save container: the two parallel tables m_presence and m_sizes hold one word per
 * entry position, and RegisterEntry writes both together so that an index valid in one is valid in
 * the other. HasEntry and GetEntrySize read them back with a bounds check. The free functions
 * supply what is derived from an entry number or a data size, namely its name and its stored
 * length.
 */
#include "ApplicationLibrary/SaveLoad2/Source/SLContentFormat.h"

#include "ApplicationLibrary/SaveLoad2/Source/SLAllocator.h"
#include "ApplicationLibrary/SaveLoad2/Source/SLTitleSettings.h"
#include "ClassLibrary/Core/System/ZKSystemProperties.h"

namespace SaveLoad2 {

zk_uint64 RoundUp(zk_uint64 value, zk_uint64 alignment) {
    if (alignment <= 1) return value;
    // Integer division drops the remainder, so adding alignment - 1 first lifts any partial block
    // to a whole one: 17 with alignment 16 gives 32 / 16 * 16 = 32, while 16 gives 31 / 16 * 16 =
    // 16.
    return (value + alignment - 1) / alignment * alignment;
}

zk_uint64 StoredSize(zk_uint64 n, const SLSizeTerms& terms) {
    // The digest is added after rounding, outside the padded part. For 100 bytes the encrypted
    // terms give 120, rounded to 128, plus 16 = 144; the plain terms give 100 + 16 = 116.
    return RoundUp(n + terms.vectorSize + terms.lengthSize, terms.blockSize) + kEntryDigestSize;
}

bool GetEntryName(zk_int32 index, ZKTX::ZKWString& name) {
    name.clear();
    if (index < kFirstContainerEntry || index > kMaxEntryIndex) return false;
    if (index == kFirstContainerEntry) {
        name.assign(u"PRELOAD_DATA");
        return true;
    }
    // Entry 7 becomes USER_DATA000 and entry 255 becomes USER_DATA248.
    name.format(u"%s%003d", u"USER_DATA", index - 7);
    return true;
}

SLContentFormat::SLContentFormat()
    : m_baseName(GetAllocator()),
      m_presence(kDefaultEntryPositions, kEntryAbsent, ZKStdAllocator<zk_int32>(GetAllocator())),
      m_sizes(kDefaultEntryPositions, 0, ZKStdAllocator<zk_int32>(GetAllocator())),
      m_titleId(GetAllocator()),
      m_extension(GetAllocator()) {
    ReadTitleSetting(ZKSY::SystemProperty::WindowsTitleId.key, m_titleId);
    m_extension.assign(u".sl2");
}

void SLContentFormat::SetBaseName(const zk_wchar* name) {
    if (name != nullptr)
        m_baseName.assign(name);
    else
        m_baseName.clear();
    m_baseNameSet = 1;
}

bool SLContentFormat::RegisterEntry(zk_int32 index, zk_int32 size) {
    if (index < 0 || index > kMaxEntryIndex || HasEntry(index)) return false;
    // A position passed over by a later registration names no entry: it stays absent rather than
    // taking a word that would read as a present entry of size 0.
    if (index >= GetEntryCount()) {
        // On a fresh description, registering index 10 grows both tables from 8 to 11 positions
        // and leaves 8 and 9 absent.
        m_presence.resize(static_cast<zk_size_t>(index) + 1, kEntryAbsent);
        m_sizes.resize(static_cast<zk_size_t>(index) + 1, 0);
    }
    m_presence[static_cast<zk_size_t>(index)] = kEntryPresent;
    m_sizes[static_cast<zk_size_t>(index)] = size;
    return true;
}

bool SLContentFormat::HasEntry(zk_int32 index) const {
    if (index < 0 || index >= GetEntryCount()) return false;
    // Bit 31 alone decides presence, so a word of 0 would also count as present; growth must
    // therefore fill with kEntryAbsent.
    return (static_cast<zk_uint32>(m_presence[static_cast<zk_size_t>(index)]) & 0x80000000u) == 0;
}

zk_int32 SLContentFormat::GetEntrySize(zk_int32 index) const {
    if (index < 0 || index >= GetEntryCount()) return 0;
    return m_sizes[static_cast<zk_size_t>(index)];
}

bool SLContentFormat::operator==(const SLContentFormat& other) const {
    // Comparing bit 0 alone makes an unset default equal to the same value set explicitly:
    // 0x80000001 and 1 agree.
    auto same = [](zk_int32 a, zk_int32 b) { return ((a ^ b) & 1) == 0; };
    if (!same(m_switch1, other.m_switch1) || !same(m_switch2, other.m_switch2) ||
        !same(m_titleChecksum, other.m_titleChecksum) || !same(m_word15, other.m_word15) ||
        !same(m_switch6, other.m_switch6) || !same(m_word17, other.m_word17) || !same(m_word18, other.m_word18))
        return false;
    if (m_presence.size() != other.m_presence.size()) return false;
    for (zk_size_t i = 0; i < m_presence.size(); ++i) {
        const bool present = (static_cast<zk_uint32>(m_presence[i]) & 0x80000000u) == 0;
        const bool otherPresent = (static_cast<zk_uint32>(other.m_presence[i]) & 0x80000000u) == 0;
        if (present != otherPresent || m_sizes[i] != other.m_sizes[i]) return false;
    }
    return m_baseName == other.m_baseName && m_extension == other.m_extension;
}

}  // namespace SaveLoad2
