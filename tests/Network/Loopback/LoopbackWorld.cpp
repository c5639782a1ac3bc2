/*
 * Keeps the loopback server's memory between requests, with each player's status held as protobuf
 * wire bytes instead of a parsed message. MergeStatus splits the stored picture and the update
 * into top-level fields, merges sub-messages one level down and joins the result in field-number
 * order. SplitFields relies on SkipValue to check every value against the end of the body before
 * it slices the bytes. The other methods look up, add or drop entries of the public stores; the
 * pointers into the vectors last only until entries are added or erased.
 */
#include "Network/Loopback/LoopbackWorld.h"

#include <algorithm>
#include <cstdio>

namespace NetworkTest {

namespace LoopbackWorldWire {

// Reads at most ten bytes of seven bits each, lowest first: AC 02 gives 0x2C + (2 << 7) = 300. On
// failure at may have moved too, so the callers give up on the whole body.
bool ReadVarint(const Bytes& body, size_t& at, uint64_t* out) {
    *out = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        if (at >= body.size()) return false;
        const uint8_t b = body[at++];
        *out |= uint64_t(b & 0x7F) << shift;
        if ((b & 0x80) == 0) return true;
    }
    // Ten bytes in a row had the continuation bit set, more than a 64-bit value can need.
    return false;
}

void PutVarint(Bytes& out, uint64_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<uint8_t>(value | 0x80));
        value >>= 7;
    }
    // Written outside the loop so that zero still yields its single 00 byte.
    out.push_back(static_cast<uint8_t>(value));
}

// Skips one value of the wire type after its key; a group up to its own end key. depth bounds
// the nesting of groups.
bool SkipValue(const Bytes& body, size_t& at, uint32_t number, uint32_t wireType, int depth) {
    uint64_t value = 0;
    switch (wireType) {
        case 0: return ReadVarint(body, at, &value);
        case 1:
            if (body.size() - at < 8) return false;
            at += 8;
            return true;
        case 5:
            if (body.size() - at < 4) return false;
            at += 4;
            return true;
        case 2:
            // The length is compared with what remains, not added to at first, because a length
            // near 2^64 would wrap the sum.
            if (!ReadVarint(body, at, &value) || value > body.size() - at) return false;
            at += static_cast<size_t>(value);
            return true;
        case 3:
            // SplitFields starts at depth 0 and each nested group adds one, so 33 levels pass and
            // the 34th is refused.
            if (depth > 32) return false;
            for (;;) {
                uint64_t tag = 0;
                if (!ReadVarint(body, at, &tag)) return false;
                const uint32_t innerType = static_cast<uint32_t>(tag & 7);
                const uint64_t innerNumber = tag >> 3;
                // An end key must carry the number of the group it closes. One that stands outside
                // a group reaches the default case and is malformed.
                if (innerType == 4) return innerNumber == number;
                if (innerNumber == 0 || innerNumber > 0x1FFFFFFF) return false;
                if (!SkipValue(body, at, static_cast<uint32_t>(innerNumber), innerType, depth + 1)) return false;
            }
        default: return false;
    }
}

Bytes Join(std::vector<LoopbackWireField> fields) {
    // Stable, because entries sharing a number are the elements of a list and must keep their
    // order.
    std::stable_sort(fields.begin(), fields.end(),
                     [](const LoopbackWireField& a, const LoopbackWireField& b) { return a.number < b.number; });
    Bytes out;
    for (const LoopbackWireField& f : fields) out.insert(out.end(), f.bytes.begin(), f.bytes.end());
    return out;
}

// The fields of old, each field number present in update replaced by update's entries.
bool MergeFields(const Bytes& old, const Bytes& update, Bytes* merged) {
    std::vector<LoopbackWireField> oldFields;
    std::vector<LoopbackWireField> newFields;
    if (!LoopbackWorld::SplitFields(old, &oldFields) || !LoopbackWorld::SplitFields(update, &newFields)) return false;
    std::vector<LoopbackWireField> result;
    for (const LoopbackWireField& f : oldFields) {
        // Old entries 12:1 and 12:2 with an update of 12:9 leave 12:9 alone; lists are not
        // appended to.
        const bool replaced = std::any_of(newFields.begin(), newFields.end(),
                                          [&](const LoopbackWireField& n) { return n.number == f.number; });
        if (!replaced) result.push_back(f);
    }
    result.insert(result.end(), newFields.begin(), newFields.end());
    *merged = Join(result);
    return true;
}

}  // namespace LoopbackWorldWire

// Appends to fields without clearing it; after a failure the fields read so far are still in it.
bool LoopbackWorld::SplitFields(const Bytes& body, std::vector<LoopbackWireField>* fields) {
    size_t at = 0;
    while (at < body.size()) {
        const size_t start = at;
        uint64_t tag = 0;
        if (!LoopbackWorldWire::ReadVarint(body, at, &tag)) return false;
        LoopbackWireField field;
        const uint64_t number = tag >> 3;
        if (number == 0 || number > 0x1FFFFFFF) return false;
        field.number = static_cast<uint32_t>(number);
        field.wireType = static_cast<uint32_t>(tag & 7);
        const size_t valueStart = at;
        if (!LoopbackWorldWire::SkipValue(body, at, field.number, field.wireType, 0)) return false;
        field.bytes.assign(body.begin() + static_cast<std::ptrdiff_t>(start), body.begin() + static_cast<std::ptrdiff_t>(at));
        if (field.wireType == 2) {
            size_t p = valueStart;
            uint64_t length = 0;
            // SkipValue has already read this length successfully, so the call serves only to move
            // p past it.
            LoopbackWorldWire::ReadVarint(body, p, &length);
            field.payload.assign(body.begin() + static_cast<std::ptrdiff_t>(p), body.begin() + static_cast<std::ptrdiff_t>(at));
        }
        fields->push_back(field);
    }
    return true;
}

