// The font cache: logical font descriptions resolved to face files, from the cache's own table of
// the faces it maps the usual Windows faces to or else by fontconfig, opened with FreeType at the
// size the description asks for, with metrics reported as a palette display's font mapper reports
// them for outline fonts and glyphs rendered as 1-bit masks.
#include "platform/core/gdi/Font.h"

#include "platform/core/layer/AsciiCase.h"
#include "platform/core/layer/LayerState.h"
#include "platform/core/layer/Log.h"
#include "platform/testing/LayerHooks.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_SIZES_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <unordered_map>
#include <dlfcn.h>
#include <sys/stat.h>

namespace plat {

namespace {

// The library the host's fontconfig is, loaded the first time a face is asked of it, so a run whose
// faces all come from the font cache's own table never maps it or reads its configuration.
constexpr const char* FontconfigLibrary = "libfontconfig.so.1";

// The fontconfig calls the font cache makes.
struct FontconfigCalls {
    decltype(&FcInitLoadConfigAndFonts) initLoadConfigAndFonts = nullptr;
    decltype(&FcConfigDestroy) configDestroy = nullptr;
    decltype(&FcPatternCreate) patternCreate = nullptr;
    decltype(&FcPatternDestroy) patternDestroy = nullptr;
    decltype(&FcPatternAddString) patternAddString = nullptr;
    decltype(&FcPatternAddInteger) patternAddInteger = nullptr;
    decltype(&FcPatternAddBool) patternAddBool = nullptr;
    decltype(&FcConfigSubstitute) configSubstitute = nullptr;
    decltype(&FcDefaultSubstitute) defaultSubstitute = nullptr;
    decltype(&FcFontMatch) fontMatch = nullptr;
    decltype(&FcPatternGetString) patternGetString = nullptr;
    decltype(&FcPatternGetInteger) patternGetInteger = nullptr;
    decltype(&FcWeightFromOpenType) weightFromOpenType = nullptr;
};

// Finds one call in the library; false, with a log line, when it is not there.
template <typename Call>
bool FindCall(void* library, const char* name, Call& call)
{
    call = reinterpret_cast<Call>(dlsym(library, name));
    if (call == nullptr)
        Log("Font: %s has no %s", FontconfigLibrary, name);
    return call != nullptr;
}

// Loads the library and finds every call; false, with a log line, when one is missing. The library
// stays mapped once loaded, as the configuration's data may be referred to until the process ends.
[[nodiscard]] bool LoadFontconfig(FontconfigCalls& calls)
{
    void* library = dlopen(FontconfigLibrary, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (library == nullptr) {
        const char* reason = dlerror();
        Log("Font: %s does not load: %s", FontconfigLibrary, reason != nullptr ? reason : "unknown reason");
        return false;
    }
    const bool found = FindCall(library, "FcInitLoadConfigAndFonts", calls.initLoadConfigAndFonts)
        && FindCall(library, "FcConfigDestroy", calls.configDestroy) && FindCall(library, "FcPatternCreate", calls.patternCreate)
        && FindCall(library, "FcPatternDestroy", calls.patternDestroy) && FindCall(library, "FcPatternAddString", calls.patternAddString)
        && FindCall(library, "FcPatternAddInteger", calls.patternAddInteger) && FindCall(library, "FcPatternAddBool", calls.patternAddBool)
        && FindCall(library, "FcConfigSubstitute", calls.configSubstitute) && FindCall(library, "FcDefaultSubstitute", calls.defaultSubstitute)
        && FindCall(library, "FcFontMatch", calls.fontMatch) && FindCall(library, "FcPatternGetString", calls.patternGetString)
        && FindCall(library, "FcPatternGetInteger", calls.patternGetInteger)
        && FindCall(library, "FcWeightFromOpenType", calls.weightFromOpenType);
    dlclose(library);
    return found;
}

}

// A face opened from one file and index, shared by the fonts of every size made from it: FreeType
// reads the face's tables and the autohinter analyses its outlines once per face, while each font
// keeps a size of its own. It closes with the last font that holds it.
class SharedFace {
public:
    explicit SharedFace(FT_Face face)
        : m_Face(face)
    {
    }
    ~SharedFace() { FT_Done_Face(m_Face); }
    SharedFace(const SharedFace&) = delete;
    SharedFace& operator=(const SharedFace&) = delete;

