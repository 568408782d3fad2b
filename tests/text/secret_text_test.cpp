// Secret text: edits in place, one owner at a time, a fixed room.
#include "text/secret_text.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace telidx::text {
namespace {

// Each row builds its own SecretText, and its edits run in order, so a position refers to the text
// as the edits before it left it. Erasing at 1 twice in "abcd" takes out 'b', then the 'c' that
// moved into its place, leaving "ad".
TEST(SecretText, EditsInPlace) {
    struct Edit {
        enum class Kind { Insert, Replace, Erase } kind;
        std::size_t at;
        // The default lets an Erase row give a position alone; the erase branch never reads it.
        char c = 0;
    };
    using Kind = Edit::Kind;
    struct Case {
        std::string_view start;
        std::vector<Edit> edits;
        std::string_view result;
    };
    // An insert position may equal the size, which appends: 'c' goes in at 1 after "a", then 'b'
    // at 1 pushes it along to give "abc".
    const std::vector<Case> cases{
        {"", {{Kind::Insert, 0, 'a'}, {Kind::Insert, 1, 'c'}, {Kind::Insert, 1, 'b'}}, "abc"},
        {"bcd", {{Kind::Insert, 0, 'a'}}, "abcd"},
        {"abcd", {{Kind::Erase, 0}}, "bcd"},
        {"abcd", {{Kind::Erase, 3}}, "abc"},
        {"abcd", {{Kind::Erase, 1}, {Kind::Erase, 1}}, "ad"},
        {"abcd", {{Kind::Replace, 2, 'X'}}, "abXd"},
        {"ab", {{Kind::Erase, 0}, {Kind::Erase, 0}, {Kind::Insert, 0, 'z'}}, "z"},
    };
    for (const Case& c : cases) {
        SecretText text(c.start);
        for (const Edit& edit : c.edits) {
            switch (edit.kind) {
                case Kind::Insert:
                    text.insert(edit.at, edit.c);
                    break;
                case Kind::Replace:
                    text.replace(edit.at, edit.c);
                    break;
                case Kind::Erase:
                    text.erase(edit.at);
                    break;
            }
        }
        EXPECT_EQ(text.view(), c.result) << c.start;
        EXPECT_EQ(text.size(), c.result.size()) << c.start;
    }
}

TEST(SecretText, AMoveLeavesOneOwner) {
    SecretText first("open sesame");
    SecretText second(std::move(first));
    // Reading a moved-from object is deliberate: unlike std::string, this type is held to being
    // empty afterwards.
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(first.view(), "");
    EXPECT_EQ(second.view(), "open sesame");

    SecretText third("old");
    third = std::move(second);
    EXPECT_EQ(third.view(), "open sesame");
    EXPECT_TRUE(second.empty());

    // What was moved from takes text again.
    first.insert(0, 'x');
    EXPECT_EQ(first.view(), "x");
}

TEST(SecretText, ClearingWipesTheBuffer) {
    SecretText text("open sesame");
    // The pointer has to be taken before clear(), while the view still covers the 11 characters to
    // be checked.
    const char* bytes = text.view().data();
    text.clear();
    EXPECT_TRUE(text.empty());
    // The buffer stays the text's own, so it can be read: every byte is 0.
    EXPECT_EQ(std::string(bytes, 11), std::string(11, '\0'));

    SecretText erased("abc");
    // This points at 'c', index 2. Erasing index 0 shifts "bc" down, so that byte falls outside
    // the text and must be zeroed.
    const char* last = erased.view().data() + 2;
    erased.erase(0);
    EXPECT_EQ(*last, '\0') << "the byte an erase moved away from stays behind";
}

TEST(SecretText, HoldsALineAndNoMore) {
    const std::string line(SecretText::kCapacity, 'x');
    SecretText full(line);
    EXPECT_EQ(full.view(), line);
    EXPECT_THROW(full.insert(0, 'y'), std::length_error);
    // The refused insert must leave the full text as it was, with nothing shifted to make room.
    EXPECT_EQ(full.view(), line);
    EXPECT_THROW(SecretText(line + "y"), std::length_error);
}

}  // namespace
}  // namespace telidx::text
