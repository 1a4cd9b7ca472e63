/*
 * Turns a string into a block of white RGBA pixels whose alpha carries the glyph shapes, so colour
 * can be applied later when drawing. render strips the markup, gets a font from the cache, shrinks
 * the size until the words fit the wrap width, then draws and copies the pixels out. Fonts stay
 * open until the object is destroyed and are resized in place, so a font's current size is that of
 * the latest request for it.
 */
#include "platform/render/TextRaster.h"

#include <algorithm>
#include <cstring>

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include "platform/core/Log.h"

#ifndef APEX_FONT_DIR
#define APEX_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace engine {

TextRaster::TextRaster() {
    ready_ = TTF_Init() == 0;
    if (!ready_) log::error(std::string("Text: cannot start the font library: ") + TTF_GetError());
}

// Fonts are closed first, because TTF_Quit shuts down the library they belong to.
TextRaster::~TextRaster() {
    for (auto& [key, open] : fonts_) TTF_CloseFont(open.font);
    if (ready_) TTF_Quit();
}

// The returned font still belongs to the cache. Asking again for the same face and style at
// another size changes that very font, so use it before the next request.
TTF_Font* TextRaster::font(const std::string& face, bool bold, int size) {
    std::string file = face.empty() ? (bold ? "DejaVuSans-Bold" : "DejaVuSans") : face;
    // A face asked for by name and bold at once gets the emboldened style.
    const bool embolden = bold && !face.empty();
    // The style is part of the key because it is set on the open font and stays there; sharing one
    // entry would make plain text bold too.
    auto key = std::make_pair(file, embolden);
    if (auto it = fonts_.find(key); it != fonts_.end()) {
        Open& open = it->second;
        if (open.size != size) {
            if (TTF_SetFontSize(open.font, size) != 0) {
                log::error("Text: cannot set " + file + " to " + std::to_string(size) + " pixels: " + TTF_GetError());
                return nullptr;
            }
            open.size = size;
        }
        return open.font;
    }
    std::string path = std::string(APEX_FONT_DIR) + "/" + file + ".ttf";
    TTF_Font* f = TTF_OpenFont(path.c_str(), size);
    if (!f && !face.empty()) {
        if (std::find(missing_.begin(), missing_.end(), face) == missing_.end()) {
            missing_.push_back(face);
            log::error("Text: no font face '" + face + "' in " APEX_FONT_DIR "; using DejaVuSans");
        }
        // Goes at most one level deeper, since an empty face cannot enter this branch again.
        return font("", bold, size);
    }
    if (!f) {
        log::error("Text: cannot open " + path + ": " + TTF_GetError());
        return nullptr;
    }
    if (embolden) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    fonts_.emplace(key, Open{f, size});
    return f;
}

// Drops known tags and keeps other text: "<b>Hi</b>" gives "Hi", while "a < b" stays whole. A tag
// with no closing '>' is kept as text.
std::string TextRaster::plain(std::string_view text) {
    static const char* tags[] = {"b>", "/b>", "i>", "/i>", "color=", "/color>", "size=", "/size>"};
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '<') {
            std::string_view rest = text.substr(i + 1);
            bool tag = false;
            for (const char* t : tags)
                if (rest.substr(0, std::strlen(t)) == t) tag = true;
            std::size_t close = text.find('>', i);
            if (tag && close != std::string_view::npos) {
                i = close;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// The block is emptied before anything can fail, so after an early false it holds no pixels from a
// former call.
bool TextRaster::render(std::string_view text, int pixelSize, bool bold, const std::string& face, int wrapWidth,
                        Align align, Block& out) {
    out.width = out.height = 0;
    out.rgba.clear();
    if (!ready_) return false;
    std::string s = plain(text);
    if (s.empty() || s.find_first_not_of(" \n\r\t") == std::string::npos) return false;
    int size = std::clamp(pixelSize, 2, 512);
    TTF_Font* f = font(face, bold, size);
    if (!f) return false;
    // A word wider than the wrap width would be broken mid-word: the whole
    // text gets smaller until its widest word fits (down to half size).
    if (wrapWidth > 0)
        for (int tries = 0; tries < 3; ++tries) {
            int widest = 0;
            std::size_t i = 0;
            while (i < s.size()) {
                std::size_t j = s.find_first_of(" \n\t", i);
                if (j == std::string::npos) j = s.size();
                if (j > i) {
                    int w = 0, h = 0;
                    if (TTF_SizeUTF8(f, s.substr(i, j - i).c_str(), &w, &h) == 0) widest = std::max(widest, w);
                }
                i = j + 1;
            }
            // A short label that would wrap only just (a lone ":" on a line of
            // its own) shrinks a little onto one line instead.
            int whole = 0, tall = 0;
            // The limit is a line up to 10/7 of the wrap width: at a width of 100, a 142 pixel
            // label shrinks and a 143 pixel one wraps.
            if (s.find('\n') == std::string::npos && TTF_SizeUTF8(f, s.c_str(), &whole, &tall) == 0 &&
                whole > wrapWidth && whole * 7 <= wrapWidth * 10)
                widest = whole;
            if (widest <= wrapWidth) break;
            // Scales by the overshoot: size 40 with a widest word of 200 in a width of 150 gives
            // 30. The floor comes from the requested size, here 20, so repeated tries cannot go
            // below it.
            const int smaller = std::max({2, (std::clamp(pixelSize, 2, 512) + 1) / 2,
                                          static_cast<int>(static_cast<float>(size) * static_cast<float>(wrapWidth) /
                                                           static_cast<float>(widest))});
            if (smaller >= size) break;
            size = smaller;
            f = font(face, bold, size);
            if (!f) return false;
        }
    // Set on every call because the font is shared and would otherwise keep the alignment of the
    // text before.
    TTF_SetFontWrappedAlign(f, align == Center ? TTF_WRAPPED_ALIGN_CENTER
                               : align == Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                : TTF_WRAPPED_ALIGN_LEFT);
    SDL_Color white{255, 255, 255, 255};
    // Wrapped pictures are as wide as the wrap width; a line that fits is
    // drawn as wide as itself, so a wide label still fits the text atlas.
    int lineW = 0, lineH = 0;
    const bool oneLine = s.find('\n') == std::string::npos && TTF_SizeUTF8(f, s.c_str(), &lineW, &lineH) == 0 &&
                         (wrapWidth <= 0 || lineW <= wrapWidth);
    SDL_Surface* surface = oneLine ? TTF_RenderUTF8_Blended(f, s.c_str(), white)
                                   : TTF_RenderUTF8_Blended_Wrapped(f, s.c_str(), white, static_cast<Uint32>(std::max(0, wrapWidth)));
    if (!surface) {
        log::error(std::string("Text: cannot draw \"") + s + "\": " + TTF_GetError());
        return false;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!rgba) return false;
    out.width = rgba->w;
    out.height = rgba->h;
    out.rgba.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
    SDL_LockSurface(rgba);
    // Copied row by row because a surface's pitch may include padding, while the output rows are
    // packed tightly.
    for (int y = 0; y < out.height; ++y)
        std::memcpy(out.rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) * 4,
                    static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->pitch),
                    static_cast<std::size_t>(out.width) * 4);
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return out.width > 0 && out.height > 0;
}

}  // namespace engine