    FT_Face Face() const { return m_Face; }

private:
    FT_Face m_Face;
};

struct FontState {
    // Made on first use, so runs that draw no text start no FreeType.
    FT_Library library = nullptr;
    bool started = false;
    // Loaded and made the first time a face is asked for that the cache's own table does not hold,
    // so a run whose text uses only those faces never loads fontconfig.
    FontconfigCalls fontconfig;
    FcConfig* config = nullptr;
    bool configStarted = false;
    // Where the files of the table's faces are looked for.
    std::string faceFolder = "/usr/share/fonts";
    // Realised fonts by description, for as long as a logical font or the recent list holds them.
    // Entries whose font has gone are swept out once the map reaches sweepAt entries.
    std::unordered_map<std::string, std::weak_ptr<RealisedFont>> fonts;
    std::size_t sweepAt = 64;
    // Open faces by file and face index, for as long as a font of theirs lives; swept with the fonts.
    std::unordered_map<std::string, std::weak_ptr<SharedFace>> faces;
    // The fonts realised most recently, newest first, kept alive within the recent limits.
    std::deque<std::shared_ptr<RealisedFont>> recent;
    bool reportedMissingFaces = false;

    FontState() = default;
    ~FontState()
    {
        // Faces close before the library that made them; the logical fonts went with the GDI
        // objects before this.
        recent.clear();
        fonts.clear();
        faces.clear();
        if (library != nullptr)
            FT_Done_FreeType(library);
        if (config != nullptr)
            fontconfig.configDestroy(config);
    }
    FontState(const FontState&) = delete;
    FontState& operator=(const FontState&) = delete;

    void Start()
    {
        if (started)
            return;
        started = true;
        if (FT_Init_FreeType(&library) != 0) {
            library = nullptr;
            Log("Font: FreeType does not start");
        }
    }

    // The host's font configuration, loaded with fontconfig on the first call; null, with a log
    // line once, when either does not load.
    FcConfig* Config()
    {
        if (!configStarted) {
            configStarted = true;
            if (LoadFontconfig(fontconfig)) {
                config = fontconfig.initLoadConfigAndFonts();
                if (config == nullptr)
                    Log("Font: fontconfig does not start");
            }
        }
        return config;
    }

    // Puts the font at the front of the recent list and lets the oldest go while the list is over
    // its limits; the newest always stays.
    void KeepRecent(const std::shared_ptr<RealisedFont>& font)
    {
        const auto found = std::find(recent.begin(), recent.end(), font);
        if (found != recent.end())
            recent.erase(found);
        recent.push_front(font);
        std::size_t bytes = 0;
        std::size_t kept = 0;
        for (; kept < recent.size(); ++kept) {
            bytes += recent[kept]->GlyphBytes();
            if (kept > 0 && (kept >= RecentFontLimit || bytes > RecentGlyphByteLimit))
                break;
        }
        recent.resize(kept);
    }

