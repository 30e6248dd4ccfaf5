// samplebuild SOURCE_FOLDER OUTPUT_FOLDER: builds a sample title from its source folder (title.txt,
// settings.ini, the pictures/, sounds/ and documents/ folders) into the folder of the program that
// runs it: the packed page store "3D Vexalith.png" with the title's options and text styles in its
// title data and the pages' bitmap objects and scripts, the settings file "3D Vexalith.ini" whose
// Data key names the data directory, and the data directory itself, named after the source folder,
// with the pictures (also in the folders of the pages whose bitmaps show them), the packed resource
// store "vexa.mng" holding them, the styled texts and a folder per page holding the sounds it plays
// and the documents its Go_URL actions name.
//
// The page store is always rewritten. The settings file and the data directory belong to the user
// once they exist: a settings file is completed with the keys a newer sample brings and otherwise
// left as it is; the data directory is made with a new settings file, and afterwards only the
// files of a data directory that still exists are refreshed, so one the user removed stays away.
#include "engine/TypeRegistry.h"
#include "tools/samplebuild/SampleKeyFacts.h"
#include "tools/writers/KeyFactsWriter.h"
#include "tools/samplebuild/SampleScrollBar.h"
#include "tools/samplebuild/SampleScript.h"
#include "tools/samplebuild/SampleSettings.h"
#include "tools/samplebuild/SampleSource.h"
#include "tools/writers/PicsWriter.h"
#include "tools/writers/ScriptWriter.h"
#include "tools/writers/ScrollableWriter.h"
#include "tools/writers/SpriteWriter.h"
#include "tools/writers/StoreWriter.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

int Failed(const std::string& what)
{
    std::fprintf(stderr, "samplebuild: %s\n", what.c_str());
    return 1;
}

bool ReadText(const fs::path& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Writes beside the target and renames, so a build that stops half-way leaves the old file whole.
bool WriteFile(const fs::path& path, const std::string& bytes)
{
    const fs::path temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.flush();
        if (!out)
            return false;
    }
    std::error_code error;
    fs::rename(temporary, path, error);
    return !error;
}

// Names compared as the store compares them: the letters A to Z without case.
bool FoldedLess(const std::string& a, const std::string& b)
{
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto fold = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
        return static_cast<unsigned char>(fold(x)) < static_cast<unsigned char>(fold(y));
    });
}

// The folder of a page's files below the data directory.
std::string PageFolder(const std::string& pageName)
{
    return "\\" + pageName + "\\";
}

// The on_open handler that plays the sounds, each a PLAYWAVE record: name, from, to, creation
// value, play count, spare flag, blocking.
template <typename NameIndex>
void WriteOpeningSounds(zq::writers::BigEndianBytes& record, const std::vector<zq::sample::OpeningSound>& sounds, NameIndex nameIndex)
{
    record.Be16(zq::evt::on_open.Get()).Be16(static_cast<int>(sounds.size()));
    for (const zq::sample::OpeningSound& sound : sounds)
        record.Be16(zq::act::PLAYWAVE.Get()).Be16(nameIndex(sound.name)).Be16(0).Be16(0).Be16(0).Be16(sound.playCount).Bool(false).Bool(true);
}

// The parameters of a panel action: ResizePanel's page, panel and size, ShowPosition's object,
// side and page; HidePosition stores none. False for another kind.
bool WritePanelActionParameters(zq::writers::BigEndianBytes& record, const zq::sample::ActionSource& action)
{
    const std::vector<int>& numbers = action.numbers;
    const auto numberAt = [&numbers](std::size_t i) { return i < numbers.size() ? numbers[i] : 0; };
    if (action.id == zq::act::ResizePanel.Get())
        record.Be32(numberAt(0)).Be16(numberAt(1)).Be16(numberAt(2)).Be16(numberAt(3));
    else if (action.id == zq::act::ShowPosition.Get())
        record.Be16(numberAt(0)).Be16(numberAt(1)).Be32(numberAt(2));
    else
        return action.id == zq::act::HidePosition.Get();
    return true;
}

// A scroll of a scrolling sprite panel: panel id, mode, step kind, distance, x and y.
void WriteScrollSpritePanel(zq::writers::BigEndianBytes& record, const std::vector<int>& numbers)
{
    for (std::size_t i = 0; i < 6; ++i)
        record.Be16(i < numbers.size() ? numbers[i] : 0);
}

// The record of an action that refers to names of the store's name table: LocateTorvoApp's
// application and its missing and present jumps, LaunchTorvoApp's application, an empty text, the
// volume label and its no-disc jump; Go_URL's inline address. False for another kind.
template <typename NameIndex>
bool WriteNamedAction(zq::writers::BigEndianBytes& record, const zq::sample::ActionSource& action, NameIndex nameIndex)
{
    const std::vector<int>& numbers = action.numbers;
    const auto numberAt = [&numbers](std::size_t i) { return i < numbers.size() ? numbers[i] : 0; };
    if (action.id == zq::act::Go_URL.Get())
        record.Be16(action.id).Text(action.text);
    else if (action.id == zq::act::LocateTorvoApp.Get())
        record.Be16(action.id).Be16(nameIndex(action.text)).Be16(numberAt(0)).Be16(numberAt(1)).Be32(numberAt(2)).Be16(numberAt(3))
            .Be16(numberAt(4)).Be32(numberAt(5));
    else if (action.id == zq::act::LaunchTorvoApp.Get())
        record.Be16(action.id).Be16(nameIndex(action.text)).Text("").Be16(nameIndex(action.label)).Be16(numberAt(0)).Be32(numberAt(1))
            .Be16(numberAt(2));
    else
        return false;
    return true;
}

// One action's stored record: its id, then its parameters as its kind reads them.
void WriteAction(zq::writers::BigEndianBytes& record, const zq::sample::ActionSource& action)
{
    const std::vector<int>& numbers = action.numbers;
    const auto numberAt = [&numbers](std::size_t i) { return i < numbers.size() ? numbers[i] : 0; };
    record.Be16(action.id);
    if (action.id == zq::act::Delay.Get() || action.id == zq::act::CLOSEPAGE.Get()) {
        record.Be32(numberAt(0));
    } else if (action.id == zq::act::CHANGEPAGE.Get() || action.id == zq::act::OPENPAGE.Get() || action.id == zq::act::AppendPage.Get()) {
        record.Be32(numberAt(0)).Be16(numberAt(1));
    } else if (action.id == zq::act::sendmessage.Get()) {
        record.Be16(numberAt(0)).Be16(numberAt(1));
    } else if (action.id == zq::act::FadePaletteToColour.Get()) {
        record.Colour(static_cast<std::uint8_t>(numberAt(0)), static_cast<std::uint8_t>(numberAt(1)), static_cast<std::uint8_t>(numberAt(2)));
    } else if (action.id == zq::act::ChangePalette.Get()) {
        record.Be16(numberAt(0));
    } else if (action.id == zq::act::SCROLLPANEL.Get()) {
        // Panel, mode, step kind, amount, x and y.
        for (std::size_t i = 0; i < 6; ++i)
            record.Be16(numberAt(i));
    } else if (action.id == zq::act::SCROLLSPRITEPANEL.Get()) {
        WriteScrollSpritePanel(record, numbers);
    } else if (action.id == zq::act::FSOPENPAGE.Get()) {
        // The page-open record without a transition, then the site's name.
        record.Be32(numberAt(0)).Be16(0).Text(action.text);
    } else if (action.id == zq::act::SetPanelProperty.Get()) {
        // A logical property: id, value type 2, the truth value.
        record.Be16(numberAt(0)).Be16(2).Be16(numberAt(1) != 0 ? 1 : 0);
    } else if (action.id == zq::act::Link.Get()) {
        // Index 0, the depth, no change transition, each level without an open transition.
        record.Be32(0).Be16(static_cast<int>(numbers.size())).Be16(0);
        for (const int page : numbers)
            record.Be32(page).Be16(0);
    } else if (action.id == zq::act::Option.Get()) {
        record.Be16(numberAt(0));
    } else if (action.id == zq::act::Tour.Get()) {
        // The ten command codes as their numbers, the command, and Play's truth value.
        for (int code = 0; code < 10; ++code)
            record.Be16(code);
        record.Be16(numberAt(0));
        if (numberAt(0) == 3)
            record.Be16(1);
    } else if (action.id == zq::act::SaveTour.Get()) {
        record.Be16(numberAt(0));
    } else if (action.id == zq::act::Habitat.Get()) {
        record.Bytes(zq::writers::WriteHabitatParameters({ numberAt(0), numberAt(1), numberAt(2), numberAt(3), numberAt(4), action.hotspots3d }));
    } else {
        WritePanelActionParameters(record, action);
    }
}

