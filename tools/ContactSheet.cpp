// Tiles screenshots into one picture with a caption under each:
//   apex_sheet OUT.png|OUT.jpg "TITLE" CELL_WIDTH COLUMNS [--insets L,T,R,B] CAPTION=FILE...
// With --insets the screen's kept edges (a notch, the gesture bar) are shaded
// on every cell, so what reaches under them shows. Used by scripts/contact-sheet.sh.
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/render/PngFile.h"

#include "platform/render/TextRaster.h"

namespace {

// Four bytes per pixel, rows from the top without padding, so pixel x, y starts at (y * w + x) *
// 4.
struct Picture {
    int w = 0, h = 0;
    std::vector<unsigned char> rgba;
};

// Blends a colour over a rectangle by its alpha and leaves the pixels opaque. The rectangle is
// clipped to the picture, so callers may pass one that sticks out. Alpha 110 with channel value
// 200 over 100 gives (200 * 110 + 100 * 145) / 255 = 143.
void fill(Picture& p, int x0, int y0, int w, int h, const unsigned char c[4]) {
    for (int y = std::max(0, y0); y < std::min(p.h, y0 + h); ++y)
        for (int x = std::max(0, x0); x < std::min(p.w, x0 + w); ++x) {
            unsigned char* d = &p.rgba[static_cast<std::size_t>((y * p.w + x) * 4)];
            const int a = c[3];
            for (int i = 0; i < 3; ++i) d[i] = static_cast<unsigned char>((c[i] * a + d[i] * (255 - a)) / 255);
            d[3] = 255;
        }
}

// White text, left-aligned at x, y (top).
void write(Picture& p, engine::TextRaster& raster, const std::string& text, int px, int x, int y) {
    engine::TextRaster::Block b;
    // Text that cannot be rendered is left out, and the sheet is still made.
    if (!raster.render(text, px, true, "", 0, engine::TextRaster::Left, b)) return;
    for (int j = 0; j < b.height; ++j)
        for (int i = 0; i < b.width; ++i) {
            // Only the raster's alpha is used, as the coverage of white ink.
            const unsigned char a = b.rgba[static_cast<std::size_t>((j * b.width + i) * 4 + 3)];
            const unsigned char c[4] = {255, 255, 255, a};
            fill(p, x + i, y + j, 1, 1, c);
        }
}

// A box-filtered copy `w` pixels wide.
Picture shrink(const unsigned char* src, int sw, int sh, int w) {
    Picture out;
    out.w = w;
    // Keeps the proportions: 1080 x 2400 at width 360 becomes 800 high. A very flat picture still
    // gets one row.
    out.h = std::max(1, sh * w / sw);
    out.rgba.assign(static_cast<std::size_t>(out.w * out.h * 4), 255);
    for (int y = 0; y < out.h; ++y)
        for (int x = 0; x < out.w; ++x) {
            // Each target pixel averages the source block it covers. The block is at least one
            // pixel wide and high, so `n` is never zero, even when a small picture is enlarged.
            const int x0 = x * sw / out.w, x1 = std::max(x0 + 1, (x + 1) * sw / out.w);
            const int y0 = y * sh / out.h, y1 = std::max(y0 + 1, (y + 1) * sh / out.h);
            long sum[3] = {0, 0, 0}, n = 0;
            for (int v = y0; v < y1; ++v)
                for (int u = x0; u < x1; ++u, ++n)
                    for (int i = 0; i < 3; ++i) sum[i] += src[(v * sw + u) * 4 + i];
            // Alpha is not averaged; it keeps the 255 set above.
            for (int i = 0; i < 3; ++i) out.rgba[static_cast<std::size_t>((y * out.w + x) * 4 + i)] = static_cast<unsigned char>(sum[i] / n);
        }
    return out;
}

}  // namespace

