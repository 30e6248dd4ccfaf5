// Language selection and the character tables: the country codes, the default case tables, the
// code-page case pairs and the weight patches the languages make.
#include "tests/support/ProgramFolder.h"

#include "foundation/Language.h"
#include "foundation/ZQCVersionInfo.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

namespace {

using zq::test::ProgramFolder;

// The compiled-in version block's language: English (United Kingdom).
constexpr std::int16_t kVersionLanguage = 2057;

// Puts the program into a known language state: the country goes into the settings, a fresh
// version block is registered, and SelectLanguage then decides from both. The patch tests call
// this with an empty country before each patch, because they rely on it to bring the case and
// weight tables back to the 1252 defaults.
void SelectWithCountry(const ProgramFolder& folder, const std::string& country)
{
    // The settings come first because SelectLanguage takes the country from what has been read,
    // not from an argument.
    folder.ReadSettings("Country=" + country + "\n");
    // Read the program's own block afresh; other tests register blocks of their own.
    ZQCVersionInfo version;
    SelectLanguage();
}

// Copies all 256 weights out by value, so a snapshot taken before a patch keeps its numbers when
// the tables change afterwards.
std::array<std::uint8_t, 256> Weights()
{
    std::array<std::uint8_t, 256> weights {};
    for (int c = 0; c < 256; ++c)
        weights[c] = CollationWeight(c);
    return weights;
}

// Codes match in upper, lower or mixed case and must match whole: "DEU" gives 1031, but "deut" is
// not taken as "de" or "deu". An unknown or empty code falls back to the version block's 2057 with
// code page 1252.
TEST(SelectLanguage, CountryCodesAreTheSystemsOwn)
{
    struct Case {
        const char* country;
        std::int16_t language;
        std::int16_t codePage;
    };
    const Case cases[] = {
        { "de", 1030, 1252 },  // Danish, not German
        { "ge", 1031, 1252 },  { "DEU", 1031, 1252 },
        { "esp", 1034, 1252 }, // Spanish, never Catalan
        { "hu", 1038, 1250 },  { "hug", 1038, 1250 },
        { "Ru", 1049, 1251 },  { "jp", 1041, 932 },
        { "xx", kVersionLanguage, 1252 }, { "", kVersionLanguage, 1252 },
        { "deut", kVersionLanguage, 1252 },
    };
    // One folder serves every row; each round reads new settings and selects again, so no row
    // depends on the one before.
    ProgramFolder folder;
    for (const Case& c : cases) {
        SelectWithCountry(folder, c.country);
        EXPECT_EQ(GetLanguageId(), c.language) << "Country=" << c.country;
        EXPECT_EQ(GetCodePage(), c.codePage) << "Country=" << c.country;
    }
}

// The code read back belongs to the language, not to the spelling in the settings: "hug" selects
// 1038 and reads back as "HU". With no country, 2057 reads back as "UK".
TEST(SelectLanguage, LanguageCodeIsTheFirstRowOfTheLanguage)
{
    ProgramFolder folder;
    SelectWithCountry(folder, "hug");
    EXPECT_STREQ(GetLanguageCode(), "HU");
    SelectWithCountry(folder, "");
    EXPECT_STREQ(GetLanguageCode(), "UK");
}

// Selecting a language and patching the tables are two separate steps. A caller that skips
// ApplyLanguageTables keeps sorting and casing by the defaults, even though the language id has
// already changed.
TEST(SelectLanguage, ChosenCountryWaitsForApplyLanguageTables)
{
    ProgramFolder folder;
    SelectWithCountry(folder, "ru");
    // In code page 1252 the byte 0xB3 is a superscript three and has no capital; in 1251 it is a
    // Cyrillic letter whose capital is 0xB2. The same call therefore gives 0xB3 here and 0xB2
    // after the tables are applied.
    EXPECT_EQ(CharToUpper(0xB3), 0xB3) << "the 1252 defaults still hold";
    EXPECT_EQ(CollationWeight('A'), 4);
    ApplyLanguageTables();
    EXPECT_EQ(CollationWeight('A'), 132) << "Russian puts Cyrillic first";
    // 0xC0, the first Cyrillic capital in 1251, takes over the weight 4 that 'A' held before the
    // patch.
    EXPECT_EQ(CollationWeight(0xC0), 4);
    // This pair maps one way: 0xB3 goes up to 0xB2, while 0xB2 stays as it is when lowered.
    EXPECT_EQ(CharToLower(0xB2), 0xB2);
    EXPECT_EQ(CharToUpper(0xB3), 0xB2);
}

TEST(CaseTables, DefaultsFollowCodePage1252)
{
    ProgramFolder folder;
    SelectWithCountry(folder, "");
    struct Case {
        const char* name;
        // A function pointer lets one list of rows check both directions. The input is an int so
        // that values outside a byte can be passed as well.
        std::uint8_t (*map)(int);
        int input;
        int expected;
    };
    // 0xD7 and 0xF7 lie 0x20 apart like a letter pair but are the times and divide signs, so a
    // plain shift of the range would be wrong. The last rows check the reduction to a byte: 0x1E9
    // keeps 0xE9, and -23 is 256 - 23 = 233 = 0xE9, so both give 0xC9.
    const Case cases[] = {
        { "e acute up", &CharToUpper, 0xE9, 0xC9 },  { "E acute down", &CharToLower, 0xC9, 0xE9 },
        { "times stays", &CharToLower, 0xD7, 0xD7 }, { "divide stays", &CharToUpper, 0xF7, 0xF7 },
        { "z up", &CharToUpper, 'z', 'Z' },          { "Z down", &CharToLower, 'Z', 'z' },
        { "digit stays", &CharToUpper, '7', '7' },   { "y diaeresis up", &CharToUpper, 0xFF, 0x9F },
        { "sharp s stays", &CharToUpper, 0xDF, 0xDF }, { "z caron stays", &CharToUpper, 0x9E, 0x9E },
        { "s caron up", &CharToUpper, 0x9A, 0x8A },  { "only the low byte counts", &CharToUpper, 0x1E9, 0xC9 },
        { "negative char", &CharToUpper, -23, 0xC9 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.map(c.input), c.expected) << c.name;
}

// Each pair is checked in both directions, since the upper and lower tables are separate and a
// patch could change one without the other.
TEST(CaseTables, CodePagePatchesUseTheirOwnPairs)
{
    struct Case {
        int codePage;
        int upper;
        int lower;
    };
    // Pairs the code pages state, including the odd ones.
    const Case pairs[] = {
        { 1250, 0xA5, 0xB9 }, { 1250, 0xBC, 0xBE }, { 1250, 0x8F, 0x9F }, { 1250, 0xC0, 0xE0 },
        { 1251, 0x81, 0x83 }, { 1251, 0xA3, 0xBC }, { 1251, 0xDF, 0xFF }, { 1251, 0x80, 0x90 },
        { 1253, 0xA2, 0xDC }, { 1253, 0xBF, 0xFE }, { 1253, 0xD3, 0xF3 }, { 1253, 0xC1, 0xE1 },
        { 1254, 0xDD, 0xFD }, { 1254, 0x8C, 0x9C },
    };
    ProgramFolder folder;
    for (const Case& c : pairs) {
        // Selecting again restores the defaults, so a 1251 row does not start from tables already
        // patched for 1250.
        SelectWithCountry(folder, "");
        PatchTablesForCodePage(c.codePage);
        EXPECT_EQ(CharToUpper(c.lower), c.upper) << c.codePage << " upper of " << c.lower;
        EXPECT_EQ(CharToLower(c.upper), c.lower) << c.codePage << " lower of " << c.upper;
    }
    // Characters without a partner.
    const Case unchanged[] = {
        { 1250, 0xD7, 0xF7 }, { 1250, 0xDF, 0xDF }, { 1253, 0xF2, 0xB5 }, { 1253, 0xC0, 0xE0 },
        { 1254, 0xFF, 0x9F }, { 1254, 0xD7, 0xF7 },
    };
    // Here the upper and lower fields are just two characters to probe, not a pair: each must map
    // to itself in both tables.
    for (const Case& c : unchanged) {
        SelectWithCountry(folder, "");
        PatchTablesForCodePage(c.codePage);
        EXPECT_EQ(CharToUpper(c.upper), c.upper) << c.codePage << " " << c.upper;
        EXPECT_EQ(CharToUpper(c.lower), c.lower) << c.codePage << " " << c.lower;
        EXPECT_EQ(CharToLower(c.upper), c.upper) << c.codePage << " " << c.upper;
        EXPECT_EQ(CharToLower(c.lower), c.lower) << c.codePage << " " << c.lower;
    }
    // 1251 maps i and dze up, but not back down.
    SelectWithCountry(folder, "");
    PatchTablesForCodePage(1251);
    // Lowering does not undo raising here: 0xBE goes up to 0xBD, and 0xBD then stays 0xBD.
    EXPECT_EQ(CharToUpper(0xBE), 0xBD);
    EXPECT_EQ(CharToLower(0xBD), 0xBD);
}

// Language 0 matches no patch and so shows the default weights, the base for judging the other
// rows. For example 'z' is 104 by default, and Danish moves sharp s from 77 to 76.
TEST(CollationWeights, LanguagePatchesMoveTheirLetters)
{
    struct Case {
        const char* name;
        int language;
        // The byte is read in the code page of the row's language: 0xC8 is C caron for Czech,
        // though the same byte is another letter in 1252.
        int character;
        // A weight of 0 is a real expectation, as for the default eth and the Russian yo, not a
        // value left unset.
        int weight;
    };
    const Case cases[] = {
        { "default A", 0, 'A', 4 },             { "default z", 0, 'z', 104 },
        { "default oe", 0, 0x9C, 62 },          { "default eth", 0, 0xD0, 0 },
        { "default sharp s", 0, 0xDF, 77 },     { "default y acute", 0, 0xFD, 100 },
        { "Spanish N tilde", 1034, 0xF1, 58 },  { "Catalan inverted ?", 1027, 0xBF, 106 },
        { "Danish AE", 1030, 0xC6, 110 },       { "Danish a ring", 1030, 0xE5, 120 },
        { "Danish u diaeresis", 1030, 0xFC, 100 }, { "Danish sharp s", 1030, 0xDF, 76 },
        { "Finnish space", 1035, ' ', 2 },      { "Finnish a ring", 1035, 0xE5, 128 },
        { "Finnish o diaeresis", 1035, 0xF6, 136 }, { "Swedish W", 1053, 'W', 88 },
        { "Swedish en dash", 1053, 0x96, 110 }, { "Italian space", 1040, ' ', 2 },
        { "Norwegian a ring", 1044, 0xC5, 148 }, { "Norwegian Y diaeresis", 1044, 0x9F, 102 },
        { "Norwegian U diaeresis", 1044, 0xDC, 103 }, { "Brazilian full stop", 1046, '.', 3 },
        { "Turkish dotless i", 1055, 0xFD, 34 }, { "Turkish capital I dot", 1055, 0xDD, 39 },
        { "Czech ch", 1029, 0x80, 50 },         { "Czech C caron", 1029, 0xC8, 30 },
        { "Czech H", 1029, 'H', 48 },           { "Czech Z caron", 1029, 0x9E, 120 },
        { "Polish L stroke", 1045, 0xA3, 66 },  { "Polish z dot", 1045, 0xBF, 122 },
        { "Slovenian S caron", 1060, 0x8A, 94 }, { "Hungarian o double acute", 1038, 0xF5, 78 },
        { "Hungarian semicolon", 1038, ';', 2 }, { "Russian ya", 1049, 0xFF, 128 },
        { "Russian yo", 1049, 0xA8, 0 },        { "Russian guillemet", 1049, 0xBB, 249 },
        { "Greek omega", 1032, 0xF9, 96 },      { "Greek final sigma", 1032, 0xF2, 84 },
        { "Greek Z", 1032, 'Z', 204 },          { "Greek space", 1032, ' ', 12 },
        { "Japanese changes nothing", 1041, 0xD1, 56 },
    };
    ProgramFolder folder;
    for (const Case& c : cases) {
        SelectWithCountry(folder, "");
        // The patch is called directly, so the language under test need not be the selected one,
        // and the case tables play no part in the result.
        PatchTablesForLanguage(c.language);
        EXPECT_EQ(CollationWeight(c.character), c.weight) << c.name;
    }
}

// Patches must set weights and case pairs to fixed values. One that shifted the current values
// would look right after the first call and drift on the second.
TEST(CollationWeights, PatchingTwiceGivesTheSameTables)
{
    const int languages[] = { 1027, 1029, 1030, 1032, 1034, 1035, 1038, 1040, 1044, 1045, 1046, 1049, 1053, 1055, 1060 };
    const int codePages[] = { 1250, 1251, 1253, 1254 };
    ProgramFolder folder;
    for (int language : languages) {
        SelectWithCountry(folder, "");
        PatchTablesForLanguage(language);
        const auto once = Weights();
        PatchTablesForLanguage(language);
        EXPECT_EQ(Weights(), once) << language;
    }
    for (int codePage : codePages) {
        SelectWithCountry(folder, "");
        PatchTablesForCodePage(codePage);
        std::array<int, 256> once {};
        // Packs both results into one number, upper case in the low byte and lower case above it:
        // upper 0x41 with lower 0x61 becomes 0x6141. One comparison then covers both tables.
        for (int c = 0; c < 256; ++c)
            once[c] = CharToUpper(c) | (CharToLower(c) << 8);
        PatchTablesForCodePage(codePage);
        for (int c = 0; c < 256; ++c)
            EXPECT_EQ(CharToUpper(c) | (CharToLower(c) << 8), once[c]) << codePage << " " << c;
    }
}

TEST(CollationWeights, WholeTablesSortTheLanguagesAlphabets)
{
    struct Case {
        const char* name;
        int language;
        const char* letters; // in ascending order, each strictly above the one before
    };
    // Some literals are split because a hex escape swallows every hex digit after it: "\xDF"
    // followed directly by "AZ" would read the A as part of the escape. Keep the split when adding
    // letters from A to F or digits after an escape.
    const Case cases[] = {
        { "Greek capitals", 1032, "\xC1\xC2\xC3\xD1\xD3\xD9" },
        { "Russian", 1049, "\xC0\xC1\xDF" "AZ" },
        { "Czech", 1029, "\x2C\x20\x28\x29\x2D" "09AC\xC8H\x80IS\x8AT\x8DXYZ\x8E" },
        { "Polish", 1045, " (),-A\xA5" "C\xC6" "E\xCAL\xA3N\xD1O\xD3S\x8CZ\x8F\xAF" },
        { "Hungarian", 1038, "09AO\xD6P" },
    };
    ProgramFolder folder;
    for (const Case& c : cases) {
        SelectWithCountry(folder, "");
        PatchTablesForLanguage(c.language);
        // Read as unsigned, the byte 0xC1 reaches CollationWeight as 193; as a signed char it
        // would arrive as -63.
        const auto* letters = reinterpret_cast<const unsigned char*>(c.letters);
        // Starts at the second letter and compares it with the one before, so each string must
        // hold at least one letter or the loop would read past its end. Equal weights fail too.
        for (std::size_t i = 1; letters[i] != '\0'; ++i)
            EXPECT_LT(CollationWeight(letters[i - 1]), CollationWeight(letters[i])) << c.name << " at " << i;
    }
}

}
