// Which characters may use a key guide: 21 bits in three bytes. Bit 0 also lets the session
// host's character use it online; bits 1-9 accept characters by mode group (1: modes 1 and 3,
// 2: modes 2 and 4, 3: mode 13, 4: mode 5, 5: mode 6, 6: modes 7-10 and 15-17, 7: mode 11,
// 8: mode 12, 9: mode 14); bits 10-19 accept players by affiliation 0-9; bit 20 accepts
// characters of mode 0 or above 19 that are not players.
//
// Contract: plain data; every operation is O(1).
#pragma once

#include "ClassLibrary/Core/Kernel/ZKTypes.h"

class CharacterCtrlBase;

struct KeyGuideOptions {
    zk_uint8 bytes[3] = {0, 0, 0};

    // What Accepts reads of a character.
    struct Candidate {
        bool hasState = false;  // a state record and a model
        zk_int32 mode = 0;
        bool isPlayer = false;
        zk_int32 affiliation = 0;
        bool isOnlineHost = false;  // online, and its network id is the host's (0x7F00)
    };

    bool GetBit(zk_int32 bit) const {
        return bit >= 0 && bit < 24 && ((bytes[bit >> 3] >> (bit & 7)) & 1u) != 0;
    }
    void SetBit(zk_int32 bit, bool on);
    // All 21 option bits cleared; the three unused bits kept.
    void Clear();

    // Byte 0 = 1, byte 1 = 0xFC, byte 2 with bits 0-3 set and bit 4 cleared (bits 5-7 kept).
    static void SetDefault(KeyGuideOptions* options);
    // Bit 0 set, then the 8 bits of the first byte, the 8 bits of the second and the low 4 bits
    // of the third.
    static KeyGuideOptions FromParamBytes(zk_uint8 first, zk_uint8 second, zk_uint8 third);
    // The option bit of a character mode 1..17, else -1.
    static zk_int32 ModeBit(zk_int32 mode);
    static bool Accepts(const Candidate& candidate, const KeyGuideOptions& options);
    // The candidate read from the character (null: no state).
    static Candidate CandidateOf(CharacterCtrlBase* character);
    static bool Accepts(CharacterCtrlBase* character, const KeyGuideOptions& options) {
        return Accepts(CandidateOf(character), options);
    }
};