// A bitmap action's stored record: its id, then its parameters as its kind reads them, with the
// picture's name index; false for another kind.
template <typename NameIndex>
bool WriteBitmapAction(zq::writers::BigEndianBytes& record, const zq::sample::ActionSource& action, NameIndex nameIndex)
{
    const std::vector<int>& numbers = action.numbers;
    const auto numberAt = [&numbers](std::size_t i) { return i < numbers.size() ? numbers[i] : 0; };
    if (action.id == zq::act::PaintBitmap.Get())
        record.Be16(action.id).Be16(nameIndex(action.text)).Be16(numberAt(0)).Be16(numberAt(1));
    else if (action.id == zq::act::CreateBitmap.Get())
        record.Be16(action.id).Be16(nameIndex(action.text)).Be16(numberAt(0)).Be16(numberAt(1)).Be16(numberAt(2) != 0 ? 1 : 0);
    else if (action.id == zq::act::ClearBitmap.Get())
        record.Be16(action.id);
    else if (action.id == zq::act::CacheBitmap.Get())
        record.Be16(action.id).Be16(numberAt(0)).Be16(numberAt(1) != 0 ? 1 : 0);
    else if (action.id == zq::act::ChangeVexaPanelBmp.Get())
        record.Be16(action.id).Be16(numberAt(0)).Be16(nameIndex(action.text)).Be16(numberAt(1)).Be16(numberAt(2)).Be16(numberAt(3));
    else
        return false;
    return true;
}

// The events a panel's actions run on, in the order they first appear.
std::vector<int> EventsOf(const std::vector<const zq::sample::ActionSource*>& actions)
{
    std::vector<int> events;
    for (const zq::sample::ActionSource* action : actions)
        if (std::find(events.begin(), events.end(), action->event) == events.end())
            events.push_back(action->event);
    return events;
}

// The handlers of a panel's actions: one per event, each with its actions in source order.
template <typename NameIndex>
void WriteActionHandlers(zq::writers::BigEndianBytes& record, const std::vector<const zq::sample::ActionSource*>& actions, NameIndex nameIndex)
{
    for (const int event : EventsOf(actions)) {
        const auto count = std::count_if(actions.begin(), actions.end(), [event](const zq::sample::ActionSource* action) { return action->event == event; });
        record.Be16(event).Be16(static_cast<int>(count));
        for (const zq::sample::ActionSource* action : actions)
            if (action->event == event && !WriteNamedAction(record, *action, nameIndex) && !WriteBitmapAction(record, *action, nameIndex))
                WriteAction(record, *action);
    }
}

// The name a bitmap gives its picture: the picture's file name without extension, marked "~"
// when the resource store serves it.
std::string PictureName(const zq::sample::BitmapSource& bitmap)
{
    return (bitmap.fromStore ? "~" : "") + bitmap.picture.substr(0, bitmap.picture.size() - 4);
}

// The handler lists of an object of a page: per event, the sounds it plays, the actions it runs
// and the Commands it runs, in the order the source gives them.
template <typename NameIndex>
bool WriteObjectHandlers(zq::writers::BigEndianBytes& record, const zq::sample::TitleSource& title, const zq::sample::ObjectSource& object,
    NameIndex nameIndex, zq::sample::ScriptCompiler& scripts, std::string& error)
{
    std::map<int, std::vector<const zq::sample::ObjectSoundSource*>> soundsOf;
    for (const zq::sample::ObjectSoundSource& sound : title.objectSounds)
        if (sound.page == object.page && sound.object == object.id)
            soundsOf[sound.event].push_back(&sound);
    std::map<int, std::vector<const zq::sample::ActionSource*>> actionsOf;
    for (const zq::sample::ActionSource& action : title.actions)
        if (action.page == object.page && action.object == object.id)
            actionsOf[action.event].push_back(&action);
    std::map<int, std::vector<const zq::sample::CommandSource*>> commandsOf;
    for (const zq::sample::CommandSource& command : title.commands)
        if (command.page == object.page && command.object == object.id)
            commandsOf[command.event].push_back(&command);
    std::set<int> events;
    for (const auto& [event, sounds] : soundsOf)
        events.insert(event);
    for (const auto& [event, actions] : actionsOf)
        events.insert(event);
    for (const auto& [event, commands] : commandsOf)
        events.insert(event);
    record.Be16(static_cast<int>(events.size()));
    for (const int event : events) {
        const auto& sounds = soundsOf[event];
        const auto& actions = actionsOf[event];
        const auto& commands = commandsOf[event];
        record.Be16(event).Be16(static_cast<int>(sounds.size() + actions.size() + commands.size()));
        for (const zq::sample::ObjectSoundSource* sound : sounds)
            record.Be16(zq::act::PLAYWAVE.Get()).Be16(nameIndex(sound->sound)).Be16(0).Be16(0).Be16(0).Be16(1).Bool(false).Bool(false);
        for (const zq::sample::ActionSource* action : actions)
            if (!WriteNamedAction(record, *action, nameIndex) && !WriteBitmapAction(record, *action, nameIndex))
                WriteAction(record, *action);
        for (const zq::sample::CommandSource* command : commands) {
            std::optional<zq::writers::ProcedureSpec> procedure = scripts.Compile(*command, error);
            if (!procedure)
                return false;
            record.Be16(zq::act::Command.Get());
            zq::writers::WriteProcedure(record, *procedure);
        }
    }
    return true;
}

// A picture's name as an object gives it: the file name without extension, read from the page's
// folder.
std::string Stem(const std::string& picture)
{
    return picture.substr(0, picture.size() - 4);
}

// A zoom hotspot's fields after the base record: no highlight, message value 0, the target page.
void WriteZoomHotspotFields(zq::writers::BigEndianBytes& record, const zq::sample::ObjectSource& object)
{
    record.Be16(0).Be16(0).Be32(object.value);
}

// The value of an animation object's setting; the fallback when the source does not give it.
int Setting(const zq::sample::ObjectSource& object, const std::string& name, int fallback)
{
    for (const auto& [setting, value] : object.settings)
        if (setting == name)
            return value;
    return fallback;
}

// A scrolling object's record, which takes the place of the display-object record: the scrollable
// fields, the picture and the tick; a scrolling text adds its line height and page breaks, and a
// scrolling hotspot list then its lines' actions: the on_click actions of its action-on
// statements, in source order (its record has no handlers of its own).
template <typename NameIndex>
void WriteScrollingObject(zq::writers::BigEndianBytes& record, const zq::sample::TitleSource& title, const zq::sample::ObjectSource& object,
    NameIndex nameIndex)
{
    zq::writers::ScrollTextSpec spec;
    zq::writers::ScrollableSpec& scrollable = spec.bitmap.scrollable;
    scrollable.id = object.id;
    scrollable.rect = { object.left, object.top, object.left + object.width, object.top + object.height };
    scrollable.cursorName = nameIndex("Arrow");
    scrollable.maximum = Setting(object, "maximum", 0);
    spec.bitmap.pictureName = nameIndex(Stem(object.pictures[0]));
    record.Be16(object.kind);
    if (object.kind == zq::obj::ScrollBitmap.Get()) {
        spec.bitmap.autoScroll = object.value > 0;
        spec.bitmap.interval = object.value;
        zq::writers::AppendScrollBitmapRecord(record, spec.bitmap);
        return;
    }
    spec.lineHeight = object.value;
    for (const auto& [setting, value] : object.settings)
        if (setting == "break")
            spec.pageBreaks.push_back(value);
    spec.headerRect = { Setting(object, "header-left", 0), Setting(object, "header-top", 0), Setting(object, "header-right", 0),
        Setting(object, "header-bottom", 0) };
    zq::writers::AppendScrollTextRecord(record, spec);
    if (object.kind != zq::obj::ScrollingHotspots.Get())
        return;
    std::vector<const zq::sample::ActionSource*> lines;
    for (const zq::sample::ActionSource& action : title.actions)
        if (action.page == object.page && action.object == object.id && action.event == zq::evt::on_click.Get())
            lines.push_back(&action);
    record.Be16(static_cast<int>(lines.size()));
    for (const zq::sample::ActionSource* action : lines)
        WriteAction(record, *action);
}

