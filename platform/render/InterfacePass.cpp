// The flat pass of the drawing system: interface canvases, 3D text labels
// and particles, all as textured, coloured triangles.
#include <algorithm>
#include <cmath>
#include <functional>

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/media/ParticleEffect.h"
#include "platform/render/Pictures.h"
#include "platform/render/RendererImpl.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextLabel3D.h"

namespace engine {
namespace {

// Plain boxes get softly rounded corners, in canvas units.
constexpr float kCornerRadius = 6.f;

// The determinant is the change in area, and its root the change in length: a scale of 2 by 2
// gives 2, and 2 by 8 gives the mean value 4. Rotation has no effect, and fabs covers mirrored
// layouts.
float linearScale(const glm::mat3& m) {
    float det = m[0][0] * m[1][1] - m[0][1] * m[1][0];
    return std::sqrt(std::fabs(det));
}

// The third coordinate 1 makes the matrix's translation count.
glm::vec2 apply(const glm::mat3& m, glm::vec2 p) { return glm::vec2(m * glm::vec3(p, 1.f)); }

// Covers the same six values that text() compares. Mixing depends on order, so swapping size and
// wrap gives another hash; two different strings that still collide are told apart by that
// comparison.
std::size_t textHash(std::string_view s, int size, bool bold, const std::string& face, int wrap, int align) {
    std::size_t h = std::hash<std::string_view>{}(s);
    auto mix = [&h](std::size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); };
    mix(static_cast<std::size_t>(size));
    mix(static_cast<std::size_t>(bold));
    mix(std::hash<std::string_view>{}(face));
    mix(static_cast<std::size_t>(wrap));
    mix(static_cast<std::size_t>(align));
    return h;
}

// Turns an anchor's x into an alignment: 0 is left, 0.5 centre and 1 right, with exactly 0.25 and
// 0.75 counted as centre.
TextRaster::Align alignOf(float x) {
    return x < 0.25f ? TextRaster::Left : x > 0.75f ? TextRaster::Right : TextRaster::Center;
}

// The same four inputs give the same number each time, which keeps a particle steady from frame to
// frame. The salt separates the draws of one particle: 1 to 3 for direction, 4 for speed, 5 and 6
// for spin. Overflow is intended and well defined, as the arithmetic is unsigned.
std::uint32_t hashParticle(unsigned object, int play, int i, unsigned salt) {
    std::uint32_t h = object * 2654435761u ^ static_cast<std::uint32_t>(play) * 40503u ^
                      static_cast<std::uint32_t>(i) * 2246822519u ^ salt * 3266489917u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    h *= 3266489917u;
    return h ^ (h >> 16);
}
// Uses the low 24 bits, which a float holds exactly, so the result runs from 0 to 1 with both ends
// included.
float unit(std::uint32_t h) { return static_cast<float>(h & 0xffffff) / 16777215.f; }

}  // namespace

// ----- text in the atlas

void Renderer::Impl::resetAtlas() {
    // Forgets all placements and strings, so entry pointers obtained from text() must not be used
    // after this. Strings are rendered again when next asked for.
    shelves.clear();
    atlasBottom = 4;  // rows 0..3: the white corner
    atlasFull = false;
    for (auto& [hash, t] : texts) t.id = 0;
    texts.clear();
    // A picture grown past 2000 pixels (the driver's `screen`) gets the big atlas.
    if (atlas && wantedAtlasSize() > atlasSize) {
        glDeleteTextures(1, &atlas);
        // The zero id makes the block below create the larger texture; without a size change the
        // existing texture is reused.
        atlas = 0;
    }
    if (!atlas) {
        // Text is white with its coverage in alpha: one byte a pixel, read
        // as (1, 1, 1, coverage), a quarter of the memory of RGBA.
        atlasSize = wantedAtlasSize();
        glGenTextures(1, &atlas);
        glBindTexture(GL_TEXTURE_2D, atlas);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlasSize, atlasSize, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
        // Puts the single stored channel into alpha and reads the colour as 1, so vertex colours
        // tint the glyphs directly.
        const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
        for (int i = 0; i < 4; ++i) glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R + i, swizzle[i]);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // A 4 by 4 block is wide enough for whiteUv() to sample its middle, where linear filtering
        // meets white pixels only.
        const std::vector<std::uint8_t> white(4 * 4, 255);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 4, 4, GL_RED, GL_UNSIGNED_BYTE, white.data());
    }
}

