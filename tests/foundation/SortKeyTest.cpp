// The language-aware comparison: each language's stated orders, the comparison's consistency
// (opposite signs when swapped, 0 for a text and itself) with and without a limit, and the key
// transformations.
#include "tests/support/ProgramFolder.h"

#include "foundation/Language.h"
#include "foundation/ZQCSortKey.h"
#include "foundation/ZQCVersionInfo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using zq::test::ProgramFolder;

void SelectCountry(const ProgramFolder& folder, const std::string& country)
{
    folder.ReadSettings("Country=" + country + "\n");
    ZQCVersionInfo version;
    SelectLanguage();
    ApplyLanguageTables();
}

int Sign(int value)
{
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

TEST(CompareStrings, EachLanguageKeepsItsStatedOrders)
{
    struct Case {
        const char* country;
        const char* a;
        const char* b;
        int sign;
    };
    const Case cases[] = {
        { "UK", "Caf\xE9", "CAFE", 0 },             // accents and capitals fold away
        { "UK", "St. John", "st john", 1 },         // the full stop (no weight) meets a space
        { "UK", "apple", "Banana", -1 },
        { "UK", "\x9Cuvre", "oeuvre", 0 },           // œ is written out
        { "UK", "stra\xDF" "e", "strasse", 0 },
        { "US", "O'Brien", "O Brien", 0 },
        { "SW", "Wb", "Vc", -1 },                    // W weighs as V
        { "SW", "Wall", "Vall", 1 },                 // so the tie is broken by the letter
        { "SW", "\xC4rlig", "Zebra", 1 },            // Ä after Z
        { "FI", "\xD6ljy", "Zeta", 1 },
        { "GR", "\xE1", "\xC1", 1 },                 // α after Α only on a tie
        { "GR", "\xE1\xE2", "\xC1\xE3", -1 },         // αβ before Αγ
        { "GE", "M\xFCller", "Muller", 0 },
        { "GE", "Masse", "Ma\xDF" "e", 0 },
        { "GE", "abc1", "abc2", -1 },                // digits count in the second pass only
        { "GE", "abc", "abc1", -1 },
        { "CZ", "chata", "hrad", 1 },                // ch is one letter after h
        { "CZ", "chata", "ihned", -1 },
        { "CZ", "CHATA", "chata", 0 },
        { "RU", "\xAB\xCC\xE8\xF0\xBB", "\xCC\xE8\xF0", 1 }, // «Мир» after Мир
        { "RU", "\xCC\xE8\xF0", "\xAB\xCC\xE8\xF0\xBB", -1 },
        { "RU", "\xAB\xCC\xE8\xF0\xBB", "\xAB\xCC\xE8\xF0\xBB", 0 },
        { "RU", "\xE0", "a", -1 },                   // Cyrillic before Latin
        { "SP", "\xF1u", "nz", 1 },                  // ñ between n and o
        { "SP", "\xF1u", "oa", -1 },
        { "SP", "\xBFQu\xE9", "que", 0 },
        { "DE", "\xC5se", "Zorro", 1 },              // Danish Å after Z
        { "TK", "\xE7" "ay", "cz", 1 },              // ç between c and d
        { "TK", "\xE7" "ay", "day", -1 },
        { "FR", "\xABParis\xBB", "Paris", 0 },
        { "NL", "a,b", "a b", 0 },
        { "JP", "\xC9" "a", "ea", 0 },               // any other language folds and lowers
        // Each language's own key steps.
        { "CZ", "a\"b,c", "abc", 0 },               // Czech drops the double quote and the comma
        { "DE", "a*b", "a,b", 0 },                   // Danish: the asterisk weighs as a comma
        { "DE", "stra\xDF" "e", "strasse", 0 },
        { "SW", "a!b*c.d", "abcd", 0 },              // Swedish drops punctuation, the asterisk too
        { "FI", "\x9Cil", "oeil", 0 },
        { "IT", "l'a-b", "lab", 0 },                  // Italian drops the apostrophe and the hyphen
        { "NL", "a(b)c", "a b c", 0 },                // Dutch: brackets are spaces
        { "NO", "stra\xDF" "e", "strasse", 0 },
        { "PO", "a!b.c", "a b c", 0 },                // Polish: punctuation is a space
        { "BP", "a-b", "a b", 0 },                    // Portuguese: the hyphen is a space
        { "BP", "\x8Cuvre", "oeuvre", 0 },
        { "SO", "a*b", "a,b", 0 },                    // Slovenian: the asterisk weighs as a comma
        { "SP", "l'a", "l a", 0 },
        { "FR", "\xC6on", "aeon", 0 },
        { "HU", "ABC", "abc", 0 },                    // Hungarian only lowers
    };
    ProgramFolder folder;
    for (const Case& c : cases) {
        SelectCountry(folder, c.country);
        EXPECT_EQ(Sign(CompareStrings(c.a, c.b)), c.sign) << c.country << ": " << c.a << " / " << c.b;
    }
}

// Texts chosen to meet every rule: accents, case, ligatures, punctuation, digits, prefixes, the
// contracted ch, guillemets, and bytes without weight.
const std::vector<std::string>& Texts()
{
    static const std::vector<std::string> texts = {
        "", "a", "A", "ab", "abc", "abc1", "abc2", "ab c", "ab-c", "ab.c", "\xE9t\xE9", "ETE", "\xC9t\xE9",
        "stra\xDF" "e", "strasse", "\x9Cuvre", "OEuvre", "chata", "hrad", "Chata", "\xAB\xCC\xE8\xF0\xBB",
        "\xCC\xE8\xF0", "\xAB" "a", "a\xBB", "Wall", "Vall", "\xC5se", "\xF1u", "nu", "\xBF?", "1", "10", "#",
        "\x80", "x\x80y", "\xC1\xE2", "\xE1\xE2", "O'Brien", "O Brien", "a,b", "a b",
    };
    return texts;
}

// One country of each language the comparison treats on its own, and one that it does not.
const std::vector<const char*>& Countries()
{
    static const std::vector<const char*> countries = { "UK", "US", "SW", "FI", "GR", "GE", "CZ", "RU", "SP", "CL",
        "DE", "TK", "FR", "NL", "NO", "PO", "BP", "IT", "HU", "SO", "JP" };
    return countries;
}

TEST(CompareStrings, SwappingTheTextsSwapsTheSignInEveryLanguage)
{
    ProgramFolder folder;
    for (const char* country : Countries()) {
        SelectCountry(folder, country);
        for (const std::string& a : Texts()) {
            EXPECT_EQ(CompareStrings(a.c_str(), a.c_str()), 0) << country << ": " << a;
            for (const std::string& b : Texts()) {
                const int forward = Sign(CompareStrings(a.c_str(), b.c_str()));
                ASSERT_EQ(forward, -Sign(CompareStrings(b.c_str(), a.c_str()))) << country << ": " << a << " / " << b;
                for (std::int32_t limit : { 1, 2, 3 })
                    ASSERT_EQ(Sign(CompareStringsN(a.c_str(), b.c_str(), limit)), -Sign(CompareStringsN(b.c_str(), a.c_str(), limit)))
                        << country << ": " << a << " / " << b << " limit " << limit;
            }
        }
    }
}

// A sort needs more than opposite signs: "not after" must be transitive, or the sorted list
// depends on the order the sort happened to compare in. Every triple of the texts is checked
// from the table of signs, with and without a limit.
TEST(CompareStrings, OrderIsTransitiveInEveryLanguage)
{
    const std::vector<std::string>& texts = Texts();
    const std::size_t n = texts.size();
    ProgramFolder folder;
    for (const char* country : Countries()) {
        SelectCountry(folder, country);
        for (std::int32_t limit : { 0, 2 }) {
            std::vector<int> sign(n * n);
            for (std::size_t i = 0; i < n; ++i)
                for (std::size_t j = 0; j < n; ++j)
                    sign[i * n + j] = Sign(limit ? CompareStringsN(texts[i].c_str(), texts[j].c_str(), limit)
                                                 : CompareStrings(texts[i].c_str(), texts[j].c_str()));
            for (std::size_t a = 0; a < n; ++a)
                for (std::size_t b = 0; b < n; ++b)
                    for (std::size_t c = 0; c < n; ++c)
                        if (sign[a * n + b] <= 0 && sign[b * n + c] <= 0) {
                            ASSERT_LE(sign[a * n + c], std::min(sign[a * n + b], sign[b * n + c]))
                                << country << " limit " << limit << ": " << texts[a] << " / " << texts[b] << " / " << texts[c];
                        }
        }
    }
}

TEST(CompareStrings, LimitLooksAtThatManyPositions)
{
    struct Case {
        const char* country;
        const char* a;
        const char* b;
        std::int32_t limit;
        int sign;
    };
    const Case cases[] = {
        { "UK", "abcx", "abcy", 3, 0 },       { "UK", "abcx", "abcy", 4, -1 }, { "UK", "abc", "abcd", 3, 0 },
        { "UK", "abcd", "abc", 3, 0 },        { "UK", "ab", "abcd", 3, -1 },   { "UK", "abcx", "abcy", 0, -1 },
        { "GR", "\xC1\xE2x", "\xE1\xE2y", 2, -1 }, // the tie inside the limit decides
        { "GE", "abcx", "abcy", 3, 0 },
    };
    ProgramFolder folder;
    for (const Case& c : cases) {
        SelectCountry(folder, c.country);
        EXPECT_EQ(Sign(CompareStringsN(c.a, c.b, c.limit)), c.sign) << c.country << ": " << c.a << " / " << c.b << " limit " << c.limit;
    }
}

TEST(ZQCSortKey, TransformationsRewriteTheKeyOnly)
{
    ZQCSortKey key("Stra\xDF" "e ch-ch");
    key.ExpandChar('\xDF', "ss");
    EXPECT_STREQ(key.GetKey(), "Strasse ch-ch");
    key.ContractSequence('\x80', "ch");
    EXPECT_STREQ(key.GetKey(), "Strasse \x80-\x80");
    key.RemoveChars("-S");
    EXPECT_STREQ(key.GetKey(), "trasse \x80\x80");
    key.ReplaceChars("a\0bt");
    key.ReplaceChars("tT");
    EXPECT_STREQ(key.GetKey(), "Trasse \x80\x80") << "a pair with a zero byte ends the pairs";
    key.ContractSequence('s', "s");
    EXPECT_STREQ(key.GetKey(), "Trasse \x80\x80") << "a sequence replaced by itself ends";
    EXPECT_STREQ(key.GetText(), "Stra\xDF" "e ch-ch") << "the text stays as given";
    key.ResetKey();
    EXPECT_STREQ(key.GetKey(), key.GetText());
}

}
