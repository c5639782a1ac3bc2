// Builds message bodies by hand: varints, tags and the field forms of every wire type, for bodies
// with foreign fields or packed runs that the generated classes never write themselves.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace WireWriter {

class Body {
public:
    Body& Varint(std::uint64_t value) {
        while (value >= 0x80) {
            m_bytes.push_back(static_cast<std::uint8_t>(value | 0x80));
            value >>= 7;
        }
        m_bytes.push_back(static_cast<std::uint8_t>(value));
        return *this;
    }
    Body& Tag(std::uint32_t number, std::uint32_t wireType) { return Varint((std::uint64_t(number) << 3) | wireType); }
    Body& VarintField(std::uint32_t number, std::uint64_t value) { return Tag(number, 0).Varint(value); }
    Body& Fixed64Field(std::uint32_t number, std::uint64_t value) {
        Tag(number, 1);
        for (int i = 0; i < 8; ++i) m_bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        return *this;
    }
    Body& Fixed32Field(std::uint32_t number, std::uint32_t value) {
        Tag(number, 5);
        for (int i = 0; i < 4; ++i) m_bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
        return *this;
    }
    Body& BytesField(std::uint32_t number, const std::vector<std::uint8_t>& data) {
        Tag(number, 2).Varint(data.size());
        m_bytes.insert(m_bytes.end(), data.begin(), data.end());
        return *this;
    }
    Body& BytesField(std::uint32_t number, const std::string& data) {
        return BytesField(number, std::vector<std::uint8_t>(data.begin(), data.end()));
    }
    Body& MessageField(std::uint32_t number, const Body& inner) { return BytesField(number, inner.m_bytes); }
    // A group: start tag, the inner fields, end tag.
    Body& GroupField(std::uint32_t number, const Body& inner) {
        Tag(number, 3);
        m_bytes.insert(m_bytes.end(), inner.m_bytes.begin(), inner.m_bytes.end());
        return Tag(number, 4);
    }
    // Varints packed into one length-delimited field.
    Body& PackedField(std::uint32_t number, const std::vector<std::uint64_t>& values) {
        Body run;
        for (std::uint64_t v : values) run.Varint(v);
        return BytesField(number, run.m_bytes);
    }
    const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }

private:
    std::vector<std::uint8_t> m_bytes;
};

}  // namespace WireWriter
