// Writes the seed corpus of the SessionControlFuzz target: "MakeSessionControlCorpus <folder>".
// Each file is the first byte (bit 0: this machine hosts; bit 1: it waits for the host's
// properties) and chunks of a selector (bit 0: the plain member sends, else the host; bit 7: step
// after it), a 16-bit big-endian length and a control message.
#include "Fixtures/CorpusFolder.h"
#include "Fixtures/PlayerRecordWriter.h"
#include "Fixtures/SessionMessageWriter.h"

namespace MakeSessionControlCorpus {

using SessionMessageWriter::Bytes;
using SessionMessageWriter::ControlMessage;

// Bit 7 asks for a step after the chunk and bit 0 picks the sender, so 0x80 is the host and 0x81
// the plain member. A bare 0x00 or 0x01 keeps the sender but leaves out the step.
constexpr std::uint8_t kFromHost = 0x80;
constexpr std::uint8_t kFromPeer = 0x81;

// Builds one seed in a single buffer: the constructor puts the mode byte first, Chunk adds a
// framed message behind it, and Build copies the result out. Calls chain, and their order is the
// order of the chunks in the file.
class Input {
public:
    explicit Input(std::uint8_t mode) : m_bytes{mode} {}
    // The length field keeps only the low 16 bits of the size, so a message must stay below 65536
    // bytes or the framing of everything after it shifts. The five-byte message in bad-headers,
    // for example, becomes 01 00 05 and then its bytes.
    Input& Chunk(std::uint8_t selector, const Bytes& message) {
        m_bytes.push_back(selector);
        SessionMessageWriter::AppendU16(m_bytes, static_cast<std::uint16_t>(message.size()));
        m_bytes.insert(m_bytes.end(), message.begin(), message.end());
        return *this;
    }
    ZKTest::Bytes Build() const { return ZKTest::Bytes(m_bytes.begin(), m_bytes.end()); }

private:
    Bytes m_bytes;
};

// Takes the first argument by value and appends to that copy, so the named records stay unchanged
// and calls can nest.
Bytes Concat(Bytes first, const Bytes& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

}  // namespace MakeSessionControlCorpus

int main(int argc, char** argv) {
    using namespace MakeSessionControlCorpus;
    const Bytes me = PlayerRecordWriter::Build(0x1100000000000001ull, u"me");
    const Bytes host = PlayerRecordWriter::Build(0x2200000000000002ull, u"host");
    const Bytes peer = PlayerRecordWriter::Build(0x3300000000000003ull, u"peer");
    const Bytes stranger = PlayerRecordWriter::Build(0x4400000000000004ull, u"stranger");
    Bytes kickReason;
    SessionMessageWriter::AppendU32(kickReason, 0xFF000019u);
    const Bytes properties = SessionMessageWriter::PropertyListBuilder()
                                 .Int32(0x80000001u, 4)
                                 .Int64(0x80000009u, 1)
                                 .Double(7, 1.5)
                                 .Text(8, u"room")
                                 .None(9)
                                 .Build();
    // Same id and body as the last chunk of bad-headers; only the third argument, left at its
    // default everywhere else, differs.
    Bytes badVersion = ControlMessage(34, {1}, 7);

    ZKTest::CorpusFileList files;
    // The nested calls give a body of the byte 3 and then three records: me, host and stranger.
    files.emplace_back("member-list", Input(0)
                                          .Chunk(kFromHost, ControlMessage(10, Concat(Concat(Concat({3}, me), host),
                                                                                      stranger)))
                                          .Build());
    files.emplace_back("member-list-answer", Input(1).Chunk(kFromPeer, ControlMessage(34, {2})).Build());
    // Mode 2 sets bit 1 alone: this machine does not host and waits for the properties that the
    // chunk brings.
    files.emplace_back("properties", Input(2).Chunk(kFromHost, ControlMessage(24, properties)).Build());
    files.emplace_back("property-request", Input(1).Chunk(kFromPeer, ControlMessage(4)).Build());
    files.emplace_back("kick-out", Input(0).Chunk(kFromHost, ControlMessage(46, kickReason)).Build());
    files.emplace_back("leave-notice", Input(0)
                                           .Chunk(kFromHost, ControlMessage(42, peer))
                                           .Chunk(kFromPeer, ControlMessage(42, peer))
                                           .Build());
    files.emplace_back("search-host", Input(0)
                                          .Chunk(kFromPeer, ControlMessage(11))
                                          .Chunk(kFromHost, ControlMessage(35, host))
                                          .Build());
    // The first two chunks carry no step bit, so all three messages are handed over before the
    // single step that the third asks for.
    files.emplace_back("game-and-visibility", Input(0)
                                                  .Chunk(0x00, ControlMessage(29))
                                                  .Chunk(0x00, ControlMessage(30))
                                                  .Chunk(kFromHost, ControlMessage(31))
                                                  .Build());
    files.emplace_back("join-and-error-leave", Input(1)
                                                   .Chunk(kFromPeer, ControlMessage(49))
                                                   .Chunk(kFromPeer, ControlMessage(50))
                                                   .Build());
    // The raw five bytes bypass ControlMessage, yet the chunk around them is well framed, so the
    // next chunk is still found at its right place.
    files.emplace_back("bad-headers", Input(1)
                                          .Chunk(0x01, badVersion)
                                          .Chunk(0x01, Bytes{'T', 'S', 'L', 'N', 0})
                                          .Chunk(kFromPeer, ControlMessage(34, {1}))
                                          .Build());
    files.emplace_back("unused-ids", Input(0)
                                         .Chunk(0x00, ControlMessage(6))
                                         .Chunk(0x00, ControlMessage(27, {1, 2}))
                                         .Chunk(kFromHost, ControlMessage(99))
                                         .Build());
    // 0xFF has bits 0 and 7 set, so it picks the same sender and step as 0x81 while also filling
    // the bits between.
    files.emplace_back("connection-check", Input(1)
                                               .Chunk(kFromPeer, ControlMessage(12))
                                               .Chunk(0xFF, ControlMessage(36))
                                               .Build());
    return ZKTest::WriteCorpusFolder(argc, argv, "MakeSessionControlCorpus", files);
}