// An object's record: the base record (its rectangle, the cursor its kind starts with, visible,
// Z Order 0, opaque, its handlers, no script), then its kind's fields; a group control's are its
// radios, each with its kind and record.
template <typename NameIndex>
bool WriteObject(zq::writers::BigEndianBytes& record, const zq::sample::TitleSource& title, const zq::sample::ObjectSource& object,
    NameIndex nameIndex, zq::sample::ScriptCompiler& scripts, std::string& error)
{
    if (object.kind == zq::obj::ScrollBitmap.Get() || object.kind == zq::obj::ScrollingBitmap.Get() || object.kind == zq::obj::ScrollingHotspots.Get()) {
        WriteScrollingObject(record, title, object, nameIndex);
        return true;
    }
    // A habitat control stores none of the common fields: its id, its page and no name.
    if (object.kind == zq::obj::HabitatControl.Get()) {
        record.Be16(object.kind).Bytes(zq::writers::WriteHabitatControl(object.id, object.value, 0));
        return true;
    }
    // A video window stores only its id and rectangle.
    if (object.kind == zq::obj::VideoWindow.Get()) {
        record.Be16(object.kind).Be16(object.id);
        record.Be16(object.left).Be16(object.top).Be16(object.left + object.width).Be16(object.top + object.height);
        return true;
    }
    if (object.kind == zq::obj::Collage.Get()) {
        record.Be16(object.kind);
        zq::sample::WriteKeyFactsListRecord(record, title, object, nameIndex("Hand"));
        return true;
    }
    // A scroll bar's record takes the place of the whole base record.
    if (object.kind == zq::obj::ScrollBar.Get()) {
        std::vector<int> pictures;
        for (const std::string& picture : object.pictures)
            pictures.push_back(nameIndex(Stem(picture)));
        record.Be16(object.kind);
        zq::sample::WriteScrollBarRecord(record, object, nameIndex("Arrow"), pictures);
        return true;
    }
    const bool animating = object.kind == zq::obj::AnimatingBitmap.Get();
    const bool micon = object.kind == zq::obj::Micon.Get() || object.kind == zq::obj::TransparentMicon.Get();
    const bool isGroup = object.kind == zq::obj::GroupControl.Get();
    const bool isRadio = object.kind == zq::obj::RadioButton.Get() || object.kind == zq::obj::ToggleRadioButton.Get();
    const bool animationControl = object.kind == zq::obj::AnimationControl.Get();
    const int style = Setting(object, "style", object.kind == zq::obj::Hotspot.Get() || animating || isGroup ? 0 : 4);
    record.Be16(object.kind).Be16(object.id).Be16(Setting(object, "message", 0)).Be16(style);
    // A counter's size is that of one digit; it covers four. A control takes its background's.
    const int width = object.kind == zq::obj::DigitControl.Get() ? 4 * object.width : object.width;
    record.Be16(object.left).Be16(object.top).Be16(object.left + width).Be16(object.top + object.height);
    const char* cursor = object.kind == zq::obj::DigitControl.Get() || object.kind == zq::obj::Name.Get() || animating || isGroup ? "Arrow" : "Hand";
    if (object.kind == zq::obj::EditBox.Get())
        cursor = "IBeam";
    // A site icon stays hidden until its globe shows it; so does an object said to start hidden.
    const bool hidden = object.kind == zq::obj::SiteIcon.Get() || Setting(object, "hidden", 0) != 0;
    record.Be16(nameIndex(cursor)).Be16(hidden ? 0 : 1).Be16(0).Be16(0);
    if (!WriteObjectHandlers(record, title, object, nameIndex, scripts, error))
        return false;
    zq::writers::WriteScriptHolder(record, nullptr);
    if (object.kind == zq::obj::DigitControl.Get()) {
        for (const std::string& picture : object.pictures)
            record.Be16(nameIndex(Stem(picture)));
        for (int place = 0; place < 4; ++place) {
            const int left = object.left + (3 - place) * object.width;
            record.Be16(left).Be16(object.top).Be16(left + object.width).Be16(object.top + object.height);
        }
        record.Be16(object.value);
    } else if (object.kind == zq::obj::Name.Get()) {
        record.Bool(false).Be16(object.value).Be16(static_cast<int>(object.text.size()));
        record.Bytes(std::vector<std::uint8_t>(object.text.begin(), object.text.end()));
    } else if (object.kind == zq::obj::AnimHotspot.Get() || object.kind == zq::obj::ConsoleAnimHotspot.Get()) {
        record.Be16(nameIndex(object.animation)).Be16(Setting(object, "target", 0));
        record.Be16(Setting(object, "x", object.left)).Be16(Setting(object, "y", object.top)).Be16(Setting(object, "mode", 0));
        record.Be16(Setting(object, "transparent", 0)).Be16(Setting(object, "hold", 0)).Be16(Setting(object, "value", 0));
        // A console hotspot's console rectangle is its own.
        if (object.kind == zq::obj::ConsoleAnimHotspot.Get())
            record.Be16(object.left).Be16(object.top).Be16(object.left + object.width).Be16(object.top + object.height);
    } else if (animationControl) {
        record.Be16(style).Be16(object.left).Be16(object.top).Be16(object.left).Be16(object.top);
        record.Be16(nameIndex(object.animation)).Be16(nameIndex(cursor));
        record.Be16(Setting(object, "autostart", 0)).Be16(Setting(object, "rewindatend", 0));
        record.Be16(0).Be16(0).Be16(0).Be16(0).Be16(0).Be16(0);
        record.Be16(Setting(object, "play", 0)).Be16(Setting(object, "layout", 0)).Be16(Setting(object, "rewind", 0));
    } else if (object.kind == zq::obj::VideoControl.Get()) {
        // The control record: style, a rectangle its pictures replace, the video, the cursor, no
        // autostart, rewind at the end, default part positions; the video window it plays over,
        // play message 1; the plain play action, no extra buttons; the upright layout.
        record.Be16(0).Be16(object.left).Be16(object.top).Be16(object.left).Be16(object.top);
        record.Be16(nameIndex(object.text)).Be16(nameIndex("Hand")).Bool(false).Bool(object.rewind);
        for (int part = 0; part < 3; ++part)
            record.Be16(0).Be16(0);
        record.Be16(object.value).Be16(1).Be16(1);
        for (int button = 0; button < 3; ++button)
            record.Be16(3).Be16(0).Be16(0);
        record.Be16(0);
    } else if (object.kind == zq::obj::GenericZoomHotspot.Get()) {
        WriteZoomHotspotFields(record, object);
    } else if (!object.texts.empty()) {
        // A file hotspot: no highlight, message value 0, then its texts.
        record.Be16(0).Be16(0);
        for (const std::string& text : object.texts)
            record.Text(text);
    } else if (object.kind == zq::obj::VideoHotspot.Get()) {
        record.Be16(0).Be16(0).Be16(nameIndex(object.text));
    } else if (animating) {
        // The strip, one frame's size, the interval; side by side, forwards, not started by itself,
        // looping, no flip; play, show, hide, spare and remove on the values 1 to 5; no sound.
        record.Be16(nameIndex(Stem(object.pictures[0]))).Be16(object.width).Be16(object.height).Be16(object.value);
        record.Bool(false).Bool(false).Bool(false).Bool(true).Bool(false);
        record.Be16(1).Be16(2).Be16(3).Be16(4).Be16(5).Bool(false).Be16(0);
    } else if (micon) {
        // No highlight, message value 0; the interval and the frames.
        record.Be16(0).Be16(0).Be16(object.value).Be16(static_cast<int>(object.pictures.size()));
        for (std::size_t frame = 0; frame < object.pictures.size(); ++frame)
            record.Be16(nameIndex(Stem(object.pictures[frame]))).Be16(object.points[frame].first).Be16(object.points[frame].second);
    } else if (isGroup) {
        std::vector<const zq::sample::ObjectSource*> members;
        for (const zq::sample::ObjectSource& member : title.objects)
            if (member.page == object.page && member.group == object.id)
                members.push_back(&member);
        record.Be16(static_cast<int>(members.size()));
        for (const zq::sample::ObjectSource* member : members)
            if (!WriteObject(record, title, *member, nameIndex, scripts, error))
                return false;
    } else if (object.kind == zq::obj::EditBox.Get()) {
        // The focus, normal and disabled pictures (0 for none) and the character style.
        for (std::size_t picture = 0; picture < 3; ++picture)
            record.Be16(picture < object.pictures.size() ? nameIndex(Stem(object.pictures[picture])) : 0);
        record.Be16(object.value);
    } else if (object.kind == zq::obj::Locator.Get()) {
        // The map and the scrolling panel it follows.
        record.Be16(nameIndex(Stem(object.pictures[0]))).Be16(object.value);
    } else if (object.kind == zq::obj::TextBox.Get()) {
        // A text box's record is the display-object record alone.
    } else if (!object.pictures.empty()) {
        record.Be16(nameIndex(Stem(object.pictures[0]))).Be16(nameIndex(Stem(object.pictures[1]))).Be16(0).Bool(false).Bool(false);
        if (object.kind == zq::obj::StateButton.Get() || object.kind == zq::obj::RepeatButton.Get() || object.kind == zq::obj::SmallNavButton.Get()
            || object.kind == zq::obj::RepeatingButton.Get() || object.kind == zq::obj::RepeatingScrollButton.Get())
            record.Be16(object.value);
        // A radio's group name stays empty; its value names the group control a toggle radio
        // selects itself in.
        if (isRadio)
            record.Text("").Be16(object.group);
    } else {
        record.Be16(0).Be16(0);
    }
    return true;
}