// Shelves across the atlas, a pixel apart so blocks never bleed into each other.
bool Renderer::Impl::placeInAtlas(int w, int h, int& x, int& y) {
    if (w + 1 > atlasSize || h + 1 > atlasSize) return false;
    // A shelf takes a block that is no taller than itself and wastes at most a quarter of its
    // height, or 4 pixels if that is more. A shelf of 40 takes heights 30 to 40, and one of 12
    // takes 8 to 12, so small text does not use up tall shelves.
    for (Shelf& s : shelves)
        if (h <= s.height && s.height - h <= std::max(4, s.height / 4) && s.x + w + 1 <= atlasSize) {
            x = s.x;
            y = s.y;
            s.x += w + 1;
            return true;
        }
    if (atlasBottom + h + 1 > atlasSize) return false;
    // The new shelf is exactly as tall as its first block. With atlasBottom at 4, a block 30 high
    // sits at y 4 and the next shelf starts at 35.
    shelves.push_back({atlasBottom, h, w + 1});
    x = 0;
    y = atlasBottom;
    atlasBottom += h + 1;
    return true;
}

// Maps a point of the text, with fy 0 at its bottom, to the atlas, where the block's first row is
// its top. For y 4 and height 30, fy 0 gives row 34 and fy 1 gives row 4.
glm::vec2 Renderer::Impl::textUv(const TextEntry& e, float fx, float fy) const {
    return glm::vec2(static_cast<float>(e.x) + fx * static_cast<float>(e.width),
                     static_cast<float>(e.y) + (1.f - fy) * static_cast<float>(e.height)) /
           static_cast<float>(atlasSize);
}

// Pixel (2, 2) is the middle of the white corner block.
glm::vec2 Renderer::Impl::whiteUv() const { return glm::vec2(2.f / static_cast<float>(atlasSize)); }

// Looks the string up, or renders and stores it on first use. Null means there is nothing to draw
// this frame, and callers skip the item. The pointer is good only while the entry stays in texts,
// which dropUnusedText() and resetAtlas() can end.
const Renderer::Impl::TextEntry* Renderer::Impl::text(std::string_view s, int size, bool bold, const std::string& face,
                                                     int wrap, int align) {
    if (s.empty() || !raster || !raster->ready()) return nullptr;
    if (!atlas) resetAtlas();
    const std::size_t h = textHash(s, size, bold, face, wrap, align);
    // Several entries can share a hash, so each candidate is compared in full.
    auto range = texts.equal_range(h);
    for (auto it = range.first; it != range.second; ++it) {
        TextEntry& e = it->second;
        if (e.size == size && e.bold == bold && e.wrap == wrap && e.align == align && e.text == s && e.face == face) {
            e.lastUsed = frame;
            // An entry with id 0 remembers that the raster could not draw this string, which
            // avoids trying again each frame.
            return e.id ? &e : nullptr;
        }
    }
    if (atlasFull) return nullptr;  // drawn again from a fresh atlas next frame
    TextEntry e;
    e.text = std::string(s);
    e.size = size;
    e.bold = bold;
    e.face = face;
    e.wrap = wrap;
    e.align = align;
    e.lastUsed = frame;
    bool drawn = raster->render(s, size, bold, face, wrap, static_cast<TextRaster::Align>(align), textBlock);
    // A title on a big screen can be wider than the atlas: kept at a size that fits, drawn at its own.
    if (drawn && (textBlock.width >= atlasSize || textBlock.height >= atlasSize)) {
        // With an atlas of 2048, a block 4092 wide at size 100 gives a fit of 0.5, so it is
        // rendered at 50 with an upscale of 2. The wrap width is divided by the same factor to
        // keep the line breaks about where they were.
        const float fit = static_cast<float>(atlasSize - 2) / static_cast<float>(std::max(textBlock.width, textBlock.height));
        const int smaller = std::max(2, static_cast<int>(static_cast<float>(size) * fit));
        e.upscale = static_cast<float>(size) / static_cast<float>(smaller);
        drawn = raster->render(s, smaller, bold, face, static_cast<int>(static_cast<float>(wrap) / e.upscale),
                               static_cast<TextRaster::Align>(align), textBlock);
    }
    if (drawn) {
        // Nothing is stored when there is no room, so the string is rendered anew later. Once
        // atlasFull is set, strings already cached still draw, while new ones wait for the reset
        // in drawInterface().
        if (!placeInAtlas(textBlock.width, textBlock.height, e.x, e.y)) {
            // Too big for the atlas at all: nothing to draw. Otherwise start afresh next frame.
            if (textBlock.width + 1 <= atlasSize && textBlock.height + 1 <= atlasSize) atlasFull = true;
            return nullptr;
        }
        // Keeps just the alpha byte of each RGBA pixel, byte 3 for the first pixel and byte 7 for
        // the second.
        coverage.resize(textBlock.rgba.size() / 4);
        for (std::size_t i = 0; i < coverage.size(); ++i) coverage[i] = textBlock.rgba[i * 4 + 3];
        glBindTexture(GL_TEXTURE_2D, atlas);
        // Rows of one-byte pixels can have any length, whereas GL by default expects each row to
        // start on a multiple of 4 bytes.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, e.x, e.y, textBlock.width, textBlock.height, GL_RED, GL_UNSIGNED_BYTE,
                        coverage.data());
        ++uploadsThisFrame;
        e.id = atlas;
        e.width = textBlock.width;
        e.height = textBlock.height;
    }
    // Reached also when the raster failed; the entry then keeps id 0 and serves as the memory of
    // that failure.
    auto it = texts.emplace(h, std::move(e));
    return it->second.id ? &it->second : nullptr;
}

