// Reading and writing dialog templates; every read is checked against the bytes that remain.
#include "platform/core/user/DialogTemplate.h"

#include "platform/core/layer/ByteOrder.h"

namespace plat {
namespace {

// The Unicode code points of Windows-1252 bytes 0x80 to 0x9F; 0 marks the five unassigned ones,
// which map to the C1 controls of the same value.
constexpr char16_t HighControls[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
};

// A byte maps to its own value except in 0x80 to 0x9F, where the table decides: 0x80 becomes
// 0x20AC, while 0x81 has a 0 entry and stays 0x81.
char16_t ToUnit(unsigned char c)
{
    if (c >= 0x80 && c < 0xA0 && HighControls[c - 0x80] != 0)
        return HighControls[c - 0x80];
    return c;
}

// The inverse of ToUnit. Units below 0x80 and from 0xA0 to 0xFF are their own byte; the rest are
// searched for in the table.
char FromUnit(char16_t unit)
{
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
        return static_cast<char>(unit);
    // The second test brings back the unassigned bytes: unit 0x81 finds the 0 entry at i = 1 and
    // returns byte 0x81. Unit 0x80 matches nothing, since that byte belongs to 0x20AC, and ends as
    // '?'.
    for (int i = 0; i < 32; ++i)
        if (HighControls[i] == unit || (HighControls[i] == 0 && unit == 0x80 + i))
            return static_cast<char>(0x80 + i);
    return '?';
}

// A cursor over the template's bytes; every read fails once the bytes run out.
class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size)
        : m_Data(data)
        , m_Size(size)
    {
    }

    bool Word(std::uint16_t& value)
    {
        // m_Pos never passes m_Size, so the subtraction cannot wrap. Every read that moves the
        // cursor has to keep it so.
        if (m_Size - m_Pos < 2)
            return false;
        value = LoadLe16(m_Data + m_Pos);
        m_Pos += 2;
        return true;
    }
    bool Short(std::int16_t& value)
    {
        std::uint16_t word = 0;
        if (!Word(word))
            return false;
        value = static_cast<std::int16_t>(word);
        return true;
    }
    bool Dword(std::uint32_t& value)
    {
        if (m_Size - m_Pos < 4)
            return false;
        value = LoadLe32(m_Data + m_Pos);
        m_Pos += 4;
        return true;
    }
    bool Byte(std::uint8_t& value)
    {
        if (m_Pos >= m_Size)
            return false;
        value = m_Data[m_Pos++];
        return true;
    }
    // A count of 0 succeeds even at the very end and leaves out empty.
    bool Bytes(std::size_t count, std::vector<std::uint8_t>& out)
    {
        if (m_Size - m_Pos < count)
            return false;
        out.assign(m_Data + m_Pos, m_Data + m_Pos + count);
        m_Pos += count;
        return true;
    }
    // A NUL-terminated UTF-16 text; false when no terminator comes before the end.
    bool Text(std::string& out)
    {
        // The units are gathered here first, so out keeps its old value when the terminator is
        // missing. The cursor has moved by then, so a failed read cannot be retried as something
        // else.
        std::u16string units;
        for (;;) {
            std::uint16_t unit = 0;
            if (!Word(unit))
                return false;
            if (unit == 0)
                break;
            units.push_back(static_cast<char16_t>(unit));
        }
        out = Utf16ToWindowsText(units);
        return true;
    }
    bool Name(TemplateName& out)
    {
        out = TemplateName {};
        if (m_Size - m_Pos < 2)
            return false;
        // The first unit is only peeked at, because Text has to read it again when it belongs to a
        // text. A lone 0 unit also goes to Text and gives the empty name.
        if (LoadLe16(m_Data + m_Pos) == 0xFFFF) {
            m_Pos += 2;
            return Word(out.ordinal);
        }
        return Text(out.text);
    }
    // Moves to the next multiple of 4 from the template's start; false past the end.
    bool AlignDword()
    {
        // Rounds up: position 5 gives (5 + 3) & ~3 = 8, and 8 stays 8.
        const std::size_t aligned = (m_Pos + 3) & ~std::size_t { 3 };
        if (aligned > m_Size)
            return false;
        m_Pos = aligned;
        return true;
    }

private:
    const std::uint8_t* m_Data;
    std::size_t m_Size;
    std::size_t m_Pos = 0;
};

