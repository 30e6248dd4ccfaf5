// The dialog panel, whose buttons answer a modal dialog page, and RunDialogPage, which opens such a
// page and waits for its answer.
#pragma once

#include "pages/ZQCPanel.h"

#include <array>
#include <cstdint>

class ZQCBinding;

// Up to seven buttons, in answer order, whose click closes the page and answers the dialog; the
// Enter key chooses the default button.
class ZQCDialogPanel : public ZQCPanel {
public:
    static constexpr int kButtonCount = 7;
    // The answer while the dialog is open.
    static constexpr std::int32_t kOpen = 7;
    // The answer of a dialog closed without a choice.
    static constexpr std::int32_t kClosed = 1;

    ZQCDialogPanel() = default;
    // Removes the click binding; an unanswered dialog answers 1 (only while a dialog is open: a
    // dialog that answered and closes late leaves the next one alone).
    ~ZQCDialogPanel() override;
    void OnRetire() override;

    // The panel record, then BE16 button count (read and not used), exactly seven BE16 button ids
    // (-1 for none) and the BE16 default button id, each sign-extended.
    ZQCBool ReadFromStore(ZQCBinaryReader& reader, zq::PageContentsBase* contents) override;
    // The objects load and the buttons are found by id. The panel hears no on_close: that event
    // comes only from the frame's page and the engine, never from a panel, and a dialog page that
    // closes without an answer answers 1 as its panel goes.
    ZQCBool LoadResources() override;
    // The objects open; true, with no on_open.
    ZQCBool Open() override;
    // The object under the release becomes the pressed one, and the panel listens for its click;
    // a button makes its index the choice, any other object resets the choice to 7. Then the base
    // release runs the object's click.
    ZQCBool OnMouseUp(const ZQCPoint& point) override;
    // Only the character Enter (WM_CHAR 13) chooses the default button; every key reports true.
    ZQCBool OnKey(const ZQCKeyMessage& key) override;
    // The pressed object's click answers with the choice and closes the page.
    void PostNotify(ZQCBinding* binding, ZQCObject* source) override;

    std::int32_t GetButtonId(int index) const { return m_ButtonIds[static_cast<std::size_t>(index)]; }
    std::int32_t GetDefaultButtonId() const { return m_DefaultButtonId; }

private:
    void RemoveBindings();
    // Answers with the index and closes the page shown in the panel's window.
    void AnswerAndClose(std::int32_t answer);

    std::array<ZQCDisplayObject*, kButtonCount> m_Buttons {};
    std::array<std::int32_t, kButtonCount> m_ButtonIds { -1, -1, -1, -1, -1, -1, -1 };
    std::int32_t m_DefaultButtonId { -1 };
    std::int32_t m_Choice { kOpen };
    ZQCBinding* m_ClickBinding { nullptr };
    ZQCDisplayObject* m_PressedObject { nullptr };
    ZQCBool m_Answered;
};

namespace zq {

// The dialog answer all dialog pages share: 7 while one is open.
std::int32_t GetDialogResult();
void SetDialogResult(std::int32_t answer);

}

// Opens the dialog page (the parameter is its open effect) and dispatches messages until it
// answers: the index of the button chosen, or 1 when the page closes otherwise, never opens, has
// no dialog panel, or a WM_QUIT arrives (which is posted again). Called while a scheduler step
// runs, where the page could never open, it answers 1 at once.
std::int32_t RunDialogPage(std::int32_t pageNumber, std::int32_t parameter);
