// The graph's name index; how the graph resolves clause entries through it
// is held in UnitGraphTest.
#include <gtest/gtest.h>

#include <string>

#include "analysis/UnitNameIndex.h"

namespace pasdeps {
namespace {

// One name to add and one to look up in the same index; name labels the row when it fails.
struct LookupCase {
    const char* name;
    std::string added;
    std::string lookedUp;
    bool found;
};

TEST(UnitNameIndexTest, NamesAreEqualWhenOnlyTheCaseOfAsciiLettersDiffers) {
    // "@" and "`" differ by 0x20, just as "A" and "a" do, and so do 0xC1 and 0xE1. Folding that
    // bit without checking for an ASCII letter would make these rows match.
    const LookupCase cases[] = {
        {"same spelling", "Alpha", "Alpha", true},
        {"other case", "SysUtils", "SYSUTILS", true},
        {"first and last capitals", "AzAzAzAzAz", "aZaZaZaZaZ", true},
        {"longer than eight bytes", "Unit0000012345", "UNIT0000012345", true},
        {"differs after eight bytes", "Unit0000012345", "Unit0000012346", false},
        {"differs in length only", "Unit1", "Unit12", false},
        {"at sign is no letter", "X@", "x`", false},
        {"brackets are no letters", "Z[]", "z{}", false},
        {"non-ASCII bytes compare exactly", "\xC3\x84", "\xC3\xA4", false},
        {"high byte over a capital", "\xC1", "\xE1", false},
        {"dotted name", "Vcl.Forms", "VCL.FORMS", true},
    };
    for (const LookupCase& c : cases) {
        // A new index for each row, as two rows add the same name.
        UnitNameIndex index;
        index.Add(c.added, 7);
        EXPECT_EQ(index.Find(c.lookedUp),
                  c.found ? std::optional<UnitNameIndex::Node>(7) : std::nullopt)
            << c.name;
    }
}

TEST(UnitNameIndexTest, FirstNameAddedWins) {
    UnitNameIndex index;
    EXPECT_EQ(index.Find("Forms"), std::nullopt) << "empty";
    index.Add("Forms", 1);
    // The second spelling changes neither the stored node nor the size.
    index.Add("FORMS", 2);
    EXPECT_EQ(index.Find("forms"), UnitNameIndex::Node{1});
    EXPECT_EQ(index.Size(), 1u);
}

TEST(UnitNameIndexTest, EveryNameIsFoundAsTheIndexGrows) {
    UnitNameIndex index;
    constexpr unsigned kCount = 10000;
    const auto name = [](unsigned n, const char* prefix) {
        // Adding 100000 keeps the number at six digits, from 100000 to 109999, so the names share
        // one length and differ only near the end.
        return prefix + std::to_string(100000 + n);
    };
    for (unsigned n = 0; n < kCount; ++n) index.Add(name(n, "Unit"), n);
    EXPECT_EQ(index.Size(), kCount);
    for (unsigned n = 0; n < kCount; ++n) {
        // ASSERT ends the test at the first lost name instead of reporting thousands.
        ASSERT_EQ(index.Find(name(n, "UNIT")), n) << name(n, "UNIT");
        // Same length and same digits as a stored name, so only the prefix tells them apart.
        ASSERT_EQ(index.Find(name(n, "Form")), std::nullopt) << name(n, "Form");
    }
    index.Clear();
    EXPECT_EQ(index.Find("Unit100000"), std::nullopt);
    EXPECT_EQ(index.Size(), 0u);
}

}  // namespace
}  // namespace pasdeps