class Writer {
public:
    // Writes the low 16 bits, low byte first; higher bits are dropped.
    void Word(std::uint32_t value)
    {
        m_Out.push_back(static_cast<std::uint8_t>(value));
        m_Out.push_back(static_cast<std::uint8_t>(value >> 8));
    }
    void Dword(std::uint32_t value)
    {
        Word(value & 0xFFFF);
        Word(value >> 16);
    }
    void Byte(std::uint8_t value) { m_Out.push_back(value); }
    void Text(std::string_view text)
    {
        for (char16_t unit : WindowsTextToUtf16(text))
            Word(unit);
        Word(0);
    }
    void Name(const TemplateName& name)
    {
        // The ordinal wins over the text when both are set. With neither, Text writes just its
        // terminator, which is the form of an absent name.
        if (name.ordinal != 0) {
            Word(0xFFFF);
            Word(name.ordinal);
        } else {
            Text(name.text);
        }
    }
    void AlignDword()
    {
        // Alignment counts from the start of m_Out, so the template has to be the first thing in
        // the buffer.
        while (m_Out.size() % 4 != 0)
            m_Out.push_back(0);
    }
    std::vector<std::uint8_t>& Bytes() { return m_Out; }

private:
    std::vector<std::uint8_t> m_Out;
};

// Reads one item from the next 4-byte boundary. On failure the item may be partly filled, and the
// caller drops it.
bool ReadItem(Reader& in, bool extended, DialogItemTemplate& item)
{
    if (!in.AlignDword())
        return false;
    if (extended) {
        // The extended form puts exStyle before style, the classic form the other way round.
        if (!in.Dword(item.helpId) || !in.Dword(item.exStyle) || !in.Dword(item.style))
            return false;
    } else if (!in.Dword(item.style) || !in.Dword(item.exStyle)) {
        return false;
    }
    if (!in.Short(item.x) || !in.Short(item.y) || !in.Short(item.cx) || !in.Short(item.cy))
        return false;
    if (extended) {
        if (!in.Dword(item.id))
            return false;
    } else {
        // The classic id is widened without a sign: 0xFFFF becomes 65535, not 0xFFFFFFFF.
        std::uint16_t id = 0;
        if (!in.Word(id))
            return false;
        item.id = id;
    }
    std::uint16_t extra = 0;
    // The && chain reads left to right, which is the stored order, and extra is known before Bytes
    // uses it.
    return in.Name(item.className) && in.Name(item.text) && in.Word(extra) && in.Bytes(extra, item.creationData);
}

}

const char* PredefinedClassName(std::uint16_t ordinal)
{
    switch (ordinal) {
    case 0x80: return "BUTTON";
    case 0x81: return "EDIT";
    case 0x82: return "STATIC";
    case 0x83: return "LISTBOX";
    case 0x84: return "SCROLLBAR";
    case 0x85: return "COMBOBOX";
    default: return nullptr;
    }
}

