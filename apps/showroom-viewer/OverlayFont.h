#pragma once
// The viewer's overlay font: a glyph atlas of printable ASCII (' ' to '~') drawn from a monospaced
// TrueType font by the build (viewer-font-gen) and compiled into the viewer. Cells of equal size, in
// rows of `columns`, top row first; coverage 0..255 per pixel.

namespace Showroom::Viewer {

struct OverlayFont {
    int cellWidth = 0;
    int cellHeight = 0;
    int columns = 0;
    int rows = 0;
    // cellWidth * columns by cellHeight * rows bytes, top row first.
    const unsigned char* coverage = nullptr;

    int width() const { return cellWidth * columns; }
    int height() const { return cellHeight * rows; }
    // The cell of `c`; characters outside ' '..'~' draw as '?'.
    static int cellOf(char c) { return (c < ' ' || c > '~') ? '?' - ' ' : c - ' '; }
};

const OverlayFont& overlayFont();

}  // namespace Showroom::Viewer
