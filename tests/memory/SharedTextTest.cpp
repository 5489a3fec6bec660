/*
 * Checks that a SharedText's identity depends on the bytes of its text alone, whichever buffer,
 * thread or way of making it is used. Texts made singly are the yardstick: batches from MakeAll
 * are compared with them element by element, and the last test lets both ways run at once on the
 * same texts.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "memory/SharedText.h"

namespace pasdeps {
namespace {

TEST(SharedTextTest, EqualTextsShareOneIdentityAndOthersDoNot) {
    // The seven texts differ in case, a trailing space, non-ASCII bytes or length. The explicit
    // length 3 keeps the bytes after the embedded null, which would otherwise end the text at "a".
    const std::vector<std::string> texts{
        "Forms", "forms", "Forms ", "", "\xcf\xe0", std::string(40, 'x'), std::string("a\0b", 3)};
    for (const auto& text : texts) {
        const SharedText first(text);
        const std::string copy = text;  // another buffer, the same bytes
        const SharedText second{copy};
        EXPECT_EQ(first.Identity(), second.Identity()) << text;
        EXPECT_EQ(first.str(), text);
        EXPECT_TRUE(first == std::string_view(text));
    }
    std::set<const void*> identities;
    // Each temporary is gone before the next is made, so the count also fails if an identity is
    // reused for a different text.
    for (const auto& text : texts) identities.insert(SharedText(text).Identity());
    EXPECT_EQ(identities.size(), texts.size());
    EXPECT_EQ(SharedText().Identity(), SharedText("").Identity());
}

// A batch gives what one text at a time gives, in order, across the batch's
// own pieces (it works 16 texts at a time), repeats and empty texts included.
TEST(SharedTextTest, BatchGivesWhatSingleTextsGive) {
    struct Case {
        const char* name;
        std::vector<std::string> texts;
    };
    std::vector<std::string> long_batch;
    // 40 entries from 23 names: BatchUnit0 stands at 0 and 23, so its repeat falls into the second
    // piece of 16. Index 16, emptied below, is the first of that piece.
    for (int i = 0; i < 40; ++i) long_batch.push_back("BatchUnit" + std::to_string(i % 23));
    long_batch[16] = "";
    const std::vector<Case> cases{
        {"none", {}},
        {"one new text", {"BatchOnlyOnce"}},
        {"repeats and empty", {"Forms", "", "BatchNew", "Forms", "BatchNew", "forms"}},
        {"more than a batch, repeats across its pieces", long_batch},
    };
    for (const Case& c : cases) {
        const std::vector<std::string_view> views(c.texts.begin(), c.texts.end());
        // The filler shows up any element MakeAll skips; with default elements, a skipped empty
        // text would pass unnoticed.
        std::vector<SharedText> batch(views.size(), SharedText("not overwritten"));
        SharedText::MakeAll(views, batch);
        for (std::size_t i = 0; i < views.size(); ++i) {
            // Singles are made after the batch, so texts new to the test are first added by
            // MakeAll.
            EXPECT_EQ(batch[i].Identity(), SharedText(views[i]).Identity()) << c.name << " " << i;
            EXPECT_EQ(batch[i].str(), c.texts[i]) << c.name << " " << i;
        }
    }
}

TEST(SharedTextTest, ThreadsAgreeOnIdentities) {
    constexpr int kTexts = 5000;
    // Each thread writes only its own row, so the rows need no lock; they are read after the join.
    std::vector<std::vector<const void*>> seen(4, std::vector<const void*>(kTexts));
    std::vector<std::jthread> threads;
    for (std::size_t t = 0; t < seen.size(); ++t) {
        // Half the threads make their texts one at a time, half in batches,
        // so that lookups race with additions and with the tables' growth.
        threads.emplace_back([&seen, t] {
            // Every thread builds its own strings, so equal identities cannot come from a shared
            // buffer.
            std::vector<std::string> texts;
            for (int i = 0; i < kTexts; ++i) texts.push_back("ThreadUnit" + std::to_string(i));
            if (t % 2 == 0) {
                for (int i = 0; i < kTexts; ++i) {
                    const auto at = static_cast<std::size_t>(i);
                    seen[t][at] = SharedText(texts[at]).Identity();
                }
                return;
            }
            const std::vector<std::string_view> views(texts.begin(), texts.end());
            std::vector<SharedText> made(views.size());
            SharedText::MakeAll(views, made);
            for (std::size_t i = 0; i < made.size(); ++i) seen[t][i] = made[i].Identity();
        });
    }
    threads.clear();  // joins
    for (std::size_t t = 1; t < seen.size(); ++t) EXPECT_EQ(seen[t], seen[0]);
    // Agreement alone would also hold if all texts shared one identity; this rules that out.
    EXPECT_EQ(std::set<const void*>(seen[0].begin(), seen[0].end()).size(), std::size_t{kTexts});
    EXPECT_EQ(SharedText("ThreadUnit17").str(), "ThreadUnit17");
}

}  // namespace
}  // namespace pasdeps
