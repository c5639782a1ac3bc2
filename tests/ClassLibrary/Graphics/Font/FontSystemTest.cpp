#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "ClassLibrary/Graphics/Font/ZKFallbackLetterImage.h"
#include "Fixtures/FallbackLetterTpf.h"

namespace FontSystemTest {

TEST(FontSystem, BuiltInFallbackImageIsTheWritersImage) {
    const ZKTest::Bytes expected = ZKTest::MakeFallbackLetterTpf();
    const ZKTest::Bytes embedded(ZKGR::GetFallbackLetterTpf(),
                                 ZKGR::GetFallbackLetterTpf() + ZKGR::GetFallbackLetterTpfSize());
    if (embedded != expected) {
        std::string text;
        char buffer[8];
        for (size_t i = 0; i < expected.size(); ++i) {
            std::snprintf(buffer, sizeof buffer, "0x%02X,", expected[i]);
            text += (i % 16 == 0 ? "\n    " : " ");
            text += buffer;
        }
        ADD_FAILURE() << "embedded image differs; the writers make:" << text;
    }
}

}  // namespace FontSystemTest