// The value of a sprite's setting, or the fallback when it has none.
int SpriteSetting(const zq::sample::SpriteSource& source, const std::string& name, int fallback)
{
    for (const auto& [setting, value] : source.settings)
        if (setting == name)
            return value;
    return fallback;
}

// A sprite's object kind from its kind setting: 16 a scrolling sprite, 17 a bone, else a sprite.
int SpriteKind(const zq::sample::SpriteSource& source)
{
    const int kind = SpriteSetting(source, "kind", zq::obj::SpriteObject.Get());
    return kind == zq::obj::ScrollingSpriteObject.Get() || kind == zq::obj::BoneSpriteObject.Get() ? kind : zq::obj::SpriteObject.Get();
}

// With the settings areaw and areah the sprite's boundary and clip rectangle are (0, 0, areaw,
// areah): a sprite of a scrolling panel moves and shows over the whole content, not only over the
// view that it would take them from otherwise.
void SetSpriteArea(zq::writers::SpriteSpec& sprite, const zq::sample::SpriteSource& source)
{
    const int width = SpriteSetting(source, "areaw", 0);
    const int height = SpriteSetting(source, "areah", 0);
    if (width > 0 && height > 0)
        sprite.clipTo = sprite.boundary = { 0, 0, width, height };
}

// A bone's own fields after the sprite's: its two places (ax, ay and bx, by) and its value.
void WriteBoneFields(zq::writers::BigEndianBytes& record, const zq::sample::SpriteSource& source)
{
    for (const char* name : { "ax", "ay", "bx", "by", "value" })
        record.Be16(SpriteSetting(source, name, 0));
}

// A sprite object: the base record (its style and Z Order from its settings, a rectangle its
// frames replace) and the sprite's own fields.
void WriteSprite(zq::writers::BigEndianBytes& record, const zq::sample::SpriteSource& source)
{
    zq::writers::SpriteSpec sprite { .frameCount = source.frameCount, .fileName = source.frames, .startX = source.left, .startY = source.top };
    int style = 0, zOrder = 0;
    const std::map<std::string, int*> fields { { "ms", &sprite.msPerFrame }, { "mode", &sprite.mode }, { "path", &sprite.pathType },
        { "atend", &sprite.atEnd }, { "atboundary", &sprite.atBoundary }, { "speedx", &sprite.speedX }, { "speedy", &sprite.speedY },
        { "loops", &sprite.loops }, { "whenhit", &sprite.whenHit }, { "style", &style }, { "z", &zOrder } };
    for (const auto& [name, value] : source.settings)
        if (const auto field = fields.find(name); field != fields.end())
            *field->second = value;
    SetSpriteArea(sprite, source);
    const int kind = SpriteKind(source);
    record.Be16(kind).Be16(source.id).Be16(0).Be16(style);
    record.Be16(source.left).Be16(source.top).Be16(source.left).Be16(source.top);
    record.Be16(0).Be16(1).Be16(zOrder).Be16(0).Be16(0).Be16(0);
    zq::writers::WriteSpriteFields(record, sprite);
    if (kind == zq::obj::BoneSpriteObject.Get())
        WriteBoneFields(record, source);
}

// A globe panel's fields after the ambient panel's: its sites, each with its pages and zoom box,
// then the seven object ids it drives (-1 for those the page does not name).
void WriteGlobeFields(zq::writers::BigEndianBytes& record, const zq::sample::TitleSource& title, int pageId, int panelId)
{
    std::vector<const zq::sample::GlobeSiteSource*> sites;
    for (const zq::sample::GlobeSiteSource& site : title.globeSites)
        if (site.page == pageId && site.panel == panelId)
            sites.push_back(&site);
    record.Be16(static_cast<int>(sites.size()));
    for (const zq::sample::GlobeSiteSource* site : sites) {
        record.Be16(site->number).Be16(site->x).Be16(site->y).Be16(site->flags);
        for (const int page : site->pages)
            record.Be32(page);
        record.Be16(site->zoomBox);
    }
    std::array<int, 7> ids { -1, -1, -1, -1, -1, -1, -1 };
    for (const zq::sample::GlobeControlsSource& controls : title.globeControls)
        if (controls.page == pageId && controls.panel == panelId)
            ids = controls.ids;
    for (const int id : ids)
        record.Be16(id);
}

// The fields a scene panel's record carries after the sprite panel's, from the page's statement
// for the panel, or the kind's empty fields without one: a navigator's here object, its place
// points and its markers; a console's ten pop-up pages; an ambient panel's hidden page. Other
// kinds carry none.
void WriteSceneFields(zq::writers::BigEndianBytes& record, const zq::sample::TitleSource& title, int pageId, const zq::sample::PanelSource& panel)
{
    const auto found = std::find_if(title.sceneFields.begin(), title.sceneFields.end(),
        [&](const zq::sample::SceneFieldsSource& fields) { return fields.page == pageId && fields.panel == panel.id; });
    const std::vector<int> numbers = found != title.sceneFields.end() ? found->numbers : std::vector<int> {};
    const auto numberAt = [&numbers](std::size_t i, int fallback) { return i < numbers.size() ? numbers[i] : fallback; };
    if (panel.kind == zq::panel::NavigatorPanel.Get() || panel.kind == zq::panel::ElevNavigatorPanel.Get()) {
        const std::size_t points = numbers.size() > 3 ? (numbers.size() - 3) / 2 : 0;
        record.Be16(numberAt(0, -1)).Be16(static_cast<int>(points));
        for (std::size_t i = 0; i < points; ++i)
            record.Be16(numbers[3 + 2 * i]).Be16(numbers[4 + 2 * i]);
        record.Be16(numberAt(1, -1)).Be16(numberAt(2, -1));
    } else if (panel.kind == zq::panel::ConsolePanel.Get()) {
        for (std::size_t i = 0; i < 10; ++i)
            record.Be32(numberAt(i, -1));
    } else if (panel.kind == zq::panel::AmbientPanel.Get()) {
        record.Be32(numberAt(0, -1));
    } else if (panel.kind == zq::panel::GlobePanel.Get()) {
        record.Be32(numberAt(0, -1));
        WriteGlobeFields(record, title, pageId, panel.id);
    } else if (panel.kind == zq::panel::KeyFactsPanel.Get()) {
        // No hidden page; the buttons, the index pages when given and the map page.
        record.Be32(-1);
        zq::writers::KeyFactsPanelSpec spec { .indexButton = numberAt(0, -1), .mapButton = numberAt(1, -1), .mapPage = numberAt(2, -1) };
        if (numbers.size() == 6)
            spec.indexPages = std::array<std::int32_t, 3> { numbers[3], numbers[4], numbers[5] };
        zq::writers::AppendKeyFactsPanelFields(record, spec);
    }
}

// Where the page's text lies in the copytext file: after the texts of the pages before it in
// source order. Offset and length 0 for a page without one.
std::pair<std::size_t, std::size_t> CopyTextPlace(const zq::sample::TitleSource& title, int pageId)
{
    std::size_t offset = 0;
    for (const zq::sample::PageSource& page : title.pages) {
        const auto text = title.copyTexts.find(page.id);
        const std::size_t length = text != title.copyTexts.end() ? text->second.size() : 0;
        if (page.id == pageId)
            return { length != 0 ? offset : 0, length };
        offset += length;
    }
    return { 0, 0 };
}

// The copytext file: the pages' texts one after another, in the order CopyTextPlace counts.
std::string CopyTextFile(const zq::sample::TitleSource& title)
{
    std::string file;
    for (const zq::sample::PageSource& page : title.pages)
        if (const auto text = title.copyTexts.find(page.id); text != title.copyTexts.end())
            file += text->second;
    return file;
}

