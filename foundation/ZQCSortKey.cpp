// Sort keys and the language-aware comparison: the fold tables, each language's key steps, and
// the two ways keys compare.
#include "foundation/ZQCSortKey.h"

#include "foundation/Allocation.h"
#include "foundation/Language.h"

#include <climits>
#include <cstring>
#include <new>

namespace {

// The two languages CompareForLanguage treats apart: German gets its own two-pass key class,
// Russian a tie-break on the original texts.
constexpr int kGerman = 1031;
constexpr int kRussian = 1049;
constexpr unsigned char kOpeningGuillemet = 0xAB;

// Fold tables: pairs of a byte and its replacement, in the language's code page.
// 51 pairs.
constexpr char kDefaultFold[] =
    "\xC4" "A" "\xC5" "A" "\xC0" "A" "\xC3" "A" "\xC2" "A" "\xC1" "A" "\xC7" "C" "\xC9" "E"
    "\xCA" "E" "\xCB" "E" "\xC8" "E" "\xCD" "I" "\xCE" "I" "\xCF" "I" "\xCC" "I" "\xD1" "N"
    "\xD6" "O" "\xD5" "O" "\xD3" "O" "\xD4" "O" "\xD2" "O" "\xDC" "U" "\xDA" "U" "\xDB" "U"
    "\xD9" "U" "\xE1" "a" "\xE0" "a" "\xE2" "a" "\xE4" "a" "\xE3" "a" "\xE5" "a" "\xE7" "c"
    "\xE9" "e" "\xE8" "e" "\xEA" "e" "\xEB" "e" "\xED" "i" "\xEC" "i" "\xEE" "i" "\xEF" "i"
    "\xF1" "n" "\xF3" "o" "\xF2" "o" "\xF4" "o" "\xF6" "o" "\xF5" "o" "\xFA" "u" "\xF9" "u"
    "\xFB" "u" "\xFC" "u" "\xFF" "y";
// 49 pairs.
constexpr char kSpanishFold[] =
    "\xC4" "A" "\xC5" "A" "\xC0" "A" "\xC3" "A" "\xC2" "A" "\xC1" "A" "\xC7" "C" "\xC9" "E"
    "\xCA" "E" "\xCB" "E" "\xC8" "E" "\xCD" "I" "\xCE" "I" "\xCF" "I" "\xCC" "I" "\xD6" "O"
    "\xD5" "O" "\xD3" "O" "\xD4" "O" "\xD2" "O" "\xDC" "U" "\xDA" "U" "\xDB" "U" "\xD9" "U"
    "\xE1" "a" "\xE0" "a" "\xE2" "a" "\xE4" "a" "\xE3" "a" "\xE5" "a" "\xE7" "c" "\xE9" "e"
    "\xE8" "e" "\xEA" "e" "\xEB" "e" "\xED" "i" "\xEC" "i" "\xEE" "i" "\xEF" "i" "\xF3" "o"
    "\xF2" "o" "\xF4" "o" "\xF6" "o" "\xF5" "o" "\xFA" "u" "\xF9" "u" "\xFB" "u" "\xFC" "u"
    "\xFF" "y";
// 54 pairs.
constexpr char kSwedishFold[] =
    "\xC0" "A" "\xC3" "A" "\xC2" "A" "\xC1" "A" "\xC7" "C" "\xC9" "E" "\xCA" "E" "\xCB" "E"
    "\xC8" "E" "\xCD" "I" "\xCE" "I" "\xCF" "I" "\xCC" "I" "\xD1" "N" "\xD5" "O" "\xD3" "O"
    "\xD4" "O" "\xD2" "O" "\xDC" "U" "\xDA" "U" "\xDB" "U" "\xD9" "U" "\xE1" "a" "\xE0" "a"
    "\xE2" "a" "\xE3" "a" "\xE7" "c" "\xE9" "e" "\xE8" "e" "\xEA" "e" "\xEB" "e" "\xED" "i"
    "\xEC" "i" "\xEE" "i" "\xEF" "i" "\xF1" "n" "\xF3" "o" "\xF2" "o" "\xF4" "o" "\xF5" "o"
    "\xFA" "u" "\xF9" "u" "\xFB" "u" "\xFC" "u" "\xFF" "y" "\xD0" "D" "\xD8" "O" "\x8A" "S"
    "\xDD" "Y" "\x9F" "Y" "\xF0" "d" "\x9A" "s" "\xF8" "o" "\xFD" "y";
// 42 pairs.
constexpr char kNorwegianFold[] =
    "\xC5" "A" "\xC0" "A" "\xC3" "A" "\xC1" "A" "\xC7" "C" "\xC9" "E" "\xCA" "E" "\xCB" "E"
    "\xC8" "E" "\xCD" "I" "\xCE" "I" "\xCF" "I" "\xCC" "I" "\xD1" "N" "\xD5" "O" "\xD3" "O"
    "\xD4" "O" "\xD2" "O" "\xDA" "U" "\xDB" "U" "\xD9" "U" "\xE1" "a" "\xE0" "a" "\xE2" "a"
    "\xE3" "a" "\xE7" "c" "\xE9" "e" "\xE8" "e" "\xEA" "e" "\xEB" "e" "\xED" "i" "\xEC" "i"
    "\xEE" "i" "\xEF" "i" "\xF1" "n" "\xF3" "o" "\xF2" "o" "\xF4" "o" "\xF5" "o" "\xFA" "u"
    "\xF9" "u" "\xFB" "u";
// 45 pairs.
constexpr char kDanishFold[] =
    "\xC4" "A" "\xC0" "A" "\xC2" "A" "\xC1" "A" "\xC7" "C" "\xC9" "E" "\xCA" "E" "\xCB" "E"
    "\xC8" "E" "\xCD" "I" "\xCE" "I" "\xCF" "I" "\xCC" "I" "\xD1" "N" "\xD6" "O" "\xD3" "O"
    "\xD4" "O" "\xD2" "O" "\xDC" "U" "\xDA" "U" "\xDB" "U" "\xD9" "U" "\xE1" "a" "\xE0" "a"
    "\xE2" "a" "\xE4" "a" "\xE7" "c" "\xE9" "e" "\xE8" "e" "\xEA" "e" "\xEB" "e" "\xED" "i"
    "\xEC" "i" "\xEE" "i" "\xEF" "i" "\xF1" "n" "\xF3" "o" "\xF2" "o" "\xF4" "o" "\xF6" "o"
    "\xFA" "u" "\xF9" "u" "\xFB" "u" "\xFC" "u" "\xFF" "y";
// 50 pairs.
constexpr char kTurkishFold[] =
    "\xC4" "A" "\xC5" "A" "\xC0" "A" "\xC3" "A" "\xC2" "A" "\xC1" "A" "\xC9" "E" "\xCA" "E"
    "\xCB" "E" "\xC8" "E" "\xCD" "I" "\xCE" "I" "\xCF" "I" "\xCC" "I" "\xD1" "N" "\xD5" "O"
    "\xD3" "O" "\xD4" "O" "\xD2" "O" "\xDA" "U" "\xDB" "U" "\xD9" "U" "\xE1" "a" "\xE0" "a"
    "\xE2" "a" "\xE4" "a" "\xE3" "a" "\xE5" "a" "\xE9" "e" "\xE8" "e" "\xEA" "e" "\xEB" "e"
    "\xED" "i" "\xEC" "i" "\xEE" "i" "\xEF" "i" "\xF1" "n" "\xF3" "o" "\xF2" "o" "\xF4" "o"
    "\xF5" "o" "\xFA" "u" "\xF9" "u" "\xFB" "u" "\xFF" "y" "\x8A" "S" "\xD8" "O" "\x9F" "Y"
    "\x9A" "s" "\xF8" "o";

// Characters the German passes drop; the second keeps the digits.
constexpr char kGermanPassA[] = " -1234567890!@#$%^&*()_+[]{};:'<>.?/\\";
constexpr char kGermanPassB[] = " -!@#$%^&*()_+[]{};:'<>.?/\\";

// One-based, so a difference at index 0 gives 1 and cannot be mistaken for the 0 that means equal.
// Clamping to INT_MAX keeps the cast in range, and its negation still fits an int.
int Position(std::size_t index)
{
    return index >= static_cast<std::size_t>(INT_MAX) ? INT_MAX : static_cast<int>(index + 1);
}

// The sign of a remembered tie at position index: the answer when the keys are otherwise equal.
int TieAt(int tie, std::size_t index)
{
    return tie > 0 ? Position(index) : tie < 0 ? -Position(index) : 0;
}

// A limit of 0 or less means no limit. A limit of 3 lets indexes 0 to 2 be compared and stops at
// 3.
bool LimitUsed(std::int32_t limit, std::size_t index)
{
    return limit > 0 && index >= static_cast<std::size_t>(limit);
}

}

