// The sample title's source as samplebuild reads it: the title's name and version record, the page
// size, the start pages, the templates with their panels and the sounds their pages play as they
// open, the pages, the text styles and styled texts, the pictures and the bitmap objects that show
// them, and the scripts: built-ins, global and page variables and Command bodies (see
// samples/nature/title.txt).
#pragma once

#include "tools/samplebuild/SamplePopups.h"
#include "tools/writers/HabitatWriter.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zq::sample {

using Colour = std::array<std::uint8_t, 3>;

struct PanelSource {
    int kind = 0;
    int id = 0;
    int left = 0, top = 0, width = 0, height = 0;
    Colour colour {};
    // The kind the page records give the panel when it is not the definition's (-1): a plain
    // panel stands in for a kind whose records do not read yet.
    int recordKind = -1;
};

// A sound a page of the template plays as it opens: the name of the source folder's
// sounds/NAME.wav, which goes into the page's folder, and how often it plays (-1 again and again
// until something stops it).
struct OpeningSound {
    std::string name;
    int playCount = 1;
};

// A template's own window size and its fixed place over the main window's client area, and whether
// its pages stay open when their owner is clicked.
struct TemplateWindowSource {
    int width = 0, height = 0;
    int left = 0, top = 0;
    bool staysOnClickOff = false;
};

struct TemplateSource {
    int id = 0;
    int pageKind = 0;
    std::vector<PanelSource> panels;
    std::vector<OpeningSound> openingSounds;
    // None: the title's page size, placed where the pop-up kinds place their windows.
    std::optional<TemplateWindowSource> window {};
};

struct PageSource {
    int id = 0;
    std::string name;
    int templateId = 0;
    // The template's panels the page's record carries, in the template's order, when not all of
    // them: the others are made from the template's definitions as the page opens, so a zoom to
    // the page keeps a panel it shares with the page zoomed from.
    std::vector<int> recordPanels;
};

struct CharacterStyleSource {
    int id = 0;
    int size = 200;
    int weight = 400;
    bool italic = false;
    bool transparent = true;
    Colour text {}, background {}, highlightText {}, highlightBackground {};
    std::string face;
};

struct ParagraphStyleSource {
    int id = 0;
    int characterStyle = 0;
    char alignment = 'L';
    int spaceBefore = 0, spaceAfter = 0, firstIndent = 0, indent = 0;
};

// A text to be shown in a paragraph style.
struct TextSource {
    std::string name;
    int paragraphStyle = 0;
    std::string words;
};

// A script variable: its kind keyword, its name and its dimensions (none for a scalar).
struct VariableSource {
    int line = 0;
    std::string kind {};
    std::string name {};
    std::vector<int> dimensions {};
};

// A built-in function of the title: the name scripts call it by, its function id, its built-in
// kind and its parameters' kind keywords.
struct BuiltinSource {
    int line = 0;
    std::string name {};
    int id = 0;
    int kind = 0;
    std::vector<std::string> parameters {};
};

// A Command that a panel of a page, or an object of it, runs on an event; its body lines with
// their line numbers.
struct CommandSource {
    int line = 0;
    int page = 0;
    int panel = 0;
    int event = 0;
    // The object whose event runs it; 0 for the panel's own.
    int object = 0;
    std::vector<std::pair<int, std::string>> body {};
};

// A bitmap object of a page's panel showing one of the title's pictures: from a file of the page's
// folder, or with fromStore from the resource store.
struct BitmapSource {
    int page = 0;
    int panel = 0;
    int id = 0;
    int left = 0, top = 0;
    std::string picture;
    bool fromStore = false;
};

// A segmented bitmap object of a page's panel showing the segmented picture NAME.sbm of the page's
// folder, which the build draws (tools/segmented).
struct SegmentedSource {
    int page = 0;
    int panel = 0;
    int id = 0;
    std::string name;
};

// An action of the handler a panel of a page, or an object of it, runs on an event: its keyword's
// id and its numbers (Delay SECONDS; CHANGEPAGE, OPENPAGE and AppendPage PAGE [TRANSITION];
// CLOSEPAGE PAGE; Link PAGE [PAGE...], the base page and the child pages over it; SCROLLPANEL
// PANEL MODE STEP AMOUNT X Y; Back, Quit, CloseChild and NULL none).
struct ActionSource {
    int line = 0;
    int page = 0;
    int panel = 0;
    // The object whose event runs it; 0 for the panel's own.
    int object = 0;
    int event = 0;
    int id = 0;
    std::vector<int> numbers {};
    // FSOPENPAGE's site name, Go_URL's address, LocateTorvoApp's and LaunchTorvoApp's application;
    // the picture of PaintBitmap, CreateBitmap and ChangeVexaPanelBmp.
    std::string text {};
    // LaunchTorvoApp's volume label.
    std::string label {};
    // A Habitat action's 3D hotspot table (hotspot-3d statements).
    std::vector<zq::writers::Hotspot3DSpec> hotspots3d {};
};