void Renderer::Impl::dropUnusedText() {
    // Strings not drawn for a few seconds (a counting timer's old values) are
    // forgotten; their space comes back when the atlas starts afresh.
    for (auto it = texts.begin(); it != texts.end();) {
        // drawInterface() calls this every 60 frames, so a string goes 121 to 180 frames after its
        // last use. Its place on the shelf stays taken.
        if (frame - it->second.lastUsed > 120) it = texts.erase(it);
        else ++it;
    }
}

// ----- batching

void Renderer::Impl::addFlat(GLuint texture, bool depthTest) {
    // Has to be called before the vertices are added, because a new batch starts at the present
    // end of `flat`. Only the last batch can be extended, which preserves the painting order:
    // textures A, B, A make three batches. The count stays 0 until flushFlat() works it out.
    if (flatBatches.empty() || flatBatches.back().texture != texture || flatBatches.back().depthTest != depthTest)
        flatBatches.push_back({texture, static_cast<int>(flat.size()), 0, depthTest});
}

void Renderer::Impl::uploadFlat() {
    glBindVertexArray(flatVao);
    glBindBuffer(GL_ARRAY_BUFFER, flatVbo);
    const std::size_t bytes = flat.size() * sizeof(FlatVertex);
    if (bytes > flatCapacity) {
        // Growing at least twofold keeps reallocation rare: from 1000 bytes, a need of 1100 gives
        // 2000 and a need of 5000 gives 5000.
        flatCapacity = std::max(bytes, flatCapacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(flatCapacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), flat.data());
}

void Renderer::Impl::flushFlat(const glm::mat4& matrix, bool world) {
    // Batches can exist without vertices, for example from an effect with no live particle. They
    // are cleared so that the next pass does not inherit them.
    if (flat.empty()) {
        flatBatches.clear();
        return;
    }
    for (std::size_t i = 0; i < flatBatches.size(); ++i) {
        // A batch reaches to the start of the next one: starts at 0, 6 and 18 with 30 vertices in
        // all give counts of 6, 12 and 12.
        int end = i + 1 < flatBatches.size() ? flatBatches[i + 1].first : static_cast<int>(flat.size());
        flatBatches[i].count = end - flatBatches[i].first;
    }
    uploadFlat();
    flatProgram.use();
    gl::set(flatMatrix, matrix);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_BLEND);
    // Colour blends by source alpha, while alpha itself adds up as coverage: 0.5 over 0.5 leaves
    // 0.75 in the target.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    // See-through triangles must not write depth, or the soft edge of one would cut out those
    // drawn behind it afterwards.
    glDepthMask(GL_FALSE);
    for (const FlatBatch& b : flatBatches) {
        if (b.count <= 0) continue;
        // Interface passes ignore depth whatever the batch asks for; world passes let the scene
        // hide labels and particles.
        if (world && b.depthTest) glEnable(GL_DEPTH_TEST);
        else glDisable(GL_DEPTH_TEST);
        glBindTexture(GL_TEXTURE_2D, b.texture ? b.texture : whiteTexture);
        glDrawArrays(GL_TRIANGLES, b.first, b.count);
        ++stats->drawCalls;
    }
    // Labels, particles and the interface share these lists but use different matrices, so each
    // pass has to leave them empty.
    flat.clear();
    flatBatches.clear();
}

