/*
 * Scales a list of images to one width and lays them out in a grid. writeContactSheet loads the
 * files and encodes the result, while makeContactSheet does the layout and calls boxSample for
 * each thumbnail pixel. Layout is reckoned from the top left, but image rows are stored bottom
 * first, so both the source and the target row are flipped.
 */
#include "apps/showroom-run/ContactSheet.h"

#include <algorithm>
#include <cmath>

#include "apps/frame-writer/PngEncoder.h"

namespace Showroom::Run {
namespace {

// The mean of the source pixels under one thumbnail pixel.
glm::vec4 boxSample(const Platform::Gfx::Image& image, float x0, float y0, float x1, float y1) {
    // The lower corner stays inside the image, which leaves room for the upper limit to be at
    // least one pixel further on. The box therefore never becomes empty, even when enlarging: x0 =
    // 0.5 and x1 = 1.0 give the single column 0.
    const int ix0 = std::clamp(int(std::floor(x0)), 0, image.width - 1);
    const int iy0 = std::clamp(int(std::floor(y0)), 0, image.height - 1);
    // Rounding outwards lets neighbouring boxes share an edge pixel. At a scale of 1.5 the first
    // covers columns 0 and 1, the second 1 and 2.
    const int ix1 = std::clamp(int(std::ceil(x1)), ix0 + 1, image.width);
    const int iy1 = std::clamp(int(std::ceil(y1)), iy0 + 1, image.height);
    glm::vec4 sum(0.0f);
    // Values are clamped before they are summed, so that one very bright float pixel cannot
    // outweigh the rest of its box.
    for (int y = iy0; y < iy1; ++y)
        for (int x = ix0; x < ix1; ++x) sum += glm::clamp(image.pixel(x, y), 0.0f, 1.0f);
    return sum / float((ix1 - ix0) * (iy1 - iy0));
}

}  // namespace

Platform::Gfx::Image makeContactSheet(const std::vector<Platform::Gfx::Image>& images, int columns, int thumbnailWidth) {
    if (images.empty() || columns < 1 || thumbnailWidth < 1) return {};
    // Every cell is as tall as the tallest thumbnail.
    int cellHeight = 1;
    // A 1920x1080 image at width 640 gives a height of 360.
    for (const auto& image : images)
        cellHeight = std::max(cellHeight, int(std::lround(float(image.height) * float(thumbnailWidth) / float(image.width))));
    // With fewer images than columns the sheet shrinks to fit: two images at width 640 make it 8 +
    // 2 * 648 = 1304 pixels wide.
    const int used = std::min(columns, int(images.size()));
    // Rounds up, so a part-filled row counts: four images in three columns need (4 + 2) / 3 = 2
    // rows.
    const int rows = (int(images.size()) + columns - 1) / columns;
    auto sheet = Platform::Gfx::Image::make(sheetGutter + used * (thumbnailWidth + sheetGutter), sheetGutter + rows * (cellHeight + sheetGutter),
                                            Platform::Gfx::Format::RGBA8);
    const glm::vec4 ground(0.09f, 0.09f, 0.1f, 1.0f);
    for (int y = 0; y < sheet.height; ++y)
        for (int x = 0; x < sheet.width; ++x) sheet.setPixel(x, y, ground);
    for (std::size_t i = 0; i < images.size(); ++i) {
        const auto& image = images[i];
        // Source pixels per thumbnail pixel, used on both axes to keep the aspect.
        const float scale = float(image.width) / float(thumbnailWidth);
        const int height = int(std::lround(float(image.height) / scale));
        // Image 4 of a three-column sheet at width 640 lies in column 1, so its left edge is at 8
        // + 648 = 656.
        const int left = sheetGutter + int(i % std::size_t(columns)) * (thumbnailWidth + sheetGutter);
        // Rows run from the top of the sheet; the image's rows are stored bottom first.
        const int top = sheetGutter + int(i / std::size_t(columns)) * (cellHeight + sheetGutter);
        for (int y = 0; y < height; ++y) {
            // For the first row of a 1080-high source at scale 3, the box below spans stored rows
            // 1077 to 1079, which are the top of the picture, and it lands 8 pixels below the
            // sheet's top edge.
            const int sheetY = sheet.height - 1 - (top + y);
            const float sourceTop = float(y) * scale;
            for (int x = 0; x < thumbnailWidth; ++x) {
                const float sx = float(x) * scale;
                // Source rows counted from its top, turned into its bottom-first rows.
                const float y1 = float(image.height) - sourceTop;
                sheet.setPixel(left + x, sheetY, boxSample(image, sx, y1 - scale, sx + scale, y1));
            }
        }
    }
    return sheet;
}

bool writeContactSheet(const ContactSheet& sheet, std::string& error) {
    std::vector<Platform::Gfx::Image> images;
    for (const auto& frame : sheet.frames) {
        // The first unreadable frame ends the run before anything is written.
        auto image = Platform::Gfx::Image::load(frame, error);
        if (image.empty()) {
            error = "cannot read " + frame.string() + ": " + error;
            return false;
        }
        images.push_back(std::move(image));
    }
    const auto made = makeContactSheet(images, sheet.columns, sheet.thumbnailWidth);
    if (made.empty()) {
        error = "no frames for the contact sheet";
        return false;
    }
    return FrameWriter::writePng(made, sheet.out, error, 6);
}

}  // namespace Showroom::Run
