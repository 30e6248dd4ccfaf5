// The hit mask's span table: allocation in global memory and decoding of the stored
// little-endian words.
#include "foundation/ZQCHitMask.h"

#include "platform/core/layer/ByteOrder.h"
#include "platform/win32/Memory.h"

#include <cassert>

ZQCHitMask::~ZQCHitMask()
{
    FreeSpans();
}

void ZQCHitMask::FreeSpans()
{
    if (!m_Spans)
        return;
    const HGLOBAL memory = GlobalHandle(m_Spans);
    GlobalUnlock(memory);
    GlobalFree(memory);
    m_Spans = nullptr;
}

ZQCBool ZQCHitMask::AllocateSpans()
{
    FreeSpans();
    if (m_SpanCount == 0)
        return true;
    const HGLOBAL memory = GlobalAlloc(GHND, static_cast<SIZE_T>(m_SpanCount) * 4);
    if (!memory)
        return false;
    m_Spans = static_cast<BYTE*>(GlobalLock(memory));
    if (!m_Spans) {
        GlobalFree(memory);
        return false;
    }
    return true;
}

std::uint32_t ZQCHitMask::GetSpanWord(int index) const
{
    assert(m_Spans && index >= 0 && index < m_SpanCount);
    const BYTE* word = m_Spans + static_cast<std::size_t>(index) * 4;
    return plat::LoadLe32(word);
}
