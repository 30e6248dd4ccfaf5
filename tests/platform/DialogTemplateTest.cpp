// Dialog templates: what the resource compiler writes is what the dialog manager reads, the
// program's own templates hold the items their procedures address, and malformed templates are
// refused without reading past their end.
#include "platform/core/user/DialogTemplate.h"
#include "platform/win32/Dialogs.h"
#include "platform/win32/Resources.h"
#include "tests/support/TempDirectory.h"
#include "tools/rescomp/ResourceScript.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// Compiles a script holding one dialog and parses the resulting bytes, so the callers check
// compiler and parser together. The checks are EXPECT because ASSERT cannot be used in a function
// that returns a value; after a failed compile the caller may get a default template and go on to
// its own checks.
plat::DialogTemplate CompileOne(const std::string& script)
{
    zq::test::TempDirectory folder;
    const std::string path = folder.At("d.rc");
    // Binary mode writes the script's bytes unchanged, including 0xE9. The temporary stream closes
    // at the end of this statement, so the file is complete before the compiler opens it.
    std::ofstream(path, std::ios::binary) << script;
    zq::CompiledScript compiled;
    std::string error;
    EXPECT_TRUE(zq::CompileScript(path, compiled, error)) << error;
    plat::DialogTemplate dialog;
    // Guards the indexing below when compilation produced nothing.
    if (compiled.resources.size() == 1) {
        EXPECT_EQ(compiled.resources[0].type.id, zq::ScriptTypeDialog);
        EXPECT_TRUE(plat::ParseDialogTemplate(compiled.resources[0].data.data(), compiled.resources[0].data.size(), dialog));
    }
    return dialog;
}

TEST(DialogTemplate, CompilerStatementsGiveTheDocumentedStylesAndItems)
{
    // The statements cover shorthand controls with implied styles, a style removed with NOT,
    // generic CONTROL items with a known and an unknown class, and an ICON without a size.
    // IDC_LIST is defined in the script so that an item id also passes through the preprocessor.
    const plat::DialogTemplate dialog = CompileOne("#define IDC_LIST 1101\n"
                                                   "7 DIALOG 21, 23, 223, 163\n"
                                                   "STYLE 0x80 | 0x80000000 | 0x00C00000\n"
                                                   "CAPTION \"Caf\xE9 list\"\n"
                                                   "FONT 8, \"Helv\"\n"
                                                   "BEGIN\n"
                                                   "  LTEXT \"D&rives:\", -1, 5, 55, 33, 10\n"
                                                   "  DEFPUSHBUTTON \"OK\", 1, 160, 55, 50, 14\n"
                                                   "  PUSHBUTTON \"Cancel\", 2, 160, 75, 50, 14, NOT 0x00010000\n"
                                                   "  EDITTEXT 300, 1, 2, 3, 4\n"
                                                   "  CONTROL \"\", IDC_LIST, \"LISTBOX\", 0x1 | 0x10 | 0x40, 50, 75, 101, 77\n"
                                                   "  CONTROL \"x\", 9, \"MyClass\", 0, 1, 1, 1, 1, 0x200\n"
                                                   "  ICON 1900, -1, 6, 5\n"
                                                   "END\n");
    EXPECT_FALSE(dialog.extended);
    // The STYLE line does not name DS_SETFONT; the FONT statement adds it.
    EXPECT_EQ(dialog.style, 0x80u | 0x80000000u | 0x00C00000u | DS_SETFONT);
    EXPECT_EQ(dialog.caption, "Caf\xE9 list");
    EXPECT_EQ(dialog.face, "Helv");
    EXPECT_EQ(dialog.pointSize, 8);
    EXPECT_EQ(dialog.x, 21);
    EXPECT_EQ(dialog.cy, 163);
    // Fatal on a mismatch, because the checks below index items 0 to 6.
    ASSERT_EQ(dialog.items.size(), 7u);
    // A class ordinal of 0 means that the class is held as a name instead.
    struct Expected { const char* name; std::uint16_t classOrdinal; std::uint32_t id; std::uint32_t style; };
    // The compiler gives these two styles to every item here, even the CONTROL whose own style is
    // 0.
    constexpr std::uint32_t Child = WS_CHILD | WS_VISIBLE;
    // Rows follow the order of the script's items. The plain form stores ids in 16 bits, so -1 is
    // read back as 0xFFFF. The list box's 0x1, 0x10 and 0x40 are LBS_NOTIFY, LBS_OWNERDRAWFIXED
    // and LBS_HASSTRINGS, and the 0x00010000 removed from the Cancel button is WS_TABSTOP.
    const Expected expected[] = {
        { "left text takes a group", 0x82, 0xFFFF, Child | WS_GROUP | SS_LEFT },
        { "default push button is a tab stop", 0x80, 1, Child | WS_TABSTOP | BS_DEFPUSHBUTTON },
        { "NOT takes the tab stop away", 0x80, 2, Child | BS_PUSHBUTTON },
        { "edit box has a border and a tab stop", 0x81, 300, Child | WS_TABSTOP | WS_BORDER },
        { "CONTROL takes its class by name", 0x83, 1101, Child | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS },
        { "an unknown class stays a name", 0, 9, Child },
        { "icon", 0x82, 0xFFFF, Child | SS_ICON },
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(dialog.items[i].className.ordinal, expected[i].classOrdinal) << expected[i].name;
        EXPECT_EQ(dialog.items[i].id, expected[i].id) << expected[i].name;
        EXPECT_EQ(dialog.items[i].style, expected[i].style) << expected[i].name;
    }
    EXPECT_EQ(dialog.items[0].text.text, "D&rives:");
    EXPECT_EQ(dialog.items[5].className.text, "MyClass");
    EXPECT_EQ(dialog.items[5].exStyle, 0x200u);
    // An icon item's text field carries the resource number of the icon, not a string.
    EXPECT_EQ(dialog.items[6].text.ordinal, 1900);
}