// A page record: its variables (when it has any) as its script holder; when a panel of it shows
// bitmaps or runs Commands, a panel record for every panel of the template, in the template's
// order (which is the order they are drawn in), each with the page's bitmaps of that panel and its
// Commands (the first also with the template's opening sounds), else none (the template's panels make the page); no handlers of the page's own; the
// place of its copy text. The names the bitmaps show join the store's name table.
template <typename NameIndex>
std::optional<std::vector<std::uint8_t>> PageRecord(const zq::sample::TitleSource& title, const zq::sample::PageSource& page,
    const zq::sample::TemplateSource& pageTemplate, int pageName, NameIndex nameIndex, zq::sample::ScriptCompiler& scripts, std::string& error)
{
    zq::writers::BigEndianBytes record;
    record.Be16(pageTemplate.pageKind).Be16(page.templateId).Be16(0).Be16(0).Be16(pageName);
    zq::writers::ScopeSpec variables;
    for (const auto& [owner, source] : title.pageVariables) {
        if (owner != page.id)
            continue;
        std::optional<zq::writers::VariableSpec> variable = scripts.Variable(source, error);
        if (!variable)
            return std::nullopt;
        variables.variables.push_back(*variable);
    }
    zq::writers::WriteScriptHolder(record, variables.variables.empty() ? nullptr : &variables);

    // The Commands and the bitmaps by panel, in the order the source gives them.
    std::map<int, std::vector<const zq::sample::CommandSource*>> commandsOf;
    for (const zq::sample::CommandSource& command : title.commands)
        if (command.page == page.id && command.object == 0)
            commandsOf[command.panel].push_back(&command);
    std::map<int, std::vector<const zq::sample::BitmapSource*>> bitmapsOf;
    for (const zq::sample::BitmapSource& bitmap : title.bitmaps)
        if (bitmap.page == page.id)
            bitmapsOf[bitmap.panel].push_back(&bitmap);
    std::map<int, std::vector<const zq::sample::ActionSource*>> actionsOf;
    for (const zq::sample::ActionSource& action : title.actions)
        if (action.page == page.id && action.object == 0)
            actionsOf[action.panel].push_back(&action);
    std::map<int, std::vector<const zq::sample::SegmentedSource*>> segmentedOf;
    for (const zq::sample::SegmentedSource& segmented : title.segmented)
        if (segmented.page == page.id)
            segmentedOf[segmented.panel].push_back(&segmented);
    std::map<int, std::vector<const zq::sample::ObjectSource*>> objectsOf;
    for (const zq::sample::ObjectSource& object : title.objects)
        if (object.page == page.id && object.group == 0)
            objectsOf[object.panel].push_back(&object);
    std::map<int, std::vector<const zq::sample::SpriteSource*>> spritesOf;
    for (const zq::sample::SpriteSource& sprite : title.sprites)
        if (sprite.page == page.id)
            spritesOf[sprite.panel].push_back(&sprite);
    const bool sceneFields = std::any_of(title.sceneFields.begin(), title.sceneFields.end(), [&](const auto& fields) { return fields.page == page.id; })
        || std::any_of(title.globeSites.begin(), title.globeSites.end(), [&](const auto& site) { return site.page == page.id; });
    const bool hasDialog = std::any_of(pageTemplate.panels.begin(), pageTemplate.panels.end(),
        [&](const zq::sample::PanelSource& panel) { return zq::sample::FindDialog(title, page.id, panel.id) != nullptr; });
    const bool ownPanels = !commandsOf.empty() || !bitmapsOf.empty() || !segmentedOf.empty() || !actionsOf.empty()
        || !objectsOf.empty() || !spritesOf.empty() || sceneFields || hasDialog;
    // The panels the record carries: those the page names, or every panel of the template.
    const auto carried = [&page](const zq::sample::PanelSource& panel) {
        return page.recordPanels.empty() || std::find(page.recordPanels.begin(), page.recordPanels.end(), panel.id) != page.recordPanels.end();
    };
    record.Be16(ownPanels ? static_cast<int>(std::count_if(pageTemplate.panels.begin(), pageTemplate.panels.end(), carried)) : 0);
    for (const zq::sample::PanelSource& panel : pageTemplate.panels) {
        if (!ownPanels)
            break;
        if (!carried(panel))
            continue;
        const std::vector<const zq::sample::BitmapSource*>& held = bitmapsOf[panel.id];
        const std::vector<const zq::sample::ObjectSource*>& objects = objectsOf[panel.id];
        const std::vector<const zq::sample::SpriteSource*>& sprites = spritesOf[panel.id];
        const std::vector<const zq::sample::SegmentedSource*>& segmented = segmentedOf[panel.id];
        record.Be16(panel.recordKind >= 0 ? panel.recordKind : panel.kind)
            .Be16(panel.id)
            .Be16(static_cast<int>(held.size() + segmented.size() + objects.size() + sprites.size()));
        for (const zq::sample::BitmapSource* bitmap : held) {
            // Id, message id, style; a rectangle the picture's size replaces; no cursor, visible,
            // Z Order 0, opaque, no handlers, no script; the picture's name.
            record.Be16(zq::obj::Bitmap.Get()).Be16(bitmap->id).Be16(0).Be16(0);
            record.Be16(bitmap->left).Be16(bitmap->top).Be16(bitmap->left).Be16(bitmap->top);
            record.Be16(0).Be16(1).Be16(0).Be16(0).Be16(0).Be16(0);
            record.Be16(nameIndex(PictureName(*bitmap)));
        }
        for (const zq::sample::SegmentedSource* picture : segmented) {
            // As a bitmap's record, at the origin: the picture gives the rectangle.
            record.Be16(zq::obj::SegmentedBitmap.Get()).Be16(picture->id).Be16(0).Be16(0);
            record.Be16(0).Be16(0).Be16(0).Be16(0);
            record.Be16(0).Be16(1).Be16(0).Be16(0).Be16(0).Be16(0);
            record.Be16(nameIndex(picture->name));
        }
        // Buttons, hotspots and counters lie over the bitmaps.
        for (const zq::sample::ObjectSource* object : objects)
            if (!WriteObject(record, title, *object, nameIndex, scripts, error))
                return std::nullopt;
        for (const zq::sample::SpriteSource* sprite : sprites)
            WriteSprite(record, *sprite);
        // The page's own record of the template's first panel stands in for the template's, so it
        // carries the sounds the template plays as it opens.
        const bool sounds = &panel == &pageTemplate.panels.front() && !pageTemplate.openingSounds.empty();
        const std::vector<const zq::sample::CommandSource*>& commands = commandsOf[panel.id];
        const std::vector<const zq::sample::ActionSource*>& actions = actionsOf[panel.id];
        record.Be16(static_cast<int>(commands.size()) + (sounds ? 1 : 0) + static_cast<int>(EventsOf(actions).size()));
        if (sounds)
            WriteOpeningSounds(record, pageTemplate.openingSounds, nameIndex);
        WriteActionHandlers(record, actions, nameIndex);
        for (const zq::sample::CommandSource* command : commands) {
            std::optional<zq::writers::ProcedureSpec> procedure = scripts.Compile(*command, error);
            if (!procedure)
                return std::nullopt;
            record.Be16(command->event).Be16(1).Be16(zq::act::Command.Get());
            zq::writers::WriteProcedure(record, *procedure);
        }
        zq::writers::WriteScriptHolder(record, nullptr);
        WriteSceneFields(record, title, page.id, panel);
        // A dialog panel's fields follow the panel base's record.
        if (const zq::sample::DialogSource* dialog = zq::sample::FindDialog(title, page.id, panel.id))
            zq::sample::WriteDialogFields(record, *dialog);
        // So do a login panel's.
        zq::sample::WriteLoginFields(record, title, page.id, panel.id);
        // And a tour panel's.
        zq::sample::WriteTourPanelFields(record, title, page.id, panel.id);
    }
    const auto [textOffset, textLength] = CopyTextPlace(title, page.id);
    record.Be16(0).Be32(static_cast<std::int32_t>(textOffset)).Be16(static_cast<int>(textLength));
    return record.Get();
}


// A panel record with no objects and no script whose on_open handler plays the sounds.
template <typename NameIndex>
std::vector<std::uint8_t> PanelRecord(int kind, int definitionId, const std::vector<zq::sample::OpeningSound>& sounds, NameIndex nameIndex)
{
    zq::writers::BigEndianBytes record;
    record.Be16(kind).Be16(definitionId).Be16(0);
    record.Be16(1);
    WriteOpeningSounds(record, sounds, nameIndex);
    record.Bool(false);
    return record.Get();
}

