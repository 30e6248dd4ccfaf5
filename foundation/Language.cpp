// The current language, its code page and the three character tables: chosen at start-up from
// the version resource or the "Country" setting, then patched for the code page and language.
#include "foundation/Language.h"

#include "foundation/FoundationState.h"
#include "foundation/Settings.h"
#include "foundation/ZQCVersionInfo.h"
#include "platform/core/layer/AsciiCase.h"

#include <cstring>
#include <initializer_list>

namespace {

namespace tables = zq::language_tables;

// A row ties the two codes a country setting may use to the language id the rest of the file works
// with. Matching on the setting reads the codes; matching on the version resource reads the id.
struct LanguageRow {
    const char* twoLetter;
    const char* threeLetter;
    std::int16_t languageId;
    std::int16_t codePage;
};

// The codes are the system's own: "DE" is Danish and "GE" German. Every lookup takes the first
// match, so "esp" is Spanish and Hungarian answers "HU".
constexpr LanguageRow kLanguages[] = {
    { "BP", "ptb", 1046, 1252 }, { "DE", "dan", 1030, 1252 }, { "FI", "fin", 1035, 1252 },
    { "FR", "fra", 1036, 1252 }, { "GE", "deu", 1031, 1252 }, { "IT", "ita", 1040, 1252 },
    { "JP", "jpn", 1041, 932 },  { "TA", "tai", 1028, 950 },  { "KO", "kor", 1042, 949 },
    { "NO", "nor", 1044, 1252 }, { "SP", "esp", 1034, 1252 }, { "CL", "esp", 1027, 1252 },
    { "SW", "sve", 1053, 1252 }, { "UK", "eng", 2057, 1252 }, { "US", "usa", 1033, 1252 },
    { "PG", "ptg", 2070, 1252 }, { "NL", "nld", 1043, 1252 }, { "TK", "trk", 1055, 1254 },
    { "PO", "plk", 1045, 1250 }, { "CZ", "csy", 1029, 1250 }, { "SL", "sky", 1051, 1250 },
    { "HU", "hun", 1038, 1250 }, { "RU", "rus", 1049, 1251 }, { "GR", "ell", 1032, 1253 },
    { "SO", "sit", 1060, 1250 }, { "CH", "chs", 2052, 936 },  { "HG", "hug", 1038, 1250 },
};

}

namespace zq {

// The language chosen at start-up, its code page and the three character tables; all zero until
// the language is selected, so every character keeps its own case and weighs 0.
struct LanguageState {
    std::int16_t languageId { 0 };
    std::int16_t codePage { 0 };
    unsigned char weights[256] {};
    // Indexed by the byte minus 0x80, and a zero entry means the character has no counterpart here
    // and stays as it is.
    unsigned char upper[128] {};
    unsigned char lower[128] {};
};

FoundationPart<LanguageState> MakeLanguageState()
{
    return FoundationPart<LanguageState>(new LanguageState);
}

// The delete has to stand where LanguageState is a complete type, so that the owning pointer in
// the foundation state can be destroyed by code that sees only the forward declaration.
void FoundationStateDeleter::operator()(LanguageState* state) const
{
    delete state;
}

}