// ----- canvases

namespace {

// Walks a canvas's object tree and appends triangles to the renderer's `flat` list. Nothing
// reaches GL for drawing until flushFlat(), and an object is added before its children, so
// children are painted over it.
struct InterfaceWalk {
    Renderer::Impl& I;

    void graphic(const Graphic& g, const RectLayout& layout) {
        g.meshWithEffects(I.uiVertices);
        if (I.uiVertices.empty()) return;
        const GameObject& o = g.gameObject();
        // Tint and group alpha apply to the whole item; each vertex colour is multiplied by this
        // further down.
        const glm::vec4 mul = g.tint * glm::vec4(1, 1, 1, CanvasGroup::groupAlpha(o));
        if (mul.a <= 0.f) return;
        // A see-through quad (a fade at rest, a hidden dot) still costs every
        // pixel it covers on a software rasteriser: leave it out.
        if (std::none_of(I.uiVertices.begin(), I.uiVertices.end(), [](const UiVertex& v) { return v.color.a > 0.f; }))
            return;
        const float scale = linearScale(layout.toScreen);
        const Rect& r = layout.rect;
        GLuint tex = 0;
        bool rounded = true;
        float aspectFix = 0;  // picture width / height when keeping its shape
        if (auto* image = dynamic_cast<const Image*>(&g); image && !image->sprite.empty()) {
            tex = I.texture(image->sprite);
            // If the picture yields no texture, tex stays 0 and the item is drawn as a plain
            // rounded box.
            if (tex) {
                rounded = false;
                if (image->preserveAspect)
                    if (const Picture* p = I.pictures->find(image->sprite); p && p->height > 0)
                        aspectFix = static_cast<float>(p->width) / static_cast<float>(p->height);
            }
        }
        glm::vec2 centre = r.center(), half = r.size() * 0.5f, squeeze{1.f};
        if (aspectFix > 0 && r.width > 0 && r.height > 0) {
            float rectAspect = r.width / r.height;
            // Shrinks the side that is too long. A square picture in a 200 by 100 box gets (0.5,
            // 1), in a 100 by 200 box (1, 0.5), and ends up 100 by 100 in both.
            squeeze = rectAspect > aspectFix ? glm::vec2(aspectFix / rectAspect, 1) : glm::vec2(1, rectAspect / aspectFix);
        }
        // The corner radius in screen pixels is limited to a quarter of the shorter side: a 100 by
        // 16 box at scale 2 would want 12 but gets 8.
        const float radius = rounded ? std::min(kCornerRadius * scale, 0.25f * std::min(half.x, half.y) * 2.f * scale) : 0.f;
        // Plain boxes sample the atlas's white corner, so they share the text's batch.
        const bool plain = !tex && I.atlas;
        I.addFlat(tex ? tex : plain ? I.atlas : I.whiteTexture, false);
        const glm::vec2 white = I.whiteUv();
        for (const UiVertex& v : I.uiVertices) {
            // Positions are squeezed towards the centre while the texture coordinates stay, so the
            // whole picture is shown and not cropped.
            glm::vec2 local = centre + (v.position - centre) * squeeze;
            glm::vec2 p = apply(layout.toScreen, local);
            // The last two values give the offset from the centre with the half size, and the
            // radius, all in screen pixels so that they can be compared with each other. Texture v
            // is flipped because it runs opposite to the mesh's.
            I.flat.push_back({glm::vec3(p, 0.f), plain ? white : glm::vec2(v.uv.x, 1.f - v.uv.y), v.color * mul,
                              glm::vec4((local - centre) * scale, half * squeeze * scale), radius});
        }
        ++I.stats->widgets;
    }

