// The image panels compose their plain paints in, kept for the run.
#pragma once

#include "foundation/ZQCColour.h"
#include "graphics/Dib.h"

#include <memory>
#include <optional>

class ZQCOffscreenSlate;

namespace zq {

// The image a panel composes a paint in before copying it to the window, kept for the run so that
// a paint takes no fresh memory once one as large has run. It grows to the widest and tallest
// paint so far; one paint holds it at a time.
class PanelPaintImage {
public:
    PanelPaintImage() = default;
    // Deletes the image; none may be lent.
    ~PanelPaintImage();
    PanelPaintImage(const PanelPaintImage&) = delete;
    PanelPaintImage& operator=(const PanelPaintImage&) = delete;

    // Holds the image lent to a paint; its end gives the image back, so it must outlive the slate.
    class Loan {
    public:
        Loan() = default;
        ~Loan();
        Loan(const Loan&) = delete;
        Loan& operator=(const Loan&) = delete;

    private:
        friend class PanelPaintImage;
        PanelPaintImage* m_Owner { nullptr };
    };

    // A slate of width x height over the image's top-left corner, as a new section of that size
    // would be: every pixel 0 and the current palette's colours, given again only when those have
    // changed since the last loan. Null while another paint holds the image or when no image of
    // the size can be made: the caller makes its own.
    [[nodiscard]] std::unique_ptr<ZQCOffscreenSlate> Lend(int width, int height, Loan& loan);
    // The image's bitmap; null before the first paint.
    HBITMAP Bitmap() const { return m_Image.m_Bitmap; }

private:
    ZQCDibBitmap m_Image;
    int m_Width { 0 };
    int m_Height { 0 };
    bool m_Lent { false };
    // What the image's colours were last made from; none before it has any.
    std::optional<SectionColourSource> m_Colours;
};

}
