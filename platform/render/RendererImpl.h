#pragma once
// Internal to the drawing system: the GL state of a Renderer, shared by the
// scene pass (Renderer.cpp) and the interface pass (InterfacePass.cpp).
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <epoxy/gl.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "platform/core/Engine.h"
#include "platform/render/GlProgram.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextRaster.h"
#include "platform/render/WaterSurface.h"
#include "platform/ui/Graphic.h"

namespace engine {

class Camera;
class Canvas;
class MeshRenderer;
class ParticleEffect;
class RigidBody;
class Pictures;
class TextLabel3D;
class Window;
struct MeshData;
struct ViewVolume;

struct StringHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// Per-frame values in the shaders' Frame block (std140).
struct FrameBlock {
    glm::mat4 viewProj{1.f};
    glm::mat4 invViewProj{1.f};
    glm::vec4 camPos{0.f};
    glm::vec4 sunDir{0, -1, 0, 0};
    glm::vec4 sunColor{1.f};
    glm::vec4 ambient{0.4f};
    glm::vec4 fogColor{0.f};
    glm::vec4 fogParams{0.f};
    glm::vec4 skyTop{0.f};
    glm::vec4 skyHorizon{0.f};
    glm::vec4 skyBottom{0.f};
    glm::vec4 water{0.f};  // level, present, caustics strength, camera below
};

// A vertex of the flat pass: interface quads, text, 3D labels and particles.
struct FlatVertex {
    glm::vec3 position;
    glm::vec2 uv;
    glm::vec4 color;
    glm::vec4 shape;  // position from the quad's centre and half size, pixels
    float radius;     // rounded corners, pixels; 0: square
};

struct Renderer::Impl {
    explicit Impl(Engine& e) : engine(e) {}
    ~Impl();
    bool init();

    // ----- textures
    struct GpuTexture {
        GLuint id = 0;
        unsigned version = 0;
        bool missing = false;
    };
    // The GL texture of a picture name; 0 when there is no such picture.
    GLuint texture(std::string_view name);
    void checkPictures();

    // ----- text: every string in one atlas texture, with a white corner for
    // plain boxes, so the interface draws in one batch.
    struct TextEntry {
        std::string text;
        int size = 0, wrap = 0, align = 0;
        bool bold = false;
        std::string face;
        GLuint id = 0;  // the atlas; 0 when the string draws nothing
        int width = 0, height = 0;
        int x = 0, y = 0;  // its block in the atlas, rows from the top
        long lastUsed = 0;
        float upscale = 1;  // a block too big for the atlas is kept smaller and drawn this much larger
    };
    const TextEntry* text(std::string_view s, int size, bool bold, const std::string& face, int wrap, int align);
    void dropUnusedText();
    // Texture coordinates of a point of an entry's block (fx, fy from its lower left).
    glm::vec2 textUv(const TextEntry& e, float fx, float fy) const;
    glm::vec2 whiteUv() const;
    // The text atlas's side: 1024, or 2048 on a big screen (a tablet's text is over four times the area).
    int atlasSize = 1024;
    int wantedAtlasSize() const { return std::max(width, height) > 2000 ? 2048 : 1024; }
    struct Shelf {
        int y, height, x;
    };
    GLuint atlas = 0;
    std::vector<Shelf> shelves;
    int atlasBottom = 0;      // first row below the last shelf
    bool atlasFull = false;   // a string did not fit this frame: start afresh next frame
    int uploadsThisFrame = 0;
    bool placeInAtlas(int w, int h, int& x, int& y);
    void resetAtlas();

    // ----- the flat pass
    struct FlatBatch {
        GLuint texture;
        int first, count;
        bool depthTest;
    };
    void addFlat(GLuint texture, bool depthTest);  // starts a batch unless the last one matches
    void flushFlat(const glm::mat4& matrix, bool world);
    void uploadFlat();  // `flat` into the flat vertex buffer, its vertex array bound
    void drawInterface();
    void drawLabels(const glm::mat4& viewProj, const glm::vec3& camPos, const glm::vec3& camRight,
                    const glm::vec3& camUp);
    void drawParticles(const glm::mat4& viewProj, const glm::vec3& camRight, const glm::vec3& camUp);
    void collectSceneParts();
    // Blob shadows under their casters, one batch (ShadowPass.cpp).
    GLuint blobTexture = 0;
    void makeBlobTexture();
    // `waves`: the sea as drawn this frame, or null without one.
    void drawShadows(const glm::mat4& viewProj, const ViewVolume& seen, const glm::vec3& camPos, const WaterSurface::Drawn* waves);
    // One line of text at a screen point (pixels, bottom-left origin), on the interface's batch.
    void overlayText(std::string_view s, glm::vec2 at, int px, glm::vec4 color, float alignX);