namespace {

// Goes through the running foundation state on each call, so nothing below may be used before that
// state is made or after it is gone.
zq::LanguageState& State()
{
    return *zq::Foundation().language;
}

// Scans in table order, so of two rows sharing an id the earlier one answers: 1038 gives the "HU"
// row, never "HG". The pointer stays valid because the table is static.
const LanguageRow* FindRowById(int languageId)
{
    for (const LanguageRow& row : kLanguages)
        if (row.languageId == languageId)
            return &row;
    return nullptr;
}

void SetCaseTables(const unsigned char* upper, const unsigned char* lower)
{
    // The size comes from the destination, 128 bytes, which leaves out the source array's extra
    // terminating byte.
    std::memcpy(State().upper, upper, sizeof State().upper);
    std::memcpy(State().lower, lower, sizeof State().lower);
}

// Replaces the weights of codes 0xC0 to 0xFF.
void SetHighBlock(const unsigned char* block)
{
    // 0xC0 is 192, and 192 + 64 = 256, so the block ends exactly at the end of the weights.
    std::memcpy(State().weights + 0xC0, block, 64);
}

void SetWeights(std::initializer_list<unsigned char> codes, unsigned char weight)
{
    for (unsigned char code : codes)
        State().weights[code] = weight;
}

// Space, full stop, hyphen and the two dashes sort before every letter.
void SetPunctuationFirst()
{
    SetWeights({ ' ', '-', 0x96, 0x97 }, 2);
    State().weights[static_cast<unsigned char>('.')] = 3;
}

// Finnish and Swedish share everything but W.
void ApplyFinnishWeights()
{
    State().weights[static_cast<unsigned char>(' ')] = 2;
    State().weights[0x9A] = 76;
    State().weights[0x96] = 110;
    State().weights[0x97] = 112;
    SetHighBlock(tables::kSwedishBlock);
}

}

void SelectLanguage()
{
    // The version resource's language goes in first as the fallback; a setting that names a known
    // row replaces it below.
    State().languageId = static_cast<std::int16_t>(GetVersionLanguageId());
    if (const LanguageRow* row = FindRowById(State().languageId))
        State().codePage = row->codePage;

    // The language patches mostly change single entries, so the full defaults must be in place
    // before any patch is applied.
    std::memcpy(State().weights, tables::kDefaultWeights, sizeof State().weights);
    SetCaseTables(tables::kDefaultUpper, tables::kDefaultLower);

    const ZQCString& country = GetCountrySetting();
    if (country.IsEmpty() || !country.GetText()) {
        ApplyLanguageTables();
        return;
    }
    // Both codes of a row are tried before the next row. "CL" therefore reaches 1027, while "esp"
    // stops earlier at 1034.
    for (const LanguageRow& row : kLanguages) {
        if (plat::EqualsIgnoringAsciiCase(country.GetText(), row.twoLetter) || plat::EqualsIgnoringAsciiCase(country.GetText(), row.threeLetter)) {
            // The chosen language's patches wait for the title object's ApplyLanguageTables.
            State().languageId = row.languageId;
            State().codePage = row.codePage;
            return;
        }
    }
    // The setting matched no row, so the version's language stays and is patched at once.
    ApplyLanguageTables();
}

std::int16_t GetLanguageId()
{
    return State().languageId;
}

std::int16_t GetCodePage()
{
    return State().codePage;
}

const char* GetLanguageCode()
{
    // Derived from the id, not from the text of the setting: a setting of "HG" stores 1038 and is
    // answered as "HU". An id without a row gives null.
    const LanguageRow* row = FindRowById(State().languageId);
    return row ? row->twoLetter : nullptr;
}

void ApplyLanguageTables()
{
    // The first call writes only the case tables and the second only the weights, so neither
    // undoes the other.
    PatchTablesForCodePage(GetCodePage());
    PatchTablesForLanguage(GetLanguageId());
}

void PatchTablesForCodePage(int codePage)
{
    switch (codePage) {
    case 1250:
        SetCaseTables(tables::kUpper1250, tables::kLower1250);
        break;
    case 1251:
        SetCaseTables(tables::kUpper1251, tables::kLower1251);
        break;
    case 1253:
        SetCaseTables(tables::kUpper1253, tables::kLower1253);
        break;
    case 1254:
        SetCaseTables(tables::kUpper1254, tables::kLower1254);
        break;
    // Code pages such as 1252 or 932 keep whatever case tables are loaded; the defaults come back
    // only through SelectLanguage.
    default:
        break;
    }
}

