/*
 * Packs the options into three bytes and judges characters against them in two steps. CandidateOf
 * reads the character and the session into a plain record, and Accepts then decides from that
 * record and the options alone, so the rules can be exercised without a live character.
 */
#include "Title/Source/Game/Event/Point/KeyGuideOptions.h"

#include "Title/Source/Game/Character/Core/CharacterCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerCtrl.h"
#include "Title/Source/Game/Character/Core/Player/PlayerGameData.h"
#include "Title/Source/Game/Online/OnlineServicesStandIn.h"
#include "Title/Source/Network/Session/NetManagerRegistry.h"
#include "Title/Source/Network/Session/NetPlayerManager.h"

void KeyGuideOptions::SetBit(zk_int32 bit, bool on) {
    if (bit < 0 || bit >= 24) return;
    // The upper part of the number picks the byte and the low three bits the place in it: bit 20
    // is byte 2 with mask 0x10.
    const zk_uint8 mask = static_cast<zk_uint8>(1u << (bit & 7));
    if (on) {
        bytes[bit >> 3] = static_cast<zk_uint8>(bytes[bit >> 3] | mask);
    } else {
        bytes[bit >> 3] = static_cast<zk_uint8>(bytes[bit >> 3] & ~mask);
    }
}

void KeyGuideOptions::Clear() {
    bytes[0] = 0;
    bytes[1] = 0;
    // The mask 0xE0 keeps bits 21-23, which are no options.
    bytes[2] = static_cast<zk_uint8>(bytes[2] & 0xE0);
}

void KeyGuideOptions::SetDefault(KeyGuideOptions* options) {
    if (options == nullptr) return;
    options->bytes[0] = 1;
    // With the next line this sets bits 10-19, all ten affiliations. Mode bits 1-9 and bit 20 stay
    // clear, so by default Accepts passes only players whose mode lies outside 1-19.
    options->bytes[1] = 0xFC;
    options->bytes[2] = static_cast<zk_uint8>((options->bytes[2] & 0xE0) | 0x0F);
}

KeyGuideOptions KeyGuideOptions::FromParamBytes(zk_uint8 first, zk_uint8 second, zk_uint8 third) {
    KeyGuideOptions options;
    options.SetBit(0, true);
    for (zk_int32 i = 0; i < 8; ++i) options.SetBit(1 + i, ((first >> i) & 1u) != 0);
    // The second byte spans two groups: its lowest bit is option 9 (mode 14), the other seven are
    // affiliations 0-6. The third byte goes on with affiliations 7-9 and ends with bit 20.
    for (zk_int32 i = 0; i < 8; ++i) options.SetBit(9 + i, ((second >> i) & 1u) != 0);
    for (zk_int32 i = 0; i < 4; ++i) options.SetBit(17 + i, ((third >> i) & 1u) != 0);
    return options;
}

zk_int32 KeyGuideOptions::ModeBit(zk_int32 mode) {
    switch (mode) {
        case 1:
        case 3:
            return 1;
        case 2:
        case 4:
            return 2;
        case 13:
            return 3;
        case 5:
            return 4;
        case 6:
            return 5;
        case 7:
        case 8:
        case 9:
        case 10:
        case 15:
        case 16:
        case 17:
            return 6;
        case 11:
            return 7;
        case 12:
            return 8;
        case 14:
            return 9;
        default:
            return -1;
    }
}

bool KeyGuideOptions::Accepts(const Candidate& candidate, const KeyGuideOptions& options) {
    if (!candidate.hasState) return false;
    // Must come before ModeBit, which gives -1 for 18 and 19 too and would let them be treated
    // like mode 0.
    if (candidate.mode == 18 || candidate.mode == 19) return false;
    // Bit 0 only lifts this refusal; a host's character still has to pass the mode and affiliation
    // tests below.
    if (!options.GetBit(0) && candidate.isOnlineHost) return false;
    const zk_int32 modeBit = ModeBit(candidate.mode);
    // Outside modes 1-17 only non-players are judged by bit 20; a player of such a mode (the
    // world's owner is mode 0) goes on to its affiliation.
    if (modeBit < 0 && !candidate.isPlayer) return options.GetBit(20);
    if (modeBit >= 0 && !options.GetBit(modeBit)) return false;
    if (!candidate.isPlayer) return true;
    // An affiliation outside 0-9 has no bit of its own, so the mode test already passed decides.
    if (candidate.affiliation < 0 || candidate.affiliation > 9) return true;
    // Players need both bits: one in mode 13 with affiliation 4 passes only if bits 3 and 14 are
    // set.
    return options.GetBit(10 + candidate.affiliation);
}

KeyGuideOptions::Candidate KeyGuideOptions::CandidateOf(CharacterCtrlBase* base) {
    Candidate candidate;
    CharacterCtrl* character = CharacterCtrl::CastFrom(base);
    // Returning the untouched candidate leaves hasState false, which Accepts refuses before
    // looking at anything else.
    if (character == nullptr || character->GetAttributeRecord() == nullptr ||
        character->GetModel() == nullptr)
        return candidate;
    candidate.hasState = true;
    candidate.mode = character->GetMode();
    if (PlayerCtrl* player = PlayerCtrl::CastFrom(character)) {
        candidate.isPlayer = true;
        // A player without game data keeps affiliation 0 and is therefore judged by bit 10.
        if (const PlayerGameData* data = player->GetGameData()) candidate.affiliation = data->GetAffiliation();
    }
    // The character is known not to be null here, so a host that cannot be found does not count as
    // a match.
    candidate.isOnlineHost = NetIsOnlineSetUp() && NetGetPlayerManager() != nullptr &&
                            NetGetPlayerManager()->FindCharacterById(NetPlayerManager::kHostNetworkId) == character;
    return candidate;
}
