#pragma once
// Internal to the drawing system: text into pixels with SDL2_ttf and the
// DejaVu faces. Glyphs come out white; the colour is applied when drawn.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace engine {

class TextRaster {
public:
    struct Block {
        int width = 0, height = 0;
        std::vector<std::uint8_t> rgba;  // rows from the top
    };
    enum Align { Left = 0, Center = 1, Right = 2 };

    TextRaster();
    ~TextRaster();
    TextRaster(const TextRaster&) = delete;
    TextRaster& operator=(const TextRaster&) = delete;
    bool ready() const { return ready_; }

    // Rich-text tags (<b>, <i>, <color=...>, <size=...>) are dropped; wrapWidth 0
    // keeps lines as they are. False (and out empty) for empty text or a missing face.
    bool render(std::string_view text, int pixelSize, bool bold, const std::string& face, int wrapWidth, Align align,
                Block& out);

    // The text without its mark-up.
    static std::string plain(std::string_view text);

private:
    // The face at that pixel size. Each face file is opened once and resized
    // as asked: a face open per size holds its own tables and shaping caches.
    TTF_Font* font(const std::string& face, bool bold, int size);
    struct Open {
        TTF_Font* font;
        int size;
    };
    bool ready_ = false;
    std::map<std::pair<std::string, bool>, Open> fonts_;  // by file and emboldened style
    std::vector<std::string> missing_;
};

}  // namespace engine
