// Lending the panels' kept paint image: grown on demand, cleared for each paint and given the
// palette's colours whenever they have changed.
#include "pages/PanelPaintImage.h"

#include "foundation/Allocation.h"
#include "graphics/Dib.h"
#include "graphics/DrawBackend.h"
#include "graphics/GraphicsHost.h"
#include "graphics/ZQCOffscreenSlate.h"
#include "platform/core/layer/Verify.h"
#include "platform/win32/Gdi.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace zq {

PanelPaintImage::~PanelPaintImage()
{
    VERIFY(!m_Lent);
    if (m_Image.m_Bitmap != nullptr)
        DeleteObject(m_Image.m_Bitmap);
}

PanelPaintImage::Loan::~Loan()
{
    if (m_Owner != nullptr)
        m_Owner->m_Lent = false;
}

std::unique_ptr<ZQCOffscreenSlate> PanelPaintImage::Lend(int width, int height, Loan& loan)
{
    if (m_Lent || loan.m_Owner != nullptr || width <= 0 || height <= 0)
        return nullptr;
    if (m_Image.m_Bitmap == nullptr || width > m_Width || height > m_Height) {
        const int grownWidth = std::max(width, m_Width);
        const int grownHeight = std::max(height, m_Height);
        if (m_Image.m_Bitmap != nullptr)
            DeleteObject(m_Image.m_Bitmap);
        m_Image = {};
        m_Width = 0;
        m_Height = 0;
        m_Colours.reset();
        // The section is made as a panel's own image is; the slate hands it over unchanged.
        ZQCOffscreenSlate made(grownWidth, grownHeight);
        if (made.GetBitmap().IsNull())
            return nullptr;
        made.AttachBitmap(made.GetBitmap());
        m_Image = made.GetBitmap();
        m_Width = grownWidth;
        m_Height = grownHeight;
    }
    std::unique_ptr<ZQCOffscreenSlate> slate = MakeNoThrow<ZQCOffscreenSlate>();
    if (slate == nullptr)
        return nullptr;
    slate->CreateBitmap(&m_Image, width, height, 0, 0, false);
    if (slate->GetDC() == nullptr)
        return nullptr;
    // Reading the palette costs far less than making and setting the table.
    SectionColourSource colours(GetCurrentPalette());
    if (m_Colours != colours) {
        m_Colours.reset();
        if (!SetSectionColours(slate->GetDC(), colours))
            return nullptr;
        m_Colours.emplace(colours);
    }
    BITMAPINFOHEADER header {};
    auto* bits = static_cast<BYTE*>(GetDibSectionBits(m_Image, &header));
    if (bits == nullptr)
        return nullptr;
    const std::int64_t stride = DibStride(header);
    const int rows = std::abs(header.biHeight);
    for (int y = 0; y < height; ++y)
        std::memset(bits + (header.biHeight < 0 ? y : rows - 1 - y) * stride, 0, static_cast<std::size_t>(width));
    m_Lent = true;
    loan.m_Owner = this;
    return slate;
}

}
