// The ambient panel: its hidden page, its hidden key sequences and its release while the title's
// ambient sound plays.
#include "objects/ZQCAmbientPanel.h"

#include "engine/KindRegistry.h"
#include "engine/TypeRegistry.h"
#include "engine/ZQCAction.h"
#include "engine/ZQCEngine.h"
#include "engine/ZQCTitleAppBase.h"
#include "foundation/ZQCBinaryStream.h"
#include "foundation/ZQCKeyMessage.h"
#include "objects/ObjectsState.h"
#include "pages/PageTransitions.h"
#include "platform/win32/User.h"

#include <memory>

namespace {

// Without an engine or a title object the answer is false, and OnMouseUp then leaves the capture
// alone.
bool IsAmbientSoundPlaying()
{
    ZQCEngine* engine = GetEngine();
    ZQCTitleAppBase* title = engine != nullptr ? engine->GetTitleObject() : nullptr;
    return title != nullptr && title->IsAmbientPlaying();
}

}

ZQCBool ZQCAmbientPanel::ReadFromStore(ZQCBinaryReader& reader, zq::PageContentsBase* contents)
{
    if (!ZQCSpritePanel::ReadFromStore(reader, contents))
        return false;
    return reader.ReadField([&] { reader.ReadLong(m_HiddenPage); });
}

ZQCBool ZQCAmbientPanel::LoadResources()
{
    // A sprite that starts as the panel loads may close the page, and the panel with it.
    const ZQCBool loaded = ZQCSpritePanel::LoadResources();
    // A dead panel must not fire on_load, so this is asked before the event and the load counts as
    // failed.
    if (IsDead())
        return false;
    FireEvent(zq::evt::on_load, static_cast<std::int16_t>(zq::panel::AmbientPanel.Get()));
    // The on_load handler can end the panel too, so IsDead is asked a second time.
    return loaded && !IsDead();
}

ZQCBool ZQCAmbientPanel::OnMouseUp(const ZQCPoint& point)
{
    if (ZQCDisplayObject* captured = m_CaptureObject) {
        // The captured object is tested in content coordinates, while the sprite panel below still
        // gets the point as it came.
        const ZQCPoint content = ToContentPoint(point);
        const ZQCTypeId kind = captured->GetKind();
        const bool missed = !captured->HitTest(content) && !captured->TestStyle(ZQCDisplayObject::OwnCapture);
        const bool picture = kind == zq::obj::Bitmap || kind == zq::obj::ScrollingBitmap;
        // A picture loses the capture even when the release hits it; any other kind only when the
        // release misses it and it lacks OwnCapture.
        if ((missed || picture) && IsAmbientSoundPlaying()) {
            if (ZQCEngine* engine = GetEngine())
                engine->ReleaseCaptureObject();
            // Letting the capture go may end the panel; the release then counts as handled and the
            // base is not called.
            if (IsDead())
                return true;
        }
    }
    return ZQCSpritePanel::OnMouseUp(point);
}

ZQCBool ZQCAmbientPanel::OnKey(const ZQCKeyMessage& key)
{
    if (key.m_MessageId != WM_KEYDOWN)
        return true;
    // Codes beyond one byte continue no sequence.
    const char typed = key.m_KeyCode <= 0xFF ? static_cast<char>(key.m_KeyCode) : '\0';
    if (!TypeKey(typed))
        return true;
    // Emptied before the page change, so the next key starts a new sequence.
    ClearKeys();
    const zq::PageActionMaker make = zq::Kinds().GetPageChangeMaker();
    std::unique_ptr<ZQCAction> change(make != nullptr ? make(m_HiddenPage, zq::transition::Dissolve) : nullptr);
    if (change != nullptr) {
        // The change runs from the scheduler: a copy goes there and this one goes now.
        (void)change->Fire();
    }
    return true;
}

bool ZQCAmbientPanel::TypeKey(char key)
{
    if (m_KeyLength >= kKeyBufferLimit) {
        ClearKeys();
        return false;
    }
    m_KeyBuffer[m_KeyLength++] = key;
    int& chosen = zq::ObjectsFloor().ambientSequence;
    // The first key picks the sequence: K gives 0, J gives 1, and any other key leaves -1, which
    // empties the buffer below.
    if (m_KeyLength == 1) {
        chosen = -1;
        for (std::size_t i = 0; i < kKeySequences.size(); ++i)
            if (kKeySequences[i].front() == key)
                chosen = static_cast<int>(i);
    }
    // The choice is shared, so another ambient panel's first key may have changed it while this
    // one was halfway; it is checked before it is used as an index.
    if (chosen < 0 || chosen >= static_cast<int>(kKeySequences.size())) {
        ClearKeys();
        return false;
    }
    const std::string_view sequence = kKeySequences[static_cast<std::size_t>(chosen)];
    // A wrong key is dropped, not tried as a new beginning: after K, A, K the buffer is empty, and
    // a further K is needed to start again.
    if (m_KeyLength > sequence.size() || sequence[m_KeyLength - 1] != key) {
        ClearKeys();
        return false;
    }
    return m_KeyLength == sequence.size();
}

void ZQCAmbientPanel::ClearKeys()
{
    m_KeyLength = 0;
    m_KeyBuffer.fill('\0');
}
