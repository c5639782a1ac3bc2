// A TCP peer on 127.0.0.1 for the online transport's tests, on plain POSIX sockets (independent of
// the code under test). It runs on the test's own thread: Pump does one bounded round of work
// (accept, read, answer), so a test drives both sides in turn and never sleeps. Records are
// [u16 big-endian length][payload].
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

namespace NetworkTest {

typedef std::vector<uint8_t> Bytes;

// What the peer does with the records it reads.
enum class PeerMode {
    Echo,    // sends each record back
    Script,  // sends the scripted records, one per record read
    Stall,   // accepts but never reads
};

class LoopbackPeer {
public:
    LoopbackPeer();
    ~LoopbackPeer();
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    // Listens on an ephemeral port of 127.0.0.1; answers the port (0 on failure).
    uint16_t Listen();
    uint16_t GetPort() const { return m_port; }
    void SetMode(PeerMode mode) { m_mode = mode; }
    void Script(const Bytes& record) { m_script.push_back(record); }

    // One round: accept a waiting client, read what has arrived, answer by mode. Waits at most
    // timeoutMilliseconds for something to happen. True when it did something.
    bool Pump(int timeoutMilliseconds = 0);
    bool HasClient() const { return m_client >= 0; }

    // Raw bytes to the client, as they are (records split anywhere).
    bool SendRaw(const Bytes& bytes);
    // The client side: shut down the peer's sending half, or close the stream.
    void HalfClose();
    void CloseClient();
    // Lets go of a client that has closed its side, so the next Pump accepts the next one.
    void TakeNextClient();
    // Stops listening: later connects are refused.
    void CloseListener();

    const std::vector<Bytes>& Records() const { return m_records; }
    const Bytes& RawReceived() const { return m_raw; }
    // The client closed its side (read gave 0).
    bool SawClose() const { return m_sawClose; }

    // A port of 127.0.0.1 that nothing listens on.
    static uint16_t UnusedPort();
    // [u16 big-endian length][payload].
    static Bytes Record(const Bytes& payload);

private:
    void CutRecords();

    int m_listener;
    int m_client;
    uint16_t m_port;
    PeerMode m_mode;
    std::deque<Bytes> m_script;
    std::vector<Bytes> m_records;
    Bytes m_raw;
    Bytes m_pending;
    bool m_sawClose;
};

}  // namespace NetworkTest