// Returns 2 for bad arguments, 1 when no picture could be read or the sheet could not be written,
// and 0 otherwise.
int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr, "usage: apex_sheet OUT.png|OUT.jpg TITLE CELL_WIDTH COLUMNS [--insets L,T,R,B] CAPTION=FILE...\n");
        return 2;
    }
    const std::string outFile = argv[1], title = argv[2];
    // Text that is no number counts as 0 and so ends up at the lower limit, 64 or 1.
    const int cell = std::clamp(std::atoi(argv[3]), 64, 2048), columns = std::clamp(std::atoi(argv[4]), 1, 16);
    int first = 5, insets[4] = {0, 0, 0, 0};
    if (std::string(argv[first]) == "--insets" && first + 1 < argc) {
        if (std::sscanf(argv[first + 1], "%d,%d,%d,%d", &insets[0], &insets[1], &insets[2], &insets[3]) != 4) {
            std::fprintf(stderr, "apex_sheet: --insets needs L,T,R,B\n");
            return 2;
        }
        first += 2;
    }
    struct Shot {
        std::string caption;
        Picture picture;
    };
    std::vector<Shot> shots;
    for (int i = first; i < argc; ++i) {
        const std::string arg = argv[i];
        // The first "=" splits the argument, so a file name may contain one but a caption may not.
        const std::size_t eq = arg.find('=');
        if (eq == std::string::npos) {
            std::fprintf(stderr, "apex_sheet: %s is not CAPTION=FILE\n", arg.c_str());
            return 2;
        }
        int w = 0, h = 0, n = 0;
        unsigned char* data = stbi_load(arg.substr(eq + 1).c_str(), &w, &h, &n, 4);
        if (!data) {
            std::fprintf(stderr, "apex_sheet: cannot read %s; left out\n", arg.substr(eq + 1).c_str());
            // An unreadable file costs only its own cell, while a malformed argument ends the run.
            continue;
        }
        Picture p = shrink(data, w, h, cell);
        // The kept edges, shaded red.
        const unsigned char notch[4] = {200, 30, 40, 110};
        // Insets are given in pixels of the full-size screenshot. At 1080 wide and a cell of 360,
        // an inset of 90 shades 30 pixels.
        const float k = static_cast<float>(cell) / static_cast<float>(w);
        fill(p, 0, 0, static_cast<int>(insets[0] * k), p.h, notch);
        // The width reaches past the right edge and relies on the clipping in `fill`; a zero inset
        // starts at the edge and shades nothing.
        fill(p, p.w - static_cast<int>(insets[2] * k), 0, p.w, p.h, notch);
        fill(p, 0, 0, p.w, static_cast<int>(insets[1] * k), notch);
        fill(p, 0, p.h - static_cast<int>(insets[3] * k), p.w, p.h, notch);
        stbi_image_free(data);
        shots.push_back({arg.substr(0, eq), std::move(p)});
    }
    if (shots.empty()) return 1;
    const int gap = 12, captionH = 30, titleH = 56;
    // The tallest picture sets the height of all rows, so pictures of different shapes can share a
    // sheet.
    int cellH = 0;
    for (auto& s : shots) cellH = std::max(cellH, s.picture.h);
    // Rounds up: 7 pictures in 3 columns need (7 + 2) / 3 = 3 rows.
    const int rows = (static_cast<int>(shots.size()) + columns - 1) / columns;
    Picture sheet;
    // One gap before the first column and one after each: 3 columns of 360 give 12 + 3 * 372 =
    // 1128.
    sheet.w = gap + columns * (cell + gap);
    sheet.h = titleH + rows * (cellH + captionH + gap) + gap;
    sheet.rgba.assign(static_cast<std::size_t>(sheet.w * sheet.h * 4), 255);
    const unsigned char ink[4] = {16, 24, 36, 255};
    fill(sheet, 0, 0, sheet.w, sheet.h, ink);
    engine::TextRaster raster;
    write(sheet, raster, title, 30, gap, 12);
    for (std::size_t i = 0; i < shots.size(); ++i) {
        const int x = gap + static_cast<int>(i % columns) * (cell + gap);
        const int y = titleH + static_cast<int>(i / columns) * (cellH + captionH + gap);
        const Picture& p = shots[i].picture;
        // Copies whole rows without clipping, so the sheet size above must allow for every cell.
        // Each picture is exactly `cell` wide.
        for (int j = 0; j < p.h; ++j)
            std::copy_n(&p.rgba[static_cast<std::size_t>(j * p.w * 4)], p.w * 4,
                        &sheet.rgba[static_cast<std::size_t>(((y + j) * sheet.w + x) * 4)]);
        // The caption follows its own picture's height, not the row's, so it sits right under a
        // shorter one.
        write(sheet, raster, shots[i].caption, 18, x + 2, y + p.h + 4);
    }
    // PNGs go through the game's own writer, as screenshots do; stb only for JPEG.
    const bool jpeg = outFile.size() > 4 && outFile.compare(outFile.size() - 4, 4, ".jpg") == 0;
    // An empty string means success for both formats. Only a lower-case ".jpg" ending selects
    // JPEG; any other name is written as PNG.
    const std::string why = jpeg ? (stbi_write_jpg(outFile.c_str(), sheet.w, sheet.h, 4, sheet.rgba.data(), 88) ? "" : "cannot write")
                                 : engine::PngFile::write(outFile, sheet.w, sheet.h, sheet.rgba.data());
    if (!why.empty()) {
        std::fprintf(stderr, "apex_sheet: %s: %s\n", outFile.c_str(), why.c_str());
        return 1;
    }
    std::printf("%s: %zu pictures\n", outFile.c_str(), shots.size());
    return 0;
}