    // Drops the entries of fonts that have gone, once there are enough of them to be worth a pass;
    // the next pass comes when the map has doubled, so the cost per font made stays constant.
    void SweepGone()
    {
        if (fonts.size() < sweepAt)
            return;
        std::erase_if(fonts, [](const auto& entry) { return entry.second.expired(); });
        std::erase_if(faces, [](const auto& entry) { return entry.second.expired(); });
        sweepAt = std::max<std::size_t>(64, 2 * fonts.size());
    }
};

void StateDeleter::operator()(FontState* state) const { delete state; }
StatePtr<FontState> MakeFontState() { return StatePtr<FontState>(new FontState); }

LOGFONTA SystemFontDescription()
{
    LOGFONTA description {};
    description.lfHeight = 16;
    description.lfWeight = FW_BOLD;
    description.lfCharSet = ANSI_CHARSET;
    description.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
    std::memcpy(description.lfFaceName, "System", 7);
    return description;
}

GdiFont::GdiFont()
    : GdiFont(SystemFontDescription())
{
}

GdiFont::GdiFont(const LOGFONTA& description)
    : GdiObject(GdiKind::Font)
    , m_LogFont(description)
{
}

namespace {

// A cell height of 16 pixels stands for a height of 0, the size of the system font.
constexpr int DefaultCellHeight = 16;
// Sizes beyond this many pixels per em are taken as this; nothing on a 640 x 480 screen needs more.
constexpr long LargestEm = 1024;

// Windows-1252 codes 0x80..0x9F as Unicode; the five unassigned codes stay as they are and show
// the face's missing-glyph shape.
constexpr char16_t HighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

FT_ULong UnicodeOf(BYTE code)
{
    return code >= 0x80 && code < 0xA0 ? HighControls[code - 0x80] : code;
}

// What a description asks of the face, after the usual Windows faces are put in terms of faces
// that are there.
struct FaceRequest {
    std::string family;
    BYTE familyBits = FF_SWISS;
    bool symbol = false;
    LONG weight = FW_NORMAL;
    bool italic = false;
};

struct Substitute {
    const char* windowsFace;
    const char* face;
    BYTE familyBits;
    bool symbol;
    LONG defaultWeight;
};

// Metric-compatible faces for the Windows faces titles of the time name. "System" is the bold
// sans-serif face of the system font; "Symbol" keeps its encoding, the Greek letters and signs
// sitting on the Latin codes.
constexpr Substitute Substitutes[] = {
    { "Arial", "Liberation Sans", FF_SWISS, false, FW_NORMAL },
    { "Helvetica", "Liberation Sans", FF_SWISS, false, FW_NORMAL },
    { "MS Sans Serif", "Liberation Sans", FF_SWISS, false, FW_NORMAL },
    { "System", "Liberation Sans", FF_SWISS, false, FW_BOLD },
    { "Times New Roman", "Liberation Serif", FF_ROMAN, false, FW_NORMAL },
    { "Times", "Liberation Serif", FF_ROMAN, false, FW_NORMAL },
    { "MS Serif", "Liberation Serif", FF_ROMAN, false, FW_NORMAL },
    { "Courier New", "Liberation Mono", FF_MODERN, false, FW_NORMAL },
    { "Courier", "Liberation Mono", FF_MODERN, false, FW_NORMAL },
    { "Symbol", "Standard Symbols PS", FF_DECORATIVE, true, FW_NORMAL },
};

const Substitute& GenericSubstitute(const LOGFONTA& description)
{
    const BYTE pitch = description.lfPitchAndFamily & 0x03;
    const BYTE family = description.lfPitchAndFamily & 0xF0;
    if (description.lfCharSet == SYMBOL_CHARSET)
        return Substitutes[9];
    if (pitch == FIXED_PITCH || family == FF_MODERN)
        return Substitutes[7];
    if (family == FF_ROMAN)
        return Substitutes[4];
    return Substitutes[0];
}

std::string FaceNameOf(const LOGFONTA& description)
{
    return std::string(description.lfFaceName, strnlen(description.lfFaceName, LF_FACESIZE));
}

FaceRequest RequestFor(const LOGFONTA& description, const Substitute& substitute, const std::string& family)
{
    FaceRequest request;
    request.family = family;
    request.familyBits = substitute.familyBits;
    request.symbol = substitute.symbol;
    request.weight = description.lfWeight <= 0 ? substitute.defaultWeight : std::min<LONG>(description.lfWeight, 1000);
    request.italic = description.lfItalic != 0;
    return request;
}

using Pattern = std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)>;

// The face fontconfig offers for a request.
struct FaceChoice {
    bool found = false;
    std::string file;
    int index = 0;
    std::string family;
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
};

// Asks fontconfig for the request's family. With sameFamily, a face of another family (fontconfig's
// fallback) counts as not found.
FaceChoice Match(FontState& state, const FaceRequest& request, bool sameFamily)
{
    FaceChoice choice;
    FcConfig* config = state.Config();
    if (config == nullptr)
        return choice;
    const FontconfigCalls& fc = state.fontconfig;
    Pattern pattern(fc.patternCreate(), fc.patternDestroy);
    if (!pattern)
        return choice;
    fc.patternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(request.family.c_str()));
    fc.patternAddInteger(pattern.get(), FC_WEIGHT, fc.weightFromOpenType(static_cast<int>(request.weight)));
    fc.patternAddInteger(pattern.get(), FC_SLANT, request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    fc.patternAddBool(pattern.get(), FC_OUTLINE, FcTrue);
    fc.configSubstitute(config, pattern.get(), FcMatchPattern);
    fc.defaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    Pattern match(fc.fontMatch(config, pattern.get(), &result), fc.patternDestroy);
    if (!match)
        return choice;
    FcChar8* file = nullptr;
    if (fc.patternGetString(match.get(), FC_FILE, 0, &file) != FcResultMatch || file == nullptr)
        return choice;
    bool sameName = false;
    FcChar8* family = nullptr;
    for (int i = 0; fc.patternGetString(match.get(), FC_FAMILY, i, &family) == FcResultMatch; ++i) {
        if (i == 0)
            choice.family = reinterpret_cast<const char*>(family);
        if (EqualsIgnoringAsciiCase(reinterpret_cast<const char*>(family), request.family))
            sameName = true;
    }
    if (sameFamily && !sameName)
        return choice;
    choice.file = reinterpret_cast<const char*>(file);
    fc.patternGetInteger(match.get(), FC_INDEX, 0, &choice.index);
    fc.patternGetInteger(match.get(), FC_WEIGHT, 0, &choice.weight);
    fc.patternGetInteger(match.get(), FC_SLANT, 0, &choice.slant);
    choice.found = true;
    return choice;
}

// A face file of the cache's own table: its family, the style it holds on fontconfig's scales and
// its place below the face folder.
struct TableFace {
    const char* family;
    int weight;
    int slant;
    const char* file;
};

// The faces the substitutes name, where the Debian packages of the Liberation and URW fonts put
// them. fontconfig knows them by the same families and styles and picks these files for them.
constexpr TableFace TableFaces[] = {
    { "Liberation Sans", FC_WEIGHT_REGULAR, FC_SLANT_ROMAN, "truetype/liberation2/LiberationSans-Regular.ttf" },
    { "Liberation Sans", FC_WEIGHT_BOLD, FC_SLANT_ROMAN, "truetype/liberation2/LiberationSans-Bold.ttf" },
    { "Liberation Sans", FC_WEIGHT_REGULAR, FC_SLANT_ITALIC, "truetype/liberation2/LiberationSans-Italic.ttf" },
    { "Liberation Sans", FC_WEIGHT_BOLD, FC_SLANT_ITALIC, "truetype/liberation2/LiberationSans-BoldItalic.ttf" },
    { "Liberation Serif", FC_WEIGHT_REGULAR, FC_SLANT_ROMAN, "truetype/liberation2/LiberationSerif-Regular.ttf" },
    { "Liberation Serif", FC_WEIGHT_BOLD, FC_SLANT_ROMAN, "truetype/liberation2/LiberationSerif-Bold.ttf" },
    { "Liberation Serif", FC_WEIGHT_REGULAR, FC_SLANT_ITALIC, "truetype/liberation2/LiberationSerif-Italic.ttf" },
    { "Liberation Serif", FC_WEIGHT_BOLD, FC_SLANT_ITALIC, "truetype/liberation2/LiberationSerif-BoldItalic.ttf" },
    { "Liberation Mono", FC_WEIGHT_REGULAR, FC_SLANT_ROMAN, "truetype/liberation2/LiberationMono-Regular.ttf" },
    { "Liberation Mono", FC_WEIGHT_BOLD, FC_SLANT_ROMAN, "truetype/liberation2/LiberationMono-Bold.ttf" },
    { "Liberation Mono", FC_WEIGHT_REGULAR, FC_SLANT_ITALIC, "truetype/liberation2/LiberationMono-Italic.ttf" },
    { "Liberation Mono", FC_WEIGHT_BOLD, FC_SLANT_ITALIC, "truetype/liberation2/LiberationMono-BoldItalic.ttf" },
    { "Standard Symbols PS", FC_WEIGHT_REGULAR, FC_SLANT_ROMAN, "opentype/urw-base35/StandardSymbolsPS.otf" },
};

// A weight of the OpenType scale (1 to 1000) on fontconfig's scale, mapped as fontconfig maps it:
// straight between the named weights, rounded.
int FontconfigWeight(LONG openType)
{
    struct Point {
        int openType;
        int fontconfig;
    };
    static constexpr Point Points[] = {
        { 0, FC_WEIGHT_THIN },
        { 100, FC_WEIGHT_THIN },
        { 200, FC_WEIGHT_EXTRALIGHT },
        { 300, FC_WEIGHT_LIGHT },
        { 350, FC_WEIGHT_DEMILIGHT },
        { 380, FC_WEIGHT_BOOK },
        { 400, FC_WEIGHT_REGULAR },
        { 500, FC_WEIGHT_MEDIUM },
        { 600, FC_WEIGHT_DEMIBOLD },
        { 700, FC_WEIGHT_BOLD },
        { 800, FC_WEIGHT_EXTRABOLD },
        { 900, FC_WEIGHT_BLACK },
        { 1000, FC_WEIGHT_EXTRABLACK },
    };
    const double weight = std::clamp<double>(openType, 0, 1000);
    std::size_t i = 1;
    while (weight > Points[i].openType)
        ++i;
    const Point& low = Points[i - 1];
    const Point& high = Points[i];
    const double mapped = low.fontconfig + (weight - low.openType) * (high.fontconfig - low.fontconfig) / (high.openType - low.openType);
    return static_cast<int>(mapped + 0.5);
}

// The table's face for a request, chosen as fontconfig chooses within a family: the slant first,
// then the nearest weight, a tie going to the heavier face. Not found when the family is not in
// the table, when its file is not in the folder, or when the face lacks the boldness or slant
// asked for: a host's font configuration may give such a match a style of its own, so fontconfig
// answers those.
FaceChoice ChooseFromTable(const std::string& folder, const FaceRequest& request)
{
    const int slant = request.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN;
    const int weight = FontconfigWeight(request.weight);
    const TableFace* best = nullptr;
    const auto better = [&](const TableFace& face) {
        if ((face.slant == slant) != (best->slant == slant))
            return face.slant == slant;
        const int distance = std::abs(face.weight - weight);
        const int bestDistance = std::abs(best->weight - weight);
        return distance < bestDistance || (distance == bestDistance && face.weight > best->weight);
    };
    for (const TableFace& face : TableFaces)
        if (EqualsIgnoringAsciiCase(face.family, request.family) && (best == nullptr || better(face)))
            best = &face;
    FaceChoice choice;
    if (best == nullptr || (request.weight >= FW_SEMIBOLD && best->weight < FC_WEIGHT_DEMIBOLD) || (request.italic && best->slant == FC_SLANT_ROMAN))
        return choice;
    const std::string file = folder + "/" + best->file;
    struct stat status {};
    if (stat(file.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return choice;
    choice.found = true;
    choice.file = file;
    choice.family = best->family;
    choice.weight = best->weight;
    choice.slant = best->slant;
    return choice;
}

// The face for a request of a family: the table's when it holds one, else fontconfig's.
FaceChoice ChooseFace(FontState& state, const FaceRequest& request)
{
    FaceChoice choice = ChooseFromTable(state.faceFolder, request);
    return choice.found ? choice : Match(state, request, true);
}

// Rounds half away from zero, as the font mapper does.
long Round(double value)
{
    return std::lround(value);
}

// The average width of lower-case text, in font units: the weighted mean of the letters and the
// space, which is what the metric-compatible faces agree on with the faces they stand for.
// 0 when the face lacks one of them.
long WeightedAverageWidth(FT_Face face)
{
    static constexpr int Weights[26] = { 64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6, 35, 20, 56, 56, 17, 4, 49, 56, 71, 31, 10, 18, 3, 18, 2 };
    long sum = 0;
    for (int i = 0; i <= 26; ++i) {
        const FT_ULong code = i < 26 ? static_cast<FT_ULong>('a' + i) : ' ';
        const FT_UInt index = FT_Get_Char_Index(face, code);
        FT_Fixed advance = 0;
        if (index == 0 || FT_Get_Advance(face, index, FT_LOAD_NO_SCALE, &advance) != 0)
            return 0;
        sum += static_cast<long>(advance) * (i < 26 ? Weights[i] : 166);
    }
    return sum / 1000;
}

class FreeTypeFont final : public RealisedFont {
public:
    ~FreeTypeFont() override
    {
        // The size goes before the face, which closes once no other font holds it.
        if (m_Size != nullptr)
            FT_Done_Size(m_Size);
    }

    // Opens the face, or takes the one a font of another size opened from the same file, and sets
    // a size of its own to the description's; null, with a log line, when the file does not open
    // as a scalable face.
    static std::unique_ptr<RealisedFont> Open(FontState& state, const LOGFONTA& description, const FaceRequest& request, const FaceChoice& choice)
    {
        std::shared_ptr<SharedFace> shared = OpenFace(state, choice);
        if (shared == nullptr)
            return nullptr;
        std::unique_ptr<FreeTypeFont> font(new FreeTypeFont);
        font->m_Shared = std::move(shared);
        font->m_Face = font->m_Shared->Face();
        if (FT_New_Size(font->m_Face, &font->m_Size) != 0) {
            font->m_Size = nullptr;
            Log("Font: %s has no room for another size", choice.file.c_str());
            return nullptr;
        }
        FT_Activate_Size(font->m_Size);
        font->SelectCharacterMap(request.symbol);
        font->m_CharMap = font->m_Face->charmap;
        font->m_Embolden = request.weight >= FW_SEMIBOLD && choice.weight < FC_WEIGHT_DEMIBOLD;
        font->m_Oblique = request.italic && choice.slant == FC_SLANT_ROMAN;
        font->m_Family = choice.family;
        font->m_File = choice.file;
        if (!font->SetSize(description, request))
            return nullptr;
        return font;
    }

private:
    FreeTypeFont() = default;

    // The face of the choice's file and index: the one open already, or else newly opened; null,
    // with a log line, when the file does not open as a scalable face.
    static std::shared_ptr<SharedFace> OpenFace(FontState& state, const FaceChoice& choice)
    {
        std::weak_ptr<SharedFace>& slot = state.faces[std::to_string(choice.index) + ":" + choice.file];
        if (std::shared_ptr<SharedFace> open = slot.lock())
            return open;
        FT_Face face = nullptr;
        if (state.library == nullptr || FT_New_Face(state.library, choice.file.c_str(), choice.index, &face) != 0) {
            Log("Font: cannot open %s", choice.file.c_str());
            return nullptr;
        }
        auto shared = std::make_shared<SharedFace>(face);
        if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
            Log("Font: %s is not a scalable face", choice.file.c_str());
            return nullptr;
        }
        slot = shared;
        return shared;
    }

    // Makes the font's own size and character map the face's, which other fonts of the face may
    // have changed since.
    void Activate()
    {
        FT_Activate_Size(m_Size);
        if (m_CharMap != nullptr && m_Face->charmap != m_CharMap)
            FT_Set_Charmap(m_Face, m_CharMap);
    }

    void SelectCharacterMap(bool symbol)
    {
        // A symbol face's codes are the text bytes themselves; faces with a Windows symbol map
        // keep them at 0xF000 and up.
        if (FT_Select_Charmap(m_Face, FT_ENCODING_MS_SYMBOL) == 0 && (symbol || FT_Select_Charmap(m_Face, FT_ENCODING_UNICODE) != 0)) {
            FT_Select_Charmap(m_Face, FT_ENCODING_MS_SYMBOL);
            m_Codes = Codes::MsSymbol;
            return;
        }
        FT_Select_Charmap(m_Face, FT_ENCODING_UNICODE);
        m_Codes = symbol ? Codes::Bytes : Codes::Windows1252;
    }

    bool SetSize(const LOGFONTA& description, const FaceRequest& request)
    {
        const FT_Face face = m_Face;
        const double unitsPerEm = face->units_per_EM;
        double ascentUnits = face->ascender;
        double descentUnits = -static_cast<double>(face->descender);
        double lineGapUnits = 0;
        const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        const auto* hhea = static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
        if (os2 != nullptr && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
            ascentUnits = os2->usWinAscent;
            descentUnits = os2->usWinDescent;
            // The external leading is the line gap the horizontal header asks for beyond the
            // Windows cell.
            if (hhea != nullptr)
                lineGapUnits = std::max(0.0, hhea->Line_Gap - ((ascentUnits + descentUnits) - (hhea->Ascender - hhea->Descender)));
        } else if (hhea != nullptr) {
            lineGapUnits = std::max<double>(0, hhea->Line_Gap);
        }
        if (ascentUnits + descentUnits <= 0) {
            ascentUnits = unitsPerEm * 0.8;
            descentUnits = unitsPerEm * 0.2;
        }
        const double cellUnits = ascentUnits + descentUnits;

        // A positive height is the cell, a negative one the em; both are 64-bit here, so that the
        // most negative LONG has a magnitude.
        const std::int64_t height = description.lfHeight == 0 ? DefaultCellHeight : description.lfHeight;
        long em = 0;
        long ascent = 0;
        long descent = 0;
        if (height > 0) {
            const long cell = static_cast<long>(std::min<std::int64_t>(height, LargestEm));
            em = std::clamp(Round(cell * unitsPerEm / cellUnits), 1L, LargestEm);
            ascent = Round(cell * ascentUnits / cellUnits);
            descent = cell - ascent;
        } else {
            em = static_cast<long>(std::min<std::int64_t>(-height, LargestEm));
            ascent = Round(ascentUnits * em / unitsPerEm);
            descent = Round(descentUnits * em / unitsPerEm);
        }
        const double scale = em / unitsPerEm;

        long averageUnits = WeightedAverageWidth(face);
        if (averageUnits <= 0)
            averageUnits = os2 != nullptr && os2->version != 0xFFFF && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : static_cast<long>(unitsPerEm / 2);
        // A width asks for characters of that average width: the em is stretched across.
        long emX = em;
        if (description.lfWidth != 0) {
            const std::int64_t width = description.lfWidth < 0 ? -static_cast<std::int64_t>(description.lfWidth) : description.lfWidth;
            emX = std::clamp(Round(static_cast<double>(std::min<std::int64_t>(width, LargestEm)) * unitsPerEm / averageUnits), 1L, LargestEm);
        }
        const double scaleX = emX / unitsPerEm;
        if (FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(emX), static_cast<FT_UInt>(em)) != 0) {
            Log("Font: %s cannot be set to %ld pixels", m_Family.c_str(), em);
            return false;
        }

        TEXTMETRICA& tm = m_Metrics;
        tm.tmAscent = ascent;
        tm.tmDescent = descent;
        tm.tmHeight = ascent + descent;
        tm.tmInternalLeading = std::max<long>(0, tm.tmHeight - em);
        tm.tmExternalLeading = Round(lineGapUnits * scale);
        tm.tmAveCharWidth = std::max(1L, Round(averageUnits * scaleX));
        const double widest = hhea != nullptr ? hhea->advance_Width_Max : static_cast<double>(face->max_advance_width);
        tm.tmMaxCharWidth = std::max<long>(tm.tmAveCharWidth, Round(widest * scaleX));
        tm.tmWeight = request.weight;
        tm.tmOverhang = 0;
        tm.tmDigitizedAspectX = 96;
        tm.tmDigitizedAspectY = 96;
        tm.tmFirstChar = 0x20;
        tm.tmLastChar = 0xFF;
        tm.tmDefaultChar = request.symbol ? 0x20 : 0x1F;
        tm.tmBreakChar = 0x20;
        tm.tmItalic = description.lfItalic != 0 ? 1 : 0;
        tm.tmUnderlined = description.lfUnderline != 0 ? 1 : 0;
        tm.tmStruckOut = description.lfStrikeOut != 0 ? 1 : 0;
        // The fixed-pitch bit is set for fonts of variable pitch.
        tm.tmPitchAndFamily = static_cast<BYTE>(request.familyBits | TMPF_TRUETYPE | TMPF_VECTOR | (FT_IS_FIXED_WIDTH(face) ? 0 : TMPF_FIXED_PITCH));
        tm.tmCharSet = request.symbol ? SYMBOL_CHARSET : ANSI_CHARSET;

        m_UnderlineThickness = std::max(1L, Round(face->underline_thickness * scale));
        const long below = Round(-face->underline_position * scale) - m_UnderlineThickness / 2;
        m_UnderlineOffset = static_cast<int>(std::clamp(below, 1L, std::max(1L, descent - m_UnderlineThickness)));
        return true;
    }

    FT_UInt GlyphIndex(BYTE code) const
    {
        switch (m_Codes) {
        case Codes::MsSymbol:
            if (const FT_UInt index = FT_Get_Char_Index(m_Face, 0xF000u + code))
                return index;
            return FT_Get_Char_Index(m_Face, code);
        case Codes::Bytes:
            return FT_Get_Char_Index(m_Face, code);
        case Codes::Windows1252:
            break;
        }
        return FT_Get_Char_Index(m_Face, UnicodeOf(code));
    }

    // Loads the code's glyph into the face's slot and answers its advance, the slot's shape slanted
    // and emboldened as the font asks; false when not even the missing-glyph shape loads.
    bool LoadGlyph(BYTE code, int& advance)
    {
        Activate();
        FT_GlyphSlot slot = m_Face->glyph;
        const FT_UInt index = GlyphIndex(code);
        // Hinting moves points up and down only: the shapes keep the widths of their design, which
        // are what the advances below are made of, so a letter neither overlaps the next nor
        // leaves a gap before it. Full hinting would fit each shape to an advance of its own,
        // often a pixel narrower than the face's.
        if (FT_Load_Glyph(m_Face, index, FT_LOAD_TARGET_LIGHT) != 0 && (index == 0 || FT_Load_Glyph(m_Face, 0, FT_LOAD_TARGET_LIGHT) != 0))
            return false;
        // Advances are the face's own widths rounded, not hinted ones, so that text measures as it
        // does in the faces the metric-compatible ones stand for; a synthesised bold adds its
        // stroke.
        advance = static_cast<int>((slot->linearHoriAdvance + 0x8000) >> 16);
        if (m_Oblique)
            FT_GlyphSlot_Oblique(slot);
        if (m_Embolden) {
            const FT_Pos before = slot->advance.x;
            FT_GlyphSlot_Embolden(slot);
            advance += static_cast<int>((slot->advance.x - before + 32) >> 6);
        }
        return true;
    }

    int MeasureAdvance(BYTE code) override
    {
        // The advance is the face's own width, which the face's metrics give without loading
        // and hinting the shape; only a synthesised bold, whose stroke the loaded shape tells,
        // and a glyph the metrics cannot answer for are loaded.
        if (!m_Embolden) {
            Activate();
            const FT_UInt index = GlyphIndex(code);
            FT_Fixed linear = 0;
            if (index != 0 && FT_Get_Advance(m_Face, index, FT_LOAD_TARGET_LIGHT | FT_ADVANCE_FLAG_FAST_ONLY, &linear) == 0)
                return static_cast<int>((linear + 0x8000) >> 16);
        }
        int advance = 0;
        return LoadGlyph(code, advance) ? advance : 0;
    }

    void Render(BYTE code, Glyph& glyph) override
    {
        if (!LoadGlyph(code, glyph.advance))
            return;
        FT_GlyphSlot slot = m_Face->glyph;
        // Without horizontal hinting a thin stroke or serif can fall between pixel centres; the
        // rasteriser's drop-out control keeps it.
        slot->outline.flags &= ~FT_OUTLINE_IGNORE_DROPOUTS;
        slot->outline.flags |= FT_OUTLINE_SMART_DROPOUTS | FT_OUTLINE_INCLUDE_STUBS;
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0)
            return;
        const FT_Bitmap& bitmap = slot->bitmap;
        if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO || bitmap.pitch <= 0 || bitmap.width == 0 || bitmap.rows == 0)
            return;
        glyph.width = static_cast<int>(bitmap.width);
        glyph.height = static_cast<int>(bitmap.rows);
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        glyph.pitch = (glyph.width + 7) / 8;
        glyph.bits.resize(static_cast<std::size_t>(glyph.pitch) * glyph.height);
        for (int y = 0; y < glyph.height; ++y)
            std::memcpy(&glyph.bits[static_cast<std::size_t>(y) * glyph.pitch], bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch,
                static_cast<std::size_t>(glyph.pitch));
    }

