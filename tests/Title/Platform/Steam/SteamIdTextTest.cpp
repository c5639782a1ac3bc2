#include <gtest/gtest.h>

#include <cstdint>

#include "Platform/Steam/SteamIdText.h"

namespace {

TEST(SteamIdTextTest, ReadsPrefixedHexSixteenHexDigitsAndDecimalAndRefusesTheRest) {
    struct Case {
        const char* text;
        bool taken;
        uint64_t id;
    };
    const Case cases[] = {
        {"0x0110000100000402", true, 0x0110000100000402ull},
        {"0X1f", true, 0x1f},
        {"01100001000004a2", true, 0x01100001000004a2ull},  // 16 hexadecimal digits
        {"0110000100000403", true, 0x0110000100000403ull},  // 16 digits read as hexadecimal too
        {"76561197960265729", true, 76561197960265729ull},  // 17 digits: decimal
        {"12345", true, 12345},
        {"", false, 0},
        {"0x", false, 0},
        {"0", false, 0},
        {"0x0", false, 0},
        {"12a", false, 0},
        {"-5", false, 0},
        {" 12", false, 0},
        {"0x1ffffffffffffffff", false, 0},  // past 64 bits
        {"99999999999999999999", false, 0},
    };
    for (const Case& c : cases) {
        uint64_t id = 7;
        EXPECT_EQ(plat::steam::ParseSteamIdText(c.text, &id), c.taken) << c.text;
        EXPECT_EQ(id, c.taken ? c.id : 7u) << c.text;
    }
    uint64_t id = 7;
    EXPECT_FALSE(plat::steam::ParseSteamIdText(nullptr, &id));
}

}  // namespace