// The title data block's find sites, list ids and progress variables; false, with what is wrong in
// error, when a progress variable is not one of the title's globals.
bool AddTitleLists(const zq::sample::TitleSource& title, zq::sample::ScriptCompiler& scripts, zq::writers::TitleDataSpec& data, std::string& error)
{
    const zq::sample::TitleListsSource& lists = title.titleLists;
    for (const zq::sample::FindSiteSource& site : lists.findSites)
        data.findSites.push_back({ .name = site.name, .displayName = site.name, .pageId = site.page, .linkListId = site.linkList, .caption = site.name,
            .globeSites = site.globeSites });
    for (const std::vector<std::vector<int>>& set : lists.linkSets) {
        std::vector<zq::writers::TitleLocationSpec> locations;
        for (const std::vector<int>& pages : set) {
            zq::writers::TitleLocationSpec location;
            for (const int page : pages)
                location.levels.emplace_back(page, 0);
            locations.push_back(location);
        }
        data.linkSets.push_back(locations);
    }
    data.siteListId = lists.siteListId;
    data.entryListId = lists.entryListId;
    for (std::size_t i = 0; i < lists.progressVariables.size() && i < data.progressVariableIds.size(); ++i) {
        const std::string& name = lists.progressVariables[i];
        const bool global = std::any_of(title.globals.begin(), title.globals.end(), [&name](const zq::sample::VariableSource& variable) { return variable.name == name; });
        if (!global) {
            error = "the progress variable " + name + " is not a global variable";
            return false;
        }
        data.progressVariableIds[i] = scripts.NameId(name);
    }
    return true;
}

// The ambient sound table of the title data block, in source order.
void AddAmbientTable(const zq::sample::TitleSource& title, zq::writers::TitleDataSpec& data)
{
    for (const zq::sample::AmbientSoundSource& pair : title.ambientSounds)
        data.ambientSounds.push_back({ pair.page, pair.sound });
}

std::optional<std::vector<std::uint8_t>> BuildPageStore(const zq::sample::TitleSource& title, std::string& error)
{
    // The library's page size sizes the frame window, whose client area the engine makes 2 pixels
    // narrower and 22 lower than it: the page shows whole in a frame that much larger.
    zq::writers::TemplateLibrarySpec library;
    library.width = title.width + 2;
    library.height = title.height + 22;
    std::copy(title.colour.begin(), title.colour.end(), library.colour);
    library.startPages.assign(title.startPages.begin(), title.startPages.end());
    if (title.quitPage)
        library.limit = *title.quitPage;
    zq::sample::ScriptCompiler scripts(title);
    const std::optional<zq::writers::LibraryScriptsSpec> libraryScripts = scripts.Library(error);
    if (!libraryScripts)
        return std::nullopt;
    library.scripts = zq::writers::WriteLibraryScripts(*libraryScripts);
    std::map<int, const zq::sample::TemplateSource*> templates;
    // The names the records refer to, each once; a record holds the index + 1.
    std::vector<std::string> names;
    const auto nameIndex = [&names](const std::string& name) {
        const auto found = std::find(names.begin(), names.end(), name);
        if (found != names.end())
            return static_cast<int>(found - names.begin()) + 1;
        names.push_back(name);
        return static_cast<int>(names.size());
    };
    for (const zq::sample::TemplateSource& source : title.templates) {
        zq::writers::TemplateSpec spec;
        spec.pageKind = source.pageKind;
        spec.id = source.id;
        spec.width = title.width;
        spec.height = title.height;
        if (source.window) {
            spec.width = source.window->width;
            spec.height = source.window->height;
            spec.position = std::pair(source.window->left, source.window->top);
            // The second window flag keeps the pages open when their owner is clicked.
            spec.windowFlags[1] = source.window->staysOnClickOff;
        }
        for (const zq::sample::PanelSource& panel : source.panels) {
            zq::writers::PanelDefinitionSpec definition;
            definition.kind = panel.kind;
            definition.id = panel.id;
            std::copy(panel.colour.begin(), panel.colour.end(), definition.colour);
            definition.x = panel.left;
            definition.y = panel.top;
            definition.width = panel.width;
            definition.height = panel.height;
            spec.panels.push_back(definition);
        }
        zq::sample::ApplyPopupWindow(title, source.id, spec);
        library.templates.push_back(spec);
        templates[source.id] = &source;
    }

    zq::writers::PageStoreSpec store;
    store.product = title.product;
    store.version = title.version;
    store.country = title.country;
    // The title's data block with the text styles, which follows the template library.
    zq::writers::TitleDataSpec data;
    for (const zq::sample::CharacterStyleSource& source : title.characterStyles) {
        zq::writers::CharacterStyleSpec style;
        style.id = source.id;
        style.size = source.size;
        style.weight = source.weight;
        style.italic = source.italic;
        style.transparent = source.transparent;
        std::copy(source.text.begin(), source.text.end(), style.text);
        std::copy(source.background.begin(), source.background.end(), style.background);
        std::copy(source.highlightText.begin(), source.highlightText.end(), style.highlightText);
        std::copy(source.highlightBackground.begin(), source.highlightBackground.end(), style.highlightBackground);
        style.face = source.face;
        data.characterStyles.push_back(style);
    }
    for (const zq::sample::ParagraphStyleSource& source : title.paragraphStyles)
        data.paragraphStyles.push_back(zq::writers::ParagraphStyleSpec { source.id, 0, source.characterStyle, source.alignment, source.spaceBefore,
            source.spaceAfter, source.firstIndent, source.indent });
    for (const int option : title.options)
        data.options.push_back(zq::writers::TitleOptionSpec { .id = option, .value = option });
    for (const zq::sample::PagePositionSource& position : title.pagePositions)
        data.positions.push_back({ position.page, position.first, position.second, position.x, position.y });
    if (!AddTitleLists(title, scripts, data, error))
        return std::nullopt;
    AddAmbientTable(title, data);
    const std::vector<std::uint8_t> titleData = zq::writers::WriteTitleData(data);
    int lastPage = 0;
    for (const zq::sample::PageSource& page : title.pages)
        lastPage = std::max(lastPage, page.id);
    store.records.resize(static_cast<std::size_t>(lastPage) + 1);
    // A page's name is its folder below the data directory, as the title's pages have theirs.
    for (const zq::sample::PageSource& page : title.pages) {
        const int pageName = nameIndex(PageFolder(page.name));
        store.records[static_cast<std::size_t>(page.id)] =
            PageRecord(title, page, *templates[page.templateId], pageName, nameIndex, scripts, error);
        if (!store.records[static_cast<std::size_t>(page.id)])
            return std::nullopt;
    }
    // The opening sounds: the template's first panel comes from a record of its own whose on_open
    // handler plays them. A panel's on_open reaches only its own handlers, while the page's and the
    // template's also hear every panel's.
    for (std::size_t i = 0; i < title.templates.size(); ++i) {
        const zq::sample::TemplateSource& source = title.templates[i];
        if (source.openingSounds.empty() || library.templates[i].panels.empty())
            continue;
        zq::writers::PanelDefinitionSpec& first = library.templates[i].panels.front();
        first.value = static_cast<std::int32_t>(store.records.size());
        store.records.push_back(PanelRecord(first.kind, first.id, source.openingSounds, nameIndex));
    }
    // The template library, written once the panels that have records know them.
    store.templateBlock = zq::writers::WriteTemplateLibrary(library);
    store.templateBlock.insert(store.templateBlock.end(), titleData.begin(), titleData.end());
    store.names = names;
    return zq::writers::WritePageStore(store);
}

}

