#pragma once
// The window build's renderer: one lit forward pass (sun, sky, fog, up to eight lamps), a sun
// shadow map at the high quality levels, instanced procedural meshes, tyre smoke and skid marks,
// then the UI. Needs a current OpenGL 3.3 core context.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/render/Render.h"
#include "platform/render/gl/FontAtlas.h"
#include "platform/render/gl/Mat4.h"
#include "platform/render/gl/MeshLibrary.h"
#include "platform/render/gl/UiPainter.h"
#include "platform/ui/Animator.h"

namespace cp {

class Scene;

namespace gl {

/// What the quality level turns on. Levels 0..2 low, 3..4 medium, 5..6 high.
struct QualityTier {
    float drawDistance;  // metres
    bool shadows;
    bool smoke;
    int lamps;  // local lights lit per frame
    int shadowMapSize;
    float renderScale;  // the scene's size against the screen's, per side
    int msaa;           // samples per pixel, 0 none
};
QualityTier TierOf(int qualityLevel);

/// Compiles and links one program, `header` (a GLSL dialect's first lines, see Shaders.h) before
/// each stage's source. 0 and `error` when it does not build. Needs a current context.
unsigned LinkProgram(const char* header, const char* vs, const char* fs, std::string& error);

struct FrameStats {
    int drawCalls = 0;
    int instances = 0;
    int culled = 0;
    int uiVertices = 0;
    long long triangles = 0;  // submitted, shadow map included
    /// Render-target passes: the shadow map, the scene, the UI when it goes on another target.
    int passes = 0;
    int copies = 0;    // whole-picture blits (resolve, scale up)
    int discards = 0;  // buffers dropped at the end of their pass instead of stored
    int sceneWidth = 0, sceneHeight = 0, samples = 0;
    /// Pixels lit in the scene's passes (sky included), with `countFragments`; otherwise 0.
    double fragments = 0;
    int programsLinked = 0;  // mesh program variants built this frame
};

class GlRenderer final : public Renderer {
public:
    /// A frustum side: points inside have a·p + d ≥ 0.
    struct Plane {
        float a, b, c, d;
    };

    /// `fontDir` holds DejaVuSans.ttf and DejaVuSans-Bold.ttf. Starts making the font atlas and
    /// the surface noise (no GL needed), so made beside the window's opening, Init only uploads them.
    explicit GlRenderer(std::string fontDir = "/usr/share/fonts/truetype/dejavu");
    ~GlRenderer() override;
    /// Compiles the programs (the mesh program's variants wait for their first draw) and loads the
    /// font; false and `error` when GL is not usable.
    bool Init(std::string& error);

    void Render(Engine& engine, Scene* scene) override;
    bool headless() const override { return false; }

    /// Ends each frame in the window (drawing straight into it when no copy is needed); false keeps
    /// the frame in an offscreen copy for ReadPixels.
    bool presentToWindow = true;
    /// Counts the pixels each frame lights (a query that waits for the GPU: benchmarks only).
    bool countFragments = false;
    /// Draws the instances that share a surface pattern with a program built for that pattern
    /// alone; false draws every mesh with the full program (the same picture, more work per pixel).
    bool meshVariants = true;
    const FrameStats& stats() const { return stats_; }
    /// Reads the last frame as RGBA rows, top row first.
    std::vector<unsigned char> ReadPixels(int& width, int& height);

