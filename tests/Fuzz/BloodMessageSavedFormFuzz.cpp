// The blood-message data other players and old saves hand the game: the first byte chooses the
// reader. Even: the rest is a message blob (at most 24 bytes are accepted); a decoded blob must
// encode again into 24 bytes that decode to the same content. Odd: the rest is the 538-byte
// history area; a loaded list never holds more than the own capacity and saves back into the area.
// Findings sought: reads past the input and lists larger than their capacity.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Title/Source/Network/Server/NetSvrBloodMessageAppData.h"
#include "Title/Source/Network/Server/NetSvrBloodMessageHistory.h"

namespace BloodMessageSavedFormFuzz {

void Check(bool condition) {
    if (!condition) std::abort();
}

void Blob(const std::uint8_t* data, std::size_t size) {
    // The copy makes the input's end exact for the sanitizers.
    std::vector<zk_uint8> bytes(data, data + size);
    NetSvrBloodMessageAppData decoded;
    if (!NetSvrBloodMessageAppData::Decode(bytes.data(), zk_uint32(bytes.size()), decoded)) return;
    Check(bytes.size() <= NetSvrBloodMessageAppData::kBlobSize);
    std::vector<zk_uint8> again;
    Check(decoded.Encode(again));
    Check(again.size() == NetSvrBloodMessageAppData::kBlobSize);
    NetSvrBloodMessageAppData back;
    Check(NetSvrBloodMessageAppData::Decode(again.data(), zk_uint32(again.size()), back));
    Check(back.content.template1 == decoded.content.template1 && back.content.word2 == decoded.content.word2 &&
          back.content.conjunction == decoded.content.conjunction);
}

void History(const std::uint8_t* data, std::size_t size) {
    std::vector<zk_uint8> area(data, data + (size < 538 ? size : 538));
    NetSvrBloodMessageHistory history(10, 10);
    if (!history.Load(area.data(), zk_uint32(area.size()))) return;
    Check(history.GetOwnCount() <= history.GetOwnCapacity());
    zk_uint8 saved[538];
    Check(history.Save(saved, sizeof saved));
}

}  // namespace BloodMessageSavedFormFuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > 4096) return 0;
    if ((data[0] & 1) == 0)
        BloodMessageSavedFormFuzz::Blob(data + 1, size - 1);
    else
        BloodMessageSavedFormFuzz::History(data + 1, size - 1);
    return 0;
}
