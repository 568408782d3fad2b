// Password lines: digests made and checked, plain lines of earlier files,
// the unprotected line.
#include "phonebook/password.h"

#include <gtest/gtest.h>
#include <sodium.h>

#include <string>

namespace telidx::phonebook {
namespace {

TEST(PasswordLine, DigestOpensWithExactlyThePassword) {
    const std::string line = makePasswordLine("Open-Sesame").value();
    EXPECT_TRUE(line.starts_with("$argon2id$")) << line;
    EXPECT_TRUE(isDigestLine(line));
    EXPECT_EQ(line.find("Open-Sesame"), std::string::npos);
    EXPECT_TRUE(passwordMatches(line, "Open-Sesame"));
    for (const char* wrong : {"open-sesame", "OPEN-SESAME", "Open-Sesame ", "Open-Sesam", ""}) {
        EXPECT_FALSE(passwordMatches(line, wrong)) << wrong;
    }
}

TEST(PasswordLine, DigestIsOnePrintableLineWithAFreshSalt) {
    const std::string first = makePasswordLine("same").value();
    const std::string second = makePasswordLine("same").value();
    EXPECT_NE(first, second);
    for (const std::string& line : {first, second}) {
        EXPECT_NE(line, kNoPassword);
        EXPECT_NE(line.front(), ' ');
        EXPECT_NE(line.back(), ' ');
        for (const char c : line) {
            EXPECT_TRUE(c > ' ' && c < 127) << static_cast<int>(c);
        }
        EXPECT_TRUE(passwordMatches(line, "same"));
    }
}

TEST(PasswordLine, EmptyPasswordIsAPassword) {
    const std::string line = makePasswordLine("").value();
    EXPECT_TRUE(isDigestLine(line));
    EXPECT_TRUE(passwordMatches(line, ""));
    EXPECT_FALSE(passwordMatches(line, " "));
    EXPECT_FALSE(passwordMatches(line, "x"));
}

TEST(PasswordLine, PlainLineOfAnEarlierFileIsComparedExactly) {
    struct Case {
        const char* line;
        const char* typed;
        bool opens;
    };
    const Case cases[] = {
        {"Secret", "Secret", true}, {"Secret", "secret", false},      {"Secret", "SECRET", false},
        {"Secret", "Secre", false}, {"Secret", "Secrets", false},     {"", "", true},
        {"", "x", false},           {"a,b \"c\"", "a,b \"c\"", true},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(isDigestLine(c.line));
        EXPECT_EQ(passwordMatches(c.line, c.typed), c.opens) << c.line << " / " << c.typed;
    }
}

TEST(PasswordLine, UnprotectedFileOpensWithAnything) {
    EXPECT_TRUE(passwordMatches(kNoPassword, ""));
    EXPECT_TRUE(passwordMatches(kNoPassword, "whatever"));
}

TEST(PasswordLine, MalformedDigestOpensWithNothing) {
    for (const char* line : {"$argon2id$", "$argon2id$v=19$m=65536,t=2,p=1$garbage"}) {
        EXPECT_TRUE(isDigestLine(line));
        EXPECT_FALSE(passwordMatches(line, ""));
        EXPECT_FALSE(passwordMatches(line, line));
    }
}

// A file decides what its digest costs to check; only the costs this
// program writes are checked, so a crafted line cannot stall a load.
TEST(PasswordLine, DigestsOfOtherCostsOpenWithNothing) {
    ASSERT_GE(sodium_init(), 0);
    char costlier[crypto_pwhash_STRBYTES];
    ASSERT_EQ(
        crypto_pwhash_str_alg(costlier, "pw", 2, crypto_pwhash_OPSLIMIT_INTERACTIVE + 1,
                              crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13),
        0);
    EXPECT_TRUE(isDigestLine(costlier));
    // A line of a slightly higher cost is refused; were it checked, this
    // case would open, and the next one (a cost of years) must then not run.
    ASSERT_FALSE(passwordMatches(costlier, "pw"));
    EXPECT_FALSE(
        passwordMatches("$argon2id$v=19$m=65536,t=4294967295,p=1$doP4gO4s0z64yaUa4yaA3g$"
                        "qpYhBx2664uOFBWHdAmM2pzjorJQJBoiMzcG3jxk16Y",
                        "pw"));
}

}  // namespace
}  // namespace telidx::phonebook