// std::map keeps its elements in place, so the reference stays valid while other players are
// added.
LoopbackPlayer& LoopbackWorld::Player(uint32_t playerId) {
    auto found = players.find(playerId);
    if (found != players.end()) return found->second;
    LoopbackPlayer& player = players[playerId];
    player.playerId = playerId;
    // Sixteen digits and the terminator: player 3 becomes 0000000000000003.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(playerId));
    player.userId = text;
    return player;
}

const LoopbackPlayer* LoopbackWorld::FindPlayer(uint32_t playerId) const {
    auto found = players.find(playerId);
    return found == players.end() ? nullptr : &found->second;
}

LoopbackPlayer& LoopbackWorld::Join(uint32_t playerId, const std::string& userId) {
    LoopbackPlayer& player = Player(playerId);
    if (!userId.empty()) player.userId = userId;
    player.connected = true;
    return player;
}

// The record stays with its status, so a later Join finds it again; an unknown id is not created.
void LoopbackWorld::Leave(uint32_t playerId) {
    auto found = players.find(playerId);
    if (found != players.end()) found->second.connected = false;
}

std::vector<uint32_t> LoopbackWorld::ConnectedPlayers() const {
    std::vector<uint32_t> ids;
    for (const auto& entry : players)
        if (entry.second.connected) ids.push_back(entry.first);
    return ids;
}

// The merge works on a split copy and assigns player.status last, so a failure midway keeps the
// old picture. The player's record is made even when the update is then refused.
bool LoopbackWorld::MergeStatus(uint32_t playerId, const Bytes& allStatus) {
    std::vector<LoopbackWireField> updates;
    std::vector<LoopbackWireField> picture;
    LoopbackPlayer& player = Player(playerId);
    if (!SplitFields(allStatus, &updates) || !SplitFields(player.status, &picture)) return false;
    for (const LoopbackWireField& update : updates) {
        auto old = std::find_if(picture.begin(), picture.end(),
                                [&](const LoopbackWireField& f) { return f.number == update.number; });
        // With no old entry, or with either side not length-delimited, there is nothing to merge,
        // and the update's entry is taken whole.
        if (old == picture.end() || update.wireType != 2 || old->wireType != 2) {
            if (old != picture.end()) picture.erase(old);
            picture.push_back(update);
            continue;
        }
        Bytes merged;
        if (!LoopbackWorldWire::MergeFields(old->payload, update.payload, &merged)) return false;
        LoopbackWireField field;
        field.number = update.number;
        field.wireType = 2;
        // The merged payload can differ in length, so key and length are written anew; field 2
        // gives the key (2 << 3) | 2 = 0x12.
        LoopbackWorldWire::PutVarint(field.bytes, (uint64_t(update.number) << 3) | 2);
        LoopbackWorldWire::PutVarint(field.bytes, merged.size());
        field.bytes.insert(field.bytes.end(), merged.begin(), merged.end());
        // Kept in step with bytes, since one update may hold the same field twice and the second
        // then merges into this result.
        field.payload = merged;
        *old = field;
    }
    player.status = LoopbackWorldWire::Join(picture);
    return true;
}

LoopbackCharacter* LoopbackWorld::FindCharacter(uint32_t playerId, uint32_t characterId) {
    for (LoopbackCharacter& c : characters)
        if (c.playerId == playerId && c.characterId == characterId) return &c;
    return nullptr;
}

LoopbackSign* LoopbackWorld::FindSign(uint32_t signId) {
    for (LoopbackSign& s : signs)
        if (s.id == signId) return &s;
    return nullptr;
}

LoopbackSign* LoopbackWorld::FindMirrorKnightSign(uint32_t signId) {
    for (LoopbackSign& s : mirrorKnightSigns)
        if (s.id == signId) return &s;
    return nullptr;
}

// Also finds messages whose removed flag is set; a caller that must pass over those checks the
// flag itself.
LoopbackBloodMessage* LoopbackWorld::FindBloodMessage(uint32_t messageId) {
    for (LoopbackBloodMessage& m : bloodMessages)
        if (m.id == messageId) return &m;
    return nullptr;
}

void LoopbackWorld::ExpireSigns() {
    // A sign that expires at 120 is still there at 119 and gone at 120.
    auto expired = [this](const LoopbackSign& s) { return s.expiresAt <= m_now; };
    signs.erase(std::remove_if(signs.begin(), signs.end(), expired), signs.end());
    mirrorKnightSigns.erase(std::remove_if(mirrorKnightSigns.begin(), mirrorKnightSigns.end(), expired),
                            mirrorKnightSigns.end());
}

}  // namespace NetworkTest
