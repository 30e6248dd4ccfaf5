// The sample title's source reader: one statement a line, checked as it is read.
#include "tools/samplebuild/SampleSource.h"
#include "tools/samplebuild/SampleKeyFacts.h"
#include "tools/samplebuild/SampleScrollBar.h"

#include "engine/TypeRegistry.h"
#include "pages/PageTransitions.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <set>
#include <sstream>

namespace zq::sample {
namespace {

// The index of a transition keyword in the list the action stores: the page change's, or the
// page opening's second list for OPENPAGE and AppendPage.
std::optional<int> TransitionKeywordIndex(const std::string& action, const std::string& keyword)
{
    // The result is an index into one of two different lists, so the same keyword may give another
    // number for CHANGEPAGE than for OPENPAGE or AppendPage. The entries of the first list are
    // records with a keyword member, while those of the second are compared directly. An action
    // name other than CHANGEPAGE falls through to the second list, so the caller asks only for the
    // three page-opening actions.
    if (action == "CHANGEPAGE") {
        for (std::size_t i = 0; i < zq::TransitionKeywords.size(); ++i)
            if (keyword == zq::TransitionKeywords[i].keyword)
                return static_cast<int>(i);
        return std::nullopt;
    }
    for (std::size_t i = 0; i < zq::OpenTransitionKeywords.size(); ++i)
        if (keyword == zq::OpenTransitionKeywords[i])
            return static_cast<int>(i);
    // An unknown keyword gives nothing rather than 0, because 0 is a valid index. The caller turns
    // this into its error about transitions.
    return std::nullopt;
}

// Turns a word into its position in a keyword array, and that position is the id itself: callers
// compare it with values such as obj::Micon.Get(). The order of the arrays therefore matters as
// much as their words. With five entries, positions 1 to 3 can match, while the words at 0 and 4
// are refused. The comparison is exact, including upper and lower case.
template<std::size_t N>
std::optional<int> KeywordId(const std::array<const char*, N>& keywords, const std::string& word)
{
    // The first and last keyword of a family are bounds, never a kind of their own.
    for (std::size_t i = 1; i + 1 < N; ++i)
        if (word == keywords[i])
            return static_cast<int>(i);
    return std::nullopt;
}

// Reads a whole word as a decimal number between low and high, both included. A minus sign is
// accepted, but a plus sign, blanks and trailing characters are not, so "+5" and "12px" fail. On
// false, value may be untouched or may hold a number outside the range, so callers drop the record
// they were filling.
bool ParseInt(const std::string& word, int low, int high, int& value)
{
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The end test refuses a word that merely starts with a number. A number too large for an int
    // sets the error and leaves value as it was. That is why the error is tested before value is
    // compared with the bounds.
    return error == std::errc() && end == word.data() + word.size() && value >= low && value <= high;
}

// Reads #RRGGBB into three bytes, in the order red, green, blue. "#1A2B3C" gives 26, 43 and 60. On
// false, the earlier bytes may already be written, so the colour must not be used.
bool ParseColour(const std::string& word, Colour& colour)
{
    // The length test also keeps the loop in bounds: its last pair of digits is at positions 5 and
    // 6 of the seven characters.
    if (word.size() != 7 || word[0] != '#')
        return false;
    for (std::size_t i = 0; i < 3; ++i) {
        unsigned value = 0;
        const char* start = word.data() + 1 + 2 * i;
        // Two characters must both be used up, so "#1G0000" fails at its first pair: only the 1 is
        // read and end stops one character early. Reading into an unsigned also refuses a minus
        // sign. Two hexadecimal digits give at most 255, so the narrowing below loses nothing.
        const auto [end, error] = std::from_chars(start, start + 2, value, 16);
        if (error != std::errc() || end != start + 2)
            return false;
        colour[i] = static_cast<std::uint8_t>(value);
    }
    return true;
}


// The line from its word number first on, as written, without trailing blanks.
std::string RestOfLine(const std::string& line, const std::vector<std::string>& words, std::size_t first)
{
    // Walks past the words before first, searching for each one from where the previous one ended.
    // Without that, a repeated word would be found too early: in "text a 1 a house" with first 3,
    // the walk passes the first "a" and the rest is "a house". The words must come from this same
    // line and there must be more than first of them, which callers check beforehand.
    std::size_t at = 0;
    for (std::size_t i = 0; i < first; ++i)
        at = line.find(words[i], at) + words[i].size();
    at = line.find(words[first], at);
    std::string rest = line.substr(at);
    // A line from a file with CR LF endings still carries its '\r' here, since getline removes
    // only the '\n'. Blanks between the words stay as written, which sets this apart from joining
    // the words again.
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\r' || rest.back() == '\t'))
        rest.pop_back();
    return rest;
}

// Stored fields are 16-bit; ids and coordinates stay within the positive half.
constexpr int MaxField = 0x7FFF;

// The panel actions a sample's handlers run: ResizePanel PAGE PANEL WIDTH HEIGHT, ShowPosition
// OBJECT SIDE PAGE and HidePosition.
bool PanelActionFits(const std::string& name, std::size_t count)
{
    // The numbers are counted, not interpreted. An unfamiliar name gives false, and so do the
    // other helpers of this kind, so the caller can join them with "or" and an action fits as soon
    // as one helper accepts it.
    return name == "ResizePanel" ? count == 4 : name == "ShowPosition" ? count == 3 : name == "HidePosition" ? count == 0 : false;
}

// The bitmap actions, whose picture name comes last: PaintBitmap X Y PICTURE, CreateBitmap X Y
// TRANSPARENT PICTURE, ClearBitmap, CacheBitmap OBJECT LOAD and ChangeVexaPanelBmp PANEL X Y
// TRANSITION PICTURE (TRANSITION an index of the transition keywords, 0 none).
bool NamesPicture(const std::string& name)
{
    // CacheBitmap and ClearBitmap are left out because they take no name: a last word of theirs is
    // read as a number like the others. A new action ending in a picture name must be added here
    // as well as to BitmapActionFits, or its name will be refused as a bad number.
    return name == "PaintBitmap" || name == "CreateBitmap" || name == "ChangeVexaPanelBmp";
}

bool BitmapActionFits(const std::string& name, std::size_t count, bool pictureName)
{
    // The count leaves out the picture name, which the caller has already moved to the action's
    // text. "PaintBitmap 10 20 sky.bmp" therefore arrives as count 2 with pictureName true.
    // Without the name the flag is what refuses the action if nothing follows the keyword.
    return name == "PaintBitmap" ? count == 2 && pictureName
        : name == "CreateBitmap" || name == "ChangeVexaPanelBmp" ? count == (name == "CreateBitmap" ? 3u : 4u) && pictureName
        : name == "ClearBitmap" ? count == 0
        : name == "CacheBitmap" ? count == 2
        : false;
}

// The globe's actions: FSOPENPAGE PAGE SITE, FSSELECTPOPUP and GlobeLink, and SetPanelProperty
// PROPERTY TRUTH, which sets a logical property of the panel that draws the object.
bool GlobeActionFits(const std::string& name, std::size_t count, bool siteName)
{
    // siteName is true only for an FSOPENPAGE statement of exactly seven words, so a site left out
    // or an extra word fails here even if the remaining words are numbers.
    return name == "FSOPENPAGE" ? count == 1 && siteName
        : name == "FSSELECTPOPUP" || name == "GlobeLink" ? count == 0
        : name == "SetPanelProperty" ? count == 2
        : false;
}

// The options screen's action: Option NUMBER.
bool OptionActionFits(const std::string& name, std::size_t count)
{
    return name == "Option" && count == 1;
}

// The tour actions: Tour COMMAND (2 removes the last place, 3 plays, 4 stops, 5 pauses, 6 resumes,
// 7 records, 8 steps forward and 9 back) and SaveTour NAME-BOX.
bool TourActionFits(const std::string& name, const std::vector<int>& numbers)
{
    // This helper takes the numbers themselves because Tour limits the value as well as the count:
    // "Tour 3" fits and "Tour 10" does not. SaveTour accepts any single number that was read.
    return (name == "Tour" && numbers.size() == 1 && numbers[0] >= 2 && numbers[0] <= 9) || (name == "SaveTour" && numbers.size() == 1);
}

// The 3D actions: Habitat ENVIRONMENT X Y WIDTH HEIGHT (its table from hotspot-3d statements),
// LoadEnv and UnloadEnv.
bool HabitatActionFits(const std::string& name, std::size_t count)
{
    // Habitat's own record holds just the five numbers. Its hotspots are attached afterwards by
    // ParseHabitatStatement, which looks for the action already stored in the title.
    return name == "Habitat" ? count == 5 : name == "LoadEnv" || name == "UnloadEnv" ? count == 0 : false;
}

// hotspot-3d PAGE OBJECT LOW HIGH SCREEN LEFT TOP RIGHT BOTTOM: a record of the 3D hotspot table of
// the last Habitat action the object runs; habitat-control PAGE PANEL ID HABITAT-PAGE: the habitat
// panel's control naming the page it opens. False when the statement is malformed or has no action.
bool ParseHabitatStatement(const std::vector<std::string>& words, TitleSource& title)
{
    if (words[0] == "habitat-control") {
        ObjectSource control;
        // The count is tested first, and the "or" chain stops there, so the indexed words below
        // are read only when they exist. The parsers in this source all rely on this order.
        if (words.size() != 5 || !ParseInt(words[1], 1, MaxField, control.page) || !ParseInt(words[2], 1, MaxField, control.panel)
            || !ParseInt(words[3], 1, MaxField, control.id) || !ParseInt(words[4], -MaxField, MaxField, control.value))
            return false;
        // The control becomes an ordinary object of the title, with the page it opens in value. It
        // therefore goes through the same checks of page, panel and unique id as the other objects
        // once reading ends.
        control.kind = obj::HabitatControl.Get();
        title.objects.push_back(control);
        return true;
    }
    int page = 0, object = 0;
    zq::writers::Hotspot3DSpec hotspot;
    int left = 0, top = 0, right = 0, bottom = 0;
    // Word 5, the screen, is a name and is skipped by the number tests. LOW and HIGH may be
    // negative, while the four sides start at 0.
    if (words.size() != 10 || !ParseInt(words[1], 1, MaxField, page) || !ParseInt(words[2], 1, MaxField, object)
        || !ParseInt(words[3], -MaxField, MaxField, hotspot.low) || !ParseInt(words[4], -MaxField, MaxField, hotspot.high)
        || !ParseInt(words[6], 0, MaxField, left) || !ParseInt(words[7], 0, MaxField, top) || !ParseInt(words[8], 0, MaxField, right)
        || !ParseInt(words[9], 0, MaxField, bottom))
        return false;
    hotspot.screen = words[5];
    hotspot.left = left, hotspot.top = top, hotspot.right = right, hotspot.bottom = bottom;
    // The search runs backwards so that a hotspot goes to the newest Habitat action of the object.
    // If an object has two such actions, hotspots written between them belong to the first and
    // those after the second belong to the second. The match is made at once, so the action-on
    // statement must stand before its hotspots.
    for (auto action = title.actions.rbegin(); action != title.actions.rend(); ++action) {
        if (action->page == page && action->object == object && action->id == act::Habitat.Get()) {
            action->hotspots3d.push_back(hotspot);
            return true;
        }
    }
    return false;
}

// action-named PAGE OBJECT EVENT KEYWORD ...: an object's action whose record holds texts or names:
// Go_URL ADDRESS (the rest of the line), LocateTorvoApp APP MISSING-KIND MISSING-VALUE MISSING-PAGE
// PRESENT-KIND PRESENT-VALUE PRESENT-PAGE, and LaunchTorvoApp APP LABEL NO-DISC-KIND NO-DISC-PAGE
// NO-DISC-VALUE. False when the statement is malformed.
bool ParseNamedAction(const std::string& line, const std::vector<std::string>& words, int number, TitleSource& title)
{
    ActionSource action { .line = number };
    // Six words are the least that holds a fifth parameter, so words[5] exists in the branches
    // below. On a shorter line event and id stay empty, and the next test stops at them before it
    // reads words[1] or words[2].
    const std::optional<int> event = words.size() >= 6 ? KeywordId(EventKeywords, words[3]) : std::nullopt;
    const std::optional<int> id = words.size() >= 6 ? KeywordId(ActionKeywords, words[4]) : std::nullopt;
    if (!event || !id || !ParseInt(words[1], 1, MaxField, action.page) || !ParseInt(words[2], 1, MaxField, action.object))
        return false;
    const std::string& name = words[4];
    // The index where the trailing numbers begin. It starts past the last word, which means no
    // numbers at all. Go_URL leaves it so, since its address takes the rest of the line.
    std::size_t firstNumber = words.size();
    if (name == "Go_URL") {
        action.text = RestOfLine(line, words, 5);
    } else if (name == "LocateTorvoApp" && words.size() == 12) {
        action.text = words[5];
        firstNumber = 6;
    } else if (name == "LaunchTorvoApp" && words.size() == 10) {
        action.text = words[5];
        action.label = words[6];
        firstNumber = 7;
    } else {
        return false;
    }
    // The numbers are kept in written order, and their meaning depends on that order alone. The
    // order differs between the two actions: LocateTorvoApp writes kind, value, page and
    // LaunchTorvoApp writes kind, page, value.
    for (std::size_t i = firstNumber; i < words.size(); ++i) {
        int value = 0;
        if (!ParseInt(words[i], -MaxField, MaxField, value))
            return false;
        action.numbers.push_back(value);
    }
    action.event = *event;
    action.id = *id;
    // The action is added only after its last number has been read, so a malformed statement
    // leaves the title's list unchanged.
    title.actions.push_back(action);
    return true;
}

// zoomhotspot PAGE PANEL ID LEFT TOP WIDTH HEIGHT TARGET: a zoom hotspot that zooms its page to
// the target page; the target is the object's value.
bool ParseZoomHotspot(const std::vector<std::string>& words, ObjectSource& object)
{
    // The kind is set before anything is known to be right. On false the object is part filled,
    // and the caller discards it. PANEL may be 0, while PAGE, ID and TARGET start at 1.
    object.kind = obj::GenericZoomHotspot.Get();
    return words.size() == 9 && ParseInt(words[1], 1, MaxField, object.page) && ParseInt(words[2], 0, MaxField, object.panel)
        && ParseInt(words[3], 1, MaxField, object.id) && ParseInt(words[4], -MaxField, MaxField, object.left)
        && ParseInt(words[5], -MaxField, MaxField, object.top) && ParseInt(words[6], 0, MaxField, object.width)
        && ParseInt(words[7], 0, MaxField, object.height) && ParseInt(words[8], 1, MaxField, object.value);
}

// filehotspot PAGE PANEL ID KIND LEFT TOP WIDTH HEIGHT SOURCE EXTENSION [FILTER]: a file hotspot
// (SaveAsHotspot, OpenTourHotspot or SaveTourHotspot) whose dialog proposes SOURCE, adds the
// default EXTENSION ("-" for none) and offers the FILTER; its caption, chosen file and starting
// folder stay empty.
bool ParseFileHotspot(const std::vector<std::string>& words, ObjectSource& object)
{
    // KIND stands between ID and LEFT here, so the position and size begin at word 5 rather than
    // word 4 as in a zoomhotspot. Eleven words is the form without a filter and twelve the form
    // with one.
    const std::optional<int> kind = words.size() >= 11 ? KeywordId(ObjectKindKeywords, words[4]) : std::nullopt;
    if (!kind || (*kind != obj::SaveAsHotspot.Get() && *kind != obj::OpenTourHotspot.Get() && *kind != obj::SaveTourHotspot.Get())
        || words.size() > 12 || !ParseInt(words[1], 1, MaxField, object.page) || !ParseInt(words[2], 0, MaxField, object.panel)
        || !ParseInt(words[3], 1, MaxField, object.id) || !ParseInt(words[5], -MaxField, MaxField, object.left)
        || !ParseInt(words[6], -MaxField, MaxField, object.top) || !ParseInt(words[7], 0, MaxField, object.width)
        || !ParseInt(words[8], 0, MaxField, object.height))
        return false;
    object.kind = *kind;
    // The six texts are told apart by position, so the empty ones must stay in place: SOURCE is at
    // 0, EXTENSION at 3 and FILTER at 5. "-" is needed because words are split at blanks, and an
    // empty extension could not be written before a filter otherwise.
    object.texts = { words[9], "", "", words[10] == "-" ? "" : words[10], "", words.size() == 12 ? words[11] : "" };
    return true;
}

// editbox PAGE PANEL ID LEFT TOP WIDTH HEIGHT CHARSTYLE FOCUS [NORMAL [DISABLED]]: an edit box
// drawn over its pictures, its text in the character style (the object's value).
bool ParseEditBox(const std::vector<std::string>& words, ObjectSource& object)
{
    object.kind = obj::EditBox.Get();
    // Ten to twelve words leave one to three after the nine fixed ones. The first picture is thus
    // required and the other two may be dropped from the end.
    if (words.size() < 10 || words.size() > 12 || !ParseInt(words[1], 1, MaxField, object.page) || !ParseInt(words[2], 0, MaxField, object.panel)
        || !ParseInt(words[3], 1, MaxField, object.id) || !ParseInt(words[4], -MaxField, MaxField, object.left)
        || !ParseInt(words[5], -MaxField, MaxField, object.top) || !ParseInt(words[6], 0, MaxField, object.width)
        || !ParseInt(words[7], 0, MaxField, object.height) || !ParseInt(words[8], 0, MaxField, object.value))
        return false;
    // The pictures keep their written order, and their number tells which states have one. Whether
    // the title lists them is checked at the end, as for the pictures of other objects.
    object.pictures.assign(words.begin() + 9, words.end());
    return true;
}

// KIND NAME [DIMENSION...] from the words at first.
bool ParseVariable(const std::vector<std::string>& words, std::size_t first, int line, VariableSource& variable)
{
    // The same reader serves two statements: a global begins at word 1, and a page variable at
    // word 2 because its page comes first. "variable 4 KIND grid 3 4" therefore gives the name
    // "grid" and the dimensions 3 and 4. Without dimensions the list stays empty.
    if (words.size() < first + 2)
        return false;
    variable.line = line;
    variable.kind = words[first];
    variable.name = words[first + 1];
    for (std::size_t i = first + 2; i < words.size(); ++i) {
        int dimension = 0;
        // A dimension must be at least 1, so a variable with no elements cannot be declared. KIND
        // is taken as written and is not compared with a list here.
        if (!ParseInt(words[i], 1, MaxField, dimension))
            return false;
        variable.dimensions.push_back(dimension);
    }
    return true;
}

// The scrolling objects, each PAGE PANEL ID LEFT TOP WIDTH HEIGHT and then: scrolltext PICTURE
// LINE-HEIGHT [BREAK...] [header=LEFT,TOP,RIGHT,BOTTOM] a scrolling text (its line height the
// value, its page breaks the settings "break", its header rectangle the "header-" settings);
// scrolllist PICTURE LINE-HEIGHT a scrolling hotspot list; scrollbitmap
// PICTURE MAXIMUM INTERVAL a scroll bitmap that ticks every INTERVAL milliseconds (0: it does not
// tick); textbox nothing more.
std::optional<ObjectSource> ParseScrollingObject(const std::vector<std::string>& words, int line)
{
    const std::string& keyword = words[0];
    ObjectSource object { .line = line };
    // The last choice is a fallback, not a test: any keyword other than the first three would
    // become a text box. The caller passes only the four keywords, and a fifth would need its own
    // branch here.
    object.kind = keyword == "scrolltext" ? obj::ScrollingBitmap.Get()
        : keyword == "scrolllist"         ? obj::ScrollingHotspots.Get()
        : keyword == "scrollbitmap"       ? obj::ScrollBitmap.Get()
                                          : obj::TextBox.Get();
    if (words.size() < 8 || !ParseInt(words[1], 1, MaxField, object.page) || !ParseInt(words[2], 0, MaxField, object.panel)
        || !ParseInt(words[3], 1, MaxField, object.id) || !ParseInt(words[4], -MaxField, MaxField, object.left)
        || !ParseInt(words[5], -MaxField, MaxField, object.top) || !ParseInt(words[6], 0, MaxField, object.width)
        || !ParseInt(words[7], 0, MaxField, object.height))
        return std::nullopt;
    // A text box is complete with the eight shared words, so even one more is an error. The other
    // kinds go on to read a picture and a number.
    if (keyword == "textbox")
        return words.size() == 8 ? std::optional<ObjectSource>(object) : std::nullopt;
    // Word 9 is the line height of a text or list but the maximum of a scroll bitmap. Both are
    // first put in value, and the scroll bitmap moves it below.
    if (words.size() < 10 || !ParseInt(words[9], 0, MaxField, object.value))
        return std::nullopt;
    object.pictures = { words[8] };
    if (keyword == "scrollbitmap") {
        int interval = 0;
        if (words.size() != 11 || !ParseInt(words[10], 0, MaxField, interval))
            return std::nullopt;
        // The maximum must be saved before value is overwritten with the interval. A line ending
        // in "400 50" leaves the setting "maximum" at 400 and value at 50.
        object.settings.emplace_back("maximum", object.value);
        object.value = interval;
        return object;
    }
    for (std::size_t i = 10; i < words.size(); ++i) {
        if (words[i].starts_with("header=")) {
            // LEFT,TOP,RIGHT,BOTTOM of the panel's first bitmap's picture.
            static constexpr const char* sides[] = { "header-left", "header-top", "header-right", "header-bottom" };
            // 7 is the length of "header=", so at points to the first digit. In
            // "header=10,20,110,40" the commas are at 9, 12 and 16, which gives 10, 20, 110 and
            // 40.
            std::size_t at = 7;
            for (std::size_t side = 0; side < 4; ++side) {
                // The last side ends with the word instead of a comma. A fifth number therefore
                // becomes part of the fourth, as in "40,5", and ParseInt refuses it. Too few
                // commas give npos, which is tested before the text is cut.
                const std::size_t comma = side < 3 ? words[i].find(',', at) : words[i].size();
                int value = 0;
                if (comma == std::string::npos || !ParseInt(words[i].substr(at, comma - at), 0, MaxField, value))
                    return std::nullopt;
                object.settings.emplace_back(sides[side], value);
                at = comma + 1;
            }
            continue;
        }
        int row = 0;
        if (!ParseInt(words[i], 0, MaxField, row))
            return std::nullopt;
        // Several settings may share the name "break", one for each page break and in written
        // order. A reader of the settings must go through the list rather than stop at the first
        // match.
        object.settings.emplace_back("break", row);
    }
    return object;
}

// locator PAGE PANEL ID LEFT TOP MAP SCROLLING-PANEL [style=STYLE]: the map is its one picture, the
// scrolling panel's definition id its value.
std::optional<ObjectSource> ParseLocator(const std::vector<std::string>& words, int line)
{
    ObjectSource locator { .line = line, .kind = obj::Locator.Get() };
    // Word 6 is the map's file name and so is absent from the number tests. The scrolling panel's
    // id may be negative, unlike the panel id at word 2.
    if ((words.size() != 8 && words.size() != 9) || !ParseInt(words[1], 1, MaxField, locator.page)
        || !ParseInt(words[2], 0, MaxField, locator.panel) || !ParseInt(words[3], 1, MaxField, locator.id)
        || !ParseInt(words[4], -MaxField, MaxField, locator.left) || !ParseInt(words[5], -MaxField, MaxField, locator.top)
        || !ParseInt(words[7], -MaxField, MaxField, locator.value))
        return std::nullopt;
    locator.pictures = { words[6] };
    if (words.size() == 9) {
        int style = 0;
        // 6 is the length of "style=". The prefix is tested first, so the cut stays inside the
        // word, and "style=" with nothing after it fails as an empty number.
        if (!words[8].starts_with("style=") || !ParseInt(words[8].substr(6), 0, MaxField, style))
            return std::nullopt;
        locator.settings.emplace_back("style", style);
    }
    return locator;
}

// The statements of the title data block's lists: "findsite", "lists" and "progress".
bool IsTitleListsStatement(const std::string& keyword)
{
    // A keyword added here also needs a branch in ParseTitleListsStatement, because that function
    // reads whatever it does not recognise as a findsite.
    return keyword == "findsite" || keyword == "lists" || keyword == "progress" || keyword == "link-target";
}

// Reads a statement of the title's lists; what it needs when it does not read, none when it does.
std::optional<std::string> ParseTitleListsStatement(const std::vector<std::string>& words, TitleSource& title)
{
    TitleListsSource& lists = title.titleLists;
    if (words[0] == "progress") {
        // The names already stored serve as the mark that progress has been read, so a second
        // statement is refused instead of replacing the first. Nine words are the keyword and its
        // eight names.
        if (words.size() != 9 || !lists.progressVariables.empty())
            return std::string("progress needs the eight variable names, once");
        lists.progressVariables.assign(words.begin() + 1, words.end());
        return std::nullopt;
    }
    if (words[0] == "lists") {
        // The ids are written straight into the title, so a second lists statement replaces the
        // first. If only the second id is bad, the first is already changed, but the failure ends
        // the reading and the title is dropped.
        if (words.size() != 3 || !ParseInt(words[1], 0, MaxField, lists.siteListId) || !ParseInt(words[2], 0, MaxField, lists.entryListId))
            return std::string("lists needs SITE-LIST ENTRY-LIST");
        return std::nullopt;
    }
    if (words[0] == "link-target") {
        int set = 0;
        std::vector<int> pages;
        for (std::size_t i = 2; i < words.size(); ++i) {
            int page = 0;
            if (!ParseInt(words[i], 1, MaxField, page))
                return std::string("link-target needs SET and its PAGES");
            pages.push_back(page);
        }
        // At least one page is required after SET. The limit of 255 also bounds the resize below
        // to 256 sets, whatever number the line gives.
        if (words.size() < 3 || !ParseInt(words[1], 0, 255, set))
            return std::string("link-target needs SET and its PAGES");
        // Sets may come in any order, so the list grows to reach the one named. "link-target 2 14
        // 15" on an empty list makes three sets, leaves 0 and 1 empty and adds the pages 14 and 15
        // to set 2. A further statement for the same set adds another group of pages after the
        // first.
        if (lists.linkSets.size() <= static_cast<std::size_t>(set))
            lists.linkSets.resize(static_cast<std::size_t>(set) + 1);
        lists.linkSets[static_cast<std::size_t>(set)].push_back(pages);
        return std::nullopt;
    }
    FindSiteSource site;
    // What remains is a findsite. NAME stands first and is not a number, so the tests begin at
    // word 2. The globe sites after LINK-LIST may be left out, and then the loop does not run.
    if (words.size() < 4 || !ParseInt(words[2], 1, MaxField, site.page) || !ParseInt(words[3], 0, MaxField, site.linkList))
        return std::string("findsite needs NAME PAGE LINK-LIST and its globe SITES");
    for (std::size_t i = 4; i < words.size(); ++i) {
        int number = 0;
        if (!ParseInt(words[i], -MaxField, MaxField, number))
            return std::string("findsite needs NAME PAGE LINK-LIST and its globe SITES");
        site.globeSites.push_back(number);
    }
    site.name = words[1];
    lists.findSites.push_back(site);
    return std::nullopt;
}

// The globe statements: "globe-site" and "globe-controls".
bool IsGlobeStatement(const std::string& keyword)
{
    return keyword == "globe-site" || keyword == "globe-controls";
}

// Reads a globe statement; what it needs when it does not read, none when it does.
std::optional<std::string> ParseGlobeStatement(const std::vector<std::string>& words, int line, TitleSource& title)
{
    std::vector<int> numbers;
    // Both globe statements consist of numbers alone, so they are read together before the keyword
    // is looked at. The indexes below count from the first number, one less than the word's place
    // in the line.
    for (std::size_t i = 1; i < words.size(); ++i) {
        int value = 0;
        if (!ParseInt(words[i], -MaxField, MaxField, value))
            return words[0] + ": " + words[i] + " is not a number";
        numbers.push_back(value);
    }
    if (words[0] == "globe-controls") {
        // Nine numbers are the page, the panel and seven ids. The exact count matters because the
        // copy below writes numbers 2 to 8 into the fixed ids array without a bound of its own.
        if (numbers.size() != 9)
            return std::string("globe-controls needs PAGE PANEL and the seven object ids");
        GlobeControlsSource controls { .line = line, .page = numbers[0], .panel = numbers[1] };
        std::copy(numbers.begin() + 2, numbers.end(), controls.ids.begin());
        title.globeControls.push_back(controls);
        return std::nullopt;
    }
    // FLAGS is a mask of three bits, so 0 to 7 are its possible values. The page and panel are not
    // looked up yet: CheckGlobeStatements does that when pages and templates are all known.
    if (numbers.size() < 7 || numbers[5] < 0 || numbers[5] > 7)
        return std::string("globe-site needs PAGE PANEL NUMBER X Y FLAGS ZOOMBOX and a page per combination");
    GlobeSiteSource site { .line = line, .page = numbers[0], .panel = numbers[1], .number = numbers[2], .x = numbers[3], .y = numbers[4],
        .flags = numbers[5], .zoomBox = numbers[6], .pages = std::vector<int>(numbers.begin() + 7, numbers.end()) };
    // Counts the combinations 1 to 7 that have a bit in common with the flags. Flags 1 match 1, 3,
    // 5 and 7 and need four pages, flags 3 match all but 4 and need six, flags 7 need seven, and
    // flags 0 need none.
    std::size_t combinations = 0;
    for (int combination = 1; combination <= 7; ++combination)
        combinations += (combination & site.flags) != 0 ? 1 : 0;
    if (site.pages.size() != combinations)
        return std::string("globe-site needs a page for each combination that shares a period with its flags");
    title.globeSites.push_back(site);
    return std::nullopt;
}

// The scene statements: "window" (of the template before it), "navigator", "console", "ambient"
// and "position".
bool IsSceneStatement(const std::string& keyword)
{
    return keyword == "window" || keyword == "navigator" || keyword == "console" || keyword == "ambient" || keyword == "position"
        || keyword == "keyfacts";
}

// Reads a scene statement; what it needs when it does not read, none when it does.
std::optional<std::string> ParseSceneStatement(const std::vector<std::string>& words, int line, TitleSource& title)
{
    const std::string& keyword = words[0];
    std::vector<int> numbers;
    for (std::size_t i = 1; i < words.size(); ++i) {
        int value = 0;
        // "stays" is accepted only as the last word of a window. Anywhere else it goes on to
        // ParseInt and is reported as not being a number.
        if (words[i] == "stays" && keyword == "window" && i + 1 == words.size())
            break;
        if (!ParseInt(words[i], -MaxField, MaxField, value))
            return keyword + ": " + words[i] + " is not a number";
        numbers.push_back(value);
    }
    if (keyword == "window") {
        if (title.templates.empty())
            return std::string("a window belongs to the template before it");
        // The size must be positive, but LEFT and TOP may be negative. The optional last word is
        // not among the numbers, so the count is four with or without it.
        if (numbers.size() != 4 || numbers[0] <= 0 || numbers[1] <= 0)
            return std::string("window needs WIDTH HEIGHT LEFT TOP and may end with stays");
        // The window goes to the template read most recently, so its place in the source decides
        // its owner. A second window for the same template replaces the first.
        title.templates.back().window = TemplateWindowSource { numbers[0], numbers[1], numbers[2], numbers[3], words.back() == "stays" };
        return std::nullopt;
    }
    if (keyword == "position") {
        if (numbers.size() != 5)
            return std::string("position needs PAGE FIRST SECOND X Y");
        title.pagePositions.push_back({ numbers[0], numbers[1], numbers[2], numbers[3], numbers[4] });
        return std::nullopt;
    }
    // The count of numbers after PAGE and PANEL. Subtracting 2 from a smaller unsigned size would
    // wrap to a huge number, so short lines give 0 here and are refused below.
    const std::size_t count = numbers.size() < 2 ? 0 : numbers.size() - 2;
    // A navigator has three numbers and then a pair for each place. With seven after PAGE PANEL, 7
    // - 3 = 4 is even and gives two places, while eight would leave half a pair. Testing for at
    // least three first keeps count - 3 from wrapping. The last branch stands for ambient, the one
    // keyword left.
    const bool fits = keyword == "navigator" ? count >= 3 && (count - 3) % 2 == 0 && (count - 3) / 2 <= 0xFFFF
        : keyword == "console" ? count >= 1 && count <= 10
        : keyword == "keyfacts" ? count == 3 || count == 6
        : count == 1;
    if (numbers.size() < 2 || numbers[0] < 1 || numbers[1] < 0 || !fits)
        return keyword == "navigator" ? std::string("navigator needs PAGE PANEL HERE HOVER-MARKER HERE-MARKER and X Y of each place")
            : keyword == "console" ? std::string("console needs PAGE PANEL and one to ten POPUP pages")
            : keyword == "keyfacts" ? std::string("keyfacts needs PAGE PANEL INDEX-BUTTON MAP-BUTTON MAP-PAGE and none or three INDEX pages")
            : std::string("ambient needs PAGE PANEL HIDDEN-PAGE");
    // The keyword is stored with the numbers because their meaning depends on it, and
    // CheckSceneStatements uses it to choose the panel kind that must match.
    title.sceneFields.push_back({ line, numbers[0], numbers[1], keyword, std::vector<int>(numbers.begin() + 2, numbers.end()) });
    return std::nullopt;
}

// The scene panels' fields name panels of their kind; positions name pages.
std::optional<std::string> CheckSceneStatements(const TitleSource& title, int& line)
{
    for (const SceneFieldsSource& fields : title.sceneFields) {
        // line is the caller's own counter, passed by reference. Setting it before each test makes
        // the caller's error name the statement that failed instead of the last line read.
        line = fields.line;
        const auto page = std::find_if(title.pages.begin(), title.pages.end(), [&](const PageSource& p) { return p.id == fields.page; });
        if (page == title.pages.end())
            return fields.keyword + " belongs to the missing page " + std::to_string(fields.page);
        // The template is used without testing that it was found. That holds because
        // ParseTitleSource first refuses pages whose template does not exist, so this check has to
        // stay after that one.
        const auto shown = std::find_if(title.templates.begin(), title.templates.end(), [&](const TemplateSource& t) { return t.id == page->templateId; });
        const auto panel = std::find_if(shown->panels.begin(), shown->panels.end(), [&](const PanelSource& p) { return p.id == fields.panel; });
        // The test for a found panel must come first, as the kinds are read through it. A
        // navigator statement fits two panel kinds, and each of the others fits one.
        const bool matches = panel != shown->panels.end()
            && (fields.keyword == "navigator" ? panel->kind == panel::NavigatorPanel.Get() || panel->kind == panel::ElevNavigatorPanel.Get()
                : fields.keyword == "console" ? panel->kind == panel::ConsolePanel.Get()
                : fields.keyword == "keyfacts" ? panel->kind == panel::KeyFactsPanel.Get()
                : panel->kind == panel::AmbientPanel.Get());
        if (!matches)
            return fields.keyword + ": panel " + std::to_string(fields.panel) + " of the page's template is not of that kind";
    }
    line = 0;
    for (const PagePositionSource& position : title.pagePositions)
        if (std::none_of(title.pages.begin(), title.pages.end(), [&](const PageSource& p) { return p.id == position.page; }))
            return "the position of the missing page " + std::to_string(position.page);
    return std::nullopt;
}

// The globe statements name globe panels of their pages' templates.
std::optional<std::string> CheckGlobeStatements(const TitleSource& title, int& line)
{
    // An unknown page or a page without its template counts as "not a globe", so each statement
    // needs only one error text. Comparing the panel's kind as well as its id keeps an ordinary
    // panel with the right number from passing.
    const auto isGlobe = [&title](int pageId, int panelId) {
        const auto page = std::find_if(title.pages.begin(), title.pages.end(), [&](const PageSource& p) { return p.id == pageId; });
        if (page == title.pages.end())
            return false;
        const auto shown = std::find_if(title.templates.begin(), title.templates.end(), [&](const TemplateSource& t) { return t.id == page->templateId; });
        return shown != title.templates.end() && std::any_of(shown->panels.begin(), shown->panels.end(), [&](const PanelSource& p) {
            return p.id == panelId && p.kind == panel::GlobePanel.Get();
        });
    };
    // The line is set inside the if, before the test, so a failure already has the right line when
    // the text is returned. The loop for the controls does the same.
    for (const GlobeSiteSource& site : title.globeSites)
        if (line = site.line; !isGlobe(site.page, site.panel))
            return "globe-site: panel " + std::to_string(site.panel) + " of page " + std::to_string(site.page) + " is no globe";
    for (const GlobeControlsSource& controls : title.globeControls)
        if (line = controls.line; !isGlobe(controls.page, controls.panel))
            return "globe-controls: panel " + std::to_string(controls.panel) + " of page " + std::to_string(controls.page) + " is no globe";
    line = 0;
    return std::nullopt;
}

// Reads "ambient-sound PAGE NUMBER NAME"; what it needs when it does not read, none when it does.
std::optional<std::string> ParseAmbientSound(const std::vector<std::string>& words, int line, TitleSource& title)
{
    AmbientSoundSource pair { .line = line };
    // The sound number may take the full signed 16-bit range, -32768 to 32767, one lower than the
    // other fields. The name may not contain a slash, backslash or dot, so it can carry neither a
    // folder nor an extension.
    if (words.size() != 4 || !ParseInt(words[1], 1, MaxField, pair.page) || !ParseInt(words[2], -MaxField - 1, MaxField, pair.sound)
        || words[3].empty() || words[3].find_first_of("/\\.") != std::string::npos)
        return std::string("ambient-sound needs PAGE NUMBER and the plain NAME of sounds/NAME.wav");
    pair.name = words[3];
    title.ambientSounds.push_back(pair);
    return std::nullopt;
}

// Every ambient sound names a page of the title; the line of one that does not, none otherwise.
std::optional<std::string> CheckAmbientSounds(const TitleSource& title, int& line)
{
    for (const AmbientSoundSource& pair : title.ambientSounds)
        if (std::none_of(title.pages.begin(), title.pages.end(), [&](const PageSource& p) { return p.id == pair.page; })) {
            // The line is changed only when a sound fails, so a title whose sounds are right
            // leaves the caller's counter as it was.
            line = pair.line;
            return "the ambient sound of the missing page " + std::to_string(pair.page);
        }
    return std::nullopt;
}

// The words of a line, separated by blanks.
std::vector<std::string> Words(const std::string& line)
{
    // Extraction skips any white space, including tabs and the '\r' of a CR LF ending, so the last
    // word needs no trimming. A blank line gives no words at all, which is why ParseTitleSource
    // skips such lines before it uses words[0].
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}


// Finds a template by the number written in a word, and gives null both for a word that is no id
// and for an id not read so far. The pointer leads into the title's vector and is good only until
// another template is added, so it is used at once and not kept.
TemplateSource* FindTemplateSource(TitleSource& title, const std::string& word)
{
    int id = 0;
    if (!ParseInt(word, 0, MaxField, id))
        return nullptr;
    const auto found = std::find_if(title.templates.begin(), title.templates.end(), [id](const TemplateSource& t) { return t.id == id; });
    return found != title.templates.end() ? &*found : nullptr;
}

// panel-record TEMPLATE PANEL KIND
bool ReadPanelRecordKind(const std::vector<std::string>& words, TitleSource& title)
{
    // The count guards both lookups, and null or an empty kind then ends the function below. The
    // template and its panel must already have been read, so this statement has to follow them in
    // the source.
    TemplateSource* target = words.size() == 4 ? FindTemplateSource(title, words[1]) : nullptr;
    int id = 0;
    const std::optional<int> kind = words.size() == 4 ? KeywordId(PanelKindKeywords, words[3]) : std::nullopt;
    if (target == nullptr || !kind || !ParseInt(words[2], 0, MaxField, id))
        return false;
    const auto panel = std::find_if(target->panels.begin(), target->panels.end(), [id](const PanelSource& p) { return p.id == id; });
    if (panel == target->panels.end())
        return false;
    // The panel keeps its own kind, which the later checks use, and receives the second one beside
    // it. Repeating the statement replaces the value.
    panel->recordKind = *kind;
    return true;
}

// record-panels PAGE PANEL...
bool ReadRecordPanels(const std::vector<std::string>& words, TitleSource& title)
{
    int pageId = 0;
    if (words.size() < 3 || !ParseInt(words[1], 1, MaxField, pageId))
        return false;
    const auto page = std::find_if(title.pages.begin(), title.pages.end(), [pageId](const PageSource& p) { return p.id == pageId; });
    // A list that already has entries means the page had its statement before, and a second one is
    // refused. The page must stand earlier in the source.
    if (page == title.pages.end() || !page->recordPanels.empty())
        return false;
    const int templateId = page->templateId;
    const auto pageTemplate = std::find_if(title.templates.begin(), title.templates.end(), [templateId](const TemplateSource& t) { return t.id == templateId; });
    // The template may still be unknown here, since a page is allowed to name one that comes
    // later. This statement needs its panels now, so for it the template must come first.
    if (pageTemplate == title.templates.end())
        return false;
    for (std::size_t i = 2; i < words.size(); ++i) {
        int id = 0;
        // Ids are added as they are checked, so a repeat on the same line is found among those
        // before it: "record-panels 5 2 1 2" fails at the second 2. On false, the page keeps the
        // ids added so far, and the caller gives up the whole title.
        if (!ParseInt(words[i], 0, MaxField, id)
            || std::none_of(pageTemplate->panels.begin(), pageTemplate->panels.end(), [id](const PanelSource& p) { return p.id == id; })
            || std::find(page->recordPanels.begin(), page->recordPanels.end(), id) != page->recordPanels.end())
            return false;
        page->recordPanels.push_back(id);
    }
    return true;
}

}

// Works in two stages. The loop reads each line into the title and stops at the first malformed
// one. The checks after it look at references between statements, which is why a page may name a
// template or an object a picture written further down. A few statements need something already
// read, such as panel, window and record-panels. On failure the result is empty and error holds
// one message; on success error is not touched.
std::optional<TitleSource> ParseTitleSource(const std::string& text, std::string& error)
{
    TitleSource title;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    // Reads number when it is called, not when it is defined. The checks after the loop use this:
    // they set number to the line of the record in hand, or to 0 when no single line is to blame.
    // The returned nullopt turns into the function's empty result, so "return fail(...)" both
    // reports and leaves.
    const auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(number) + ": " + what;
        return std::nullopt;
    };
    bool hasRecord = false;
    // The Command whose body is being collected, and how many of its blocks are open.
    CommandSource* command = nullptr;
    int openBlocks = 0;
    while (std::getline(lines, line)) {
        // Counted before the line may be skipped, so blank and comment lines are included and the
        // number agrees with what an editor shows.
        ++number;
        // A line whose first word starts with '#' is a comment; elsewhere '#' begins a colour.
        const std::size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#')
            continue;
        std::vector<std::string> words = Words(line);
        // A reference into words, not a copy. The button branch removes a last word later, which
        // leaves this first one valid.
        const std::string& keyword = words[0];
        // This test comes before the keywords, so a body line that starts with "title" or "page"
        // is kept as part of the body. Blank and comment lines have already been skipped and do
        // not reach it.
        if (command != nullptr) {
            // A body line: "if" and "while" open a block, "end" closes one or the body.
            if (keyword == "if" || keyword == "while")
                ++openBlocks;
            // The count is compared first and lowered afterwards. After one "if" it is 1, so the
            // first "end" makes it 0 and is stored as a body line, and the next "end" finds 0 and
            // closes the command. The count then drops to -1, which the next command statement
            // resets.
            if (keyword == "end" && openBlocks-- == 0) {
                command = nullptr;
                continue;
            }
            // The line is stored as written, with its indentation, together with its number, so
            // that a later reader of the body can name the place too.
            command->body.emplace_back(number, line);
            continue;
        }
        if (keyword == "title") {
            if (words.size() < 2)
                return fail("title needs a name");
            title.title = line.substr(line.find(words[1]));
            while (!title.title.empty() && (title.title.back() == ' ' || title.title.back() == '\r'))
                title.title.pop_back();
        } else if (keyword == "record") {
            // Exactly three words follow, so none of them can contain a blank. Unlike the other
            // heading statements this one is required, and hasRecord carries that to the check
            // after the loop.
            if (words.size() != 4)
                return fail("record needs PRODUCT VERSION COUNTRY");
            title.product = words[1];
            title.version = words[2];
            title.country = words[3];
            hasRecord = true;
        } else if (keyword == "page-size") {
            // An animation is measured against this size at the moment its own line is read, so
            // page-size has to stand before the animations it is meant to limit.
            if (words.size() != 3 || !ParseInt(words[1], 1, MaxField, title.width) || !ParseInt(words[2], 1, MaxField, title.height))
                return fail("page-size needs WIDTH HEIGHT");
        } else if (keyword == "colour") {
            if (words.size() != 2 || !ParseColour(words[1], title.colour))
                return fail("colour needs #RRGGBB");
        } else if (keyword == "start") {
            // Cleared first, so a second start statement replaces the list instead of adding to
            // it. The ids are compared with the title's pages only at the end, when those are all
            // known.
            title.startPages.clear();
            for (std::size_t i = 1; i < words.size(); ++i) {
                int page = 0;
                if (!ParseInt(words[i], 0, MaxField, page))
                    return fail("start needs page ids");
                title.startPages.push_back(page);
            }
            if (title.startPages.empty())
                return fail("start needs page ids");
        } else if (keyword == "builtin") {
            BuiltinSource builtin { .line = number };
            // Four words are required and any further ones are the kinds of the parameters, so a
            // builtin without parameters leaves that list empty. The kinds stay as words here.
            if (words.size() < 4 || !ParseInt(words[2], 1, MaxField, builtin.id) || !ParseInt(words[3], 1, MaxField, builtin.kind))
                return fail("builtin needs NAME ID KIND and its parameters' kinds");
            builtin.name = words[1];
            builtin.parameters.assign(words.begin() + 4, words.end());
            title.builtins.push_back(builtin);
        } else if (keyword == "global") {
            VariableSource variable;
            if (!ParseVariable(words, 1, number, variable))
                return fail("global needs KIND NAME and its dimensions");
            title.globals.push_back(variable);
        } else if (keyword == "variable") {
            VariableSource variable;
            int page = 0;
            // The page's number is word 1, so the variable itself begins at word 2. That the page
            // exists is checked after the loop.
            if (words.size() < 2 || !ParseInt(words[1], 1, MaxField, page) || !ParseVariable(words, 2, number, variable))
                return fail("variable needs PAGE KIND NAME and its dimensions");
            title.pageVariables.emplace_back(page, variable);
        } else if (keyword == "command") {
            CommandSource added { .line = number };
            const bool sized = words.size() == 4 || words.size() == 5;
            const std::optional<int> event = sized ? KeywordId(EventKeywords, words[3]) : std::nullopt;
            // The panel may be 0, but a written object must be at least 1, because the later check
            // takes object 0 to mean that the command belongs to the panel itself.
            if (!sized || !ParseInt(words[1], 1, MaxField, added.page) || !ParseInt(words[2], 0, MaxField, added.panel) || !event
                || (words.size() == 5 && !ParseInt(words[4], 1, MaxField, added.object)))
                return fail("command needs PAGE PANEL, an event such as on_open and an OBJECT or nothing");
            added.event = *event;
            title.commands.push_back(added);
            // From here the lines go to this command until its body closes. The pointer leads into
            // a vector that could move when it grows, but no other command can be added while a
            // body is open, so it stays valid for as long as it is used.
            command = &title.commands.back();
            openBlocks = 0;
        } else if (keyword == "action" || keyword == "action-on") {
            // action PAGE PANEL EVENT KEYWORD NUMBERS... runs on a panel's event, action-on PAGE
            // OBJECT EVENT KEYWORD NUMBERS... on an object's.
            const bool onObject = keyword == "action-on";
            ActionSource action { .line = number };
            const std::optional<int> event = words.size() >= 5 ? KeywordId(EventKeywords, words[3]) : std::nullopt;
            const std::optional<int> id = words.size() >= 5 ? KeywordId(ActionKeywords, words[4]) : std::nullopt;
            // The two statements differ in word 2 alone, which is written to the object or to the
            // panel. An object starts at 1, since 0 is how the later check recognises an action
            // without one.
            if (!event || !id || !ParseInt(words[1], 1, MaxField, action.page)
                || !ParseInt(words[2], onObject ? 1 : 0, MaxField, onObject ? action.object : action.panel))
                return fail(keyword + (onObject ? " needs PAGE OBJECT EVENT" : " needs PAGE PANEL EVENT") + " and an action keyword such as Delay");
            const std::string& name = words[4];
            const bool opensPage = name == "CHANGEPAGE" || name == "OPENPAGE" || name == "AppendPage";
            // FSOPENPAGE PAGE SITE ends with the find site's name.
            const bool siteName = name == "FSOPENPAGE" && words.size() == 7;
            const bool pictureName = NamesPicture(name) && words.size() > 5;
            if (siteName || pictureName)
                action.text = words.back();
            // The name at the end is left out of the loop, as it would be refused as a number.
            // There are at least five words here, so the subtraction cannot wrap.
            for (std::size_t i = 5; i < words.size() - (siteName || pictureName ? 1 : 0); ++i) {
                int value = 0;
                if (!ParseInt(words[i], -MaxField, MaxField, value)) {
                    // A page's transition may be named by its keyword.
                    const std::optional<int> transition = opensPage && i == 6 ? TransitionKeywordIndex(name, words[i]) : std::nullopt;
                    if (!transition)
                        return fail("an action's parameters are numbers, and a page's transition a number or a keyword");
                    value = *transition;
                }
                action.numbers.push_back(value);
            }
            const std::size_t count = action.numbers.size();
            // Being in ActionKeywords is not enough: an action must also be listed here or in a
            // helper with the number of values it takes, so a new one needs a place in both. The
            // counts leave out a site or picture name. FadePaletteToColour is limited further, as
            // each of its three values must lie between 0 and 255.
            const bool fits = name == "FileSaveAs" || name == "FileOpen" ? count == 0
                : name == "Delay" || name == "CLOSEPAGE" ? count == 1
                : name == "CHANGEPAGE" || name == "OPENPAGE" || name == "AppendPage" ? count == 1 || count == 2
                : name == "Link" ? count >= 1
                : name == "sendmessage" ? count == 2
                : name == "Back" || name == "Quit" || name == "CloseChild" || name == "NULL" || name == "FadeColourToPalette" || name == "SaveUser" ? count == 0
                : name == "FadePaletteToColour" ? count == 3 && std::all_of(action.numbers.begin(), action.numbers.end(), [](int n) { return n >= 0 && n <= 255; })
                : name == "ChangePalette" ? count == 1
                : name == "SCROLLPANEL" || name == "SCROLLSPRITEPANEL" ? count == 6
                : PanelActionFits(name, count) || GlobeActionFits(name, count, siteName) || HabitatActionFits(name, count)
                || BitmapActionFits(name, count, pictureName) || OptionActionFits(name, count)
                || TourActionFits(name, action.numbers);
            if (!fits)
                return fail(keyword + " knows Delay SECONDS, CHANGEPAGE, OPENPAGE and AppendPage PAGE [TRANSITION], CLOSEPAGE PAGE, Link PAGES, sendmessage MESSAGE VALUE, Back, Quit, CloseChild, NULL, FileSaveAs, FileOpen, FadePaletteToColour RED GREEN BLUE, FadeColourToPalette, ChangePalette NUMBER, SCROLLPANEL and SCROLLSPRITEPANEL PANEL MODE STEP AMOUNT X Y, ResizePanel PAGE PANEL WIDTH HEIGHT, ShowPosition OBJECT SIDE PAGE, HidePosition, the bitmap actions, Tour COMMAND and SaveTour NAME-BOX");
            action.event = *event;
            action.id = *id;
            title.actions.push_back(action);
        } else if (keyword == "copy-text") {
            // copy-text PAGE WORDS...: the page's text for the clipboard, its words joined by blanks.
            int page = 0;
            // copyTexts is keyed by page, and the count test refuses a second text for the same
            // page instead of silently replacing the first.
            if (words.size() < 3 || !ParseInt(words[1], 1, MaxField, page) || title.copyTexts.count(page) != 0)
                return fail("copy-text needs PAGE and its words, once a page");
            // Built from the words and not cut from the line, so runs of blanks shrink to one:
            // "Two   words" becomes "Two words".
            std::string text = words[2];
            for (std::size_t i = 3; i < words.size(); ++i)
                text += " " + words[i];
            title.copyTexts[page] = text;
        } else if (keyword == "quit-page") {
            int page = 0;
            if (words.size() != 2 || !ParseInt(words[1], 1, MaxField, page))
                return fail("quit-page needs PAGE");
            title.quitPage = page;
        } else if (keyword == "play-on-open") {
            // Tested before back() is used, which needs a template to exist. The sound joins the
            // template read last, and several statements give it several sounds in their order.
            if (title.templates.empty())
                return fail("play-on-open belongs to the template before it");
            OpeningSound sound;
            if (words.size() != 3 || words[1].find_first_of("/\\.") != std::string::npos || !ParseInt(words[2], -2, MaxField, sound.playCount))
                return fail("play-on-open needs the NAME of sounds/NAME.wav and a COUNT");
            sound.name = words[1];
            title.templates.back().openingSounds.push_back(sound);
        } else if (keyword == "template") {
            TemplateSource added;
            const std::optional<int> kind = words.size() == 3 ? KeywordId(PageKindKeywords, words[2]) : std::nullopt;
            // Template ids may be 0, unlike page ids. A repeated id is not noticed here but after
            // the loop, where the set of ids is built.
            if (words.size() != 3 || !ParseInt(words[1], 0, MaxField, added.id) || !kind)
                return fail("template needs ID and a page kind such as BASE_PAGE");
            added.pageKind = *kind;
            title.templates.push_back(added);
        } else if (keyword == "panel") {
            if (title.templates.empty())
                return fail("a panel belongs to the template before it");
            PanelSource panel;
            const std::optional<int> kind = words.size() == 8 ? KeywordId(PanelKindKeywords, words[1]) : std::nullopt;
            // The position and size cannot be negative, in contrast to those of objects. The kind
            // is looked up only when there are eight words, so a line of another length fails
            // without reading past its end.
            if (words.size() != 8 || !kind || !ParseInt(words[2], 0, MaxField, panel.id) || !ParseInt(words[3], 0, MaxField, panel.left)
                || !ParseInt(words[4], 0, MaxField, panel.top) || !ParseInt(words[5], 0, MaxField, panel.width)
                || !ParseInt(words[6], 0, MaxField, panel.height) || !ParseColour(words[7], panel.colour))
                return fail("panel needs KIND ID LEFT TOP WIDTH HEIGHT #RRGGBB");
            panel.kind = *kind;
            title.templates.back().panels.push_back(panel);
        } else if (keyword == "panel-record") {
            if (!ReadPanelRecordKind(words, title))
                return fail("panel-record needs TEMPLATE PANEL and the KIND its page records give it");
        } else if (keyword == "page") {
            PageSource page;
            // The template's number is only read here, so a page may come before its template. The
            // name is a single word.
            if (words.size() != 4 || !ParseInt(words[1], 1, MaxField, page.id) || !ParseInt(words[3], 0, MaxField, page.templateId))
                return fail("page needs ID NAME TEMPLATE");
            page.name = words[2];
            title.pages.push_back(page);
        } else if (keyword == "record-panels") {
            if (!ReadRecordPanels(words, title))
                return fail("record-panels needs a PAGE and panels of its template, each once");
        } else if (keyword == "charstyle") {
            CharacterStyleSource style;
            int italic = 0;
            int transparent = 0;
            // The count is a minimum and not exact, because the face at word 10 may be a name of
            // several words, such as Times New Roman. ITALIC and TRANSPARENT are read as numbers
            // limited to 0 and 1 and turned into truth values below.
            if (words.size() < 11 || !ParseInt(words[1], 0, MaxField, style.id) || !ParseInt(words[2], 1, MaxField, style.size)
                || !ParseInt(words[3], 0, 1000, style.weight) || !ParseInt(words[4], 0, 1, italic) || !ParseInt(words[5], 0, 1, transparent)
                || !ParseColour(words[6], style.text) || !ParseColour(words[7], style.background) || !ParseColour(words[8], style.highlightText)
                || !ParseColour(words[9], style.highlightBackground))
                return fail("charstyle needs ID SIZE WEIGHT ITALIC TRANSPARENT #TEXT #BACKGROUND #HIGHLIGHT-TEXT #HIGHLIGHT-BACKGROUND FACE");
            style.italic = italic != 0;
            style.transparent = transparent != 0;
            style.face = RestOfLine(line, words, 10);
            title.characterStyles.push_back(style);
        } else if (keyword == "parastyle") {
            ParagraphStyleSource style;
            // The length of word 3 is tested before its first character is looked up, so "LC" is
            // refused although "LCR" contains it. CHARSTYLE may name a style further down, as it
            // is looked up only at the end.
            if (words.size() != 8 || !ParseInt(words[1], 0, MaxField, style.id) || !ParseInt(words[2], 0, MaxField, style.characterStyle)
                || words[3].size() != 1 || std::string("LCR").find(words[3][0]) == std::string::npos
                || !ParseInt(words[4], 0, MaxField, style.spaceBefore) || !ParseInt(words[5], 0, MaxField, style.spaceAfter)
                || !ParseInt(words[6], 0, MaxField, style.firstIndent) || !ParseInt(words[7], 0, MaxField, style.indent))
                return fail("parastyle needs ID CHARSTYLE L|C|R SPACE-BEFORE SPACE-AFTER FIRST-INDENT INDENT");
            style.alignment = words[3][0];
            title.paragraphStyles.push_back(style);
        } else if (keyword == "text") {
            TextSource added;
            if (words.size() < 4 || !ParseInt(words[2], 0, MaxField, added.paragraphStyle))
                return fail("text needs NAME PARASTYLE WORDS");
            added.name = words[1];
            // Taken from the line itself, so the blanks inside the text are kept, unlike in
            // copy-text.
            added.words = RestOfLine(line, words, 3);
            title.texts.push_back(added);
        } else if (keyword == "picture") {
            // With a wrong number of words this refers to an empty temporary, which the reference
            // keeps alive to the end of the branch, so the tests below have something to read.
            const std::string& file = words.size() == 2 ? words[1] : std::string();
            // More than four characters are needed, so ".bmp" alone is no picture. "sky.bmp" has
            // seven, and the cut at 3 gives ".bmp". The comparison is exact, so ".BMP" is refused.
            const std::string extension = file.size() > 4 ? file.substr(file.size() - 4) : std::string();
            if (words.size() != 2 || (extension != ".bmp" && extension != ".gif") || file.find_first_of("/\\") != std::string::npos)
                return fail("picture needs a .bmp or .gif file of the pictures folder");
            title.pictures.push_back(file);
        } else if (keyword == "bitmap") {
            BitmapSource bitmap;
            // An eighth word is allowed only if it is "store", and that is what lets the length
            // alone decide fromStore below.
            const bool sized = words.size() == 7 || (words.size() == 8 && words[7] == "store");
            if (!sized || !ParseInt(words[1], 1, MaxField, bitmap.page) || !ParseInt(words[2], 0, MaxField, bitmap.panel)
                || !ParseInt(words[3], 0, MaxField, bitmap.id) || !ParseInt(words[4], 0, MaxField, bitmap.left)
                || !ParseInt(words[5], 0, MaxField, bitmap.top))
                return fail("bitmap needs PAGE PANEL ID LEFT TOP PICTURE, then store or nothing");
            bitmap.picture = words[6];
            bitmap.fromStore = words.size() == 8;
            title.bitmaps.push_back(bitmap);
        } else if (keyword == "segmented") {
            SegmentedSource segmented;
            if (words.size() != 5 || !ParseInt(words[1], 1, MaxField, segmented.page) || !ParseInt(words[2], 0, MaxField, segmented.panel)
                || !ParseInt(words[3], 0, MaxField, segmented.id) || words[4].find_first_of("/\\.") != std::string::npos)
                return fail("segmented needs PAGE PANEL ID and the NAME of NAME.sbm");
            segmented.name = words[4];
            title.segmented.push_back(segmented);
        } else if (keyword == "button" || keyword == "hotspot" || keyword == "digits" || keyword == "name") {
            ObjectSource object { .line = number };
            const bool isButton = keyword == "button";
            if (words.size() < 5 || !ParseInt(words[1], 1, MaxField, object.page)
                || !ParseInt(words[2], 0, MaxField, object.panel) || !ParseInt(words[3], 1, MaxField, object.id))
                return fail(keyword + " needs PAGE PANEL ID and its fields");
            // The index of the next unread word. A button or hotspot has its kind at word 4 and
            // moves on to 5, while digits and name have their position at 4 at once, so the shared
            // tests below work for both layouts.
            std::size_t at = 4;
            if (isButton || keyword == "hotspot") {
                const std::optional<int> kind = KeywordId(ObjectKindKeywords, words[at++]);
                // The keyword limits the kinds: a kind that exists but belongs to a hotspot is
                // refused for a button, and the other way round. A new kind of either sort has to
                // be added to this list before it can be written in a source.
                const bool known = kind && (isButton ? (*kind == obj::BUTTON.Get() || *kind == obj::StateButton.Get() || *kind == obj::RepeatButton.Get()
                                                                 || *kind == obj::SmallNavButton.Get() || *kind == obj::togglebutton.Get()
                                                                 || *kind == obj::ZoomBox.Get() || *kind == obj::RepeatingButton.Get() || *kind == obj::SiteIcon.Get()
                                                                 || *kind == obj::RepeatingScrollButton.Get())
                                                     : (*kind == obj::NormalHotspot.Get() || *kind == obj::RollOverHotspot.Get() || *kind == obj::Hotspot.Get()
                                                         || *kind == obj::NavRollOverHotspot.Get()));
                if (!known)
                    return fail(keyword + " of an unknown kind " + words[4]);
                object.kind = *kind;
            } else {
                object.kind = keyword == "digits" ? obj::DigitControl.Get() : obj::Name.Get();
            }
            if (words.size() < at + 4 || !ParseInt(words[at], -MaxField, MaxField, object.left) || !ParseInt(words[at + 1], -MaxField, MaxField, object.top)
                || !ParseInt(words[at + 2], 0, MaxField, object.width) || !ParseInt(words[at + 3], 0, MaxField, object.height))
                return fail(keyword + " needs LEFT TOP WIDTH HEIGHT");
            at += 4;
            if (isButton) {
                // A last word "hidden" starts the button hidden.
                if (words.size() > at + 2 && words.back() == "hidden") {
                    object.settings.emplace_back("hidden", 1);
                    words.pop_back();
                }
                if (words.size() != at + 2 && words.size() != at + 3)
                    return fail("button needs NORMAL HIGHLIGHT, a VALUE or nothing, and hidden or nothing");
                object.pictures = { words[at], words[at + 1] };
                if (words.size() == at + 3 && !ParseInt(words[at + 2], 0, MaxField, object.value))
                    return fail("button's VALUE does not read");
            } else if (keyword == "digits") {
                if (words.size() != at + 1 || !ParseInt(words[at], -MaxField, MaxField, object.value))
                    return fail("digits needs a VALUE");
                for (int digit = 0; digit < 10; ++digit)
                    object.pictures.push_back("digit" + std::to_string(digit) + ".bmp");
            } else if (keyword == "name") {
                if (words.size() < at + 2 || !ParseInt(words[at], 0, MaxField, object.value))
                    return fail("name needs a CHARSTYLE and WORDS");
                object.text = line.substr(line.find(words[at + 1], line.find(words[at]) + words[at].size()));
                while (!object.text.empty() && (object.text.back() == ' ' || object.text.back() == '\r'))
                    object.text.pop_back();
            } else {
                // message=N: the message id a sendmessage action reaches the hotspot by.
                for (; at < words.size(); ++at) {
                    int message = 0;
                    // Finding the prefix at position 0 means the word starts with it, and 8 is its
                    // length. The loop takes every remaining word, so anything else after the size
                    // is an error.
                    if (words[at].rfind("message=", 0) != 0 || !ParseInt(words[at].substr(8), 0, MaxField, message))
                        return fail("hotspot needs message=N or nothing after its size");
                    object.settings.emplace_back("message", message);
                }
            }
            title.objects.push_back(object);
        } else if (keyword == "editbox") {
            ObjectSource object { .line = number };
            // The object is filled apart from the title and added only when the reader succeeds,
            // so a refused statement leaves nothing half read in the list.
            if (!ParseEditBox(words, object))
                return fail("editbox needs PAGE PANEL ID LEFT TOP WIDTH HEIGHT CHARSTYLE and one to three pictures");
            title.objects.push_back(object);
        } else if (keyword == "zoomhotspot") {
            ObjectSource object { .line = number };
            if (!ParseZoomHotspot(words, object))
                return fail("zoomhotspot needs PAGE PANEL ID LEFT TOP WIDTH HEIGHT TARGET-PAGE");
            title.objects.push_back(object);
        } else if (keyword == "filehotspot") {
            ObjectSource object { .line = number };
            if (!ParseFileHotspot(words, object))
                return fail("filehotspot needs PAGE PANEL ID KIND LEFT TOP WIDTH HEIGHT SOURCE EXTENSION and a FILTER or nothing");
            title.objects.push_back(object);
        } else if (keyword == "animation") {
            AnimationSource animation;
            animation.line = number;
            // Either both LEFT and TOP are given or neither. The size is limited by the page's,
            // but LEFT and TOP are each limited on their own and not together with the size. Words
            // 6 and 7 are read only after the count of 8 is confirmed.
            if ((words.size() != 6 && words.size() != 8) || words[1].find_first_of("/\\.") != std::string::npos
                || !ParseInt(words[2], 1, 200, animation.frameCount) || !ParseInt(words[3], 1, title.width, animation.width)
                || !ParseInt(words[4], 1, title.height, animation.height) || !ParseInt(words[5], 10, 10000, animation.frameMs)
                || (words.size() == 8 && (!ParseInt(words[6], 0, title.width, animation.left) || !ParseInt(words[7], 0, title.height, animation.top))))
                return fail("animation needs NAME FRAMES WIDTH HEIGHT MS, then LEFT TOP or nothing");
            animation.name = words[1];
            title.animations.push_back(animation);
        } else if (keyword == "animhotspot" || keyword == "consolehotspot" || keyword == "animcontrol") {
            // animhotspot and consolehotspot PAGE PANEL ID LEFT TOP WIDTH HEIGHT ANIMATION and
            // animcontrol PAGE PANEL ID LEFT TOP ANIMATION, then NAME=VALUE settings.
            const bool hotspot = keyword != "animcontrol";
            ObjectSource object { .line = number };
            object.kind = keyword == "animhotspot" ? obj::AnimHotspot.Get() : hotspot ? obj::ConsoleAnimHotspot.Get() : obj::AnimationControl.Get();
            // The number of words before the settings. The animation's name is the last of them,
            // at fixed - 1: word 8 for a hotspot and word 6 for a control, which has no width and
            // height.
            const std::size_t fixed = hotspot ? 9 : 7;
            if (words.size() < fixed || !ParseInt(words[1], 1, MaxField, object.page) || !ParseInt(words[2], 0, MaxField, object.panel)
                || !ParseInt(words[3], 1, MaxField, object.id) || !ParseInt(words[4], -MaxField, MaxField, object.left)
                || !ParseInt(words[5], -MaxField, MaxField, object.top)
                || (hotspot && (!ParseInt(words[6], 0, MaxField, object.width) || !ParseInt(words[7], 0, MaxField, object.height))))
                return fail(keyword + (hotspot ? " needs PAGE PANEL ID LEFT TOP WIDTH HEIGHT ANIMATION" : " needs PAGE PANEL ID LEFT TOP ANIMATION")
                    + ", then NAME=VALUE settings");
            object.animation = words[fixed - 1];
            const std::set<std::string> known = hotspot ? std::set<std::string> { "x", "y", "mode", "style", "transparent", "hold", "value", "target", "message" }
                                                        : std::set<std::string> { "layout", "play", "rewind", "autostart", "rewindatend", "style", "message" };
            for (std::size_t i = fixed; i < words.size(); ++i) {
                const std::size_t equals = words[i].find('=');
                int value = 0;
                // The equals sign is tested first, as both cuts depend on it. "x=-5" is stored as
                // "x" with -5, while "x=" fails on its empty number. A name is known only within
                // its own family, so "play" is refused for a hotspot and "x" for a control.
                if (equals == std::string::npos || !known.contains(words[i].substr(0, equals))
                    || !ParseInt(words[i].substr(equals + 1), -MaxField - 1, MaxField, value))
                    return fail("a setting " + keyword + " does not know: " + words[i]);
                object.settings.emplace_back(words[i].substr(0, equals), value);
            }
            title.objects.push_back(object);
        } else if (keyword == "video-window" || keyword == "video-control" || keyword == "video-hotspot") {
            ObjectSource object { .line = number };
            const bool control = keyword == "video-control";
            object.kind = control ? obj::VideoControl.Get() : keyword == "video-window" ? obj::VideoWindow.Get() : obj::VideoHotspot.Get();
            // Eight words is the least for any of the three, so words 6 and 7 can be read here.
            // For a control those two are the video and its window rather than a size, so the size
            // test leaves it out.
            if (words.size() < 8 || !ParseInt(words[1], 1, MaxField, object.page) || !ParseInt(words[2], 0, MaxField, object.panel)
                || !ParseInt(words[3], 1, MaxField, object.id) || !ParseInt(words[4], -MaxField, MaxField, object.left)
                || !ParseInt(words[5], -MaxField, MaxField, object.top)
                || (!control && (!ParseInt(words[6], 0, MaxField, object.width) || !ParseInt(words[7], 0, MaxField, object.height))))
                return fail(keyword + " needs PAGE PANEL ID LEFT TOP and its fields");
            if (control) {
                const bool rewind = words.size() == 9 && words[8] == "rewind";
                // Only the range of the window's id is tested here. Whether it names a video
                // window is checked after the loop, since the window may be written below its
                // control.
                if ((words.size() != 8 && !rewind) || !ParseInt(words[7], 1, MaxField, object.value))
                    return fail("video-control needs PAGE PANEL ID LEFT TOP VIDEO WINDOW, then rewind or nothing");
                object.text = words[6];
                object.rewind = rewind;
            } else if (keyword == "video-hotspot") {
                if (words.size() != 9)
                    return fail("video-hotspot needs PAGE PANEL ID LEFT TOP WIDTH HEIGHT VIDEO");
                object.text = words[8];
            } else if (words.size() != 8) {
                return fail("video-window needs PAGE PANEL ID LEFT TOP WIDTH HEIGHT");
            }
            // A video window has no text, so an empty string passes this test and one check serves
            // the three statements.
            if (object.text.find_first_of("/\\.") != std::string::npos)
                return fail(keyword + " names a video of the page's folder without its .avi");
            title.objects.push_back(object);
        } else if (keyword == "animbitmap") {
            ObjectSource object { .line = number, .kind = obj::AnimatingBitmap.Get() };
            // Width and height describe one frame and not the whole picture. The picture stands
            // between the position and that size, so word 6 is not among the number tests.
            if (words.size() != 10 || !ParseInt(words[1], 1, MaxField, object.page) || !ParseInt(words[2], 0, MaxField, object.panel)
                || !ParseInt(words[3], 1, MaxField, object.id) || !ParseInt(words[4], -MaxField, MaxField, object.left)
                || !ParseInt(words[5], -MaxField, MaxField, object.top) || !ParseInt(words[7], 0, MaxField, object.width)
                || !ParseInt(words[8], 0, MaxField, object.height) || !ParseInt(words[9], -MaxField, MaxField, object.value))
                return fail("animbitmap needs PAGE PANEL ID LEFT TOP PICTURE FRAME-WIDTH FRAME-HEIGHT INTERVAL");
            object.pictures = { words[6] };
            title.objects.push_back(object);
        } else if (keyword == "micon") {
            ObjectSource object { .line = number };
            const std::optional<int> kind = words.size() >= 11 ? KeywordId(ObjectKindKeywords, words[4]) : std::nullopt;
            if (!kind || (*kind != obj::Micon.Get() && *kind != obj::TransparentMicon.Get()) || !ParseInt(words[1], 1, MaxField, object.page)
                || !ParseInt(words[2], 0, MaxField, object.panel) || !ParseInt(words[3], 1, MaxField, object.id)
                || !ParseInt(words[5], -MaxField, MaxField, object.left) || !ParseInt(words[6], -MaxField, MaxField, object.top)
                || !ParseInt(words[7], 0, MaxField, object.width) || !ParseInt(words[8], 0, MaxField, object.height)
                || !ParseInt(words[9], -MaxField, MaxField, object.value))
                return fail("micon needs PAGE PANEL ID Micon|TransparentMicon LEFT TOP WIDTH HEIGHT INTERVAL and its FRAMES");
            object.kind = *kind;
            // Each frame is PICTURE, or PICTURE:X:Y for a frame that starts inside its picture.
            for (std::size_t i = 10; i < words.size(); ++i) {
                const std::size_t first = words[i].find(':');
                // Without a first colon the second is set to npos too, and there is no search from
                // a position past the end. For "cat.bmp:32:0" the colons are at 7 and 10, which
                // gives the point 32, 0. A single colon is an error, as X without Y says nothing.
                const std::size_t second = first == std::string::npos ? first : words[i].find(':', first + 1);
                std::pair<int, int> point { 0, 0 };
                if (first != std::string::npos
                    && (second == std::string::npos || !ParseInt(words[i].substr(first + 1, second - first - 1), 0, MaxField, point.first)
                        || !ParseInt(words[i].substr(second + 1), 0, MaxField, point.second)))
                    return fail("a micon frame is PICTURE or PICTURE:X:Y: " + words[i]);
                // With no colon first is npos and the cut takes the whole word. The picture and
                // its point are added together, so the two lists stay equally long and the same
                // index means the same frame.
                object.pictures.push_back(words[i].substr(0, first));
                object.points.push_back(point);
            }
            title.objects.push_back(object);
        } else if (keyword == "group") {
            ObjectSource group { .line = number, .kind = obj::GroupControl.Get() };
            if (words.size() != 8 || !ParseInt(words[1], 1, MaxField, group.page) || !ParseInt(words[2], 0, MaxField, group.panel)
                || !ParseInt(words[3], 1, MaxField, group.id) || !ParseInt(words[4], -MaxField, MaxField, group.left)
                || !ParseInt(words[5], -MaxField, MaxField, group.top) || !ParseInt(words[6], 0, MaxField, group.width)
                || !ParseInt(words[7], 0, MaxField, group.height))
                return fail("group needs PAGE PANEL ID LEFT TOP WIDTH HEIGHT");
            title.objects.push_back(group);
        } else if (keyword == "action-named") {
            if (!ParseNamedAction(line, words, number, title))
                return fail("action-named needs PAGE OBJECT EVENT and Go_URL ADDRESS, LocateTorvoApp APP then kind, value and page when missing and when present, or LaunchTorvoApp APP LABEL then kind, page and value without the disc");
        } else if (keyword == "habitat-control" || keyword == "hotspot-3d") {
            if (!ParseHabitatStatement(words, title))
                return fail("habitat-control needs PAGE PANEL ID HABITAT-PAGE; hotspot-3d needs PAGE OBJECT LOW HIGH SCREEN LEFT TOP RIGHT BOTTOM after the object's Habitat action");
        } else if (keyword == "radio") {
            // The panel is the group's, found once every object is read.
            ObjectSource radio { .line = number };
            // GROUP must be at least 1, since the later pass takes objects with group 0 for
            // something other than radios. The panel is left unset until that pass.
            const std::optional<int> kind = words.size() == 9 ? KeywordId(ObjectKindKeywords, words[4]) : std::nullopt;
            if (!kind || (*kind != obj::RadioButton.Get() && *kind != obj::ToggleRadioButton.Get()) || !ParseInt(words[1], 1, MaxField, radio.page)
                || !ParseInt(words[2], 1, MaxField, radio.group) || !ParseInt(words[3], 1, MaxField, radio.id)
                || !ParseInt(words[5], -MaxField, MaxField, radio.left) || !ParseInt(words[6], -MaxField, MaxField, radio.top))
                return fail("radio needs PAGE GROUP ID, RadioButton or ToggleRadioButton, LEFT TOP NORMAL HIGHLIGHT");
            radio.kind = *kind;
            radio.pictures = { words[7], words[8] };
            title.objects.push_back(radio);
        } else if (keyword == "scrolltext" || keyword == "scrolllist" || keyword == "scrollbitmap" || keyword == "textbox") {
            std::optional<ObjectSource> object = ParseScrollingObject(words, number);
            if (!object)
                return fail(keyword + " needs PAGE PANEL ID LEFT TOP WIDTH HEIGHT, then PICTURE LINE-HEIGHT [BREAK...] [header=LEFT,TOP,RIGHT,BOTTOM] (scrolltext), PICTURE LINE-HEIGHT (scrolllist), PICTURE MAXIMUM INTERVAL (scrollbitmap) or nothing (textbox)");
            title.objects.push_back(*object);
        } else if (keyword == "locator") {
            std::optional<ObjectSource> locator = ParseLocator(words, number);
            if (!locator)
                return fail("locator needs PAGE PANEL ID LEFT TOP MAP SCROLLING-PANEL, then style=STYLE or nothing");
            title.objects.push_back(*locator);
        } else if (keyword == "scrollbar") {
            std::optional<ObjectSource> bar = ParseScrollBar(words, number);
            if (!bar)
                return fail("scrollbar needs PAGE PANEL ID LEFT TOP WIDTH HEIGHT PARTS MINIMUM MAXIMUM, then NAME=VALUE settings");
            title.objects.push_back(*bar);
        } else if (keyword == "kflist") {
            std::optional<ObjectSource> list = ParseKeyFactsList(words, number);
            if (!list)
                return fail("kflist needs PAGE PANEL ID LEFT TOP WIDTH HEIGHT DATA NORMAL HEADING, DATA one of KFData, MapData, Main and Video");
            title.objects.push_back(*list);
        } else if (keyword == "tourlist" || keyword == "tournames") {
            std::optional<ObjectSource> list = ParseTourList(words, number);
            if (!list)
                return fail(keyword == "tourlist" ? "tourlist needs PAGE PANEL ID LEFT TOP WIDTH HEIGHT REPLAY-PAGE STYLE"
                                                  : "tournames needs PAGE PANEL ID LEFT TOP WIDTH HEIGHT TAKEN-PAGE NAME-BOX STYLE");
            title.objects.push_back(*list);
        } else if (keyword == "kfitem") {
            // An empty result means the item was read. Otherwise the text is the complete message,
            // so here the reader words the error and not this branch. The lists, globe,
            // ambient-sound and scene statements below work in the same way.
            if (const std::optional<std::string> problem = ParseKeyFactsItem(words, number, title))
                return fail(*problem);
        } else if (keyword == "option") {
            int option = 0;
            if (words.size() != 2 || !ParseInt(words[1], 0, MaxField, option))
                return fail("option needs NUMBER");
            title.options.push_back(option);
        } else if (keyword == "sound-on") {
            ObjectSoundSource sound { .line = number };
            const std::optional<int> event = words.size() == 5 ? KeywordId(EventKeywords, words[3]) : std::nullopt;
            if (!event || !ParseInt(words[1], 1, MaxField, sound.page) || !ParseInt(words[2], 1, MaxField, sound.object)
                || words[4].find_first_of("/\\.") != std::string::npos)
                return fail("sound-on needs PAGE OBJECT EVENT and the NAME of sounds/NAME.wav");
            sound.event = *event;
            sound.sound = words[4];
            title.objectSounds.push_back(sound);
        } else if (keyword == "sprite") {
            SpriteSource sprite;
            sprite.line = number;
            // FRAMES is the start of a file name and COUNT says how many numbered files continue
            // it. They are matched with the title's pictures after the loop.
            if (words.size() < 8 || !ParseInt(words[1], 1, MaxField, sprite.page) || !ParseInt(words[2], 0, MaxField, sprite.panel)
                || !ParseInt(words[3], 0, MaxField, sprite.id) || !ParseInt(words[5], 1, 9999, sprite.frameCount)
                || !ParseInt(words[6], -MaxField, MaxField, sprite.left) || !ParseInt(words[7], -MaxField, MaxField, sprite.top))
                return fail("sprite needs PAGE PANEL ID FRAMES COUNT LEFT TOP, then NAME=VALUE settings");
            sprite.frames = words[4];
            for (std::size_t i = 8; i < words.size(); ++i) {
                const std::size_t equals = words[i].find('=');
                int value = 0;
                // Any setting name is accepted here, unlike for the animated hotspots, so only the
                // form and the number are tested.
                if (equals == std::string::npos || !ParseInt(words[i].substr(equals + 1), -MaxField - 1, MaxField, value))
                    return fail("a sprite setting is NAME=VALUE: " + words[i]);
                sprite.settings.emplace_back(words[i].substr(0, equals), value);
            }
            title.sprites.push_back(sprite);
        } else if (IsTitleListsStatement(keyword)) {
            if (const std::optional<std::string> problem = ParseTitleListsStatement(words, title))
                return fail(*problem);
        } else if (IsGlobeStatement(keyword)) {
            if (const std::optional<std::string> problem = ParseGlobeStatement(words, number, title))
                return fail(*problem);
        } else if (keyword == "ambient-sound") {
            if (const std::optional<std::string> problem = ParseAmbientSound(words, number, title))
                return fail(*problem);
        } else if (IsSceneStatement(keyword)) {
            if (const std::optional<std::string> problem = ParseSceneStatement(words, number, title))
                return fail(*problem);
        } else if (std::string what; const std::optional<bool> popup = ParsePopupStatement(words, number, title, what)) {
            if (!*popup)
                return fail(what);
        } else {
            return fail("unknown statement " + keyword);
        }
    }