// The animation's file: orange wings with a dark vein open and close once round a grey body, over a
// pale green ground (indices of the title's colour cube, 10 + 36 red + 6 green + blue), while the
// insect rises a row a frame: the first frame shows its body's top (frameCount - 1) rows below the
// frame's, the last at the frame's top, so that no two frames are alike. An animation with as many
// frames as half its height, or more, beats its wings in place.
std::vector<std::uint8_t> MakeAnimation(const zq::sample::AnimationSource& source)
{
    constexpr double kPi = 3.14159265358979323846;
    constexpr std::uint8_t kGround = 145, kBody = 53, kWing = 209, kVein = 88;
    constexpr int kRate = 11025;
    zq::writers::PicsAnimation animation;
    const int width = source.width, height = source.height;
    const double middle = width / 2.0;
    const int climb = source.frameCount - 1 < height / 2 ? source.frameCount - 1 : 0;
    const int insectHeight = height - climb;
    for (int i = 0; i < source.frameCount; ++i) {
        zq::writers::PicsFrame frame;
        frame.left = static_cast<std::int16_t>(source.left);
        frame.top = static_cast<std::int16_t>(source.top);
        frame.right = static_cast<std::int16_t>(source.left + width);
        frame.bottom = static_cast<std::int16_t>(source.top + height);
        frame.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), kGround);
        // The wings' reach from the body: full open at the start and the end, folded half-way.
        const double open = 0.25 + 0.75 * std::fabs(std::cos(kPi * i / source.frameCount));
        const double reach = (middle - 2) * open;
        const int insectTop = climb == 0 ? 0 : climb - i;
        for (int y = insectTop; y < insectTop + insectHeight; ++y) {
            const double dy = (y - insectTop - insectHeight / 2.0) / (insectHeight / 2.0);
            for (int x = 0; x < width; ++x) {
                const double dx = std::fabs(x + 0.5 - middle);
                std::uint8_t& pixel = frame.pixels[static_cast<std::size_t>(y) * width + x];
                if (dx < 2) {
                    pixel = kBody;
                } else if (reach > 0) {
                    const double u = (dx - reach / 2) / (reach / 2);
                    if (u * u + dy * dy <= 1)
                        pixel = std::fabs(dy) < 0.1 ? kVein : kWing;
                }
            }
        }
        const int samples = kRate * source.frameMs / 1000;
        frame.sound.resize(static_cast<std::size_t>(samples));
        for (int n = 0; n < samples; ++n) {
            const double t = static_cast<double>(i * samples + n) / kRate;
            frame.sound[static_cast<std::size_t>(n)] = static_cast<std::uint8_t>(128 + std::lround(10 * std::sin(2 * kPi * 180 * t)));
        }
        animation.frames.push_back(std::move(frame));
    }
    return zq::writers::WritePics(animation);
}

// Makes the folder and copies the source's sounds/NAME.wav of each name into it.
bool CopySounds(const std::vector<std::string>& names, const fs::path& source, const fs::path& folder, std::string& error)
{
    std::error_code made;
    fs::create_directories(folder, made);
    if (made) {
        error = "cannot make " + folder.string() + ": " + made.message();
        return false;
    }
    for (const std::string& name : names) {
        const fs::path from = source / "sounds" / (name + ".wav");
        std::string bytes;
        if (!ReadText(from, bytes)) {
            error = "cannot read " + from.string();
            return false;
        }
        if (!WriteFile(folder / (name + ".wav"), bytes)) {
            error = "cannot write into " + folder.string();
            return false;
        }
    }
    return true;
}

// The pop-up effects' files in the data directory's nav folder: the sounds copied from the source's
// sounds/ folder, the lift animations made as NAME.ani.
bool WriteNavigationFiles(const zq::sample::TitleSource& title, const fs::path& source, const fs::path& data, std::string& error)
{
    const zq::sample::PopupSources& popups = title.popups;
    if (popups.navSounds.empty() && popups.navAnimations.empty())
        return true;
    const fs::path folder = data / "nav";
    if (!CopySounds(popups.navSounds, source, folder, error))
        return false;
    for (const auto& [line, animationName] : popups.navAnimations) {
        const std::string& name = animationName;
        const auto animation = std::find_if(title.animations.begin(), title.animations.end(), [&](const auto& a) { return a.name == name; });
        const std::vector<std::uint8_t> bytes = MakeAnimation(*animation);
        if (!WriteFile(folder / (name + ".ani"), std::string(bytes.begin(), bytes.end()))) {
            error = "cannot write into " + folder.string();
            return false;
        }
    }
    return true;
}

// The ambient sounds in the data directory's ambient folder, where the title's ambient sound
// controller finds each by its base name.
bool WriteAmbientSounds(const zq::sample::TitleSource& title, const fs::path& source, const fs::path& data, std::string& error)
{
    if (title.ambientSounds.empty())
        return true;
    std::vector<std::string> names;
    for (const zq::sample::AmbientSoundSource& pair : title.ambientSounds)
        if (std::find(names.begin(), names.end(), pair.name) == names.end())
            names.push_back(pair.name);
    return CopySounds(names, source, data / "ambient", error);
}

// The program takes an address for a web address by its scheme, http: or https:, in any case.
bool IsWebAddress(const std::string& address)
{
    const std::size_t colon = address.find(':');
    std::string scheme = address.substr(0, colon == std::string::npos ? 0 : colon);
    for (char& c : scheme)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme == "http" || scheme == "https";
}

// The pages the Go_URL actions name by a file of their page's folder, the program's other
// addresses being web addresses (http: and https:): each copied from the source's documents/ folder
// into the folder of the page whose action names it. An address that is no plain file name, or a
// document the source lacks, fails the build: the browser would find nothing there.
bool WriteLinkedDocuments(const zq::sample::TitleSource& title, const fs::path& source, const fs::path& data, std::string& error)
{
    for (const zq::sample::ActionSource& action : title.actions) {
        if (action.id != zq::act::Go_URL.Get() || IsWebAddress(action.text))
            continue;
        const std::string& file = action.text;
        if (file.empty() || file == "." || file == ".." || file.find_first_of("/\\:") != std::string::npos) {
            error = "a Go_URL address that is neither a web address nor a file of its page's folder: " + file;
            return false;
        }
        const auto page = std::find_if(title.pages.begin(), title.pages.end(), [&](const auto& p) { return p.id == action.page; });
        if (page == title.pages.end()) {
            error = "a Go_URL action's page " + std::to_string(action.page) + " is not a page";
            return false;
        }
        const fs::path from = source / "documents" / file;
        std::string bytes;
        if (!ReadText(from, bytes)) {
            error = "cannot read " + from.string();
            return false;
        }
        std::error_code made;
        fs::create_directories(data / page->name, made);
        if (made || !WriteFile(data / page->name / file, bytes)) {
            error = "cannot write into " + (data / page->name).string();
            return false;
        }
    }
    return true;
}

