// The server error code a player reads out: the fields in their order and widths, the file name's
// standard CRC-32, negative result bytes as full 32-bit words, the connection's reason and
// server-list state, and a short buffer cut with its terminator.
#include <gtest/gtest.h>

#include <string>

#include "Title/Source/Game/Online/NetServerCodeStandIn.h"
#include "Title/Source/Game/Online/NetTitleConnectionStandIn.h"

namespace NetServerCodeTest {

std::string Narrow(const zk_wchar* text) {
    std::string out;
    for (; *text != 0; ++text) out.push_back(static_cast<char>(*text));
    return out;
}

class ListedConnection : public NetTitleConnection {
public:
    zk_int32 GetDisconnectReason() const override { return 0x12345; }
    zk_int32 GetServerListState() const override { return 5; }
};

TEST(NetServerCode, FieldsAreFormattedInOrderWithTheFileCrc) {
    EXPECT_EQ(ServerCodeFileCrc("abc"), 0x352441C2u);
    zk_wchar out[64];
    EXPECT_EQ(FormatServerCode(out, 64, 3, 7, "abc", 60), 45u);
    EXPECT_EQ(Narrow(out), "S00000003_00000007_00000001_352441C2_0000003C");

    // Bytes 0-7 and 8-15 of the word, each signed.
    FormatServerCodeFromResult(out, 64, 0x00FF02u, "abc", 94);
    EXPECT_EQ(Narrow(out), "S00000002_FFFFFFFF_00000001_352441C2_0000005E");

    ListedConnection listed;
    NetSetTitleConnection(&listed);
    FormatServerCode(out, 64, 0, 0, "abc", 1);
    NetSetTitleConnection(nullptr);
    EXPECT_EQ(Narrow(out), "S00000000_00000000_23450000_352441C2_00000001");

    EXPECT_EQ(FormatServerCode(out, 5, 3, 7, "abc", 60), 4u);
    EXPECT_EQ(Narrow(out), "S000");
}

}  // namespace NetServerCodeTest
