// A reference to a character that does not own it: one 32-bit word naming a slot of the
// character manager (bits 0-6) and the serial of the character registered there (bits 7-27);
// bits 28-31 are reserved, copied with the handle and ignored by comparison and resolution. The
// word 0 is the empty handle. Holders keep the handle and resolve it on every use: a handle whose
// character was deleted, or whose slot now holds a newer character, resolves to nothing.
//
// Resolution runs on the main thread (it reads the character manager's slot table without a
// lock) and costs one range test, one table read and one comparison. Nothing here allocates.
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrlBase;
class GameEntityHandle;

class ChrHandle {
public:
    static constexpr zk_uint32 kSlotMask = 0x7F;
    static constexpr zk_uint32 kSerialMask = 0x1FFFFF;
    static constexpr zk_uint32 kSerialShift = 7;
    // Slot and serial: the bits comparison and resolution look at.
    static constexpr zk_uint32 kIdentityMask = 0x0FFFFFFF;

    ChrHandle() = default;
    ChrHandle(zk_uint32 slot, zk_uint32 serial) : m_word(Pack(slot, serial)) {}
    // A handle of a stored word, all 32 bits kept.
    static ChrHandle FromWord(zk_uint32 word) {
        ChrHandle handle;
        handle.m_word = word;
        return handle;
    }
    // The handle word a character carries: (serial & 0x1FFFFF) << 7 | (slot & 0x7F).
    static constexpr zk_uint32 Pack(zk_uint32 slot, zk_uint32 serial) {
        return ((serial & kSerialMask) << kSerialShift) | (slot & kSlotMask);
    }

    // Takes slot and serial from the character's own handle word (the empty handle for null).
    ChrHandle& Assign(const CharacterCtrlBase* character);
    // As operator=, doing nothing when both are the same object.
    ChrHandle& Copy(const ChrHandle& other);
    // The character an entity handle of kind 2 names, when it still resolves; the empty handle for
    // any other kind or a character that is gone.
    ChrHandle& FromEntityHandle(const GameEntityHandle& handle);

    bool Equals(zk_uint32 otherWord) const { return ((m_word ^ otherWord) & kIdentityMask) == 0; }
    bool Equals(const ChrHandle& other) const { return Equals(other.m_word); }
    // A handle counts as set when its serial is not zero; the empty handle never resolves.
    bool IsSet() const { return GetSerial() != 0; }

    zk_uint32 GetWord() const { return m_word; }
    zk_uint32 GetSlot() const { return m_word & kSlotMask; }
    zk_uint32 GetSerial() const { return (m_word >> kSerialShift) & kSerialMask; }

    // The character the handle names, or null: no character manager, a slot of 80 or more, an
    // empty slot or a character of another serial.
    CharacterCtrlBase* GetCharacter() const;
    // True when GetCharacter yields exactly that character; when the handle does not resolve,
    // true only for null.
    bool IsCharacter(const CharacterCtrlBase* character) const { return GetCharacter() == character; }
    // As GetCharacter, but only for a character whose type has class 1 or 2.
    CharacterCtrlBase* GetActiveCharacter() const;
    // As GetCharacter, but only for a character whose type has class 2.
    CharacterCtrlBase* GetPlayerClassCharacter() const;

private:
    zk_uint32 m_word = 0;
};
