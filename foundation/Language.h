// The current language and code page, chosen once at start-up, and the three character tables
// they fill: collation weights, upper case and lower case. The comparison of strings and the
// case mappings read the tables; nothing but the start-up path and the title object writes them.
#pragma once

#include <cstdint>

// Chooses the language (the version resource's, or the "Country" setting's when it names a
// known row) and its code page and copies the default tables in. The version's language is
// patched in at once; the patches of a language the setting names wait for ApplyLanguageTables,
// which the title object calls as it is made. The settings must have been read.
void SelectLanguage();

// The current Windows language id; 0 until SelectLanguage runs.
std::int16_t GetLanguageId();

// The current Windows ANSI code page; 0 until SelectLanguage runs or when no row has the language.
std::int16_t GetCodePage();

// The two-letter code of the first language row whose id is the current one, or null.
const char* GetLanguageCode();

// PatchTablesForCodePage(GetCodePage()), then PatchTablesForLanguage(GetLanguageId()).
void ApplyLanguageTables();

// Replaces both case tables for code pages 1250, 1251, 1253 and 1254; other values change nothing.
void PatchTablesForCodePage(int codePage);

// Changes the collation weights for the languages that sort differently; other ids change nothing.
// Applying the same language twice gives the same tables.
void PatchTablesForLanguage(int languageId);

// The upper-case or lower-case form of the character in the low 8 bits of c. Below 0x80 only the
// ASCII letters change; from 0x80 on the current case table decides, 0 meaning unchanged.
std::uint8_t CharToUpper(int c);
std::uint8_t CharToLower(int c);

// The collation weight of the character in the low 8 bits of c; 0 means no letter weight.
std::uint8_t CollationWeight(int c);

namespace zq {

// Constant tables the language code starts from and patches with. Weight tables have 256
// entries indexed by the byte; case tables 128 entries indexed by the byte minus 0x80; the
// blocks replace weights 0xC0 to 0xFF. Each array carries one extra terminating byte.
namespace language_tables {
extern const unsigned char kDefaultWeights[256 + 1];
extern const unsigned char kDefaultUpper[128 + 1];
extern const unsigned char kDefaultLower[128 + 1];
extern const unsigned char kDanishBlock[64 + 1];
extern const unsigned char kSwedishBlock[64 + 1];
extern const unsigned char kNorwegianBlock[64 + 1];
extern const unsigned char kUpper1250[128 + 1];
extern const unsigned char kLower1250[128 + 1];
extern const unsigned char kUpper1251[128 + 1];
extern const unsigned char kLower1251[128 + 1];
extern const unsigned char kUpper1253[128 + 1];
extern const unsigned char kLower1253[128 + 1];
extern const unsigned char kUpper1254[128 + 1];
extern const unsigned char kLower1254[128 + 1];
extern const unsigned char kCzechWeights[256 + 1];
extern const unsigned char kGreekWeights[256 + 1];
extern const unsigned char kHungarianWeights[256 + 1];
extern const unsigned char kPolishWeights[256 + 1];
extern const unsigned char kRussianWeights[256 + 1];
extern const unsigned char kSloveneWeights[256 + 1];
}

}