ZQCSortKey::ZQCSortKey(const char* text)
    : ZQCString(text)
{
    ResetKey();
}

ZQCSortKey::~ZQCSortKey() = default;

// Starts the key again as a plain copy of the text, undoing earlier edits; the text itself is
// never edited, so a key can be prepared any number of times. When no block can be had, the size
// is 0 and the editing steps return without doing anything.
void ZQCSortKey::ResetKey()
{
    // A null text gets the same key as an empty one.
    const char* text = GetText() ? GetText() : "";
    const std::size_t length = std::strlen(text);
    m_Key = zq::MakeArrayNoThrow<char>(length + 10);
    m_KeySize = m_Key ? static_cast<std::int32_t>(length + 10) : 0;
    if (m_Key)
        std::memcpy(m_Key.get(), text, length + 1);
}

void ZQCSortKey::FoldAccents(const char* pairs)
{
    ReplaceChars(pairs ? pairs : kDefaultFold);
}

void ZQCSortKey::ReplaceChars(const char* pairs)
{
    if (!m_Key || !pairs)
        return;
    // Pairs are applied in turn over the whole key, so a later pair also sees what an earlier one
    // wrote. Since a zero byte ends the list, a replacement is never zero and the key keeps its
    // length; an unpaired last character is ignored.
    for (const char* pair = pairs; pair[0] != '\0' && pair[1] != '\0'; pair += 2)
        for (char* at = m_Key.get(); *at; ++at)
            if (*at == pair[0])
                *at = pair[1];
}

