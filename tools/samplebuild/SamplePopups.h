// The sample title's pop-up pieces as samplebuild reads and writes them: the window fields of pop-up
// and palette page templates, the dialog panels' records, and the navigation folder's effect sounds
// and lift animations (see samples/nature/title.txt).
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zq::writers {
class BigEndianBytes;
struct TemplateSpec;
}

namespace zq::sample {

struct TitleSource;

// The window of a pop-up or palette page template: its size and its fields by name (caption: the
// caption height, which also gives the window its caption; shadow: the shadow width; placement: the
// placement flags; x and y: a fixed position, taken from the main window's client area; centred;
// nofocus, stays (stays open when clicked off) and independent: window flags).
struct PopupWindowSource {
    int line = 0;
    int templateId = 0;
    int width = 0, height = 0;
    std::vector<std::pair<std::string, int>> settings {};
};

// A dialog panel's record: the panel's page and id, the button ids in answer order (up to seven; -1
// for none) and the id of the button Enter chooses.
struct DialogSource {
    int line = 0;
    int page = 0;
    int panel = 0;
    int defaultButton = -1;
    std::vector<int> buttons {};
};

// A login panel's record: the panel's page and id, its edit box, its OK button and the page it
// runs as a dialog before a new user is made.
struct LoginSource {
    int line = 0;
    int page = 0;
    int panel = 0;
    int nameEntry = -1;
    int okButton = -1;
    int confirmPage = -1;
};

// A tour panel's record: the panel's page and id, its current-step and step-count displays, its
// eight tour buttons, its shown object and its condition object (-1 for none).
struct TourPanelSource {
    int line = 0;
    int page = 0;
    int panel = 0;
    std::vector<int> ids {};
};

struct PopupSources {
    std::vector<PopupWindowSource> windows {};
    std::vector<DialogSource> dialogs {};
    std::vector<LoginSource> logins {};
    std::vector<TourPanelSource> tourPanels {};
    // Sounds of the source's sounds/ folder copied into the data directory's nav folder, where the
    // pop-up effects look for NAME.wav (opening) and rNAME.wav (closing).
    std::vector<std::string> navSounds {};
    // Animations (an animation statement's name, with the line that names it) made into the nav
    // folder as NAME.ani, which a lift effect of that name plays.
    std::vector<std::pair<int, std::string>> navAnimations {};
};

// Reads a popup-window, dialog, login, tourpanel, nav-sound or nav-animation statement into the title. None when the
// words are no such statement; false with what set when one does not read.
std::optional<bool> ParsePopupStatement(const std::vector<std::string>& words, int line, TitleSource& title, std::string& what);
// Checks the statements against the whole title: a window of a template of a pop-up kind, a dialog
// of a DialogPanel of its page's template whose buttons are objects of that panel, animations the
// title makes. False with the statement's line and what set otherwise.
bool CheckPopupSources(const TitleSource& title, int& line, std::string& what);

// Gives the template spec the window fields its popup-window statement names.
void ApplyPopupWindow(const TitleSource& title, int templateId, writers::TemplateSpec& spec);
// The dialog record of the page's panel, or null.
const DialogSource* FindDialog(const TitleSource& title, int page, int panel);
// The dialog panel's fields after the panel base's record: the count of ids given, exactly seven
// ids and the default button's id.
void WriteDialogFields(writers::BigEndianBytes& record, const DialogSource& dialog);
// The login panel's fields after the panel base's record, when the page's panel has a login
// statement; false when it has none.
bool WriteLoginFields(writers::BigEndianBytes& record, const TitleSource& title, int page, int panel);
// The tour panel's fields after the panel base's record, when the page's panel has a tourpanel
// statement; false when it has none.
bool WriteTourPanelFields(writers::BigEndianBytes& record, const TitleSource& title, int page, int panel);

}