    enum class Codes { Windows1252, Bytes, MsSymbol };

    std::shared_ptr<SharedFace> m_Shared;
    FT_Face m_Face = nullptr;
    FT_Size m_Size = nullptr;
    FT_CharMap m_CharMap = nullptr;
    Codes m_Codes = Codes::Windows1252;
    bool m_Embolden = false;
    bool m_Oblique = false;
};

// Stands in when no face can be loaded: blank glyphs of half an em, so layout still works.
class BlankFont final : public RealisedFont {
public:
    explicit BlankFont(const LOGFONTA& description)
    {
        const std::int64_t height = description.lfHeight == 0 ? DefaultCellHeight : description.lfHeight;
        const long size = static_cast<long>(std::clamp<std::int64_t>(height < 0 ? -height : height, 1, LargestEm));
        m_Metrics.tmAscent = Round(size * 0.8);
        m_Metrics.tmDescent = size - m_Metrics.tmAscent;
        m_Metrics.tmHeight = size;
        m_Metrics.tmAveCharWidth = std::max(1L, size / 2);
        m_Metrics.tmMaxCharWidth = m_Metrics.tmAveCharWidth;
        m_Metrics.tmWeight = description.lfWeight <= 0 ? FW_NORMAL : description.lfWeight;
        m_Metrics.tmDigitizedAspectX = 96;
        m_Metrics.tmDigitizedAspectY = 96;
        m_Metrics.tmFirstChar = 0x20;
        m_Metrics.tmLastChar = 0xFF;
        m_Metrics.tmBreakChar = 0x20;
    }

private:
    void Render(BYTE, Glyph& glyph) override { glyph.advance = m_Metrics.tmAveCharWidth; }
    int MeasureAdvance(BYTE) override { return m_Metrics.tmAveCharWidth; }
};