// A button, hotspot, digit counter, name, video window, video control, video hotspot, animating
// bitmap, micon, group control, radio button or locator of a page's panel. Buttons and radios name their
// normal and highlight pictures, the counter shows digit0.bmp to digit9.bmp, an animating bitmap
// its strip (width and height are one frame's) and a micon its frames' pictures with the point
// where each frame starts; value is a state button's toggle flag, a repeat button's interval, the
// counter's number, the name's character style, the video window a video control plays over, the
// animating bitmap's interval in milliseconds, the micon's in tenths of a second or the scrolling
// panel a locator follows, whose one picture is its map; text is the
// name's words or the video a video control or hotspot plays; rewind makes a video control go back
// to the start at the end. A radio belongs to a group control of its page, whose panel is its own.
struct ObjectSource {
    int line = 0;
    int page = 0;
    int panel = 0;
    int id = 0;
    // The group control holding the object; 0 for an object of the panel itself.
    int group = 0;
    int kind = 0;
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<std::string> pictures {};
    // A micon's frame points, one per picture.
    std::vector<std::pair<int, int>> points {};
    int value = 0;
    std::string text {};
    // An animation hotspot's or animation control's animation (an animation statement's name) and
    // its record's fields by name (see ParseTitleSource); the rest keep their defaults.
    std::string animation {};
    std::vector<std::pair<std::string, int>> settings {};
    // A video control's rewind at the end.
    bool rewind = false;
    // A file hotspot's six stored texts, in their order.
    std::vector<std::string> texts {};
};

// A PICS animation made at build time into the folder of each page whose objects play it, as
// NAME.ani: FRAMES frames of WIDTH x HEIGHT pixels at LEFT, TOP (where a player that draws at its
// panel's origin shows them), a pair of wings that beat once over the animation as the insect rises
// a row a frame (samplebuild's MakeAnimation), each frame paced by MS milliseconds of its sound (a
// soft hum, 8-bit mono at 11,025 Hz).
struct AnimationSource {
    int line = 0;
    std::string name;
    int frameCount = 0;
    int width = 0, height = 0;
    int frameMs = 0;
    int left = 0, top = 0;
};

// A sound of the source's sounds/ folder an object of a page plays on one of its events.
struct ObjectSoundSource {
    int line = 0;
    int page = 0;
    int object = 0;
    int event = 0;
    std::string sound {};
};

// A sprite of a page's sprite panel: its frames are the pictures FRAMES1 to FRAMESn of the
// title's pictures (each listed), written into the page's folder as FRAMES0001.dib and on; its
// settings are the sprite record's fields by name (ms, mode, path, atend, atboundary, speedx,
// speedy, loops, whenhit, style, z), the rest keep the stored defaults.
struct SpriteSource {
    int line = 0;
    int page = 0;
    int panel = 0;
    int id = 0;
    std::string frames;
    int frameCount = 0;
    int left = 0, top = 0;
    std::vector<std::pair<std::string, int>> settings {};
};

// The fields a scene panel's record carries after the sprite panel's, by the panel's kind: a
// navigator's here object, hover marker and here marker ids and its place points (x, y pairs); a
// console's pop-up page ids (up to ten; the rest are -1); an ambient panel's hidden page id.
struct SceneFieldsSource {
    int line = 0;
    int page = 0;
    int panel = 0;
    std::string keyword {};
    std::vector<int> numbers {};
};

// A record of the title's page positions: the page, its two values and its point.
// A find site of the title data block: its name (also its display name and caption), the page it
// opens and the link list it follows.
struct FindSiteSource {
    std::string name {};
    int page = 0;
    int linkList = 0;
    // The numbers of the globe sites that mark it.
    std::vector<int> globeSites {};
};

// What the title data block names for the lists and the user table: the find sites, the two list
// ids and the eight progress variables (six number arrays, a number and the completion array).
struct TitleListsSource {
    std::vector<FindSiteSource> findSites;
    int siteListId = -1;
    int entryListId = -1;
    std::vector<std::string> progressVariables;
    // The link table: per set, in set order, its locations, each the pages from the base page up.
    std::vector<std::vector<std::vector<int>>> linkSets;
};