TEST(DialogTemplate, ExtendedFormKeepsFontDetailsAndLongIds)
{
    // The fifth number after DIALOGEX is the dialog's help id. The id 70000 exceeds 65535, so it
    // survives only if ids are stored in 32 bits, and the final 42 is the item's own help id after
    // its style and extended style.
    const plat::DialogTemplate dialog = CompileOne("8 DIALOGEX 1, 2, 30, 40, 77\n"
                                                   "CAPTION \"x\"\n"
                                                   "FONT 9, \"MS Sans Serif\", 700, 1, 0\n"
                                                   "BEGIN\n"
                                                   "  LTEXT \"a\", 70000, 0, 0, 5, 5, 0, 0, 42\n"
                                                   "END\n");
    EXPECT_TRUE(dialog.extended);
    EXPECT_EQ(dialog.helpId, 77u);
    EXPECT_EQ(dialog.weight, 700);
    EXPECT_EQ(dialog.italic, 1);
    // A caption without STYLE adds WS_CAPTION to the default popup style.
    EXPECT_EQ(dialog.style & WS_CAPTION, WS_CAPTION);
    ASSERT_EQ(dialog.items.size(), 1u);
    EXPECT_EQ(dialog.items[0].id, 70000u);
    EXPECT_EQ(dialog.items[0].helpId, 42u);
}

