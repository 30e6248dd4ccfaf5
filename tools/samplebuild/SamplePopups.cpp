// The sample's pop-up statements: windows of pop-up templates, dialog and login records and the
// navigation folder's files, read, checked against the title and written into the store's records.
#include "tools/samplebuild/SamplePopups.h"

#include "engine/TypeRegistry.h"
#include "tools/samplebuild/SampleSource.h"
#include "tools/writers/StoreWriter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <set>
#include <string_view>

namespace zq::sample {
namespace {

// Carries the pop-up statements through three stages. ParsePopupStatement reads one statement at a
// time into the title's popups, looking at nothing else in the title, so a statement may name a
// template, page or object that is read later. CheckPopupSources then needs the complete title,
// since it resolves those ids and names and refuses duplicates. Last, the apply, find and write
// functions look a statement up by template or by page and panel, and turn it into template fields
// or big-endian record bytes. They take the first match, which is the only one once the check has
// passed.
constexpr int kMaxField = 0x7FFF;
// The dialog record has this many button slots, whatever the statement gives; the parser's word
// limit and the writer's padding both depend on it.
constexpr std::size_t kDialogButtons = 7;

// The word must be a number to its last character and lie within low and high, both included. An
// out-of-range number is still stored in value, so the result must be tested before value is used.
bool ReadNumber(const std::string& word, int low, int high, int& value)
{
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    return error == std::errc() && end == word.data() + word.size() && value >= low && value <= high;
}

// A name the data directory's nav folder takes as it is: no folder, no extension.
bool IsPlainName(const std::string& name)
{
    // Any dot or slash is refused, so "chime" passes while "chime.wav" and "fx/chime" do not.
    return !name.empty() && name.find_first_of("/\\.") == std::string::npos;
}

// The parser accepts exactly these names, and ApplyPopupWindow looks them up by the same spelling.
// A name added here alone would be read and then have no effect.
constexpr std::array<std::string_view, 9> kWindowSettings { "caption", "shadow", "placement", "x", "y", "centred", "nofocus", "stays", "independent" };

bool IsWindowSetting(const std::string& name)
{
    return std::find(kWindowSettings.begin(), kWindowSettings.end(), name) != kWindowSettings.end();
}

// The first setting of a name wins: with caption=10 and caption=20 the result is 10.
int SettingOf(const PopupWindowSource& window, const std::string& name, int fallback)
{
    for (const auto& [setting, value] : window.settings)
        if (setting == name)
            return value;
    return fallback;
}

// Tells a setting given as 0 from one not given, which SettingOf with a fallback of 0 cannot do.
bool HasSetting(const PopupWindowSource& window, const std::string& name)
{
    return std::any_of(window.settings.begin(), window.settings.end(), [&](const auto& setting) { return setting.first == name; });
}

// Whether the page's template has a panel of the id and kind.
bool IsPanelOfKind(const TitleSource& title, int pageId, int panelId, int kind)
{
    // The lookup goes from page to template to panel. A page that is not found yields the
    // templates' end, so an unknown page and an unknown template both end in false.
    const auto page = std::find_if(title.pages.begin(), title.pages.end(), [&](const PageSource& p) { return p.id == pageId; });
    const auto shown = page == title.pages.end()
        ? title.templates.end()
        : std::find_if(title.templates.begin(), title.templates.end(), [&](const TemplateSource& t) { return t.id == page->templateId; });
    return shown != title.templates.end()
        && std::any_of(shown->panels.begin(), shown->panels.end(), [&](const PanelSource& p) { return p.id == panelId && p.kind == kind; });
}

// Whether the object id names an object placed straight on the page's panel.
bool IsObjectOfPanel(const TitleSource& title, int pageId, int panelId, int objectId)
{
    // Page and panel must match as well as the id, so an object with the same id on another panel
    // does not count, nor does one that belongs to a group.
    return std::any_of(title.objects.begin(), title.objects.end(),
        [&](const ObjectSource& o) { return o.page == pageId && o.panel == panelId && o.group == 0 && o.id == objectId; });
}

// The login statements name login panels, their objects and an existing confirm page.
bool CheckLogins(const TitleSource& title, int& line, std::string& what)
{
    std::set<std::pair<int, int>> loginPanels;
    for (const LoginSource& login : title.popups.logins) {
        // The line is set before the tests so that a failure in any of them reports this
        // statement.
        line = login.line;
        if (!IsPanelOfKind(title, login.page, login.panel, zq::panel::LoginPanel.Get())) {
            what = "the login's panel " + std::to_string(login.panel) + " is not a LoginPanel of its page's template";
            return false;
        }
        // A panel is identified by page and id together, so the same panel id on two pages is no
        // duplicate. WriteLoginFields would use only the first of two descriptions.
        if (!loginPanels.insert({ login.page, login.panel }).second) {
            what = "the login panel is described twice";
            return false;
        }
        // Only the OK button may be -1; the name entry has to be a real object of the panel.
        if (!IsObjectOfPanel(title, login.page, login.panel, login.nameEntry)
            || (login.okButton != -1 && !IsObjectOfPanel(title, login.page, login.panel, login.okButton))) {
            what = "the login's name entry and OK button are objects of its panel";
            return false;
        }
        if (std::none_of(title.pages.begin(), title.pages.end(), [&](const PageSource& p) { return p.id == login.confirmPage; })) {
            what = "the login's confirm page " + std::to_string(login.confirmPage) + " is not a page of the title";
            return false;
        }
    }
    return true;
}

// The tourpanel statements name tour panels once each, and objects of those panels.
bool CheckTourPanels(const TitleSource& title, int& line, std::string& what)
{
    std::set<std::pair<int, int>> tourPanels;
    for (const TourPanelSource& tour : title.popups.tourPanels) {
        line = tour.line;
        // The panel is added to the set only when its kind is right. The insert fails for a pair
        // already there, which makes this one condition cover both cases in the message.
        if (!IsPanelOfKind(title, tour.page, tour.panel, zq::panel::TourPanel.Get()) || !tourPanels.insert({ tour.page, tour.panel }).second) {
            what = "the tourpanel's panel " + std::to_string(tour.panel) + " is not a TourPanel of its page's template, or is described twice";
            return false;
        }
        for (const int id : tour.ids) {
            if (id != -1 && !IsObjectOfPanel(title, tour.page, tour.panel, id)) {
                what = "the tourpanel's object " + std::to_string(id) + " is not an object of its panel";
                return false;
            }
        }
    }
    return true;
}

}

// The result has three states: empty when the keyword belongs to another reader, false with what
// set when the statement is malformed, and true once it is stored. The words must not be empty, as
// the keyword is read at once. A record is added only after its whole statement has been read, so
// a failure leaves the title as it was.
std::optional<bool> ParsePopupStatement(const std::vector<std::string>& words, int line, TitleSource& title, std::string& what)
{
    const std::string& keyword = words[0];
    if (keyword == "popup-window") {
        // popup-window TEMPLATE WIDTH HEIGHT, then NAME=VALUE settings.
        PopupWindowSource window { .line = line };
        if (words.size() < 4 || !ReadNumber(words[1], 0, kMaxField, window.templateId) || !ReadNumber(words[2], 1, kMaxField, window.width)
            || !ReadNumber(words[3], 1, kMaxField, window.height)) {
            what = "popup-window needs TEMPLATE WIDTH HEIGHT, then NAME=VALUE settings";
            return false;
        }
        for (std::size_t i = 4; i < words.size(); ++i) {
            // The word is split at its first equals sign: "x=-20" gives the name "x" and the value
            // -20. In "caption=" the value is empty, which ReadNumber refuses.
            const std::size_t equals = words[i].find('=');
            int value = 0;
            // The missing equals sign must be tested first, because the substrings rely on a real
            // position. The range, -32768 to 65535, takes in both signed and unsigned 16-bit
            // values.
            if (equals == std::string::npos || !IsWindowSetting(words[i].substr(0, equals))
                || !ReadNumber(words[i].substr(equals + 1), -kMaxField - 1, 0xFFFF, value)) {
                what = "a setting popup-window does not know: " + words[i];
                return false;
            }
            window.settings.emplace_back(words[i].substr(0, equals), value);
        }
        title.popups.windows.push_back(window);
        return true;
    }
    if (keyword == "dialog") {
        // dialog PAGE PANEL DEFAULT BUTTON...
        DialogSource dialog { .line = line };
        // Four words come before the buttons, so one to seven buttons means 5 to 11 words.
        const bool sized = words.size() >= 5 && words.size() <= 4 + kDialogButtons;
        if (!sized || !ReadNumber(words[1], 1, kMaxField, dialog.page) || !ReadNumber(words[2], 0, kMaxField, dialog.panel)
            || !ReadNumber(words[3], -1, kMaxField, dialog.defaultButton)) {
            what = "dialog needs PAGE PANEL DEFAULT and one to seven BUTTON ids (-1 for none)";
            return false;
        }
        for (std::size_t i = 4; i < words.size(); ++i) {
            int button = 0;
            if (!ReadNumber(words[i], -1, kMaxField, button)) {
                what = "a dialog's button is an object id or -1: " + words[i];
                return false;
            }
            dialog.buttons.push_back(button);
        }
        title.popups.dialogs.push_back(dialog);
        return true;
    }
    if (keyword == "login") {
        // login PAGE PANEL NAME-ENTRY OK-BUTTON CONFIRM-PAGE
        LoginSource login { .line = line };
        if (words.size() != 6 || !ReadNumber(words[1], 1, kMaxField, login.page) || !ReadNumber(words[2], 0, kMaxField, login.panel)
            || !ReadNumber(words[3], 0, kMaxField, login.nameEntry) || !ReadNumber(words[4], -1, kMaxField, login.okButton)
            || !ReadNumber(words[5], 1, kMaxField, login.confirmPage)) {
            what = "login needs PAGE PANEL NAME-ENTRY OK-BUTTON (-1 for none) CONFIRM-PAGE";
            return false;
        }
        title.popups.logins.push_back(login);
        return true;
    }
    if (keyword == "tourpanel") {
        // tourpanel PAGE PANEL CURRENT-STEP STEP-COUNT BUTTON*8 SHOWN CONDITION
        TourPanelSource tour { .line = line };
        // Fifteen words are the keyword, the page, the panel and twelve ids.
        bool read = words.size() == 15 && ReadNumber(words[1], 1, kMaxField, tour.page) && ReadNumber(words[2], 0, kMaxField, tour.panel);
        // Stops at the first id that does not read. The ids keep the statement's order, which
        // WriteTourPanelFields writes out unchanged, so their positions alone give them meaning.
        for (std::size_t i = 3; read && i < words.size(); ++i) {
            int id = 0;
            read = ReadNumber(words[i], -1, kMaxField, id);
            tour.ids.push_back(id);
        }
        if (!read) {
            what = "tourpanel needs PAGE PANEL CURRENT-STEP STEP-COUNT, eight BUTTON ids, SHOWN and CONDITION (-1 for none)";
            return false;
        }
        title.popups.tourPanels.push_back(tour);
        return true;
    }
    if (keyword == "nav-sound" || keyword == "nav-animation") {
        if (words.size() != 2 || !IsPlainName(words[1])) {
            what = keyword + " needs a NAME without folder or extension";
            return false;
        }
        // Only the animation keeps its line, since CheckPopupSources looks animations up later and
        // has to report where one was named.
        if (keyword == "nav-sound")
            title.popups.navSounds.push_back(words[1]);
        else
            title.popups.navAnimations.emplace_back(line, words[1]);
        return true;
    }
    return std::nullopt;
}

// Stops at the first failure. The line is overwritten as the statements are walked, so it has
// meaning only when the result is false.
bool CheckPopupSources(const TitleSource& title, int& line, std::string& what)
{
    std::set<int> windowTemplates;
    for (const PopupWindowSource& window : title.popups.windows) {
        line = window.line;
        const auto shown = std::find_if(title.templates.begin(), title.templates.end(), [&](const TemplateSource& t) { return t.id == window.templateId; });
        // The comparison relies on the order of the page kind values: POPUP_PAGE and each kind
        // numbered above it count as pop-ups. The end test has to come first, as shown is
        // dereferenced after it.
        if (shown == title.templates.end() || shown->pageKind < zq::page::POPUP_PAGE.Get()) {
            what = "popup-window's template " + std::to_string(window.templateId) + " is not a template of a pop-up kind";
            return false;
        }
        // One window for each template, because ApplyPopupWindow stops at the first it finds.
        if (!windowTemplates.insert(window.templateId).second) {
            what = "template " + std::to_string(window.templateId) + " has two windows";
            return false;
        }
    }
    std::set<std::pair<int, int>> dialogPanels;
    for (const DialogSource& dialog : title.popups.dialogs) {
        line = dialog.line;
        if (!IsPanelOfKind(title, dialog.page, dialog.panel, zq::panel::DialogPanel.Get())) {
            what = "the dialog's panel " + std::to_string(dialog.panel) + " is not a DialogPanel of its page's template";
            return false;
        }
        if (!dialogPanels.insert({ dialog.page, dialog.panel }).second) {
            what = "the dialog panel is described twice";
            return false;
        }
        // An entry of -1 keeps its place among the buttons without naming an object, so it is not
        // looked up.
        for (const int button : dialog.buttons) {
            if (button != -1 && !IsObjectOfPanel(title, dialog.page, dialog.panel, button)) {
                what = "the dialog's button " + std::to_string(button) + " is not an object of its panel";
                return false;
            }
        }
    }
    // When the logins fail, the tour panels are not checked, which keeps the login's line and
    // message from being overwritten.
    if (!CheckLogins(title, line, what) || !CheckTourPanels(title, line, what))
        return false;
    for (const auto& [named, animationName] : title.popups.navAnimations) {
        // Gives the lambda below an ordinary reference to capture; a structured binding could not
        // be captured before C++20.
        const std::string& name = animationName;
        if (std::none_of(title.animations.begin(), title.animations.end(), [&](const AnimationSource& a) { return a.name == name; })) {
            line = named;
            what = "nav-animation: the title makes no animation " + name;
            return false;
        }
    }
    return true;
}

// Without a window statement the spec is left untouched. With one, fields the statement does not
// name are set to 0 or false rather than kept; the position is the exception.
void ApplyPopupWindow(const TitleSource& title, int templateId, writers::TemplateSpec& spec)
{
    const auto found = std::find_if(title.popups.windows.begin(), title.popups.windows.end(),
        [&](const PopupWindowSource& window) { return window.templateId == templateId; });
    if (found == title.popups.windows.end())
        return;
    const PopupWindowSource& window = *found;
    spec.width = window.width;
    spec.height = window.height;
    spec.captionHeight = SettingOf(window, "caption", 0);
    // The caption follows from its height: caption=18 turns it on, while caption=0 or no caption
    // setting turns it off.
    spec.hasCaption = spec.captionHeight != 0;
    spec.frameWidth = SettingOf(window, "shadow", 0);
    spec.placementFlags = SettingOf(window, "placement", 0);
    spec.centred = SettingOf(window, "centred", 0) != 0;
    // One coordinate is enough to fix the position, and the other becomes 0: x=40 alone gives (40,
    // 0). With neither, the spec's position stays as the caller had it.
    if (HasSetting(window, "x") || HasSetting(window, "y"))
        spec.position = std::pair(SettingOf(window, "x", 0), SettingOf(window, "y", 0));
    // The window flags in their stored order: no focus, stays open when clicked off, independent.
    spec.windowFlags[0] = SettingOf(window, "nofocus", 0) != 0;
    spec.windowFlags[1] = SettingOf(window, "stays", 0) != 0;
    spec.windowFlags[2] = SettingOf(window, "independent", 0) != 0;
}

// The pointer leads into the title's own vector, so it holds only while the title lives and its
// dialogs are not added to or removed.
const DialogSource* FindDialog(const TitleSource& title, int page, int panel)
{
    for (const DialogSource& dialog : title.popups.dialogs)
        if (dialog.page == page && dialog.panel == panel)
            return &dialog;
    return nullptr;
}

// The record has a fixed length of nine 16-bit fields. Buttons 5 and 6 with default 5 are written
// as 2, 5, 6, then -1 five times, then 5. The count includes any -1 the statement gave, but not
// the padding.
void WriteDialogFields(writers::BigEndianBytes& record, const DialogSource& dialog)
{
    record.Be16(static_cast<int>(dialog.buttons.size()));
    for (std::size_t i = 0; i < kDialogButtons; ++i)
        record.Be16(i < dialog.buttons.size() ? dialog.buttons[i] : -1);
    record.Be16(dialog.defaultButton);
}

}

namespace zq::sample {

// On false nothing has been written, so the caller still has the record as it was and must decide
// what goes there.
bool WriteLoginFields(writers::BigEndianBytes& record, const TitleSource& title, int page, int panel)
{
    for (const LoginSource& login : title.popups.logins) {
        if (login.page == page && login.panel == panel) {
            // The two object ids take 16 bits each and the confirm page 32; the order and widths
            // are the record's layout.
            record.Be16(login.nameEntry).Be16(login.okButton).Be32(login.confirmPage);
            return true;
        }
    }
    return false;
}

}

namespace zq::sample {

// Nothing is written when the result is false.
bool WriteTourPanelFields(writers::BigEndianBytes& record, const TitleSource& title, int page, int panel)
{
    for (const TourPanelSource& tour : title.popups.tourPanels) {
        if (tour.page == page && tour.panel == panel) {
            // No count is written ahead of the ids. The layout depends on the parser having stored
            // exactly twelve, including each -1.
            for (const int id : tour.ids)
                record.Be16(id);
            return true;
        }
    }
    return false;
}

}