    void text(const Text& t, const RectLayout& layout) {
        if (t.text.empty()) return;
        const GameObject& o = t.gameObject();
        const glm::vec4 mul = t.tint * glm::vec4(1, 1, 1, CanvasGroup::groupAlpha(o));
        if (mul.a <= 0.f) return;
        const float scale = linearScale(layout.toScreen);
        // The size is divided by scale below, so a layout collapsed to nothing has to stop here.
        if (scale <= 0) return;
        const Rect& r = layout.rect;
        const glm::vec2 anchor = anchorPoint(t.alignment);
        // Glyphs are rendered at their size on screen and not stretched afterwards: font size 20
        // at scale 1.5 is rendered at 30. The wrap width is converted to pixels in the same way.
        const int px = std::max(2, static_cast<int>(std::lround(static_cast<float>(t.fontSize) * scale)));
        const int wrap = std::max(0, static_cast<int>(std::lround(r.width * scale)));
        const auto* e = I.text(t.text, px, t.bold, t.font, wrap, alignOf(anchor.x));
        if (!e) return;
        // Corner colours of the rectangle as mesh effects left them, for a gradient over the text.
        t.meshWithEffects(I.uiVertices);
        glm::vec4 ll = t.color, ul = t.color, ur = t.color, lr = t.color;
        // Six vertices mean one untouched quad of two triangles, in which places 0, 1, 2 and 5
        // hold the four different corners. For other meshes the text's own colour is used
        // throughout.
        if (I.uiVertices.size() == 6) {
            ll = I.uiVertices[0].color;
            ul = I.uiVertices[1].color;
            ur = I.uiVertices[2].color;
            lr = I.uiVertices[5].color;
        }
        // Goes from rendered pixels back to canvas units; upscale restores the size of text that
        // was rendered smaller to fit the atlas.
        const glm::vec2 size = glm::vec2(e->width, e->height) * e->upscale / scale;
        // The anchor shares out the free space: text 80 wide in a box 200 wide starts 60 in from
        // the left at anchor 0.5, and 120 in at 1.
        glm::vec2 lo{r.x + (r.width - size.x) * anchor.x, r.y + (r.height - size.y) * anchor.y};
        // Whole pixels keep the glyphs sharp.
        glm::vec2 at = apply(layout.toScreen, lo);
        // One shift, taken from the lower left corner, is added to all four corners. Rounding each
        // corner by itself could stretch the glyphs.
        glm::vec2 snap = glm::round(at) - at;
        auto corner = [&](float fx, float fy) {
            glm::vec2 local = lo + size * glm::vec2(fx, fy);
            // The gradient spans the rectangle, not the text, so short text shows only its part of
            // it. Clamping covers text that sticks out, and an empty rectangle uses the middle
            // colour instead of dividing by zero.
            glm::vec2 k = r.width > 0 && r.height > 0 ? (local - r.min()) / r.size() : glm::vec2(0.5f);
            k = glm::clamp(k, 0.f, 1.f);
            glm::vec4 c = glm::mix(glm::mix(ll, lr, k.x), glm::mix(ul, ur, k.x), k.y) * mul;
            return FlatVertex{glm::vec3(apply(layout.toScreen, local) + snap, 0.f), I.textUv(*e, fx, fy), c, glm::vec4(0.f), 0.f};
        };
        FlatVertex a = corner(0, 0), b = corner(0, 1), c = corner(1, 1), d = corner(1, 0);
        I.addFlat(e->id, false);
        I.flat.insert(I.flat.end(), {a, b, c, a, c, d});
        ++I.stats->widgets;
    }

    void walk(const GameObject& o, const RectLayout& layout) {
        for (const auto& c : o.components()) {
            if (c->removed() || !c->enabled()) continue;
            // Text is tested first, so a component that is both Text and Graphic is drawn as
            // glyphs.
            if (auto* t = dynamic_cast<const Text*>(c.get())) text(*t, layout);
            else if (auto* g = dynamic_cast<const Graphic*>(c.get())) graphic(*g, layout);
        }
        for (const GameObject* child : o.children()) {
            // Skipping a child leaves out everything below it, whereas a disabled component above
            // hides just itself.
            if (!child->activeSelf() || child->removed()) continue;
            RectLayout cl;
            // A child's rectangle is worked out from its parent's, so the walk has to go from the
            // root down.
            childLayout(*child, layout, cl);
            walk(*child, cl);
        }
    }
};

}  // namespace