TEST(DialogTemplate, ProgramTemplatesHoldTheItemsTheirProceduresUse)
{
    // The resource is an LPCSTR because it holds either a number made by MAKEINTRESOURCEA or a
    // real name such as "PrintDLG".
    struct Case { const char* name; LPCSTR resource; const char* caption; std::vector<std::uint32_t> ids; };
    // The ids are listed in template order and compared as whole vectors, so moving, adding or
    // removing an item in a template fails here too. Items without an id of their own appear as
    // 0xFFFF.
    const Case cases[] = {
        { "About box", MAKEINTRESOURCEA(3011), "", { 1, 6001, 0xFFFF } },
        { "drive and directory", MAKEINTRESOURCEA(1010), "Drive and Directory Listboxes", { 0xFFFF, 1100, 0xFFFF, 1101, 1, 1102, 0xFFFF, 2 } },
        { "new drive", MAKEINTRESOURCEA(1107), "Choose a new drive", { 1, 2, 1100, 0xFFFF, 1102 } },
        { "confirm browser", MAKEINTRESOURCEA(2750), "", { 1, 2, 2752 } },
        { "locate browser", MAKEINTRESOURCEA(2751), "", { 1, 2, 2752 } },
        { "print progress", "PrintDLG", "Printing", { 0xFFFF, 1100, 2 } },
    };
    for (const Case& c : cases) {
        // A null module means the program itself, so these are its built-in templates rather than
        // ones compiled by the test.
        HRSRC found = FindResourceA(nullptr, c.resource, RT_DIALOG);
        ASSERT_NE(found, nullptr) << c.name;
        plat::DialogTemplate dialog;
        ASSERT_TRUE(plat::ParseDialogTemplate(static_cast<const std::uint8_t*>(LockResource(LoadResource(nullptr, found))),
            SizeofResource(nullptr, found), dialog))
            << c.name;
        EXPECT_EQ(dialog.caption, c.caption) << c.name;
        std::vector<std::uint32_t> ids;
        for (const plat::DialogItemTemplate& item : dialog.items)
            ids.push_back(item.id);
        EXPECT_EQ(ids, c.ids) << c.name;
    }
    // The drive list of dialog 1010 is owner-drawn with strings, as its procedure draws it.
    HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(1010), RT_DIALOG);
    plat::DialogTemplate dialog;
    ASSERT_TRUE(plat::ParseDialogTemplate(static_cast<const std::uint8_t*>(LockResource(LoadResource(nullptr, found))),
        SizeofResource(nullptr, found), dialog));
    // CBS_DROPDOWNLIST shares its bits with the other combo box kinds, so all the masked bits must
    // match. Item 1 is the one with id 1100 in the table above.
    EXPECT_EQ(dialog.items[1].style & (CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS),
        CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS);
    // Item 5, id 1102, must start out hidden.
    EXPECT_EQ(dialog.items[5].style & WS_VISIBLE, 0u);
}

TEST(DialogTemplate, MalformedTemplatesAreRefusedWithoutReadingPastTheEnd)
{
    // Built in memory and encoded, so that the test has a valid byte form to damage. DS_SETFONT
    // goes with the font fields, and two items make the parser find the start of the second after
    // the first.
    plat::DialogTemplate source;
    source.style = DS_SETFONT | WS_POPUP;
    source.caption = "Box";
    source.face = "Helv";
    source.pointSize = 8;
    plat::DialogItemTemplate item;
    item.className.ordinal = 0x80;
    item.text.text = "OK";
    item.id = 1;
    // An odd length makes the first item end off a four-byte boundary, so the second is found only
    // if encoder and parser agree on the padding.
    item.creationData = { 1, 2, 3 };
    source.items = { item, item };
    // The two forms have different header and item layouts, so every check runs on each.
    for (const bool extended : { false, true }) {
        source.extended = extended;
        const std::vector<std::uint8_t> bytes = plat::EncodeDialogTemplate(source);
        plat::DialogTemplate parsed;
        // The intact bytes must parse first; otherwise the refusals below would prove nothing.
        ASSERT_TRUE(plat::ParseDialogTemplate(bytes.data(), bytes.size(), parsed));
        EXPECT_EQ(parsed.items.size(), 2u);
        EXPECT_EQ(parsed.items[1].creationData, item.creationData);
        // Every shorter copy, in a buffer of exactly its size so that ASan sees any read past it.
        for (std::size_t size = 0; size < bytes.size(); ++size) {
            std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
            EXPECT_FALSE(plat::ParseDialogTemplate(cut.data(), cut.size(), parsed)) << "extended " << extended << ", size " << size;
        }
        // A count that claims more items than the bytes hold.
        std::vector<std::uint8_t> counted = bytes;
        // The item count sits at byte 8 in the plain header, after the style and extended style,
        // and at byte 16 in the extended one, after the version, signature, help id and both
        // styles. Changing its low byte claims 200 items where only two follow.
        counted[extended ? 16 : 8] = 200;
        EXPECT_FALSE(plat::ParseDialogTemplate(counted.data(), counted.size(), parsed));
    }
    // A null pointer must be refused even with a non-zero length; source serves only as the output
    // argument here.
    EXPECT_FALSE(plat::ParseDialogTemplate(nullptr, 10, source));
}

}