// A site of a globe panel: its number (the id of its icon object), its place, its period flags
// (1 Triassic, 2 Jurassic, 4 Cretaceous), the zoom box that groups it (-1 none) and the pop-up
// page of each period combination it shares a period with, in ascending order.
struct GlobeSiteSource {
    int line = 0;
    int page = 0;
    int panel = 0;
    int number = 0;
    int x = 0, y = 0;
    int flags = 0;
    int zoomBox = -1;
    std::vector<int> pages {};
};

// The objects a globe panel drives, by id (-1 none): the Triassic, Jurassic and Cretaceous
// buttons, the find-site button, the hint, the clear button and the caption.
struct GlobeControlsSource {
    int line = 0;
    int page = 0;
    int panel = 0;
    std::array<int, 7> ids { -1, -1, -1, -1, -1, -1, -1 };
};

struct PagePositionSource {
    int page = 0;
    int first = 0, second = 0;
    int x = 0, y = 0;
};

// A pair of the title's ambient sound table: the base page, the sound number (1 to 25) and the base
// name the program gives that number, whose sounds/NAME.wav is copied into the data directory's
// ambient folder.
struct AmbientSoundSource {
    int line = 0;
    int page = 0;
    int sound = 0;
    std::string name {};
};

// An item of a key-facts list (a kflist statement's collage): the row its text ends before, its
// kind word, its number and key, and its text.
struct KeyFactsItemSource {
    int line = 0;
    int page = 0;
    int list = 0;
    int endRow = 0;
    std::string kind {};
    int number = 0;
    std::string key {};
    std::string text {};
};

struct TitleSource {
    std::string title;
    std::string product, version, country;
    int width = 640, height = 480;
    Colour colour {};
    // The title's start pages; the first is where it starts, /start=N opens the N-th.
    std::vector<int> startPages { 1 };
    std::vector<TemplateSource> templates;
    std::vector<PageSource> pages;
    std::vector<CharacterStyleSource> characterStyles;
    std::vector<ParagraphStyleSource> paragraphStyles;
    std::vector<TextSource> texts;
    // Picture files of the source's pictures/ folder: .bmp or .gif.
    std::vector<std::string> pictures;
    std::vector<BuiltinSource> builtins;
    std::vector<VariableSource> globals;
    // The page's id with each page variable.
    std::vector<std::pair<int, VariableSource>> pageVariables;
    std::vector<CommandSource> commands;
    std::vector<BitmapSource> bitmaps;
    std::vector<SegmentedSource> segmented;
    // The panels' and objects' actions in source order; those of one panel or object and event
    // make one handler.
    std::vector<ActionSource> actions;
    // The page the close box shows before the program closes; none when absent.
    std::optional<int> quitPage;
    // Each page's text for the clipboard (copy-text statements), by page id; the data directory's
    // copytext file holds them one after another in page order, with no terminators.
    std::map<int, std::string> copyTexts;
    std::vector<ObjectSource> objects;
    std::vector<ObjectSoundSource> objectSounds;
    std::vector<SpriteSource> sprites;
    std::vector<AnimationSource> animations;
    // The numbers of the title's on/off options, each on until the settings file says otherwise and
    // applied by the Option action of its own number.
    std::vector<int> options;
    std::vector<SceneFieldsSource> sceneFields;
    std::vector<PagePositionSource> pagePositions;
    TitleListsSource titleLists;
    std::vector<AmbientSoundSource> ambientSounds;
    // The globe panels' sites and controls.
    std::vector<GlobeSiteSource> globeSites;
    std::vector<GlobeControlsSource> globeControls;
    // The pop-up templates' windows, the dialog panels' records and the navigation folder's files.
    PopupSources popups;
    // The key-facts lists' items in source order.
    std::vector<KeyFactsItemSource> keyFactsItems;
};

// Reads the source text; none, with "line N: what" in error, when a statement does not read or
// the whole does not make a title (no pages, a page of a missing template, a start page that is
// not a page, an id used twice, a style or text naming a missing style, a script of a missing page
// or panel, a bitmap or object on a missing page or panel or showing a picture the title does not
// list, a radio of no group control of its page, a handler or an action of a missing object, an
// animation object playing an animation the title does not make or given a setting its kind does
// not have).
// Command bodies are kept as lines for the script compiler.
std::optional<TitleSource> ParseTitleSource(const std::string& text, std::string& error);

}
