/*
 * Checks UTF-8 recognition on two levels: the length of the sequence at offset 0, and the validity
 * of a whole text. The table rows hold one sequence each, well formed or not, so a single row can
 * judge both functions. Texts that mix several sequences have a test of their own.
 */
#include "platform/Utf8.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace pasdeps {
namespace {

struct SequenceCase {
    const char* label;
    std::string text;
    std::size_t length;  // of the sequence at offset 0; 0: none valid
};

void PrintTo(const SequenceCase& row, std::ostream* out) { *out << row.label; }

class Utf8SequenceTest : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(Utf8SequenceTest, LengthOfTheSequenceAtTheStart) {
    EXPECT_EQ(Utf8SequenceLength(GetParam().text, 0), GetParam().length);
    // Holds because no row has bytes after a valid sequence. CutShort gives 0 against 2 bytes, so
    // it must be invalid; a row "AB" would give 1 against 2 and wrongly expect the same.
    EXPECT_EQ(IsValidUtf8(GetParam().text), GetParam().length == GetParam().text.size());
}

// Nul is built with a count, as the literal "\0" would convert to an empty string.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8SequenceTest,
    ::testing::Values(SequenceCase{"Ascii", "A", 1}, SequenceCase{"Nul", std::string(1, '\0'), 1},
                      SequenceCase{"TwoBytes", "\xD0\x96", 2},
                      SequenceCase{"ThreeBytes", "\xE2\x82\xAC", 3},
                      SequenceCase{"FourBytes", "\xF0\x9F\x98\x80", 4},
                      SequenceCase{"LastCodePoint", "\xF4\x8F\xBF\xBF", 4},
                      SequenceCase{"OverlongTwoBytes", "\xC0\xAF", 0},
                      SequenceCase{"OverlongThreeBytes", "\xE0\x80\xAF", 0},
                      SequenceCase{"OverlongFourBytes", "\xF0\x80\x80\xAF", 0},
                      SequenceCase{"Surrogate", "\xED\xA0\x80", 0},
                      SequenceCase{"AboveLastCodePoint", "\xF4\x90\x80\x80", 0},
                      SequenceCase{"LoneContinuation", "\x80", 0},
                      SequenceCase{"Cp1251Byte", "\xcf", 0},
                      SequenceCase{"CutShort", "\xE2\x82", 0},
                      SequenceCase{"BadSecondContinuation", "\xE2\x82\x41", 0}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(Utf8Test, WholeTextIsJudgedSequenceBySequence) {
    EXPECT_TRUE(IsValidUtf8(""));
    EXPECT_TRUE(IsValidUtf8("Unit \xD0\x96\xE2\x82\xAC end"));
    // Here \xcf announces a second byte, but the space after it is no continuation byte.
    EXPECT_FALSE(IsValidUtf8("Unit \xD0\x96\xcf end"));
    EXPECT_FALSE(IsValidUtf8("ends cut \xF0\x9F\x98"));
}

}  // namespace
}  // namespace pasdeps