void ZQCSortKey::RemoveChars(const char* set)
{
    if (!m_Key || !set)
        return;
    // Compacts in place: the write position never passes the read position. The block and
    // m_KeySize stay as they were, so m_KeySize is the size of the block and not the length of the
    // key.
    char* to = m_Key.get();
    for (const char* from = m_Key.get(); *from; ++from)
        if (!std::strchr(set, *from))
            *to++ = *from;
    *to = '\0';
}

// Counts the matches first, then builds the longer key in a block of its own. The inserted text is
// not searched again, so it may contain the byte it replaces.
void ZQCSortKey::ExpandChar(char byte, const char* text)
{
    if (!m_Key || byte == '\0' || !text)
        return;
    const std::size_t textLength = std::strlen(text);
    std::size_t length = 0;
    std::size_t found = 0;
    for (const char* at = m_Key.get(); *at; ++at, ++length)
        found += *at == byte;
    if (found == 0)
        return;
    // Each match gives up one byte and gains textLength. A six-byte key with one 0xDF written out
    // as "ss" becomes 6 - 1 + 2 = 7 bytes, in a block of 9 that also holds the terminator.
    const std::size_t expanded = length - found + found * textLength;
    std::unique_ptr<char[]> grown = zq::MakeArrayNoThrow<char>(expanded + 2);
    // Without memory the old key stays whole, with the byte not expanded.
    if (!grown)
        return;
    char* to = grown.get();
    for (const char* from = m_Key.get(); *from; ++from) {
        if (*from == byte) {
            std::memcpy(to, text, textLength);
            to += textLength;
        } else {
            *to++ = *from;
        }
    }
    *to = '\0';
    // Only now may the old block go, because the copy loop was reading from it.
    m_Key = std::move(grown);
    m_KeySize = static_cast<std::int32_t>(expanded + 2);
}

