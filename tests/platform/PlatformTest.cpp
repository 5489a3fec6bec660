/*
 * Searches texts for a keyword and checks the 1-based position PosKeyword returns. Each table row
 * runs through one test body, which compares the result first with a position written by hand and
 * then with Pos on the upper-cased text, so the two ways of searching must agree.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/TextRoutines.h"

namespace pasdeps {
namespace {

struct KeywordCase {
    const char* label;
    std::string text;
    std::size_t expected;  // 1-based, 0: none
};

void PrintTo(const KeywordCase& row, std::ostream* out) { *out << row.label; }

class PosKeywordTest : public ::testing::TestWithParam<KeywordCase> {};

TEST_P(PosKeywordTest, FindsTheKeywordWithoutRegardToCase) {
    EXPECT_EQ(PosKeyword("USES", GetParam().text), GetParam().expected);
    EXPECT_EQ(PosKeyword("USES", GetParam().text), Pos("USES", AnsiUpperCase(GetParam().text)));
}

// In Inside, "because" holds "use" at 5 but a space follows, so the first full match is in
// "causes", at 11.
INSTANTIATE_TEST_SUITE_P(
    Cases, PosKeywordTest,
    ::testing::Values(KeywordCase{"Empty", "", 0}, KeywordCase{"Short", "use", 0},
                      KeywordCase{"Exact", "USES", 1}, KeywordCase{"Lower", "uses", 1},
                      KeywordCase{"Inside", "because causes", 11},
                      KeywordCase{"NoFalseFold", "\x55\x53\x45\x13 u\x13\x45s", 0},
                      KeywordCase{"AfterLongRun", std::string(100, 'x') + "uSeS", 101},
                      KeywordCase{"AtBlockEdge",
                                  std::string(13, 'x') + "uses" + std::string(20, 'y'), 14},
                      KeywordCase{"HighBytes", "\xf5\xf3\xe5\xf3 uses", 6}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace pasdeps
