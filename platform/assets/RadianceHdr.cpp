/*
 * Decodes an RGBE image into rows of four floats per pixel. readRadianceHdr moves a Cursor through
 * the header lines and the resolution line, then weighs the declared size against the pixel limit
 * and the bytes left before it allocates. After that readLine fills one reused RGBE line buffer
 * per scanline, and toFloat expands it into the row where it belongs. The Cursor's byte reads are
 * unchecked, so the code that calls them has to compare with left() first.
 */
#include "platform/assets/RadianceHdr.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace Platform {

namespace {

// Bounds the search for the end of a single line, not the header as a whole.
constexpr std::size_t kMaxHeaderBytes = 64 * 1024;
// Sides beyond this are refused whatever the pixel limit; run-length lines hold at most 32767 pixels.
constexpr std::uint32_t kMaxSide = 1u << 20;

class Cursor {
public:
    explicit Cursor(std::span<const std::byte> data) : data_(data) {}
    std::size_t left() const { return data_.size() - at_; }
    // Needs left() > 0.
    std::uint8_t next() { return static_cast<std::uint8_t>(data_[at_++]); }
    const std::byte* here() const { return data_.data() + at_; }
    void skip(std::size_t n) { at_ += n; }
    // The next line without its '\n'; nullopt when there is no '\n' within the header limit.
    std::optional<std::string_view> line() {
        const auto* begin = reinterpret_cast<const char*>(here());
        const std::size_t limit = std::min(left(), kMaxHeaderBytes);
        const void* end = std::memchr(begin, '\n', limit);
        if (!end) return std::nullopt;
        const auto length = static_cast<std::size_t>(static_cast<const char*>(end) - begin);
        at_ += length + 1;
        // The view points into the input and holds no copy.
        return std::string_view(begin, length);
    }

private:
    std::span<const std::byte> data_;
    std::size_t at_ = 0;
};

// "<digits>" at the start of `text`, advancing past it; nullopt when there are none or the value exceeds kMaxSide.
std::optional<std::uint32_t> number(std::string_view& text) {
    std::uint64_t value = 0;
    std::size_t i = 0;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
        // Tested after each digit, so a long row of digits cannot overflow `value`. 1048576
        // passes, 1048577 does not.
        if (value > kMaxSide) return std::nullopt;
        ++i;
    }
    if (i == 0) return std::nullopt;
    text.remove_prefix(i);
    return static_cast<std::uint32_t>(value);
}

bool consume(std::string_view& text, std::string_view prefix) {
    // substr shortens itself to the text there is, so a short text just fails to match. On a
    // mismatch `text` stays as it was, which lets the caller try another prefix.
    if (text.substr(0, prefix.size()) != prefix) return false;
    text.remove_prefix(prefix.size());
    return true;
}

void toFloat(const std::uint8_t* rgbe, float* out) {
    // An exponent byte of 0 means black. Without this case the half added below would leave a tiny
    // value above zero.
    if (rgbe[3] == 0) {
        out[0] = out[1] = out[2] = 0.0f;
    } else {
        // The exponent is stored with 128 added, and the further 8 turns the byte into a fraction
        // of 256. Bytes 127 and exponent 129 give 127.5 * 2^-7 = 0.99609375; the half picks the
        // middle of the byte's step.
        const float scale = std::ldexp(1.0f, static_cast<int>(rgbe[3]) - (128 + 8));
        for (int c = 0; c < 3; ++c) out[c] = (static_cast<float>(rgbe[c]) + 0.5f) * scale;
    }
    out[3] = 1.0f;
}

// One scanline into `line` (width x 4 bytes, RGBE). False with `error` on any inconsistency.
bool readLine(Cursor& in, std::uint32_t width, std::vector<std::uint8_t>& line, std::string& error) {
    // The line header holds the width in 15 bits, hence the upper bound. Other widths are read as
    // flat lines.
    const bool rleWidth = width >= 8 && width < 0x8000;
    if (rleWidth && in.left() >= 4) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(in.here());
        // These bytes are only looked at, not consumed: if they are no run-length header, they are
        // the first pixel of a flat line. A width of 1920 is stored as 7 and 128, since 7 * 256 +
        // 128 = 1920.
        if (p[0] == 2 && p[1] == 2 && (p[2] & 0x80) == 0) {
            if ((static_cast<std::uint32_t>(p[2]) << 8 | p[3]) != width) {
                error = "a run-length line declares another width";
                return false;
            }
            in.skip(4);
            // Channels are stored one after another, each as runs and literal stretches.
            for (std::uint32_t channel = 0; channel < 4; ++channel) {
                std::uint32_t x = 0;
                while (x < width) {
                    // Two bytes are the least that can follow, a count and one value, so this also
                    // covers the value read of a run.
                    if (in.left() < 2) {
                        error = "the data ends inside a run-length line";
                        return false;
                    }
                    std::uint32_t count = in.next();
                    // 129 to 255 mean a run of 1 to 127 equal values; 1 to 128 mean that many
                    // literal bytes.
                    if (count > 128) {
                        count -= 128;
                        if (count > width - x) {
                            error = "a run passes the end of its line";
                            return false;
                        }
                        const std::uint8_t value = in.next();
                        // Channels arrive separately but are stored interleaved: pixel 2 of
                        // channel 1 goes to byte 2 * 4 + 1 = 9.
                        for (std::uint32_t i = 0; i < count; ++i) line[(x + i) * 4 + channel] = value;
                    } else {
                        // A count of 0 would leave x where it is, so it is refused along with
                        // stretches that are too long.
                        if (count == 0 || count > width - x) {
                            error = count == 0 ? "a run-length line holds an empty stretch" : "a stretch passes the end of its line";
                            return false;
                        }
                        if (in.left() < count) {
                            error = "the data ends inside a run-length line";
                            return false;
                        }
                        for (std::uint32_t i = 0; i < count; ++i) line[(x + i) * 4 + channel] = in.next();
                    }
                    x += count;
                }
            }
            return true;
        }
    }
    // A flat line: width pixels of four bytes.
    if (in.left() / 4 < width) {
        error = "the data ends inside a line";
        return false;
    }
    std::memcpy(line.data(), in.here(), static_cast<std::size_t>(width) * 4);
    in.skip(static_cast<std::size_t>(width) * 4);
    return true;
}

}  // namespace