std::unique_ptr<RealisedFont> MakeFont(FontState& state, const LOGFONTA& description)
{
    const std::string faceName = FaceNameOf(description);
    const Substitute* substitute = nullptr;
    for (const Substitute& candidate : Substitutes)
        if (EqualsIgnoringAsciiCase(faceName, candidate.windowsFace))
            substitute = &candidate;

    FaceRequest request;
    FaceChoice choice;
    if (substitute != nullptr) {
        request = RequestFor(description, *substitute, substitute->face);
        choice = ChooseFace(state, request);
    } else if (!faceName.empty()) {
        // A face the host has under its own name, with the description's pitch and family for
        // what the metrics report.
        request = RequestFor(description, GenericSubstitute(description), faceName);
        request.symbol = description.lfCharSet == SYMBOL_CHARSET;
        choice = ChooseFace(state, request);
    }
    if (!choice.found) {
        const Substitute& generic = GenericSubstitute(description);
        request = RequestFor(description, substitute != nullptr ? *substitute : generic, substitute != nullptr ? substitute->face : generic.face);
        choice = ChooseFace(state, request);
        if (!choice.found)
            choice = Match(state, request, false);
    }
    if (choice.found)
        if (std::unique_ptr<RealisedFont> font = FreeTypeFont::Open(state, description, request, choice))
            return font;
    if (!state.reportedMissingFaces) {
        Log("Font: no face found for \"%s\"; text is drawn blank", faceName.c_str());
        state.reportedMissingFaces = true;
    }
    return std::make_unique<BlankFont>(description);
}