void Renderer::Impl::drawInterface() {
    canvasOrder.clear();
    // Done before this pass asks for text: a reset halfway would leave vertices in `flat` that
    // point at places since given to other strings.
    if (!atlas || atlasFull || wantedAtlasSize() > atlasSize) resetAtlas();
    // Only root canvases are collected here, since walk() goes down through the children of each.
    for (const Ref<Canvas>& ref : canvases)
        if (Canvas* c = ref.get(); c && c->isRoot() && c->usable()) canvasOrder.push_back(c);
    // Camera canvases under overlays, then by sort order; a stable insertion sort (few canvases).
    auto before = [](const Canvas* a, const Canvas* b) {
        // The kind outranks the sort order: an overlay with order -5 still lies above a camera
        // canvas with order 10.
        int ka = a->renderMode == RenderMode::ScreenSpaceOverlay ? 1 : 0;
        int kb = b->renderMode == RenderMode::ScreenSpaceOverlay ? 1 : 0;
        return ka != kb ? ka < kb : a->sortOrder < b->sortOrder;
    };
    for (std::size_t i = 1; i < canvasOrder.size(); ++i)
        for (std::size_t j = i; j > 0 && before(canvasOrder[j], canvasOrder[j - 1]); --j)
            std::swap(canvasOrder[j], canvasOrder[j - 1]);

    InterfaceWalk w{*this};
    for (Canvas* c : canvasOrder) {
        RectLayout root;
        layoutOf(c->gameObject(), root);
        w.walk(c->gameObject(), root);
    }
    // Readouts of the drawing system itself, above everything, sized by the shorter side.
    const int px = std::max(12, std::min(width, height) / 40);
    if (!fpsLine.empty()) {
        // Small, in the bottom right corner below every page's buttons; on a
        // phone in the band the gesture bar keeps free, left of a cut-out.
        const int small = std::max(11, std::min(width, height) / 54);
        const ScreenInsets& safe = engine.screen().safeArea;
        // Keeps clear of the safe-area inset or 0.6 of the text size, whichever is larger. With a
        // shorter side of 1080, the size is 20 and the margin at least 12.
        const float right = static_cast<float>(width) - std::max(static_cast<float>(safe.right), small * 0.6f);
        overlayText(fpsLine, {right, small * 0.35f}, small, {1, 1, 0.6f, 1}, 1.f);
    }
    if (!overlay.empty() && now < overlayUntil)
        overlayText(overlay, {static_cast<float>(width) * 0.5f, static_cast<float>(height) * 0.5f}, px * 3 / 2, {1, 1, 1, 1}, 0.5f);
    // One unit is one pixel with the origin at the bottom left, matching the layouts' screen
    // coordinates. All canvases and readouts go out in this single flush, in the order they were
    // added.
    glm::mat4 ortho = glm::ortho(0.f, static_cast<float>(width), 0.f, static_cast<float>(height), -1.f, 1.f);
    flushFlat(ortho, false);
    // Runs after the flush, when no entry pointer from this frame is in use any more.
    if (frame % 60 == 0) dropUnusedText();
}

void Renderer::Impl::overlayText(std::string_view s, glm::vec2 at, int px, glm::vec4 color, float alignX) {
    const auto* e = text(s, px, true, "", 0, TextRaster::Left);
    if (!e) return;
    // `at` is the bottom of the line and the point alignX of its width (0 left, 1 right); a dark box behind.
    glm::vec2 lo = at;
    // With alignX 1 the line ends at the given point: at x 1900, a text 100 wide starts at 1800.
    lo.x -= static_cast<float>(e->width) * alignX;
    lo = glm::round(lo);
    const glm::vec2 size(e->width, e->height), pad(px * 0.4f, px * 0.2f);
    const glm::vec2 c = lo + size * 0.5f, half = size * 0.5f + pad;
    auto box = [&](float fx, float fy) {
        glm::vec2 p = c + half * glm::vec2(fx, fy);
        return FlatVertex{glm::vec3(p, 0.f), whiteUv(), {0.03f, 0.08f, 0.15f, 0.7f}, glm::vec4(half * glm::vec2(fx, fy), half), 4.f};
    };
    // The box samples the atlas's white corner, so it shares a batch with the glyphs. It is added
    // first and therefore lies behind them.
    addFlat(atlas, false);
    flat.insert(flat.end(), {box(-1, -1), box(-1, 1), box(1, 1), box(-1, -1), box(1, 1), box(1, -1)});
    auto corner = [&](float fx, float fy) {
        return FlatVertex{glm::vec3(lo + size * glm::vec2(fx, fy), 0.f), textUv(*e, fx, fy), color, glm::vec4(0.f), 0.f};
    };
    FlatVertex a = corner(0, 0), b = corner(0, 1), d = corner(1, 1), f = corner(1, 0);
    addFlat(e->id, false);
    flat.insert(flat.end(), {a, b, d, a, d, f});
}

// ----- 3D labels

