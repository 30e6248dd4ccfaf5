// The language-aware comparison that lists sort by: each text becomes a sort key, transformed by
// the current language's rules (accents folded or kept, ligatures written out, punctuation
// dropped or made a space, Czech "ch" one letter, German in two passes), and the keys compare by
// the collation weights of foundation/Language.h.
#pragma once

#include "foundation/ZQCString.h"

#include <cstdint>
#include <memory>

// Negative when a sorts first, 0 when the two are equal, positive otherwise, for the current
// language. limit 0 looks at every position, any other value at most that many. For any a, b and
// limit, the answer for (b, a) has the opposite sign.
int CompareForLanguage(const char* a, const char* b, std::int32_t limit);
// CompareForLanguage without a limit: the comparison the list sort uses.
int CompareStrings(const char* a, const char* b);
int CompareStringsN(const char* a, const char* b, std::int32_t limit);

// A text (the string itself) and the key made from it.
class ZQCSortKey : public ZQCString {
public:
    explicit ZQCSortKey(const char* text);
    ~ZQCSortKey() override;

    // Compares with a plain text through a key made of it as it stands.
    virtual int CompareText(const char* text, std::int32_t limit);
    virtual int Compare(ZQCSortKey& other, std::int32_t limit);
    // Makes the key afresh from the text, then applies the language's steps.
    virtual void PrepareForLanguage(int languageId);
    // Letters compare by weight; a difference of case or accent on one weight only breaks a tie of
    // the whole key; bytes without weight compare by value at once; a key that begins the other
    // sorts first. When the limit stops the comparison, the tie decides.
    virtual int CompareKeys(ZQCSortKey& other, std::int32_t limit);
    virtual int CompareNormal(ZQCSortKey& other, std::int32_t limit);
    virtual int CompareAlternate(ZQCSortKey& other, std::int32_t limit);

    // The key is a copy of the text again, in a buffer of its length + 10 bytes.
    void ResetKey();
    const char* GetKey() const { return m_Key ? m_Key.get() : ""; }

    // Replaces accented letters by the pairs given (x, y, x, y, ... ended by a zero byte), or by
    // the default fold table when pairs is null.
    void FoldAccents(const char* pairs = nullptr);
    // Every x of each pair becomes its y; a pair with a zero byte ends the list.
    void ReplaceChars(const char* pairs);
    // Removes every key byte that is in set.
    void RemoveChars(const char* set);
    // Replaces every occurrence of the byte by text; a zero byte or no text does nothing.
    void ExpandChar(char byte, const char* text);
    // Replaces every occurrence of sequence by the single byte code, looking again from the start
    // after each replacement.
    void ContractSequence(char code, const char* sequence);
    // Every key byte through CharToLower.
    void KeyToLower();

protected:
    std::unique_ptr<char[]> m_Key;
    std::int32_t m_KeySize { 0 };
};

// The German key: first compared without digits and punctuation, then, on a tie, with digits.
class ZQCGermanSortKey : public ZQCSortKey {
public:
    explicit ZQCGermanSortKey(const char* text);
    ~ZQCGermanSortKey() override;

    // At the first position where the keys differ the smaller weight, then the smaller byte, sorts
    // first; a key that ends first sorts first.
    int CompareKeys(ZQCSortKey& other, std::int32_t limit) override;
    // Pass A (no digits), and pass B (digits kept) when pass A ties.
    int CompareAlternate(ZQCSortKey& other, std::int32_t limit) override;

private:
    void PreparePass(const char* removed);
};
