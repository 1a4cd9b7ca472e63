#pragma once
// How far two pictures of the same size are apart, per colour channel:
// the mean absolute difference over all pixels and the largest one.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include <stb_image.h>

namespace testing_support {

struct PictureDifference {
    std::array<double, 3> mean{};
    std::array<int, 3> max{};
    double worstMean() const { return *std::max_element(mean.begin(), mean.end()); }
    int worstMax() const { return *std::max_element(max.begin(), max.end()); }
};

// RGBA rows of equal size; alpha is left out (screenshots force it opaque).
inline PictureDifference pictureDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    PictureDifference d;
    const std::size_t pixels = std::min(a.size(), b.size()) / 4;
    std::array<long long, 3> sum{};
    for (std::size_t p = 0; p < pixels; ++p)
        for (int c = 0; c < 3; ++c) {
            const int diff = std::abs(static_cast<int>(a[p * 4 + c]) - static_cast<int>(b[p * 4 + c]));
            sum[c] += diff;
            d.max[c] = std::max(d.max[c], diff);
        }
    for (int c = 0; c < 3; ++c) d.mean[c] = pixels ? static_cast<double>(sum[c]) / static_cast<double>(pixels) : 0.0;
    return d;
}

// A PNG as RGBA rows from the top; false when it cannot be read.
inline bool loadPicture(const std::string& file, int& width, int& height, std::vector<std::uint8_t>& rgba) {
    int comp = 0;
    unsigned char* data = stbi_load(file.c_str(), &width, &height, &comp, 4);
    if (!data) return false;
    rgba.assign(data, data + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    stbi_image_free(data);
    return true;
}

inline std::ostream& operator<<(std::ostream& o, const PictureDifference& d) {
    return o << "mean " << d.mean[0] << "/" << d.mean[1] << "/" << d.mean[2] << ", max " << d.max[0] << "/"
             << d.max[1] << "/" << d.max[2];
}

}  // namespace testing_support
