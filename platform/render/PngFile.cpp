/*
 * Builds a whole PNG in memory from RGBA pixels, then writes it out in one go. Rows are filtered,
 * deflated by zlib and wrapped in chunks. An empty string means success, otherwise it holds the
 * error; the file is opened only after compression succeeds, so earlier failures leave an existing
 * one untouched.
 */
#include "platform/render/PngFile.h"

#include <cstdio>
#include <memory>
#include <vector>

#include <zlib.h>

namespace engine {
namespace {

// Highest byte first, as PNG requires: 1920 becomes 0, 0, 7, 128.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void chunk(std::vector<std::uint8_t>& out, const char* type, const std::uint8_t* data, std::size_t size) {
    put32(out, static_cast<std::uint32_t>(size));
    // The checksum covers type and data but not the length, so it starts here.
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    if (size) out.insert(out.end(), data, data + size);
    put32(out, static_cast<std::uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(size + 4))));
}

}  // namespace

std::string PngFile::write(const std::string& path, int width, int height, const std::uint8_t* rgba, bool bottomUp) {
    if (width <= 0 || height <= 0 || !rgba) return "no pixels to write";
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    // Each row after a filter byte: 1, each byte less the one a pixel to its left.
    std::vector<std::uint8_t> rows((stride + 1) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* from = rgba + stride * static_cast<std::size_t>(bottomUp ? height - 1 - y : y);
        std::uint8_t* to = rows.data() + (stride + 1) * static_cast<std::size_t>(y);
        *to++ = 1;
        for (std::size_t i = 0; i < 4; ++i) to[i] = from[i];
        // Differences wrap modulo 256: 10 - 250 is stored as 16, and a reader's 16 + 250 wraps
        // back to 10.
        for (std::size_t i = 4; i < stride; ++i) to[i] = static_cast<std::uint8_t>(from[i] - from[i - 4]);
    }
    uLongf packed = compressBound(static_cast<uLong>(rows.size()));
    std::vector<std::uint8_t> deflated(packed);
    // Shrinks packed from the worst-case bound to the real size, which IDAT must use.
    if (compress2(deflated.data(), &packed, rows.data(), static_cast<uLong>(rows.size()), Z_BEST_SPEED) != Z_OK)
        return "the picture could not be compressed";

    std::vector<std::uint8_t> file = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> header;
    put32(header, static_cast<std::uint32_t>(width));
    put32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, filters per row, not interlaced
    chunk(file, "IHDR", header.data(), header.size());
    chunk(file, "IDAT", deflated.data(), packed);
    chunk(file, "IEND", nullptr, 0);

    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!f) return "cannot write " + path;
    // Flushing here brings out late write errors, as the result of fclose is dropped.
    if (std::fwrite(file.data(), 1, file.size(), f.get()) != file.size() || std::fflush(f.get()) != 0)
        return "cannot write " + path;
    return {};
}

}  // namespace engine