// out is reset first, but a failure further on leaves it partly filled, so use it only when the
// answer is true.
bool ParseDialogTemplate(const std::uint8_t* data, std::size_t size, DialogTemplate& out)
{
    out = DialogTemplate {};
    if (data == nullptr)
        return false;
    Reader in(data, size);
    std::uint16_t count = 0;
    // These loads bypass the reader, hence the size test before them. Taken as a classic template,
    // the same four bytes would be the style 0xFFFF0001.
    if (size >= 4 && LoadLe16(data) == 1 && LoadLe16(data + 2) == 0xFFFF) {
        out.extended = true;
        std::uint16_t version = 0, signature = 0;
        // The two marker words are read again only to move the cursor past them.
        if (!in.Word(version) || !in.Word(signature) || !in.Dword(out.helpId) || !in.Dword(out.exStyle) || !in.Dword(out.style))
            return false;
    } else if (!in.Dword(out.style) || !in.Dword(out.exStyle)) {
        return false;
    }
    if (!in.Word(count) || !in.Short(out.x) || !in.Short(out.y) || !in.Short(out.cx) || !in.Short(out.cy))
        return false;
    if (!in.Name(out.menu) || !in.Name(out.className) || !in.Text(out.caption))
        return false;
    // Without this style bit no font fields are stored, and the items follow the caption directly.
    if ((out.style & TemplateSetFontStyle) != 0) {
        if (!in.Word(out.pointSize))
            return false;
        if (out.extended && (!in.Word(out.weight) || !in.Byte(out.italic) || !in.Byte(out.charSet)))
            return false;
        if (!in.Text(out.face))
            return false;
    }
    // Every item takes at least 18 bytes, so a count larger than the rest could hold fails on the
    // way without reserving room for it first.
    for (std::uint16_t i = 0; i < count; ++i) {
        DialogItemTemplate item;
        if (!ReadItem(in, out.extended, item))
            return false;
        out.items.push_back(std::move(item));
    }
    // Bytes left over after the last item are ignored.
    return true;
}

// Writes the fields in the order ParseDialogTemplate reads them, so a change to one needs the same
// change in the other.
std::vector<std::uint8_t> EncodeDialogTemplate(const DialogTemplate& dialog)
{
    Writer out;
    if (dialog.extended) {
        out.Word(1);
        out.Word(0xFFFF);
        out.Dword(dialog.helpId);
        out.Dword(dialog.exStyle);
        out.Dword(dialog.style);
    } else {
        out.Dword(dialog.style);
        out.Dword(dialog.exStyle);
    }
    out.Word(static_cast<std::uint32_t>(dialog.items.size()));
    // Negative values keep their bits: -1 is written as 0xFFFF, and Reader::Short turns it back
    // into -1.
    for (std::int16_t v : { dialog.x, dialog.y, dialog.cx, dialog.cy })
        out.Word(static_cast<std::uint16_t>(v));
    out.Name(dialog.menu);
    out.Name(dialog.className);
    out.Text(dialog.caption);
    // Font fields set in the description are left out when the style lacks this bit.
    if ((dialog.style & TemplateSetFontStyle) != 0) {
        out.Word(dialog.pointSize);
        if (dialog.extended) {
            out.Word(dialog.weight);
            out.Byte(dialog.italic);
            out.Byte(dialog.charSet);
        }
        out.Text(dialog.face);
    }
    for (const DialogItemTemplate& item : dialog.items) {
        // Padding goes before each item and none after the last, so the result's size need not be
        // a multiple of 4.
        out.AlignDword();
        if (dialog.extended) {
            out.Dword(item.helpId);
            out.Dword(item.exStyle);
            out.Dword(item.style);
        } else {
            out.Dword(item.style);
            out.Dword(item.exStyle);
        }
        for (std::int16_t v : { item.x, item.y, item.cx, item.cy })
            out.Word(static_cast<std::uint16_t>(v));
        // The classic form holds 16 bits of the id: 0x12345 is written as 0x2345.
        if (dialog.extended)
            out.Dword(item.id);
        else
            out.Word(item.id & 0xFFFF);
        out.Name(item.className);
        out.Name(item.text);
        out.Word(static_cast<std::uint32_t>(item.creationData.size()));
        out.Bytes().insert(out.Bytes().end(), item.creationData.begin(), item.creationData.end());
    }
    // Bytes returns a reference to the writer's member, so without the move the whole buffer would
    // be copied.
    return std::move(out.Bytes());
}

// Gives exactly one unit per byte, so both texts have the same length.
std::u16string WindowsTextToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (char c : text)
        out.push_back(ToUnit(static_cast<unsigned char>(c)));
    return out;
}

// Each unit is converted on its own, so a surrogate pair becomes two '?'.
std::string Utf16ToWindowsText(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char16_t unit : text)
        out.push_back(FromUnit(unit));
    return out;
}

}