bool isRadianceHdr(std::span<const std::byte> data) {
    const std::string_view text(reinterpret_cast<const char*>(data.data()), std::min<std::size_t>(data.size(), 11));
    return text.starts_with("#?RADIANCE") || text.starts_with("#?RGBE");
}

Gfx::Image readRadianceHdr(std::span<const std::byte> data, std::uint64_t maxPixels, std::string& error) {
    if (!isRadianceHdr(data)) {
        error = "not a Radiance HDR image";
        return {};
    }
    Cursor in(data);
    // Drops the signature line. The result can be ignored: without a '\n' the cursor stays put and
    // the first read in the loop reports the error.
    in.line();
    for (;;) {
        auto line = in.line();
        if (!line) {
            error = "the header has no end";
            return {};
        }
        if (line->empty()) break;
        // Other header lines are passed over, and a header without a FORMAT line is accepted. The
        // message quotes at most 40 characters of the format.
        if (line->starts_with("FORMAT=") && *line != "FORMAT=32-bit_rle_rgbe") {
            error = "pixel format '" + std::string(line->substr(7, 40)) + "' (only 32-bit_rle_rgbe is read)";
            return {};
        }
    }
    auto resolution = in.line();
    if (!resolution) {
        error = "no resolution line";
        return {};
    }
    std::string_view text = *resolution;
    const bool topDown = consume(text, "-Y ");
    if (!topDown && !consume(text, "+Y ")) {
        error = "unsupported orientation (only -Y H +X W and +Y H +X W are read)";
        return {};
    }
    const auto height = number(text);
    if (!height || !consume(text, " +X ")) {
        error = "a bad resolution line";
        return {};
    }
    const auto width = number(text);
    // Text after the width is an error. Ruling out a height of 0 here also protects the division
    // by the height below.
    if (!width || !text.empty() || *width == 0 || *height == 0) {
        error = "a bad resolution line";
        return {};
    }
    // Both sides are at most 2^20, so the product is at most 2^40 and fits.
    const std::uint64_t pixels = std::uint64_t{*width} * *height;
    if (pixels > maxPixels) {
        error = "image of " + std::to_string(*width) + "x" + std::to_string(*height) + " pixels exceeds the limit of " +
                std::to_string(maxPixels) + " pixels";
        return {};
    }
    // The least a line can take: four channels of runs of at most 127 pixels, two bytes each, after the
    // four-byte line header. Data shorter than that for every line cannot be an image of this size.
    const std::uint64_t leastPerLine = *width >= 8 && *width < 0x8000 ? 4 + 4 * 2 * ((*width + 126) / 127) : std::uint64_t{*width} * 4;
    // A width of 1920 needs at least 4 + 8 * 16 = 132 bytes per line, so 1080 lines need 142560
    // bytes. Dividing the bytes left avoids a large product.
    if (in.left() / *height < leastPerLine) {
        error = "the data is too short for an image of " + std::to_string(*width) + "x" + std::to_string(*height) + " pixels";
        return {};
    }

    auto image = Gfx::Image::make(static_cast<int>(*width), static_cast<int>(*height), Gfx::Format::RGBA32F);
    std::vector<std::uint8_t> line(static_cast<std::size_t>(*width) * 4);
    for (std::uint32_t y = 0; y < *height; ++y) {
        if (!readLine(in, *width, line, error)) {
            error = "line " + std::to_string(y) + ": " + error;
            return {};
        }
        // Images keep the bottom row first; a -Y file stores the top row first.
        const std::uint32_t row = topDown ? *height - 1 - y : y;
        // With a height of 4, the first line of a -Y file goes to row 3 and the last to row 0.
        auto* out = reinterpret_cast<float*>(image.pixels.data()) + static_cast<std::size_t>(row) * *width * 4;
        for (std::uint32_t x = 0; x < *width; ++x) toFloat(&line[x * 4], out + x * 4);
    }
    return image;
}

}  // namespace Platform
