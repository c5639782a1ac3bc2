#include "Platform/Steam/Loopback/SteamHubFrame.h"

namespace plat::steam::loopback {

namespace SteamHubFrameDetail {

void Put16(std::vector<uint8_t>& out, uint16_t value) {
    out.push_back(uint8_t(value));
    out.push_back(uint8_t(value >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(uint8_t(value >> shift));
}
void Put64(std::vector<uint8_t>& out, uint64_t value) {
    for (int shift = 0; shift < 64; shift += 8) out.push_back(uint8_t(value >> shift));
}
uint32_t Get32(const uint8_t* at) {
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}
uint16_t Get16(const uint8_t* at) { return uint16_t(at[0] | at[1] << 8); }
uint64_t Get64(const uint8_t* at) { return uint64_t(Get32(at)) | uint64_t(Get32(at + 4)) << 32; }

}  // namespace SteamHubFrameDetail

bool IsKnownFrameType(uint16_t type) {
    return (type >= uint16_t(FrameType::Hello) && type <= uint16_t(FrameType::MailGet)) ||
           (type >= uint16_t(FrameType::Welcome) && type <= uint16_t(FrameType::ServersConnected));
}

bool AppendFrame(const Frame& frame, std::vector<uint8_t>& out) {
    if (frame.payload.size() > kMaxFramePayload) return false;
    using namespace SteamHubFrameDetail;
    Put32(out, uint32_t(frame.payload.size()));
    Put16(out, uint16_t(frame.type));
    Put16(out, frame.small);
    Put32(out, frame.request);
    Put32(out, uint32_t(frame.value));
    Put64(out, frame.user);
    out.insert(out.end(), frame.payload.begin(), frame.payload.end());
    return true;
}

void SteamHubFrameReader::Feed(const uint8_t* bytes, size_t size) {
    if (m_error != Status::NeedMore || size == 0) return;
    // Drop what was consumed before growing, so the buffer holds at most one frame and a read.
    if (m_at != 0) {
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + std::ptrdiff_t(m_at));
        m_at = 0;
    }
    m_buffer.insert(m_buffer.end(), bytes, bytes + size);
}

SteamHubFrameReader::Status SteamHubFrameReader::Next(Frame& frame) {
    if (m_error != Status::NeedMore) return m_error;
    const size_t have = m_buffer.size() - m_at;
    if (have < kFrameHeaderSize) return Status::NeedMore;
    using namespace SteamHubFrameDetail;
    const uint8_t* head = m_buffer.data() + m_at;
    const uint32_t length = Get32(head);
    const uint16_t type = Get16(head + 4);
    // Checked before the payload arrives, so a huge announcement never makes the reader wait for
    // (or buffer) it.
    if (length > kMaxFramePayload) return m_error = Status::TooLarge;
    if (!IsKnownFrameType(type)) return m_error = Status::UnknownType;
    if (have - kFrameHeaderSize < length) return Status::NeedMore;
    frame.type = FrameType(type);
    frame.small = Get16(head + 6);
    frame.request = Get32(head + 8);
    frame.value = int32_t(Get32(head + 12));
    frame.user = Get64(head + 16);
    frame.payload.assign(head + kFrameHeaderSize, head + kFrameHeaderSize + length);
    m_at += kFrameHeaderSize + length;
    return Status::Ready;
}

}  // namespace plat::steam::loopback