void Renderer::Impl::drawLabels(const glm::mat4& viewProj, const glm::vec3&, const glm::vec3& camRight,
                                const glm::vec3& camUp) {
    for (const Ref<TextLabel3D>& ref : labels) {
        TextLabel3D* l = ref.get();
        if (!l || !l->isActiveAndEnabled() || l->text.empty()) continue;
        const glm::vec2 anchor = anchorPoint(l->anchor);
        const int px = std::clamp(l->fontSize, 4, 256);
        const auto* e = text(l->text, px, l->bold, "", 0, alignOf(anchor.x));
        if (!e) continue;
        const Transform& tr = l->transform();
        const glm::vec3 s = tr.lossyScale();
        // characterSize is one line; the texture's pixel rows scale to it.
        const float perPixel = l->characterSize / static_cast<float>(px);
        // A label facing the camera borrows the camera's axes but keeps its own x and y scale.
        const glm::vec3 right = (l->faceCamera ? camRight : tr.right()) * (perPixel * s.x);
        const glm::vec3 up = (l->faceCamera ? camUp : tr.up()) * (perPixel * s.y);
        // Steps back from the object's position by the anchor's share of the width and height,
        // which gives the lower left corner.
        const glm::vec3 origin = tr.position() - right * (static_cast<float>(e->width) * anchor.x) -
                                 up * (static_cast<float>(e->height) * anchor.y);
        auto corner = [&](float fx, float fy) {
            glm::vec3 p = origin + right * (fx * static_cast<float>(e->width)) + up * (fy * static_cast<float>(e->height));
            return FlatVertex{p, textUv(*e, fx, fy), l->color, glm::vec4(0.f), 0.f};
        };
        FlatVertex a = corner(0, 0), b = corner(0, 1), c = corner(1, 1), d = corner(1, 0);
        addFlat(e->id, true);
        flat.insert(flat.end(), {a, b, c, a, c, d});
        ++stats->widgets;
    }
    // These vertices are world positions, so they need the camera's matrix and are flushed
    // separately from the interface.
    flushFlat(viewProj, true);
}

// ----- particles
//
// Each particle is a pure function of the effect's clock: the i-th leaves at
// i / emissionRate in a direction drawn from its number, so the same state
// always draws the same picture and nothing is simulated.

