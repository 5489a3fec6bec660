#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "memory/SharedText.h"

namespace pasdeps {
namespace {

TEST(SharedTextTest, EqualTextsShareOneIdentityAndOthersDoNot) {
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
    for (const auto& text : texts) identities.insert(SharedText(text).Identity());
    EXPECT_EQ(identities.size(), texts.size());
    EXPECT_EQ(SharedText().Identity(), SharedText("").Identity());
}

TEST(SharedTextTest, ThreadsAgreeOnIdentities) {
    constexpr int kTexts = 5000;
    std::vector<std::vector<const void*>> seen(4, std::vector<const void*>(kTexts));
    std::vector<std::jthread> threads;
    for (std::size_t t = 0; t < seen.size(); ++t) {
        threads.emplace_back([&seen, t] {
            for (int i = 0; i < kTexts; ++i) {
                seen[t][static_cast<std::size_t>(i)] =
                    SharedText("ThreadUnit" + std::to_string(i)).Identity();
            }
        });
    }
    threads.clear();  // joins
    for (std::size_t t = 1; t < seen.size(); ++t) EXPECT_EQ(seen[t], seen[0]);
    EXPECT_EQ(std::set<const void*>(seen[0].begin(), seen[0].end()).size(), std::size_t{kTexts});
    EXPECT_EQ(SharedText("ThreadUnit17").str(), "ThreadUnit17");
}

}  // namespace
}  // namespace pasdeps