int main(int argc, char** argv)
{
    if (argc != 3)
        return Failed("usage: samplebuild SOURCE_FOLDER OUTPUT_FOLDER");
    const fs::path source = fs::path(argv[1]).lexically_normal();
    const fs::path output = argv[2];
    std::string titleText;
    std::string settingsText;
    if (!ReadText(source / "title.txt", titleText))
        return Failed("cannot read " + (source / "title.txt").string());
    if (!ReadText(source / "settings.ini", settingsText))
        return Failed("cannot read " + (source / "settings.ini").string());
    std::string error;
    const std::optional<zq::sample::TitleSource> title = zq::sample::ParseTitleSource(titleText, error);
    if (!title)
        return Failed((source / "title.txt").string() + ": " + error);

    // The data directory is named after the source folder and sits beside the program, whose
    // folder is drive C:.
    const std::string dataName = source.filename().empty() ? source.parent_path().filename().string() : source.filename().string();
    const fs::path data = output / dataName;

    const std::optional<std::vector<std::uint8_t>> store = BuildPageStore(*title, error);
    if (!store)
        return Failed((source / "title.txt").string() + ": " + error);
    if (!WriteFile(output / "3D Vexalith.png", std::string(store->begin(), store->end())))
        return Failed("cannot write the page store into " + output.string());

    std::string settings = settingsText;
    const std::string placeholder = "@DATA@";
    for (std::size_t at = settings.find(placeholder); at != std::string::npos; at = settings.find(placeholder, at))
        settings.replace(at, placeholder.size(), "C:\\" + dataName);
    const fs::path settingsPath = output / "3D Vexalith.ini";
    std::error_code looked;
    const bool freshSettings = !fs::exists(settingsPath, looked);
    if (looked)
        return Failed("cannot look for " + settingsPath.string() + ": " + looked.message());
    if (freshSettings) {
        if (!WriteFile(settingsPath, settings))
            return Failed("cannot write the settings file into " + output.string());
    } else {
        std::string existing;
        if (!ReadText(settingsPath, existing))
            return Failed("cannot read " + settingsPath.string());
        const std::string merged = zq::sample::MergeSettings(existing, settings);
        if (merged != existing && !WriteFile(settingsPath, merged))
            return Failed("cannot write the settings file into " + output.string());
    }

    if (!freshSettings && !fs::is_directory(data, looked))
        return 0;
    std::error_code made;
    fs::create_directories(data, made);
    if (made)
        return Failed("cannot make " + data.string() + ": " + made.message());

    // The data directory's list of pages; sounds and the rest join it as the title grows.
    std::string index = title->title + "\r\n";
    for (const zq::sample::PageSource& page : title->pages)
        index += std::to_string(page.id) + " " + page.name + "\r\n";
    if (!WriteFile(data / "pages.txt", index))
        return Failed("cannot write into " + data.string());

    // The pages' texts for the clipboard.
    if (const std::string copyTexts = CopyTextFile(*title); !copyTexts.empty()) {
        fs::create_directories(data / "copytext", made);
        if (made || !WriteFile(data / "copytext" / "copytext.dat", copyTexts))
            return Failed("cannot write into " + (data / "copytext").string());
    }

    // The styled texts, one a line: name, paragraph style, words.
    std::string texts;
    for (const zq::sample::TextSource& text : title->texts)
        texts += text.name + " " + std::to_string(text.paragraphStyle) + " " + text.words + "\r\n";
    if (!texts.empty() && !WriteFile(data / "texts.txt", texts))
        return Failed("cannot write into " + data.string());

    // The opening sounds, in the folder of each page that plays them.
    for (const zq::sample::PageSource& page : title->pages) {
        const auto found = std::find_if(title->templates.begin(), title->templates.end(),
            [&](const zq::sample::TemplateSource& source) { return source.id == page.templateId; });
        for (const zq::sample::OpeningSound& sound : found->openingSounds) {
            const fs::path from = source / "sounds" / (sound.name + ".wav");
            std::string bytes;
            if (!ReadText(from, bytes))
                return Failed("cannot read " + from.string());
            fs::create_directories(data / page.name, made);
            if (made || !WriteFile(data / page.name / (sound.name + ".wav"), bytes))
                return Failed("cannot write into " + (data / page.name).string());
        }
    }

    // The sounds objects play, in the folder of their page.
    for (const zq::sample::ObjectSoundSource& sound : title->objectSounds) {
        const auto page = std::find_if(title->pages.begin(), title->pages.end(), [&](const auto& p) { return p.id == sound.page; });
        const fs::path from = source / "sounds" / (sound.sound + ".wav");
        std::string bytes;
        if (!ReadText(from, bytes))
            return Failed("cannot read " + from.string());
        fs::create_directories(data / page->name, made);
        if (made || !WriteFile(data / page->name / (sound.sound + ".wav"), bytes))
            return Failed("cannot write into " + (data / page->name).string());
    }

    // The animations, made here, in the folder of each page whose objects play them.
    for (const zq::sample::ObjectSource& object : title->objects) {
        if (object.animation.empty())
            continue;
        const auto page = std::find_if(title->pages.begin(), title->pages.end(), [&](const auto& p) { return p.id == object.page; });
        const auto animation = std::find_if(title->animations.begin(), title->animations.end(), [&](const auto& a) { return a.name == object.animation; });
        const std::vector<std::uint8_t> bytes = MakeAnimation(*animation);
        fs::create_directories(data / page->name, made);
        if (made || !WriteFile(data / page->name / (object.animation + ".ani"), std::string(bytes.begin(), bytes.end())))
            return Failed("cannot write into " + (data / page->name).string());
    }

    if (!WriteNavigationFiles(*title, source, data, error))
        return Failed(error);
    if (!WriteAmbientSounds(*title, source, data, error))
        return Failed(error);
    if (!WriteLinkedDocuments(*title, source, data, error))
        return Failed(error);

    // The pictures as files of the data directory and as items of the resource store: a BMP as
    // NAME.dib, a GIF as NAME.gif, named from the title's root.
    if (title->pictures.empty())
        return 0;
    std::vector<zq::writers::ResourceItemSpec> items;
    fs::create_directories(data / "pictures", made);
    for (const std::string& picture : title->pictures) {
        std::string bytes;
        if (!ReadText(source / "pictures" / picture, bytes))
            return Failed("cannot read " + (source / "pictures" / picture).string());
        if (!WriteFile(data / "pictures" / picture, bytes))
            return Failed("cannot write into " + (data / "pictures").string());
        const std::string stem = picture.substr(0, picture.size() - 4);
        const std::string extension = picture.ends_with(".gif") ? ".gif" : ".dib";
        items.push_back({ "pictures\\" + stem + extension, std::vector<std::uint8_t>(bytes.begin(), bytes.end()) });
    }
    // Each bitmap's picture in its page's folder, as a file and as a store item: NAME.dib, the name
    // the program looks for, whatever the picture's format (it reads the signature).
    for (const zq::sample::BitmapSource& bitmap : title->bitmaps) {
        const auto page = std::find_if(title->pages.begin(), title->pages.end(), [&](const auto& p) { return p.id == bitmap.page; });
        const std::string file = bitmap.picture.substr(0, bitmap.picture.size() - 4) + ".dib";
        const std::string item = page->name + "\\" + file;
        if (std::any_of(items.begin(), items.end(), [&](const auto& added) { return added.name == item; }))
            continue;
        std::string bytes;
        if (!ReadText(source / "pictures" / bitmap.picture, bytes))
            return Failed("cannot read " + (source / "pictures" / bitmap.picture).string());
        fs::create_directories(data / page->name, made);
        if (!WriteFile(data / page->name / file, bytes))
            return Failed("cannot write into " + (data / page->name).string());
        items.push_back({ item, std::vector<std::uint8_t>(bytes.begin(), bytes.end()) });
    }
    // The objects' pictures in their page's folder, as NAME.dib; a micon's frames in the data
    // directory itself, where micons look for them whatever their panel.
    for (const zq::sample::ObjectSource& object : title->objects) {
        const auto page = std::find_if(title->pages.begin(), title->pages.end(), [&](const auto& p) { return p.id == object.page; });
        const bool micon = object.kind == zq::obj::Micon.Get() || object.kind == zq::obj::TransparentMicon.Get();
        const fs::path folder = micon ? data : data / page->name;
        for (const std::string& picture : object.pictures) {
            std::string bytes;
            if (!ReadText(source / "pictures" / picture, bytes))
                return Failed("cannot read " + (source / "pictures" / picture).string());
            fs::create_directories(folder, made);
            if (!WriteFile(folder / (Stem(picture) + ".dib"), bytes))
                return Failed("cannot write into " + folder.string());
        }
    }
    // The pictures the bitmap actions name, pictures/NAME.bmp, in their page's folder as NAME.dib.
    for (const zq::sample::ActionSource& action : title->actions) {
        if (action.text.empty() || (action.id != zq::act::PaintBitmap.Get() && action.id != zq::act::CreateBitmap.Get()
                                       && action.id != zq::act::ChangeVexaPanelBmp.Get()))
            continue;
        const auto page = std::find_if(title->pages.begin(), title->pages.end(), [&](const auto& p) { return p.id == action.page; });
        if (page == title->pages.end())
            return Failed("a bitmap action's page " + std::to_string(action.page) + " is not a page");
        std::string bytes;
        if (!ReadText(source / "pictures" / (action.text + ".bmp"), bytes))
            return Failed("cannot read " + (source / "pictures" / (action.text + ".bmp")).string());
        fs::create_directories(data / page->name, made);
        if (!WriteFile(data / page->name / (action.text + ".dib"), bytes))
            return Failed("cannot write into " + (data / page->name).string());
    }
    // Each sprite's frames in its page's folder as files: FRAMES0001.dib and on.
    for (const zq::sample::SpriteSource& sprite : title->sprites) {
        const auto page = std::find_if(title->pages.begin(), title->pages.end(), [&](const auto& p) { return p.id == sprite.page; });
        fs::create_directories(data / page->name, made);
        for (int frame = 1; frame <= sprite.frameCount; ++frame) {
            const std::string picture = sprite.frames + std::to_string(frame) + ".bmp";
            char digits[16];
            std::snprintf(digits, sizeof digits, "%04d", frame);
            std::string bytes;
            if (!ReadText(source / "pictures" / picture, bytes))
                return Failed("cannot read " + (source / "pictures" / picture).string());
            if (!WriteFile(data / page->name / (sprite.frames + digits + ".dib"), bytes))
                return Failed("cannot write into " + (data / page->name).string());
        }
    }
    // The store's index is searched by halves: sorted by name, letter case folded.
    std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return FoldedLess(a.name, b.name); });
    const std::vector<std::uint8_t> resourceStore = zq::writers::WriteResourceStore(items);
    if (!WriteFile(data / "vexa.mng", std::string(resourceStore.begin(), resourceStore.end())))
        return Failed("cannot write into " + data.string());
    return 0;
}