    /// Extra UI drawn on top of the scene's (key help, debug read-outs).
    using Overlay = std::function<void(UiPainter&, Scene&)>;
    void SetOverlay(Overlay o) { overlay_ = std::move(o); }

private:
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ibo = 0;
        int indexCount = 0;
        Vec3 centre;
        float radius = 0;
    };
    struct Instance {
        float model[16];
        float color[4];
        float emission[4];  // rgb, smoothness
        float pattern[4];   // SurfacePattern, its scale, 0, 0
    };
    struct Lamp {
        Vec3 position, direction, color;
        float range, cosOuter, cosInner, spot;
        float distance;
    };
    /// What one frame's passes share: the eye, its frustum, the sun and the lamps it lights with.
    struct View {
        QualityTier tier{};
        Vec3 camPos, fwd, right, up;
        float aspect = 1, fieldOfView = 60, farClip = 1000;
        float time = 0;  // seconds of game time, for what moves on its own (the bay marks)
        Mat4 viewProj;
        Plane planes[6]{};
        Vec3 sunTravel;  // the way the sunlight goes
        Color sunLight;  // colour × intensity
        std::vector<Lamp> lamps;
        Mat4 shadowMat = Mat4::Zero();  // zero without shadows: the shader then reads none
        Plane shadowPlanes[6]{};        // the box the shadow map covers
        float shadowTexel = 0;          // metres per shadow-map texel
    };
    /// A soft dark patch on the ground under a car (the sun's shadow map misses the sky light
    /// the car keeps off the ground, and the low levels have no shadow map at all).
    struct ContactShadow {
        Vec3 centre;       // on the ground, metres
        Vec3 along, side;  // unit, horizontal: the car's length and width
        float halfLength, halfWidth;
    };
    struct Target {
        unsigned fbo = 0, color = 0, depth = 0;
        int width = 0, height = 0, samples = 0;
    };
    GpuMesh& MeshFor(const MeshRenderer& mr);
    void ReadCapabilities();
    void EnsureTarget(Target& t, int w, int h, int samples);
    /// Tells the GPU the buffer's contents are not needed after this pass (a tiled GPU then never
    /// writes them out).
    void Discard(unsigned fbo, bool colour);
    void CopyScene(unsigned out, int w, int h);
    void BeginFragmentCount();
    void EndFragmentCount();
    void EnsureShadowMap(int size);
    /// The scene's passes in order: shadow map, sky, opaque, then see-through things.
    void DrawScene(Engine& engine, Scene& scene, int w, int h);
    bool SetUpView(Engine& engine, Scene& scene, int w, int h, View& v);
    void GatherLights(Scene& scene, View& v);
    /// Where the sun's shadow map lies this frame (before the instances are gathered, so casters
    /// outside the eye's view still cast into it).
    void FitShadowMap(View& v) const;
    void GatherInstances(Scene& scene, const View& v);
    void AddContactShadow(const Mat4& model, const View& v);
    static bool InFrustum(const Plane (&planes)[6], const Mat4& model, const GpuMesh& mesh);
    static Instance MakeInstance(const MeshRenderer& mr, const Mat4& model);
    void DrawShadowPass(View& v, int w, int h);
    void DrawSky(const View& v);
    void DrawContactShadows(const View& v);
    void DrawOpaquePass(const View& v);
    /// Binds the mesh program for `variant` (Shaders.h's MeshHeader), linking it on its first use
    /// and giving it this frame's view once a frame; false when no mesh program builds.
    bool UseMeshProgram(int variant, const View& v);
    void LinkMeshProgram(int variant);
    void SetMeshUniforms(unsigned p, const View& v);
    void SetLampUniforms(unsigned p, const std::vector<Lamp>& lamps);
    void DrawSeeThroughPass(Scene& scene, const View& v);
    /// Draws the batches' opaque, see-through or shadow-casting instances; the shadow pass's
    /// program is bound by its caller.
    void DrawBatches(bool shadowPass, bool transparent, const View& v);
    void DrawEffects(Scene& scene, const Mat4& viewProj, Vec3 camRight, Vec3 camUp, bool smoke);
    void DrawWorldText(Scene& scene, const Mat4& viewProj);
    void DrawUi(Engine& engine, Scene* scene, int w, int h);

    /// What the constructor starts and Init collects: the font atlas and the noise's mipmap levels.
    void Prepare();
    std::string fontDir_;
    std::thread preparing_;  // not joinable where there are no threads: Init then prepares itself
    bool prepared_ = false;
    bool fontLoaded_ = false;
    std::string fontError_;
    std::vector<std::vector<unsigned char>> noiseLevels_;  // largest first
    bool ready_ = false;
    static constexpr int kMeshVariants = 10;  // one a surface pattern (the bay marks' two as one), then any mix
    unsigned meshPrograms_[kMeshVariants] = {};
    bool meshFailed_[kMeshVariants] = {};         // did not build: the any-mix variant stands in
    std::string meshError_;                       // why, until the frame's end logs it
    unsigned meshViewFrame_[kMeshVariants] = {};  // the frame whose view the variant holds
    unsigned frame_ = 0;
    unsigned depthProgram_ = 0, skyProgram_ = 0, fxProgram_ = 0, uiProgram_ = 0, textProgram_ = 0, contactProgram_ = 0;
    unsigned instanceVbo_ = 0, fxVao_ = 0, fxVbo_ = 0, uiVao_ = 0, uiVbo_ = 0, skyVao_ = 0;
    Target sceneTarget_, resolveTarget_, outTarget_;
    unsigned sceneFbo_ = 0;  // this frame's scene pass
    int lastWidth_ = 0, lastHeight_ = 0;
    int windowSamples_ = 0, maxSamples_ = 0;
    bool canDiscard_ = false;
    bool resolveBeforeWindow_ = false;             // the window's format differs from the scene's (a page)
    [[maybe_unused]] unsigned fragmentQuery_ = 0;  // unused where GL has no sample count (GL ES)
    unsigned shadowFbo_ = 0, shadowTex_ = 0;
    int shadowSize_ = 0;
    unsigned fontTex_ = 0;
    unsigned noiseTex_ = 0;  // the surface patterns' noise (SurfaceNoise.h)
    FontAtlas font_;
    UiPainter painter_{&font_};
    /// Kind, variant and car body shape: what a built mesh depends on.
    using MeshKey = std::tuple<int, int, const CarBodyShape*>;
    static MeshKey KeyOf(const MeshRenderer& mr);
    std::map<MeshKey, GpuMesh> meshes_;
    // Per frame: instances grouped by mesh, opaque then see-through, then the shadow casters.
    struct Drawn {
        float depth;  // along the view, metres
        Instance instance;
    };
    struct Batch {
        GpuMesh* mesh = nullptr;
        std::vector<Drawn> opaque, transparent;
        std::vector<Instance> casters;  // in the shadow map's box, castShadows set
        size_t base = 0;                // first instance in this frame's upload
    };
    std::map<MeshKey, Batch> batches_;
    std::vector<Batch*> order_;  // this frame's batches, nearest opaque first
    std::vector<Instance> upload_;
    /// Soft discs round this frame's lit lenses, drawn with the effects.
    struct Halo {
        Vec3 centre;
        Color color;
        float radius;
    };
    std::vector<Halo> haloes_;
    std::vector<ContactShadow> contactShadows_;
    FrameStats stats_;
    Overlay overlay_;
};

}  // namespace gl
}  // namespace cp