    // The source ended inside a body. The error is given the line where the command began, as the
    // last line read would say little about which one was left open.
    if (command != nullptr) {
        number = command->line;
        return fail("the command's body has no end");
    }
    number = 0;
    if (!hasRecord)
        return fail("the title has no version record");
    if (title.pages.empty())
        return fail("the title has no pages");
    // Duplicates are found by insert, whose second value is false when the id was already there.
    // The set is then used to look up the templates of the pages, so it must be complete before
    // the next loop begins.
    std::set<int> templateIds;
    for (const TemplateSource& added : title.templates)
        if (!templateIds.insert(added.id).second)
            return fail("template " + std::to_string(added.id) + " is defined twice");
    std::set<int> pageIds;
    for (const PageSource& page : title.pages) {
        if (!pageIds.insert(page.id).second)
            return fail("page " + std::to_string(page.id) + " is defined twice");
        // Several checks below look up a page's template and use it without testing that it was
        // found. This refusal is what allows that, so it must stay ahead of them.
        if (!templateIds.contains(page.templateId))
            return fail("page " + std::to_string(page.id) + " uses the missing template " + std::to_string(page.templateId));
    }
    std::set<int> characterStyleIds;
    for (const CharacterStyleSource& style : title.characterStyles)
        if (!characterStyleIds.insert(style.id).second)
            return fail("character style " + std::to_string(style.id) + " is defined twice");
    std::set<int> paragraphStyleIds;
    for (const ParagraphStyleSource& style : title.paragraphStyles) {
        if (!paragraphStyleIds.insert(style.id).second)
            return fail("paragraph style " + std::to_string(style.id) + " is defined twice");
        // Paragraph styles depend on character styles, and texts on paragraph styles. The sets are
        // therefore built in that order, each complete before the next kind is compared with it.
        if (!characterStyleIds.contains(style.characterStyle))
            return fail("paragraph style " + std::to_string(style.id) + " uses the missing character style " + std::to_string(style.characterStyle));
    }
    for (const TextSource& added : title.texts)
        if (!paragraphStyleIds.contains(added.paragraphStyle))
            return fail("text " + added.name + " uses the missing paragraph style " + std::to_string(added.paragraphStyle));
    for (int start : title.startPages)
        if (!pageIds.contains(start))
            return fail("the start page " + std::to_string(start) + " is not a page");
    for (const auto& [page, variable] : title.pageVariables) {
        // These records kept their line, so from here an error can point to the statement although
        // the whole source has been read.
        number = variable.line;
        if (!pageIds.contains(page))
            return fail("variable " + variable.name + " belongs to the missing page " + std::to_string(page));
    }
    for (const CommandSource& added : title.commands) {
        number = added.line;
        const auto page = std::find_if(title.pages.begin(), title.pages.end(), [&](const PageSource& p) { return p.id == added.page; });
        if (page == title.pages.end())
            return fail("the command belongs to the missing page " + std::to_string(added.page));
        const auto owner = std::find_if(title.templates.begin(), title.templates.end(), [&](const TemplateSource& t) { return t.id == page->templateId; });
        // Only the panel is checked at this point. The command's object has to wait for objectIds,
        // which is built further down.
        if (std::none_of(owner->panels.begin(), owner->panels.end(), [&](const PanelSource& panel) { return panel.id == added.panel; }))
            return fail("the command's panel " + std::to_string(added.panel) + " is not a panel of the page's template");
    }
    std::set<std::array<int, 3>> bitmapIds;
    for (const BitmapSource& bitmap : title.bitmaps) {
        const std::string which = "bitmap " + std::to_string(bitmap.id) + " of page " + std::to_string(bitmap.page);
        const auto page = std::find_if(title.pages.begin(), title.pages.end(), [&](const PageSource& p) { return p.id == bitmap.page; });
        if (page == title.pages.end())
            return fail(which + ": the page is missing");
        const auto shown = std::find_if(title.templates.begin(), title.templates.end(), [&](const TemplateSource& t) { return t.id == page->templateId; });
        if (std::none_of(shown->panels.begin(), shown->panels.end(), [&](const PanelSource& p) { return p.id == bitmap.panel; }))
            return fail(which + ": its template has no panel " + std::to_string(bitmap.panel));
        if (std::find(title.pictures.begin(), title.pictures.end(), bitmap.picture) == title.pictures.end())
            return fail(which + ": the title lists no picture " + bitmap.picture);
        // The key is page, panel and id together, so two panels of one page may use the same
        // bitmap id. Objects are stricter and share one set of ids over the whole page.
        if (!bitmapIds.insert({ bitmap.page, bitmap.panel, bitmap.id }).second)
            return fail(which + " is defined twice");
    }
    // Gives each radio the panel of its group. This must run before the next loop, which checks
    // that the panel exists in the template and would otherwise test a panel the radio has not
    // been given yet. The objects are not const here for that reason.
    for (ObjectSource& radio : title.objects) {
        if (radio.group == 0)
            continue;
        number = radio.line;
        const auto group = std::find_if(title.objects.begin(), title.objects.end(), [&](const ObjectSource& o) {
            // The page and kind are compared along with the id, so a button with the right number,
            // or a group on another page, is not taken for the radio's group.
            return o.page == radio.page && o.id == radio.group && o.kind == obj::GroupControl.Get();
        });
        if (group == title.objects.end())
            return fail("the radio's group " + std::to_string(radio.group) + " is not a group control of its page");
        radio.panel = group->panel;
    }
    // Finds an object by page and id for the checks below. It holds pointers into title.objects,
    // so no object may be added or removed while it is in use.
    std::map<std::pair<int, int>, const ObjectSource*> objectIds;
    for (const ObjectSource& object : title.objects) {
        number = object.line;
        const auto page = std::find_if(title.pages.begin(), title.pages.end(), [&](const PageSource& p) { return p.id == object.page; });
        if (page == title.pages.end())
            return fail("the object's page " + std::to_string(object.page) + " is missing");
        const auto shown = std::find_if(title.templates.begin(), title.templates.end(), [&](const TemplateSource& t) { return t.id == page->templateId; });
        if (std::none_of(shown->panels.begin(), shown->panels.end(), [&](const PanelSource& p) { return p.id == object.panel; }))
            return fail("the object's template has no panel " + std::to_string(object.panel));
        for (const std::string& picture : object.pictures)
            if (std::find(title.pictures.begin(), title.pictures.end(), picture) == title.pictures.end())
                return fail("the title lists no picture " + picture);
        // value means something different for each kind, and only for a name is it known here to
        // be a character style. Without the test of the kind, a button's value could be mistaken
        // for one.
        if (object.kind == obj::Name.Get() && !characterStyleIds.contains(object.value))
            return fail("the name uses the missing character style " + std::to_string(object.value));
        if (!object.animation.empty()
            && std::none_of(title.animations.begin(), title.animations.end(), [&](const AnimationSource& a) { return a.name == object.animation; }))
            return fail("the title makes no animation " + object.animation);
        // emplace leaves an existing entry alone and reports false, so the second of two objects
        // with the same page and id is the one named in the error.
        if (!objectIds.emplace(std::pair(object.page, object.id), &object).second)
            return fail("object " + std::to_string(object.id) + " of page " + std::to_string(object.page) + " is defined twice");
    }
    // A separate pass, because a control may come before its window and the map has to be
    // complete. The lookup is made for every object, but its result counts only for video
    // controls: for other kinds value need not be an id at all.
    for (const ObjectSource& object : title.objects) {
        number = object.line;
        const auto window = objectIds.find({ object.page, object.value });
        if (object.kind == obj::VideoControl.Get() && (window == objectIds.end() || window->second->kind != obj::VideoWindow.Get()))
            return fail("the video control's window " + std::to_string(object.value) + " is not a video window of that page");
    }
    for (const CommandSource& added : title.commands) {
        number = added.line;
        const auto found = objectIds.find({ added.page, added.object });
        // Object 0 stands for the panel itself and passes. Otherwise the object must also be on
        // the command's panel, and for a radio that is the panel taken over from its group above.
        if (added.object != 0 && (found == objectIds.end() || found->second->panel != added.panel))
            return fail("the command's object " + std::to_string(added.object) + " is not an object of that panel");
    }
    for (const ObjectSoundSource& sound : title.objectSounds) {
        number = sound.line;
        if (!objectIds.contains({ sound.page, sound.object }))
            return fail("the sound's object " + std::to_string(sound.object) + " is not an object of that page");
    }
    for (const ActionSource& action : title.actions) {
        number = action.line;
        // Actions with object 0 run on a panel and are skipped. The others must name an object of
        // the same page, as ids are repeated from page to page.
        if (action.object != 0 && !objectIds.contains({ action.page, action.object }))
            return fail("the action's object " + std::to_string(action.object) + " is not an object of that page");
    }
    for (const SpriteSource& sprite : title.sprites) {
        number = sprite.line;
        const auto page = std::find_if(title.pages.begin(), title.pages.end(), [&](const PageSource& p) { return p.id == sprite.page; });
        if (page == title.pages.end())
            return fail("the sprite belongs to the missing page " + std::to_string(sprite.page));
        const auto shown = std::find_if(title.templates.begin(), title.templates.end(), [&](const TemplateSource& t) { return t.id == page->templateId; });
        if (std::none_of(shown->panels.begin(), shown->panels.end(), [&](const PanelSource& p) { return p.id == sprite.panel; }))
            return fail("the sprite's panel " + std::to_string(sprite.panel) + " is not a panel of the page's template");
        // The files are numbered from 1, so the frames "walk" with a count of 3 need walk1.bmp,
        // walk2.bmp and walk3.bmp among the title's pictures. The first one not listed ends the
        // check.
        for (int frame = 1; frame <= sprite.frameCount; ++frame)
            if (std::find(title.pictures.begin(), title.pictures.end(), sprite.frames + std::to_string(frame) + ".bmp") == title.pictures.end())
                return fail("the title lists no picture " + sprite.frames + std::to_string(frame) + ".bmp");
    }
    // number is handed over by reference, so each of these checks can set the line that fail then
    // prints. They rely on the page and template checks above and therefore come last.
    if (const std::optional<std::string> problem = CheckSceneStatements(title, number))
        return fail(*problem);
    if (const std::optional<std::string> problem = CheckAmbientSounds(title, number))
        return fail(*problem);
    if (const std::optional<std::string> problem = CheckGlobeStatements(title, number))
        return fail(*problem);
    if (std::string what; !CheckPopupSources(title, number, what))
        return fail(what);
    return title;
}

}