    // The scene's own framebuffer (the window has no depth buffer unless it
    // is multisampled): drawn there, then resolved and stretched onto the window.
    struct SceneTarget {
        GLuint fbo = 0, color = 0, depth = 0;  // multisampled when samples > 0
        GLuint resolveFbo = 0, resolveColor = 0;
        int width = 0, height = 0, samples = 0;
    } target;
    bool bindSceneTarget(int w, int h, int samples);
    // Binds the scene's own target when quality `q` needs one, w x h its size.
    bool useSceneTarget(const Renderer::Quality& q, int windowSamples, int& w, int& h);
    void resolveSceneTarget();
    void dropSceneTarget();
    // Off screen the picture follows engine.screen() (the driver's `screen`):
    // where that differs from the surface the context was made with, the
    // frame is drawn into this target of its size, the window's stand-in.
    struct PictureTarget {
        GLuint fbo = 0, color = 0;
        int width = 0, height = 0;
    } picture;
    GLuint windowFbo = 0;  // the framebuffer standing for the window this frame: 0 or picture.fbo
    // Sizes width and height for this frame and binds what stands for the window.
    void bindWindow(const Window& window);
    void dropPictureTarget();
    int refusedWidth = 0, refusedHeight = 0;  // a size too large to draw, said once
    int mostPictureSide = 0;  // the context's largest target side, read once
    bool software = false;
    bool es = false;  // an OpenGL ES context
    std::string overlay;  // a short line shown for a while (the quality just chosen)
    double overlayUntil = 0;
    double fpsClock = 0, fpsShown = 0, msShown = 0, now = 0;
    int fpsFrames = 0, lastDrawCalls = 0;
    std::string fpsLine;
    const Renderer::Quality* quality = nullptr;

    Engine& engine;
    Pictures* pictures = nullptr;
    unsigned serial = 0;
    bool ok = false;
    int width = 0, height = 0;
    long frame = 0;
    Renderer::FrameStats* stats = nullptr;

    gl::Program meshProgram, skyProgram, flatProgram;
    GLint meshHasTex = -1, flatMatrix = -1;
    // The sea's two programs: open water, and water running up a shore
    // (its edge worked out per pixel, which the open sea need not pay for).
    struct WaterProgram {
        gl::Program program;
        GLint waveA = -1, waveB = -1, origin = -1, size = -1, shallow = -1, deep = -1, ceiling = -1, opacity = -1,
              resolution = -1, shore = -1, shoreSpan = -1;
    } openSea, shoreSea;
    GLuint frameUbo = 0, emptyVao = 0, instanceVbo = 0;
    std::size_t instanceCapacity = 0;
    GLuint whiteTexture = 0, rippleTexture = 0;

    struct GpuMesh {
        unsigned id = 0;
        std::weak_ptr<const MeshData> source;
        GLuint vao = 0, vbo = 0, ibo = 0;
        GLsizei count = 0;
    };
    std::vector<GpuMesh> meshes;
    std::unordered_map<unsigned, int> meshSlots;
    int meshSlot(MeshRenderer& r);
    int slotOf(const std::shared_ptr<const MeshData>& data);  // uploaded on first use
    void dropUnusedMeshes();

    std::unordered_map<std::string, GpuTexture, StringHash, std::equal_to<>> textures;
    unsigned picturesRevision = 0;
    unsigned textureEpoch = 1;
    std::unordered_multimap<std::size_t, TextEntry> texts;
    std::unique_ptr<TextRaster> raster;
    TextRaster::Block textBlock;
    std::vector<std::uint8_t> coverage;  // a block's alpha, as the atlas holds it

    struct InstanceData {
        glm::mat4 model;
        glm::vec4 color;
        glm::vec4 emissive;  // rgb, w: unlit
        glm::vec4 uv;        // offset, scale
    };
    struct DrawItem {
        std::uint64_t key;
        float distance;
        std::uint32_t order;
        MeshRenderer* renderer;
        const glm::mat4* delta;  // null: drawn where it stands
    };
    std::vector<DrawItem> solid, onGround, blended, sortedSolid;
    struct Run {
        float nearest;
        std::uint32_t first, end;
    };
    std::vector<Run> runs;
    void nearestFirst();
    std::vector<InstanceData> instances;

    void buildWaterGrid(int resolution);
    GLuint waterVao = 0, waterVbo = 0, waterIbo = 0;
    int waterResolution = 0;
    GLsizei waterCount = 0;

    GLuint flatVao = 0, flatVbo = 0;
    std::size_t flatCapacity = 0;
    std::vector<FlatVertex> flat;
    std::vector<FlatBatch> flatBatches;
    std::vector<UiVertex> uiVertices;

    // Interface roots, 3D labels and particle effects, found by a scan that
    // runs again when objects come or go (and now and then regardless).
    std::vector<Ref<Canvas>> canvases;
    std::vector<Ref<TextLabel3D>> labels;
    std::vector<Ref<ParticleEffect>> effects;
    std::vector<Ref<RigidBody>> bodies;

    // Poses after the last two physics steps of what moves with them.
    struct Track {
        glm::vec3 p0{0.f}, p1{0.f};
        glm::quat r0{1, 0, 0, 0}, r1{1, 0, 0, 0};
        int steps = 0;
        long lastStep = 0;
    };
    std::unordered_map<unsigned, Track> tracks;
    long physicsSteps = 0;
    // This frame's corrections, from where an object stands to where it is drawn.
    std::unordered_map<unsigned, glm::mat4> drawnDelta;
    void recordStep(GameObject& o);
    void prepareInterpolation(float alpha);
    const glm::mat4* deltaFor(const GameObject& o) const;
    std::size_t scannedObjects = static_cast<std::size_t>(-1);
    unsigned scannedNewest = 0;
    long scannedFrame = -1000;
    std::vector<Canvas*> canvasOrder;
};

}  // namespace engine
