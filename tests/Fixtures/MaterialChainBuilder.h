// Builds the extended parameter chains of FLVER material records: records of (type, version,
// next offset, payload), laid end to end with each next offset pointing at the following record.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace ZKTest {

class MaterialChainBuilder {
public:
    // Starts a record; the payload words follow through Word/Float/Byte. Returns *this.
    MaterialChainBuilder& Record(std::uint32_t type, std::uint32_t version = 100) {
        Close();
        m_start = m_bytes.size();
        Word(type).Word(version).Word(0);
        return *this;
    }
    MaterialChainBuilder& Word(std::uint32_t v) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
        m_bytes.insert(m_bytes.end(), p, p + 4);
        return *this;
    }
    MaterialChainBuilder& Float(float v) {
        std::uint32_t w;
        std::memcpy(&w, &v, 4);
        return Word(w);
    }
    // Payload words of zero up to `size` bytes of the current record.
    MaterialChainBuilder& PadTo(std::size_t size) {
        while (m_bytes.size() - m_start < size) m_bytes.push_back(0);
        return *this;
    }
    // Overrides the current record's next offset (0 and backward offsets are faults to test).
    MaterialChainBuilder& Next(std::uint32_t next) {
        m_forcedNext = true;
        std::memcpy(&m_bytes[m_start + 8], &next, 4);
        return *this;
    }
    // The chain; the last record points at the end of the chain.
    std::vector<std::uint8_t> Build() {
        Close();
        return m_bytes;
    }

private:
    void Close() {
        if (m_start != npos && !m_forcedNext) {
            const std::uint32_t next = static_cast<std::uint32_t>(m_bytes.size() - m_start);
            std::memcpy(&m_bytes[m_start + 8], &next, 4);
        }
        m_forcedNext = false;
    }
    static constexpr std::size_t npos = ~std::size_t{0};
    std::vector<std::uint8_t> m_bytes;
    std::size_t m_start = npos;
    bool m_forcedNext = false;
};

}  // namespace ZKTest