void ZQCSortKey::ContractSequence(char code, const char* sequence)
{
    if (!m_Key || code == '\0' || !sequence || !*sequence)
        return;
    const std::size_t sequenceLength = std::strlen(sequence);
    if (sequenceLength == 1) {
        // Searching again from the start would never end when the code is the sequence itself.
        for (char* at = m_Key.get(); *at; ++at)
            if (*at == sequence[0])
                *at = code;
        return;
    }
    // Searching from the start also finds a match that a replacement has just formed. The loop
    // ends because the sequence has at least two bytes here, so each round shortens the key.
    while (char* at = std::strstr(m_Key.get(), sequence)) {
        *at = code;
        // The ranges overlap, hence memmove; the extra byte carries the terminator along.
        std::memmove(at + 1, at + sequenceLength, std::strlen(at + sequenceLength) + 1);
    }
}

void ZQCSortKey::KeyToLower()
{
    if (!m_Key)
        return;
    // The cast to unsigned char keeps bytes above 0x7F from arriving as negative values where char
    // is signed.
    for (char* at = m_Key.get(); *at; ++at)
        *at = static_cast<char>(CharToLower(static_cast<unsigned char>(*at)));
}

// Builds the key from the text by the language's own steps, whose order matters because each works
// on the result of the one before. Both keys of a comparison need the same language, or their
// bytes do not correspond.
void ZQCSortKey::PrepareForLanguage(int languageId)
{
    ResetKey();
    // Looks for the lower-case ligature bytes only, so the cases that use it call KeyToLower
    // first.
    const auto writeOutLigatures = [this] {
        ExpandChar('\xDF', "ss");
        ExpandChar('\x9C', "oe");
        ExpandChar('\xE6', "ae");
    };
    switch (languageId) {
    // The pair "ch" becomes one byte so that it is compared as a single letter; lowering first
    // lets "Ch" and "CH" match as well. Quotes and commas go afterwards, so a c and an h parted by
    // a comma do not merge.
    case 1029: // Czech
        KeyToLower();
        ContractSequence('\x80', "ch");
        RemoveChars("\",");
        break;
    // The Danish table has no entry for å, æ or ø, which keep their own bytes and so their own
    // place in the order.
    case 1030: // Danish
        FoldAccents(kDanishFold);
        KeyToLower();
        ReplaceChars("*,");
        ExpandChar('\xDF', "ss");
        break;
    // The key stays a plain copy. CompareForLanguage does not come here for German, whose key
    // class prepares its own passes.
    case 1031: // German
    case 1032: // Greek
        break;
    // Quotes vanish, while commas, hyphens and apostrophes turn into spaces and keep their
    // position: "O'Neil" becomes "o neil".
    case 1033: // English (US)
    case 2057: // English (UK)
        FoldAccents();
        KeyToLower();
        writeOutLigatures();
        RemoveChars("\"");
        ReplaceChars(", - ' ");
        break;
    // The Spanish table leaves ñ out, so it is not folded into n.
    case 1034: // Spanish
        FoldAccents(kSpanishFold);
        KeyToLower();
        RemoveChars("\xBF\"");
        writeOutLigatures();
        ReplaceChars(", ' ");
        break;
    // The table leaves å, ä and ö unfolded, as they are letters of their own in both languages.
    case 1035: // Finnish
    case 1053: // Swedish
        FoldAccents(kSwedishFold);
        KeyToLower();
        ExpandChar('\x9C', "oe");
        ExpandChar('\xE6', "ae");
        RemoveChars("\"!#$%^&*_+=[];:?<>.");
        ReplaceChars("*,");
        break;
    case 1036: // French
        FoldAccents();
        KeyToLower();
        writeOutLigatures();
        RemoveChars("\xAB\xBB\"");
        break;
    case 1038: // Hungarian
        KeyToLower();
        break;
    // Punctuation is removed and not turned into spaces, so the parts of a hyphenated word close
    // up.
    case 1040: // Italian
        FoldAccents();
        KeyToLower();
        RemoveChars("\"!#$%^&*_+-=[];:?<>.'");
        break;
    case 1043: // Dutch
        KeyToLower();
        FoldAccents();
        ReplaceChars(", - ( ) : \" ; ' ? ");
        break;
    case 1044: // Norwegian
        KeyToLower();
        FoldAccents(kNorwegianFold);
        ExpandChar('\xDF', "ss");
        ExpandChar('\x9C', "oe");
        break;
    case 1045: // Polish
        KeyToLower();
        RemoveChars("\"");
        ReplaceChars("! # $ % ^ & * _ + = [ ] ; : ? < > . ");
        break;
    case 1046: // Portuguese (Brazil)
        KeyToLower();
        FoldAccents();
        RemoveChars("\"");
        ReplaceChars("- ");
        ExpandChar('\x8C', "OE");
        ExpandChar('\x9C', "oe");
        ExpandChar('\xE6', "ae");
        ExpandChar('\xC6', "AE");
        break;
    // Case and letters stay as they are; CompareForLanguage goes back to the texts for the
    // guillemets dropped here.
    case 1049: // Russian
        RemoveChars("\xAB\xBB");
        break;
    // The Turkish table has no entries for ç, ö and ü in either case, so they are not merged with
    // c, o and u.
    case 1055: // Turkish
        KeyToLower();
        FoldAccents(kTurkishFold);
        break;
    case 1060: // Slovenian
        KeyToLower();
        ReplaceChars("*,");
        break;
    default:
        FoldAccents();
        KeyToLower();
        break;
    }
}