// Some cases replace all 256 weights, others just a few entries on top of what is there. Going
// from one language to another of the second kind keeps the first one's changes unless
// SelectLanguage restores the defaults in between.
void PatchTablesForLanguage(int languageId)
{
    switch (languageId) {
    case 1027: // Catalan
    case 1034: // Spanish
        SetWeights({ 0xD1, 0xF1 }, 58);
        State().weights[0xBF] = 106;
        break;
    case 1029:
        std::memcpy(State().weights, tables::kCzechWeights, sizeof State().weights);
        break;
    case 1030: // Danish
        // The block must go in first: the six letters set next lie within 0xC0 to 0xFF and would
        // be overwritten by it. Their rising weights, 110 to 120, give the order Æ, Ø, Å, each
        // capital just before its small letter.
        SetHighBlock(tables::kDanishBlock);
        State().weights[0xC6] = 110;
        State().weights[0xE6] = 112;
        State().weights[0xD8] = 114;
        State().weights[0xF8] = 116;
        State().weights[0xC5] = 118;
        State().weights[0xE5] = 120;
        break;
    case 1032:
        std::memcpy(State().weights, tables::kGreekWeights, sizeof State().weights);
        break;
    case 1035: // Finnish
        ApplyFinnishWeights();
        break;
    case 1038:
        std::memcpy(State().weights, tables::kHungarianWeights, sizeof State().weights);
        break;
    case 1040: // Italian
        State().weights[static_cast<unsigned char>(' ')] = 2;
        break;
    case 1044: // Norwegian
        SetHighBlock(tables::kNorwegianBlock);
        State().weights[0x9F] = 102;
        break;
    case 1045:
        std::memcpy(State().weights, tables::kPolishWeights, sizeof State().weights);
        break;
    case 1046: // Portuguese (Brazil)
        SetPunctuationFirst();
        SetWeights({ 0xC3, 0xE3 }, 4);
        break;
    case 1049:
        std::memcpy(State().weights, tables::kRussianWeights, sizeof State().weights);
        break;
    case 1053: // Swedish
        ApplyFinnishWeights();
        SetWeights({ 'W', 'w' }, 88);
        break;
    case 1055: // Turkish
        // Here the small letter weighs one less than its capital, as with ç 14 and Ç 15. The
        // exception is the pair 0xDD and 0xFD, dotted İ at 39 and dotless ı at 34, which are
        // separate letters in Turkish.
        State().weights[0xC7] = 15;
        State().weights[0xE7] = 14;
        State().weights[0xD0] = 31;
        State().weights[0xF0] = 30;
        State().weights[0xD6] = 63;
        State().weights[0xF6] = 62;
        State().weights[0xDC] = 87;
        State().weights[0xFC] = 86;
        State().weights[0xDD] = 39;
        State().weights[0xFD] = 34;
        State().weights[0xDE] = 79;
        State().weights[0xFE] = 78;
        SetPunctuationFirst();
        break;
    case 1060:
        std::memcpy(State().weights, tables::kSloveneWeights, sizeof State().weights);
        break;
    default:
        break;
    }
}

std::uint8_t CharToUpper(int c)
{
    // The cast keeps the low 8 bits, so a negative value from a signed char still indexes
    // correctly: -28 becomes 228, which reads entry 100 of the table.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80)
        return byte >= 'a' && byte <= 'z' ? static_cast<std::uint8_t>(byte - 'a' + 'A') : byte;
    const unsigned char mapped = State().upper[byte - 0x80];
    return mapped ? mapped : byte;
}

std::uint8_t CharToLower(int c)
{
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80)
        return static_cast<std::uint8_t>(plat::AsciiToLower(static_cast<char>(byte)));
    const unsigned char mapped = State().lower[byte - 0x80];
    return mapped ? mapped : byte;
}

std::uint8_t CollationWeight(int c)
{
    // Without the cast, a character passed as a negative int would index before the start of the
    // array.
    return State().weights[static_cast<unsigned char>(c)];
}