// Two descriptions that differ only in the letter case of the face or in bytes after its end are
// the same font.
std::string CacheKey(const LOGFONTA& description)
{
    std::string key(reinterpret_cast<const char*>(&description), offsetof(LOGFONTA, lfFaceName));
    for (char c : FaceNameOf(description))
        key += AsciiToLower(c);
    return key;
}

}

RealisedFont& Realise(GdiFont& font)
{
    if (font.m_Realised != nullptr)
        return *font.m_Realised;
    FontState& state = *Layer().fonts;
    state.Start();
    std::weak_ptr<RealisedFont>& slot = state.fonts[CacheKey(font.m_LogFont)];
    std::shared_ptr<RealisedFont> realised = slot.lock();
    if (!realised) {
        realised = MakeFont(state, font.m_LogFont);
        slot = realised;
    }
    state.KeepRecent(realised);
    state.SweepGone();
    font.m_Realised = std::move(realised);
    return *font.m_Realised;
}

void SetFaceFolder(const std::string& folder)
{
    Layer().fonts->faceFolder = folder;
}

FontCacheUse MeasureFontCache()
{
    FontCacheUse use;
    for (const auto& [key, entry] : Layer().fonts->fonts) {
        if (const std::shared_ptr<RealisedFont> font = entry.lock()) {
            ++use.fonts;
            use.glyphBytes += font->GlyphBytes();
        }
    }
    return use;
}

}