// The temporary key is the text as it stands; no language steps are run on it here.
int ZQCSortKey::CompareText(const char* text, std::int32_t limit)
{
    ZQCSortKey other(text);
    return Compare(other, limit);
}

int ZQCSortKey::Compare(ZQCSortKey& other, std::int32_t limit)
{
    return CompareNormal(other, limit);
}

int ZQCSortKey::CompareNormal(ZQCSortKey& other, std::int32_t limit)
{
    return CompareKeys(other, limit);
}

int ZQCSortKey::CompareAlternate(ZQCSortKey& other, std::int32_t limit)
{
    return CompareKeys(other, limit);
}

// The first pair of bytes with different collation weights decides. The sign gives the order and
// the size the one-based position, so a difference at index 4 answers 5 or -5. Bytes that differ
// but weigh the same only leave a tie, which counts if nothing later decides.
int ZQCSortKey::CompareKeys(ZQCSortKey& other, std::int32_t limit)
{
    const auto* mine = reinterpret_cast<const unsigned char*>(GetKey());
    const auto* theirs = reinterpret_cast<const unsigned char*>(other.GetKey());
    int tie = 0;
    std::size_t index = 0;
    for (; mine[index] != 0; ++index) {
        // Past the limit nothing more is looked at, whichever key goes on.
        if (LimitUsed(limit, index))
            return TieAt(tie, index);
        if (mine[index] == theirs[index])
            continue;
        const int weight = CollationWeight(mine[index]);
        const int otherWeight = CollationWeight(theirs[index]);
        if (weight != otherWeight)
            return weight < otherWeight ? -Position(index) : Position(index);
        // Two different bytes without a weight cannot be ranked by weight, so their values decide
        // at once and no tie is kept.
        if (weight == 0)
            return mine[index] < theirs[index] ? -Position(index) : Position(index);
        // Only the first tie is kept, and only its sign is used later.
        if (tie == 0)
            tie = mine[index] - theirs[index];
    }
    // This key may end exactly at the limit. With limit 2, "ab" and "abc" are equal here; without
    // this check the longer key would make the answer -3.
    if (LimitUsed(limit, index))
        return TieAt(tie, index);
    // A key that ends first sorts first, whatever the remembered tie says.
    if (theirs[index] != 0)
        return -Position(index);
    // The size is the position where the keys ended, not where the tie arose: a tie at index 0 in
    // two-byte keys answers 3 or -3.
    return TieAt(tie, index);
}

ZQCGermanSortKey::ZQCGermanSortKey(const char* text)
    : ZQCSortKey(text)
{
}

ZQCGermanSortKey::~ZQCGermanSortKey() = default;

