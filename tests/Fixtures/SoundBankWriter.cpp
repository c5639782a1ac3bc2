/*
 * Turns in-memory sound descriptions into byte vectors, with multi-byte values stored low byte
 * first. The event, sample-bank and marker writers append fields in order without padding and put
 * a count before each list, so a reader has to walk the data from the start. The duck block is
 * instead sized up front and filled at fixed offsets through Put32. Field order and width are the
 * format itself, so a change here must be matched by the reader.
 */
#include "Fixtures/SoundBankWriter.h"

#include <cstring>

namespace SoundBankWriter {

namespace SoundBankWriterDetail {

void U8(std::vector<uint8_t>& out, uint8_t value) { out.push_back(value); }
void U16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}
void U32(std::vector<uint8_t>& out, uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
// Copies the bit pattern instead of converting the value: 1.0f goes out as 00 00 80 3F.
void F32(std::vector<uint8_t>& out, float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    U32(out, bits);
}
// The length prefix is 16 bits and no terminator follows, so "ab" becomes 02 00 61 62 and an empty
// string just 00 00.
void Name(std::vector<uint8_t>& out, const std::string& text) {
    U16(out, static_cast<uint16_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}
void Props(std::vector<uint8_t>& out, const Properties& properties) {
    U32(out, static_cast<uint32_t>(properties.size()));
    for (const auto& property : properties) {
        Name(out, property.first);
        F32(out, property.second);
    }
}
// Writes a group depth first: its own name, properties and events, then the number of nested
// groups and each of them whole by recursion. Empty lists still write their zero count, because
// the next field's position depends on it.
void Group(std::vector<uint8_t>& out, const FevGroup& group) {
    Name(out, group.name);
    Props(out, group.properties);
    U32(out, static_cast<uint32_t>(group.events.size()));
    for (const FevEvent& event : group.events) {
        Name(out, event.name);
        U16(out, event.systemId);
        U32(out, event.lengthMs);
        F32(out, event.volume);
        U32(out, event.maxPlaybacks);
        Name(out, event.category);
        Props(out, event.properties);
        U32(out, static_cast<uint32_t>(event.parameters.size()));
        for (const std::string& parameter : event.parameters) Name(out, parameter);
        U32(out, static_cast<uint32_t>(event.syncPoints.size()));
        for (uint32_t point : event.syncPoints) U32(out, point);
        U32(out, static_cast<uint32_t>(event.waveBanks.size()));
        for (const auto& bank : event.waveBanks) {
            Name(out, bank.first);
            U32(out, static_cast<uint32_t>(bank.second));
        }
        U8(out, event.programmerSound ? 1 : 0);
        Name(out, event.soundBank);
        Name(out, event.soundName);
    }
    U32(out, static_cast<uint32_t>(group.groups.size()));
    for (const FevGroup& sub : group.groups) Group(out, sub);
}
// Overwrites in place where U32 appends, so the buffer must already reach at + 4.
void Put32(std::vector<uint8_t>& out, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace SoundBankWriterDetail

std::vector<uint8_t> WriteFev(const std::vector<std::string>& categories, const std::vector<FevProject>& projects) {
    using namespace SoundBankWriterDetail;
    std::vector<uint8_t> out = {'F', 'E', 'V', '1', 0};
    U32(out, static_cast<uint32_t>(categories.size()));
    for (const std::string& category : categories) Name(out, category);
    U32(out, static_cast<uint32_t>(projects.size()));
    for (const FevProject& project : projects) {
        Name(out, project.name);
        U32(out, static_cast<uint32_t>(project.groups.size()));
        for (const FevGroup& group : project.groups) Group(out, group);
    }
    return out;
}

std::vector<uint8_t> WriteFsb(const std::vector<FsbSound>& sounds) {
    using namespace SoundBankWriterDetail;
    std::vector<uint8_t> out = {'L', 'F', 'S', 'B'};
    U32(out, static_cast<uint32_t>(sounds.size()));
    for (const FsbSound& sound : sounds) {
        Name(out, sound.name);
        U32(out, sound.rate);
        // Stored samples decide the count, and sampleCount is used only without them. The flag
        // byte after it tells a reader whether samples follow: a count of 100 with flag 0 has no
        // data behind it.
        const uint32_t count = sound.pcm.empty() ? sound.sampleCount : static_cast<uint32_t>(sound.pcm.size());
        U32(out, count);
        U8(out, sound.pcm.empty() ? 0 : 1);
        for (int16_t sample : sound.pcm) U16(out, static_cast<uint16_t>(sample));
    }
    return out;
}

std::vector<uint8_t> WriteDuckBlock(const std::vector<DuckEntry>& entries, uint8_t selector, uint32_t first) {
    using namespace SoundBankWriterDetail;
    const uint32_t size = first + static_cast<uint32_t>(entries.size()) * 32;
    // The minimum of 52 keeps room for the offset word at 48. With first at 64 and two entries the
    // block is 128 bytes, with entries at 64 and 96.
    std::vector<uint8_t> out(size < 52 ? 52 : size, 0);
    Put32(out, 0, static_cast<uint32_t>(out.size()));
    out[10] = static_cast<uint8_t>(entries.size());
    out[11] = static_cast<uint8_t>(entries.size() >> 8);
    out[45] = selector;
    // The unused offset points nowhere useful, so reading the wrong one shows.
    Put32(out, 4, selector < 3 ? first : 0xFFFF0000u);
    Put32(out, 48, selector < 3 ? 0xFFFF0000u : first);
    for (size_t i = 0; i < entries.size(); ++i) {
        const size_t at = first + i * 32;
        uint32_t bits = 0;
        std::memcpy(&bits, &entries[i].level, sizeof(bits));
        Put32(out, at, bits);
        Put32(out, at + 4, entries[i].channel);
        // Shorter names stay zero-padded from the initial fill; a name of 24 bytes or more fills
        // the field and leaves no terminator.
        std::memcpy(out.data() + at + 8, entries[i].name.data(), entries[i].name.size() < 24 ? entries[i].name.size() : 24);
    }
    return out;
}

std::vector<uint8_t> WriteMarkerBlock(const std::vector<std::pair<std::string, uint32_t>>& markers) {
    using namespace SoundBankWriterDetail;
    std::vector<uint8_t> out = {'L', 'W', 'Y', 'L'};
    U32(out, 0);
    U32(out, static_cast<uint32_t>(markers.size()));
    for (const auto& marker : markers) {
        // This length takes 32 bits, so Name with its 16-bit prefix does not fit here. A marker
        // named "a" takes 4 + 1 + 4 = 9 bytes.
        U32(out, static_cast<uint32_t>(marker.first.size()));
        out.insert(out.end(), marker.first.begin(), marker.first.end());
        U32(out, marker.second);
    }
    return out;
}

}  // namespace SoundBankWriter