void Renderer::Impl::drawParticles(const glm::mat4& viewProj, const glm::vec3& camRight, const glm::vec3& camUp) {
    for (const Ref<ParticleEffect>& ref : effects) {
        ParticleEffect* fx = ref.get();
        // The rate is a divisor in the ages below, so an effect with a rate of 0 has to be
        // skipped.
        if (!fx || !fx->isActiveAndEnabled() || !fx->isPlaying() || fx->emissionRate <= 0) continue;
        // The floor on the lifetime keeps age / life from dividing by zero.
        const float time = fx->time(), rate = fx->emissionRate, life = std::max(0.01f, fx->startLifetime);
        int budget = std::clamp(fx->maxParticles, 0, 2000);
        // Reduced quality keeps a third, rounded up: 100 becomes 34, 1 stays 1 and 0 stays 0.
        if (quality && !quality->particles) budget = (budget + 2) / 3;
        GLuint tex = fx->texture.empty() ? 0 : texture(fx->texture);
        const float soft = tex || fx->hardEdged ? 0.f : 8.f;  // untextured particles are soft round dots
        const glm::vec3 origin = fx->transform().position();
        const glm::vec3 up = fx->transform().up();
        const unsigned id = fx->gameObject().id();
        const int play = fx->playCount();
        int drawn = 0;
        // Adds particle i at the given age. Calls for a particle not yet born, already gone or
        // beyond the budget do nothing, so the loops below need not sort those out.
        auto particle = [&](int i, float age) {
            if (age < 0 || age >= life || drawn >= budget) return;
            ++drawn;
            const float k = age / life;
            glm::vec3 dir{unit(hashParticle(id, play, i, 1)) * 2 - 1, unit(hashParticle(id, play, i, 2)) * 2 - 1,
                          unit(hashParticle(id, play, i, 3)) * 2 - 1};
            // upBias pulls the random direction towards the effect's up axis. The tiny nudge still
            // gives a direction when the random vector and the bias are both zero.
            dir = glm::normalize(dir + up * fx->upBias + glm::vec3(0, 1e-4f, 0));
            // The spread only slows particles down: at 0.3 they leave with 70 to 100 percent of
            // startSpeed.
            const float speed = fx->startSpeed * (1.f - std::clamp(fx->speedSpread, 0.f, 1.f) * unit(hashParticle(id, play, i, 4)));
            // Distance covered while speed decays as exp(-drag * age), expressed as seconds at
            // full speed. With drag 2 it approaches 0.5 and goes no further; without drag it is
            // just the age, which also avoids dividing by zero.
            const float travel = fx->drag > 0.f ? (1.f - std::exp(-fx->drag * age)) / fx->drag : age;
            const glm::vec3 p = origin + dir * (speed * travel) + fx->gravity * (0.5f * age * age);
            // endSize is a multiple of startSize, not a size itself. With startSize 0.2 and
            // endSize 3, halfway through life the width is 0.4 and the half width used here 0.2.
            const float size = fx->startSize * (1.f + (fx->endSize - 1.f) * k) * 0.5f;
            glm::vec4 colour = fx->startColor;
            // Capped below 1 because 1 - fadeFrom is a divisor. With fadeFrom 0.6, a particle at
            // 0.8 of its life has half its alpha left.
            const float fadeFrom = std::clamp(fx->fadeFrom, 0.f, 0.99f);
            colour.a *= k <= fadeFrom ? 1.f : 1.f - (k - fadeFrom) / (1.f - fadeFrom);
            if (fx->fadeIn > 0.f && k < fx->fadeIn) colour.a *= k / fx->fadeIn;
            glm::vec3 rx = camRight * size, ry = camUp * size;
            if (fx->hardEdged) {
                // Each chip turns at a pace of its own.
                const float a = 6.2832f * unit(hashParticle(id, play, i, 5)) + age * (4.f + 8.f * unit(hashParticle(id, play, i, 6)));
                const float c = std::cos(a), s = std::sin(a);
                // The second axis is shortened to make an oblong chip, then both axes are turned
                // within the camera's plane. The spin lies between 4 and 12 radians a second, from
                // a random starting angle.
                const glm::vec3 r0 = rx, r1 = ry * 0.6f;
                rx = r0 * c + r1 * s;
                ry = r1 * c - r0 * s;
            }
            auto v = [&](float sx, float sy) {
                return FlatVertex{p + rx * sx + ry * sy, {sx * 0.5f + 0.5f, 0.5f - sy * 0.5f}, colour,
                                  glm::vec4(sx * soft, sy * soft, soft, soft), soft};
            };
            FlatVertex a = v(-1, -1), b = v(-1, 1), c = v(1, 1), d = v(1, -1);
            flat.insert(flat.end(), {a, b, c, a, c, d});
        };
        // Opened before the particles are added, so their vertices fall into this batch.
        addFlat(tex ? tex : whiteTexture, true);
        if (fx->loop && fx->duration > 0) {
            // The clock wraps every cycle; particles of earlier cycles are still in the air.
            const int perCycle = std::max(1, static_cast<int>(std::ceil(fx->duration * rate)));
            // Cycle 0 is the current one, and each further step looks one duration further back.
            // With rate 10, duration 2 and time 0.5, particle 8 has age -0.3 and is not out yet,
            // while the one a cycle earlier is 1.7 old. The inner loop ends because the age grows
            // each time, which is why duration must be above 0.
            for (int i = 0; i < perCycle && drawn < budget; ++i)
                for (int cycle = 0;; ++cycle) {
                    float age = time - static_cast<float>(i) / rate + static_cast<float>(cycle) * fx->duration;
                    if (age >= life) break;
                    particle(i + cycle * perCycle, age);
                }
        } else {
            // The newest particle so far, but no later than the last one the duration allows. At
            // rate 10 and duration 1, time 0.35 gives 3, and from 0.9 on it stays 9.
            const int last = std::min(static_cast<int>(std::floor(time * rate)),
                                      static_cast<int>(std::ceil(fx->duration * rate)) - 1);
            // Starts late enough for the budget to go to the newest particles: with last at 99 and
            // a budget of 20, it runs from 80 to 99.
            for (int i = std::max(0, last - budget + 1); i <= last; ++i) particle(i, time - static_cast<float>(i) / rate);
        }
        // An effect counts as one widget however many particles it drew, and not at all if it drew
        // none.
        stats->widgets += drawn > 0 ? 1 : 0;
    }
    flushFlat(viewProj, true);
}

}  // namespace engine