// Unlike the base comparison this keeps no ties: bytes of equal weight but different value decide
// on the spot, ahead of any later letter.
int ZQCGermanSortKey::CompareKeys(ZQCSortKey& other, std::int32_t limit)
{
    const auto* mine = reinterpret_cast<const unsigned char*>(GetKey());
    const auto* theirs = reinterpret_cast<const unsigned char*>(other.GetKey());
    for (std::size_t index = 0;; ++index) {
        if (LimitUsed(limit, index))
            return 0;
        if (mine[index] != theirs[index]) {
            const int weight = CollationWeight(mine[index]);
            const int otherWeight = CollationWeight(theirs[index]);
            if (weight != otherWeight)
                return weight < otherWeight ? -Position(index) : Position(index);
            return mine[index] < theirs[index] ? -Position(index) : Position(index);
        }
        // Reached only when both bytes are equal, so a zero means both keys end here. A key that
        // ends earlier has already been caught as a difference above.
        if (mine[index] == 0)
            return 0;
    }
}

// Starting from the text again gives the second pass back the digits the first one removed.
// Lowering comes before folding and expansion, and both keys must be prepared with the same
// removal set.
void ZQCGermanSortKey::PreparePass(const char* removed)
{
    ResetKey();
    RemoveChars(removed);
    KeyToLower();
    FoldAccents();
    ExpandChar('\xDF', "ss");
    ExpandChar('\x8C', "OE");
    ExpandChar('\x9C', "oe");
    ExpandChar('\xE6', "ae");
    ExpandChar('\xC6', "AE");
    ReplaceChars(", ");
}

// The first pass compares without digits, spaces and punctuation; the second brings the digits
// back to part keys still equal. "Band 2" and "Band 10" are both "band" in the first pass, then
// "band2" and "band10", which differ at index 4. Both keys are rewritten, so afterwards they hold
// the form of the last pass run.
int ZQCGermanSortKey::CompareAlternate(ZQCSortKey& other, std::int32_t limit)
{
    // PreparePass belongs to the German key, so any other kind of key is compared as it is, by the
    // base method.
    auto* german = dynamic_cast<ZQCGermanSortKey*>(&other);
    if (!german)
        return ZQCSortKey::CompareAlternate(other, limit);
    PreparePass(kGermanPassA);
    german->PreparePass(kGermanPassA);
    if (const int result = CompareKeys(other, limit); result != 0)
        return result;
    PreparePass(kGermanPassB);
    german->PreparePass(kGermanPassB);
    return CompareKeys(other, limit);
}

// Builds temporary keys for both texts in the current language and compares them. The limit counts
// bytes of the prepared keys, after removals and expansions, not bytes of the texts.
int CompareForLanguage(const char* a, const char* b, std::int32_t limit)
{
    const int language = GetLanguageId();
    if (language == kGerman) {
        ZQCGermanSortKey first(a);
        ZQCGermanSortKey second(b);
        return first.CompareAlternate(second, limit);
    }
    ZQCSortKey first(a);
    ZQCSortKey second(b);
    first.PrepareForLanguage(language);
    second.PrepareForLanguage(language);
    const int result = first.Compare(second, limit);
    // Outside Russian, or once the keys differ, the key comparison is final.
    if (language != kRussian || result != 0)
        return result;
    // Russian keys drop the guillemets; of two equal keys, the text that opens with one sorts
    // after the text that does not.
    const bool quotedA = a && static_cast<unsigned char>(a[0]) == kOpeningGuillemet;
    // The original texts are tested because the keys no longer hold the guillemets; a null text
    // counts as unquoted. This step does not look at the limit.
    const bool quotedB = b && static_cast<unsigned char>(b[0]) == kOpeningGuillemet;
    return quotedA == quotedB ? 0 : quotedA ? 1 : -1;
}

// Passes the largest 32-bit limit, so in practice whole keys are compared.
int CompareStrings(const char* a, const char* b)
{
    return CompareForLanguage(a, b, 0x7FFFFFFF);
}

// A limit of 0 or less compares whole keys, unlike strncmp, where a count of 0 makes any two
// strings equal.
int CompareStringsN(const char* a, const char* b, std::int32_t limit)
{
    return CompareForLanguage(a, b, limit);
}
