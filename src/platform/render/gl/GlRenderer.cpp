/*
 * Draws a frame through OpenGL: meshes are gathered, culled, sorted and packed into one instance
 * buffer, then drawn with one instanced call per mesh and kind. Init must succeed before Render
 * does anything, and both need a current GL context. Within a frame the view comes first, then
 * lights, the shadow fit, the instances and the passes, because each stage reads what earlier ones
 * left in the View, the batches or the upload. The scene goes either straight into the output or
 * into a smaller or multisampled target that is copied there before the full-size UI is drawn.
 * Mesh programs are linked as they are needed or one per frame in the background, and meshes stay
 * cached until the renderer is destroyed.
 */
#include "platform/render/gl/GlRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <system_error>

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/render/Render.h"
#include "platform/render/gl/Gl.h"
#include "platform/render/gl/GlPasses.h"
#include "platform/render/gl/Shaders.h"
#include "platform/render/gl/SurfaceNoise.h"

namespace cp::gl {

using namespace passes;

// The values are positional, so they must keep the order of the struct's fields. Levels below 1
// fall into the first row and levels above 4 into the last, so any integer is accepted.
QualityTier TierOf(int q) {
    // A phone's screen has more pixels than its GPU can light at 60 Hz: the lower levels draw the
    // scene smaller and scale it up (the UI is always drawn at full size).
    if (q <= 1) return {140.0f, false, false, 4, 0, 0.7f, 0};
    if (q <= 2) return {140.0f, false, false, 4, 0, 0.75f, 4};
    // At level 3 a 1920 by 1080 window gets a scene of 1632 by 918 pixels, 0.85 of each side.
    if (q <= 4) return {300.0f, false, true, 8, 0, 0.85f, 4};
    return {900.0f, true, true, 8, 2048, 1.0f, 4};
}

namespace {

// Returns 0 and fills in error when the source does not compile; the failed shader is deleted
// here, so the caller has nothing to free.
unsigned Compile(GLenum type, const char* header, const char* src, std::string& error) {
    GLuint s = glCreateShader(type);
    // GL joins the two strings into one source. The header goes first because GLSL accepts a
    // version directive only ahead of other code.
    const char* parts[] = {header, src};
    glShaderSource(s, 2, parts, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // A longer log is cut to fit, with its terminating zero.
        char log[2048];
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

// Builds both stages with the same header, so a define in it reaches the vertex and the fragment
// shader alike. Returns 0 with the reason in error; on success the caller owns the program.
// Whichever step fails, the shaders made so far are released.
unsigned LinkProgram(const char* header, const char* vs, const char* fs, std::string& error) {
    GLuint v = Compile(GL_VERTEX_SHADER, header, vs, error);
    if (!v) return 0;
    GLuint f = Compile(GL_FRAGMENT_SHADER, header, fs, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // A shader that is still attached is only marked for deletion and goes when its program does,
    // so both can be let go before the link status is known.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("program: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

namespace {

// For the programs that have no variants: they take the common header as it is.
unsigned Link(const char* vs, const char* fs, std::string& error) { return LinkProgram(shaders::kHeader, vs, fs, error); }

}  // namespace

namespace {

// Must stay a power of two: Prepare and Init both walk the mip chain by halving it down to 1,
// which gives nine levels for 256.
constexpr int kNoiseSize = 256;

}  // namespace

// Starts loading the font and making the noise at once, so that this work can overlap with
// whatever happens before Init. No GL context is needed yet.
GlRenderer::GlRenderer(std::string fontDir) : fontDir_(std::move(fontDir)) {
    try {
        preparing_ = std::thread(&GlRenderer::Prepare, this);
    } catch (const std::system_error&) {
        // No threads here (a browser page): Init prepares it all itself.
    }
}

// Runs on the worker thread, or inside Init when no thread could be started. It issues no GL calls
// itself, since a context is current on one thread only; Init does the uploads. Until the thread
// is joined, the members written here belong to it.
void GlRenderer::Prepare() {
    fontLoaded_ = font_.Load(fontDir_ + "/DejaVuSans.ttf", fontDir_ + "/DejaVuSans-Bold.ttf", 48.0f, fontError_);
    noiseLevels_.push_back(MakeSurfaceNoise(kNoiseSize));
    // Each turn halves the last level, whose side is size: 256 yields the 128 level, and the final
    // turn, at 2, yields the single pixel.
    for (int size = kNoiseSize; size > 1; size /= 2) noiseLevels_.push_back(HalveRgba(noiseLevels_.back(), size));
    // Set last; Init reads it after the join, which makes the worker's writes visible without a
    // lock.
    prepared_ = true;
}

GlRenderer::~GlRenderer() {
    // Comes before the early return: destroying a thread that is still joinable ends the process,
    // and the worker writes into this object.
    if (preparing_.joinable()) preparing_.join();
    if (!ready_) return;
    for (auto& [k, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    unsigned bufs[] = {instanceVbo_, fxVbo_, uiVbo_};
    glDeleteBuffers(3, bufs);
    unsigned vaos[] = {fxVao_, uiVao_, skyVao_};
    glDeleteVertexArrays(3, vaos);
    for (unsigned p : meshPrograms_)
        if (p) glDeleteProgram(p);
    // Deleting program 0 does nothing, so these need no check.
    for (unsigned p : {depthProgram_, skyProgram_, fxProgram_, uiProgram_, textProgram_, contactProgram_})
        glDeleteProgram(p);
    for (Target* t : {&sceneTarget_, &resolveTarget_, &outTarget_}) {
        if (t->fbo) glDeleteFramebuffers(1, &t->fbo);
        unsigned rbs[] = {t->color, t->depth};
        // Zero names are ignored, so a target that was never allocated passes through harmlessly.
        glDeleteRenderbuffers(2, rbs);
    }
#ifdef GL_SAMPLES_PASSED
    if (fragmentQuery_) glDeleteQueries(1, &fragmentQuery_);
#endif
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    if (shadowTex_) glDeleteTextures(1, &shadowTex_);
    if (fontTex_) glDeleteTextures(1, &fontTex_);
    if (noiseTex_) glDeleteTextures(1, &noiseTex_);
}

// Creates the GL objects that live as long as the renderer. False means one of the fixed programs
// failed to build. A missing font still returns true but leaves its message in error, so callers
// must judge by the result and not by the text.
bool GlRenderer::Init(std::string& error) {
    // The mesh program's variants are linked on first use: most scenes draw only a few of them.
    depthProgram_ = Link(shaders::kMeshVs, shaders::kDepthFs, error);
    // Each link is tried only if the one before succeeded. The first failure therefore keeps its
    // message, and a nonzero contactProgram_ proves that all six programs exist.
    skyProgram_ = depthProgram_ ? Link(shaders::kSkyVs, shaders::kSkyFs, error) : 0;
    fxProgram_ = skyProgram_ ? Link(shaders::kFxVs, shaders::kFxFs, error) : 0;
    uiProgram_ = fxProgram_ ? Link(shaders::kUiVs, shaders::kUiFs, error) : 0;
    textProgram_ = uiProgram_ ? Link(shaders::kFxVs, shaders::kWorldTextFs, error) : 0;
    contactProgram_ = textProgram_ ? Link(shaders::kFxVs, shaders::kContactShadowFs, error) : 0;
    if (!contactProgram_) return false;

    glGenBuffers(1, &instanceVbo_);
    glGenVertexArrays(1, &skyVao_);
    ReadCapabilities();

    if (preparing_.joinable()) preparing_.join();
    // Still unprepared after the join means the thread never started.
    if (!prepared_) Prepare();
    glGenTextures(1, &noiseTex_);
    glBindTexture(GL_TEXTURE_2D, noiseTex_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Uploads every level from 256 (level 0) to 1 (level 8). A mipmapping filter needs the
    // complete chain; with a level missing the texture would not be sampled properly.
    for (int size = kNoiseSize, i = 0; size >= 1; size /= 2, ++i)
        glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     noiseLevels_[static_cast<size_t>(i)].data());
    // GL has its own copy by now, so the pixels can go.
    noiseLevels_.clear();
    // Mipmapped, so far-off asphalt is an even grey instead of a shimmer.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);

    glGenVertexArrays(1, &fxVao_);
    glGenBuffers(1, &fxVbo_);
    glBindVertexArray(fxVao_);
    glBindBuffer(GL_ARRAY_BUFFER, fxVbo_);
    // Nine floats a vertex, 36 bytes: three at byte 0, four at byte 12 and two at byte 28.
    // Whatever fills fxVbo_ has to write this layout.
    const GLsizei fxStride = 9 * sizeof(float);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, fxStride, nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, fxStride, reinterpret_cast<void*>(3 * sizeof(float)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, fxStride, reinterpret_cast<void*>(7 * sizeof(float)));

    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    // Each attribute starts at the named field and reads the floats that follow it, so attribute 3
    // takes four floats from r on. Reordering UiVertex inside such a group changes what the shader
    // receives, though offsetof still compiles.
    const GLsizei s = sizeof(UiVertex);
    auto attr = [&](GLuint i, GLint n, size_t off) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, n, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(off));
    };
    attr(0, 2, offsetof(UiVertex, x));
    attr(1, 2, offsetof(UiVertex, cx));
    attr(2, 2, offsetof(UiVertex, u));
    attr(3, 4, offsetof(UiVertex, r));
    attr(4, 2, offsetof(UiVertex, lx));
    attr(5, 4, offsetof(UiVertex, p0));
    attr(6, 1, offsetof(UiVertex, mode));
    attr(7, 4, offsetof(UiVertex, clipX0));
    // Unbinds the UI's vertex array, so that later attribute or index buffer calls cannot change
    // it.
    glBindVertexArray(0);

    if (fontLoaded_) {
        glGenTextures(1, &fontTex_);
        glBindTexture(GL_TEXTURE_2D, fontTex_);
        // The atlas has one byte a pixel. With the default alignment of 4, a width that is not a
        // multiple of 4 would make GL expect padding after each row and skew the picture.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, font_.width(), font_.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                     font_.pixels().data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    } else {
        // Without a font the game still plays; labels are simply not drawn.
        error = fontError_;
    }
    // Opens Render, and lets the destructor delete GL objects.
    ready_ = true;
    return true;
}

// The body pointer counts only for car bodies; for other kinds it is dropped, so that a leftover
// pointer cannot split equal meshes into separate batches. Bodies are told apart by pointer, not
// by content.
GlRenderer::MeshKey GlRenderer::KeyOf(const MeshRenderer& mr) {
    return {static_cast<int>(mr.mesh), mr.variant, mr.mesh == MeshKind::CarBody ? mr.carBody : nullptr};
}

// Builds and uploads a mesh the first time its key is seen, then serves it from the cache.
// GatherInstances keeps the address in the batch, so entries must stay where they are when others
// are added.
GlRenderer::GpuMesh& GlRenderer::MeshFor(const MeshRenderer& mr) {
    const MeshKey key = KeyOf(mr);
    auto it = meshes_.find(key);
    if (it != meshes_.end()) return it->second;
    MeshData d = BuildMesh(mr.mesh, mr.variant, mr.carBody);
    GpuMesh m;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glGenBuffers(1, &m.ibo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.vertices.size() * sizeof(MeshVertex)), d.vertices.data(),
                 GL_STATIC_DRAW);
    // The index buffer binding is stored in the vertex array, so it has to be made while m.vao is
    // bound; DrawBatches then binds just the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.indices.size() * sizeof(uint32_t)), d.indices.data(),
                 GL_STATIC_DRAW);
    const GLsizei s = sizeof(MeshVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(offsetof(MeshVertex, px)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(offsetof(MeshVertex, nx)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(offsetof(MeshVertex, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(offsetof(MeshVertex, paint)));
    glEnableVertexAttribArray(10);
    glVertexAttribPointer(10, 1, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(offsetof(MeshVertex, surface)));
    // These advance once per instance: 4 to 7 hold the model matrix, 8 the colour, 9 the emission
    // and 11 the pattern. Their pointers are left to DrawBatches, since they depend on where a
    // batch lies in the upload.
    for (GLuint i : {4u, 5u, 6u, 7u, 8u, 9u, 11u}) {
        glEnableVertexAttribArray(i);
        glVertexAttribDivisor(i, 1);
    }
    glBindVertexArray(0);
    m.indexCount = static_cast<int>(d.indices.size());
    m.centre = (d.boundsMin + d.boundsMax) * 0.5f;
    Vec3 e = d.boundsMax - d.boundsMin;
    // Half the box's diagonal gives a sphere that encloses the mesh: a box of 2 by 2 by 1 has a
    // diagonal of 3 and so a radius of 1.5. InFrustum relies on it.
    m.radius = 0.5f * std::sqrt(Dot(e, e));
    return meshes_.emplace(key, m).first->second;
}

void GlRenderer::ReadCapabilities() {
    // GL_SAMPLES describes the bound framebuffer, so the window's must be bound to learn its own
    // sample count.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLint samples = 0, maxSamples = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    windowSamples_ = samples;
    maxSamples_ = maxSamples;
#if defined(__EMSCRIPTEN__)
    // WebGL 2 has glInvalidateFramebuffer in its core.
    canDiscard_ = true;
    // The page's buffer has no alpha (it would show the page through): not the scene's format.
    resolveBeforeWindow_ = true;
#else
    // GL 4.3 or the extension; a 3.3 context without it keeps its depth (nothing breaks).
    GLint major = 0, minor = 0, count = 0;
    glGetIntegerv(GL_MAJOR_VERSION, &major);
    glGetIntegerv(GL_MINOR_VERSION, &minor);
    canDiscard_ = major > 4 || (major == 4 && minor >= 3);
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    // Skipped when the version already suffices, and stops at the first match.
    for (GLint i = 0; i < count && !canDiscard_; ++i) {
        const char* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        canDiscard_ = e && std::strcmp(e, "GL_ARB_invalidate_subdata") == 0;
    }
#endif
}

// Allocates or resizes a target, and costs next to nothing when it already fits. After an
// allocation the target stays bound as GL_FRAMEBUFFER, so callers bind what they need afterwards.
// Zero samples gives an ordinary single-sampled target.
void GlRenderer::EnsureTarget(Target& t, int w, int h, int samples) {
    // Clamped before the comparison: a request for 8 where the driver allows 4 would otherwise
    // never match the stored 4, and the storage would be made anew on each call.
    samples = std::min(samples, maxSamples_);
    if (t.fbo && w == t.width && h == t.height && samples == t.samples) return;
    if (!t.fbo) {
        glGenFramebuffers(1, &t.fbo);
        glGenRenderbuffers(1, &t.color);
        glGenRenderbuffers(1, &t.depth);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, t.color);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    t.width = w;
    t.height = h;
    t.samples = samples;
}

// Tells the driver that the depth, and the colour if asked, will not be read again, which spares
// tile-based GPUs from writing it out to memory. It leaves fbo bound for both reading and drawing,
// so the caller must bind its next target.
void GlRenderer::Discard(unsigned fbo, bool colour) {
    if (!canDiscard_) return;
    GLenum what[2];
    GLsizei n = 0;
    // The window's framebuffer names its buffers differently from framebuffer objects; the wrong
    // kind of name is a GL error.
    what[n++] = fbo == 0 ? GL_DEPTH : GL_DEPTH_ATTACHMENT;
    if (colour) what[n++] = fbo == 0 ? GL_COLOR : GL_COLOR_ATTACHMENT0;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glInvalidateFramebuffer(GL_FRAMEBUFFER, n, what);
    ++stats_.discards;
}

// Draws one frame: the scene, its copy to the output if it was drawn offscreen, then the UI. A
// null scene still gets a cleared picture and the UI. Swapping the window's buffers is left to the
// caller.
void GlRenderer::Render(Engine& engine, Scene* scene) {
    if (!ready_) return;
    stats_ = {};
    ++frame_;
    // A minimised window may report a size of zero, which would break the aspect ratio and the
    // target's storage.
    const int w = std::max(1, engine.screen().width), h = std::max(1, engine.screen().height);
    const QualityTier tier = TierOf(engine.quality().level());
    // The frame ends in the window, or in a copy kept for ReadPixels.
    unsigned out = 0;
    if (!presentToWindow) {
        EnsureTarget(outTarget_, w, h, 0);
        out = outTarget_.fbo;
    }
    // A 1280 by 720 output at a scale of 0.75 gets a scene of 960 by 540.
    const int sw = std::max(1, static_cast<int>(std::lround(static_cast<float>(w) * tier.renderScale)));
    const int sh = std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * tier.renderScale)));
    const int samples = std::min(tier.msaa, maxSamples_);
    // Straight into the output when nothing needs an offscreen copy: full size, and the output
    // already has the anti-aliasing this level asks for.
    const int outSamples = presentToWindow ? windowSamples_ : 0;
    // The kept copy has no samples of its own, so with presentToWindow off the scene goes straight
    // only when the level asks for no anti-aliasing and full size.
    const bool straight = sw == w && sh == h && outSamples >= samples;
    sceneFbo_ = out;
    if (!straight) {
        EnsureTarget(sceneTarget_, sw, sh, samples);
        sceneFbo_ = sceneTarget_.fbo;
    }
    stats_.sceneWidth = sw;
    stats_.sceneHeight = sh;
    stats_.samples = straight ? outSamples : sceneTarget_.samples;
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glViewport(0, 0, sw, sh);
    glDisable(GL_CULL_FACE);
    // glClear obeys the depth mask: with writes off, the old depth would survive and hide the new
    // frame.
    glDepthMask(GL_TRUE);
    glClearColor(0.09f, 0.11f, 0.15f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ++stats_.passes;
    if (scene) DrawScene(engine, *scene, sw, sh);
    // A failed variant is not linked again, so its message is logged once and not on each frame.
    // An error from the linking at the end of Render is reported by the next frame.
    if (!meshError_.empty()) {
        engine.log().Warning("render: " + meshError_);
        meshError_.clear();
    }
    // The colour must survive here, as it is the picture the UI is drawn over.
    if (straight) {
        Discard(sceneFbo_, false);  // the UI needs no depth
    } else {
        CopyScene(out, w, h);
        ++stats_.passes;  // the UI is drawn on the output
    }
    glBindFramebuffer(GL_FRAMEBUFFER, out);
    glViewport(0, 0, w, h);
    DrawUi(engine, scene, w, h);
    // On the straight path the window's depth was already discarded before the UI.
    if (!straight && out == 0) Discard(0, false);
    // After the first frame, one more mesh variant a frame: a scene opened later finds its programs
    // built (a phone's driver does its compiling when a program is linked).
    if (frame_ > 1)
        for (int i = 0; i < kMeshVariants; ++i)
            if (!meshPrograms_[i] && !meshFailed_[i]) {
                LinkMeshProgram(i);
                break;
            }
    // Kept for ReadPixels, which has no target to ask when the frame went to the window.
    lastWidth_ = w;
    lastHeight_ = h;
}

// Moves the scene into the output in one blit or two. A multisampled 960 by 540 scene for a 1280
// by 720 output is first resolved at 960 by 540, then stretched. At equal size and format one blit
// resolves it directly, and a single-sampled scene also needs just one.
void GlRenderer::CopyScene(unsigned out, int w, int h) {
    const Target& src = sceneTarget_;
    unsigned from = src.fbo;
    if (src.samples > 0 && (src.width != w || src.height != h || (out == 0 && resolveBeforeWindow_))) {
        // A multisampled picture resolves only at its own size and into its own format; then it
        // is scaled or copied.
        EnsureTarget(resolveTarget_, src.width, src.height, 0);
        // Both bindings are made after EnsureTarget, which may have replaced them.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, src.fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveTarget_.fbo);
        glBlitFramebuffer(0, 0, src.width, src.height, 0, 0, src.width, src.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        ++stats_.copies;
        // The resolved copy now holds the picture, so the samples can go. This rebinds both
        // framebuffers, hence the fresh bindings below.
        Discard(src.fbo, true);
        from = resolveTarget_.fbo;
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, out);
    // Linear filtering smooths a stretched picture; at equal size nearest copies pixel for pixel.
    const bool scaled = src.width != w || src.height != h;
    glBlitFramebuffer(0, 0, src.width, src.height, 0, 0, w, h, GL_COLOR_BUFFER_BIT, scaled ? GL_LINEAR : GL_NEAREST);
    ++stats_.copies;
    Discard(from, true);
}

namespace {

// The mesh program variant for these instances: their one pattern, or any mix.
template <typename Drawn>
int MeshVariantOf(const std::vector<Drawn>& drawn) {
    int variant = -1;
    for (const Drawn& d : drawn) {
        // The pattern travels as a float for the shader and is rounded back to an index. The clamp
        // keeps an unknown value from selecting kAnyPattern or running past the programs' array.
        const int p = std::clamp(static_cast<int>(std::lround(d.instance.pattern[0])), 0, shaders::kAnyPattern - 1);
        // Two instances of pattern 1 give variant 1; a third of pattern 0 ends the search with the
        // general program.
        if (variant >= 0 && p != variant) return shaders::kAnyPattern;
        variant = p;
    }
    return variant < 0 ? shaders::kAnyPattern : variant;
}

}  // namespace

// Issues one instanced draw for each batch that has instances of the wanted kind. GatherInstances
// must have filled order_ and the instance buffer for this frame. The shadow pass uses the program
// its caller has bound; the other passes choose one per batch.
void GlRenderer::DrawBatches(bool shadowPass, bool transparent, const View& v) {
    if (shadowPass && transparent) return;
    for (Batch* b : order_) {
        // A batch's instances lie in the upload as opaque, see-through, casters.
        const size_t count = shadowPass ? b->casters.size() : transparent ? b->transparent.size() : b->opaque.size();
        if (count == 0) continue;
        if (!shadowPass) {
            const int variant =
                meshVariants ? MeshVariantOf(transparent ? b->transparent : b->opaque) : shaders::kAnyPattern;
            // No usable program, not even the general one: the batch is left out and the rest is
            // still drawn.
            if (!UseMeshProgram(variant, v)) continue;
        }
        // The pointer calls below are recorded in the bound vertex array and refer to the buffer
        // bound at that moment, so both bindings come first.
        glBindVertexArray(b->mesh->vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
        const GLsizei s = sizeof(Instance);
        // With a base of 10, three opaque and two see-through instances, the opaque ones start at
        // 10, the see-through at 13 and the casters at 15.
        size_t first = b->base;
        if (shadowPass) first += b->opaque.size() + b->transparent.size();
        else if (transparent) first += b->opaque.size();
        // GL 3.3 cannot start an instanced draw at a chosen instance, so the attribute pointers
        // are moved to the first one instead.
        size_t at = first * sizeof(Instance);
        // A matrix attribute takes four locations in a row, one column of 16 bytes in each.
        for (GLuint i = 0; i < 4; ++i)
            glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, s,
                                  reinterpret_cast<void*>(at + offsetof(Instance, model) + i * 4 * sizeof(float)));
        glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(at + offsetof(Instance, color)));
        glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(at + offsetof(Instance, emission)));
        glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, s, reinterpret_cast<void*>(at + offsetof(Instance, pattern)));
        glDrawElementsInstanced(GL_TRIANGLES, b->mesh->indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(count));
        ++stats_.drawCalls;
        stats_.triangles += static_cast<long long>(b->mesh->indexCount / 3) * static_cast<long long>(count);
    }
    glBindVertexArray(0);
}

// The order matters: GatherInstances tests casters against the shadow planes, so the map is fitted
// before it, and the opaque pass samples the map, so it is drawn before that. See-through things
// come last, to blend over what is finished.
void GlRenderer::DrawScene(Engine& engine, Scene& scene, int w, int h) {
    View view;
    if (!SetUpView(engine, scene, w, h, view)) return;  // a scene without a camera shows only its UI
    GatherLights(scene, view);
    if (view.tier.shadows) FitShadowMap(view);
    GatherInstances(scene, view);
    if (view.tier.shadows) DrawShadowPass(view, w, h);
    // Starts after the shadow pass, so samples drawn into the shadow map are not counted.
    BeginFragmentCount();
    DrawOpaquePass(view);
    // Last of the opaque things, only where nothing was drawn: most of its pixels are hidden.
    DrawSky(view);
    DrawContactShadows(view);
    DrawSeeThroughPass(scene, view);
    EndFragmentCount();
}

// Pairs with EndFragmentCount; countFragments must not change between the two, or a query would be
// left open or ended without a start.
void GlRenderer::BeginFragmentCount() {
#ifdef GL_SAMPLES_PASSED
    if (!countFragments) return;
    if (!fragmentQuery_) glGenQueries(1, &fragmentQuery_);
    glBeginQuery(GL_SAMPLES_PASSED, fragmentQuery_);
#endif
}

// Asking for the result waits until the GPU has finished the counted draws, so counting slows the
// frame. With 4 samples, 8 million passed samples are reported as 2 million fragments.
void GlRenderer::EndFragmentCount() {
#ifdef GL_SAMPLES_PASSED
    if (!countFragments) return;
    glEndQuery(GL_SAMPLES_PASSED);
    GLuint n = 0;
    glGetQueryObjectuiv(fragmentQuery_, GL_QUERY_RESULT, &n);
    // Samples that passed the depth test; a multisampled pixel is lit once.
    stats_.fragments = static_cast<double>(n) / std::max(1, stats_.samples);
#endif
}

// Fills in the camera's part of the view; lights and shadows add theirs later. Returns false, with
// the view untouched, when the scene has no main camera.
bool GlRenderer::SetUpView(Engine& engine, Scene& scene, int w, int h, View& v) {
    Camera* cam = MainCamera(scene);
    if (!cam) return false;
    v.tier = TierOf(engine.quality().level());
    Vec3 camPos;
    Quat camRot;
    cam->gameObject().transform().GetDrawnPose(camPos, camRot);
    // The shake is added to the drawn pose alone, so it does not move the camera's object.
    v.camPos = camPos + cam->shakeOffset;
    // Multiplied on the right, so the shake turns about the camera's own axes and not the world's.
    camRot = camRot * Quat::Euler(cam->shakeRotation);
    v.fwd = camRot * Vec3::Forward();
    v.right = camRot * Vec3::Right();
    v.up = camRot * Vec3::Up();
    v.aspect = static_cast<float>(w) / static_cast<float>(h);
    v.fieldOfView = cam->fieldOfView;
    // Wrapped in double precision before it becomes a float. Below an hour a float still resolves
    // about a quarter of a millisecond; over a long session its steps would grow and animation
    // would stutter.
    v.time = static_cast<float>(std::fmod(engine.time().time(), 3600.0));
    // The shorter of the camera's reach and the level's. The fog density is derived from it too.
    v.farClip = std::min(cam->farClip, v.tier.drawDistance);
    // A near plane at zero would collapse the depth range.
    float nearClip = std::max(0.01f, cam->nearClip);
    v.viewProj = Mat4::Perspective(cam->fieldOfView, v.aspect, nearClip, v.farClip) * Mat4::View(v.camPos, camRot);
    FrustumPlanes(v.viewProj, v.planes);
    return true;
}

// Rebuilds the frame's draw lists in three steps: sort each visible mesh or caster into the batch
// of its key, order the instances and the batches, then pack it all into one buffer. A mesh can be
// both drawn and a caster, and then appears twice in the upload.
void GlRenderer::GatherInstances(Scene& scene, const View& v) {
    // The batches stay in the map and are merely emptied, so their vectors keep their memory from
    // frame to frame.
    for (auto& [k, b] : batches_) {
        b.opaque.clear();
        b.transparent.clear();
        b.casters.clear();
    }
    haloes_.clear();
    contactShadows_.clear();
    for (MeshRenderer* mr : scene.Registered<MeshRenderer>()) {
        GameObject* o = &mr->gameObject();
        // The material check also guards the reads below and in MakeInstance.
        if (!o->activeInHierarchy() || o->destroyed() || !mr->enabled() || !mr->material) continue;
        if (mr->litBy && !mr->litBy->enabled()) continue;
        // Looked up before culling, because the test needs the mesh's bounding sphere.
        GpuMesh& mesh = MeshFor(*mr);
        Transform& t = o->transform();
        Vec3 pos;
        Quat rot;
        t.GetDrawnPose(pos, rot);
        // The renderer's own size and offset apply first, inside the object's space, so they turn
        // and scale along with it.
        Mat4 model = Mat4::TRS(pos, rot, t.lossyScale()) * Mat4::TRS(mr->offset, Quat::Identity(), mr->size);
        const bool seeThrough = mr->material->color.a < 0.99f;
        // Something out of sight may still throw its shadow into sight.
        const bool casts = v.tier.shadows && mr->castShadows && !seeThrough && InFrustum(v.shadowPlanes, model, mesh);
        const bool seen = InFrustum(v.planes, model, mesh);
        if (!seen) ++stats_.culled;
        if (!seen && !casts) continue;
        Batch& b = batches_[KeyOf(*mr)];
        b.mesh = &mesh;
        const Instance inst = MakeInstance(*mr, model);
        if (casts) b.casters.push_back(inst);
        // A caster out of view is needed in the shadow map alone: no halo, contact shadow or place
        // in the visible lists.
        if (!seen) continue;
        // Depth is the distance along the view direction, not the straight distance to the eye.
        Drawn d{Dot(model.TransformPoint(mesh.centre) - v.camPos, v.fwd), inst};
        if (mr->litBy) {
            const Vec3 s = t.lossyScale();
            // A lamp of 0.2 by 0.1 at scale 1 gets a halo radius of 0.32.
            const float r = 1.6f * std::max(std::fabs(mr->size.x * s.x), std::fabs(mr->size.y * s.y));
            const Color glow = mr->material->emission;
            // Out in front of the lens (its object faces the way the lamp shines), clear of the body,
            // and only seen from the side it shines to.
            const Vec3 facing = rot * Vec3::Forward(), centre = model.TransformPoint(mesh.centre) + facing * (r * 0.6f);
            // The cosine between the lamp's facing and the direction to the eye. The halo's alpha
            // climbs from the cutoff to its full 0.45 at 0.5; at 0.25 it is 0.225.
            const float towardEye = Dot(facing, Normalized(v.camPos - centre));
            if (towardEye > 0.05f)
                haloes_.push_back({centre, {glow.r, glow.g, glow.b, 0.45f * std::min(1.0f, towardEye * 2.0f)}, r});
        }
        (seeThrough ? b.transparent : b.opaque).push_back(d);
        ++stats_.instances;
        if (mr->contactShadow || mr->mesh == MeshKind::CarBody) AddContactShadow(model, v);
    }
    // Opaque things front to back, so the depth test rejects hidden pixels before they are lit;
    // see-through things back to front, so they blend in the right order.
    order_.clear();
    for (auto& [k, b] : batches_) {
        std::sort(b.opaque.begin(), b.opaque.end(), [](const Drawn& x, const Drawn& y) { return x.depth < y.depth; });
        std::sort(b.transparent.begin(), b.transparent.end(),
                  [](const Drawn& x, const Drawn& y) { return x.depth > y.depth; });
        if (!b.opaque.empty() || !b.transparent.empty() || !b.casters.empty()) order_.push_back(&b);
    }
    // A batch without opaque instances counts as infinitely far, so it sorts behind those that can
    // hide something.
    auto nearest = [](const Batch* b) { return b->opaque.empty() ? 1e30f : b->opaque.front().depth; };
    std::stable_sort(order_.begin(), order_.end(), [&](const Batch* x, const Batch* y) { return nearest(x) < nearest(y); });
    upload_.clear();
    for (Batch* b : order_) {
        b->base = upload_.size();
        for (const Drawn& d : b->opaque) upload_.push_back(d.instance);
        for (const Drawn& d : b->transparent) upload_.push_back(d.instance);
        upload_.insert(upload_.end(), b->casters.begin(), b->casters.end());
    }
    // Fresh storage each frame lets the driver keep the old contents for draws still in flight,
    // rather than wait for them.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(upload_.size() * sizeof(Instance)), upload_.data(),
                 GL_STREAM_DRAW);
}

// Tests the mesh's bounding sphere against six inward-facing planes. The planes must have unit
// normals, or the distance could not be compared with the radius. With a radius of 1.5, a centre
// 1.2 outside a plane is kept and one 2 outside is culled. Near a corner it may keep something
// that is out of sight, which costs a draw but loses nothing.
bool GlRenderer::InFrustum(const Plane (&planes)[6], const Mat4& model, const GpuMesh& mesh) {
    Vec3 centre = model.TransformPoint(mesh.centre);
    auto axisScale = [&](int col) {
        return std::sqrt(model.at(0, col) * model.at(0, col) + model.at(1, col) * model.at(1, col) +
                         model.at(2, col) * model.at(2, col));
    };
    // The largest axis scale keeps the sphere big enough under uneven scaling: a radius of 1.5
    // scaled by 1, 1 and 3 becomes 4.5.
    float radius = mesh.radius * std::max({axisScale(0), axisScale(1), axisScale(2)});
    for (const Plane& p : planes)
        if (p.a * centre.x + p.b * centre.y + p.c * centre.z + p.d < -radius) return false;
    return true;
}

// Packs the material and matrix into the layout DrawBatches describes to GL. The material must not
// be null; GatherInstances has checked it.
GlRenderer::Instance GlRenderer::MakeInstance(const MeshRenderer& mr, const Mat4& model) {
    const Material& m = *mr.material;
    const Color col = m.color;
    Instance inst;
    std::memcpy(inst.model, model.m, sizeof inst.model);
    inst.color[0] = col.r;
    inst.color[1] = col.g;
    inst.color[2] = col.b;
    inst.color[3] = col.a;
    // An emission colour without its keyword counts as black.
    bool glow = m.IsKeywordEnabled("_EMISSION");
    inst.emission[0] = glow ? m.emission.r : 0;
    inst.emission[1] = glow ? m.emission.g : 0;
    inst.emission[2] = glow ? m.emission.b : 0;
    // Smoothness rides in the emission's unused fourth component.
    inst.emission[3] = std::clamp(m.smoothness, 0.0f, 1.0f);
    inst.pattern[0] = static_cast<float>(m.pattern);
    // The floor keeps the pattern's scale from reaching zero or going negative.
    inst.pattern[1] = std::max(0.05f, m.patternScale);
    inst.pattern[2] = inst.pattern[3] = 0;
    return inst;
}

// Units 1 and 2 have to match the sampler numbers in SetMeshUniforms. Unit 0 is made active again
// at the end, so later texture binds do not replace the shadow map or the noise.
void GlRenderer::DrawOpaquePass(const View& v) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, v.tier.shadows ? shadowTex_ : 0);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, noiseTex_);
    glActiveTexture(GL_TEXTURE0);
    DrawBatches(false, false, v);
}

// Makes a variant current, linking it if this is its first use. If it failed, the general program
// takes its place; the recursion ends there, and false means that one failed as well.
bool GlRenderer::UseMeshProgram(int variant, const View& v) {
    if (!meshPrograms_[variant] && !meshFailed_[variant]) LinkMeshProgram(variant);
    if (meshFailed_[variant]) return variant != shaders::kAnyPattern && UseMeshProgram(shaders::kAnyPattern, v);
    const unsigned p = meshPrograms_[variant];
    glUseProgram(p);
    // Uniform values stay with their program, so one upload per program and frame serves every
    // batch drawn with it.
    if (meshViewFrame_[variant] != frame_) {
        meshViewFrame_[variant] = frame_;
        SetMeshUniforms(p, v);
    }
    return true;
}

// Marks a failure, so that neither UseMeshProgram nor the loop in Render tries the variant again.
void GlRenderer::LinkMeshProgram(int variant) {
    // The general variant is the last index, so the per-variant arrays need one slot more than
    // there are patterns.
    static_assert(kMeshVariants == shaders::kAnyPattern + 1);
    std::string error;
    const std::string header = shaders::MeshHeader(shaders::kHeader, variant);
    meshPrograms_[variant] = LinkProgram(header.c_str(), shaders::kMeshVs, shaders::kMeshFs, error);
    meshFailed_[variant] = meshPrograms_[variant] == 0;
    if (meshFailed_[variant]) meshError_ = error;
    ++stats_.programsLinked;
}

// The program must already be in use, because glUniform writes to the current one. A name the
// linker dropped from a variant yields location -1, which GL ignores.
void GlRenderer::SetMeshUniforms(unsigned p, const View& v) {
    glUniformMatrix4fv(U(p, "uViewProj"), 1, GL_FALSE, v.viewProj.m);
    glUniformMatrix4fv(U(p, "uShadowMat"), 1, GL_FALSE, v.shadowMat.m);
    Set3(p, "uCamPos", v.camPos);
    // The shader gets the direction toward the sun, the reverse of the way the light travels.
    Set3(p, "uSunDir", v.sunTravel * -1.0f);
    Set3(p, "uSunColor", v.sunLight);
    // Shade is lit by the sky: blue from above, paler from the horizon, warm from the sunlit
    // ground below.
    Set3(p, "uSkyAmbient", Color{0.4f, 0.46f, 0.58f, 1});
    Set3(p, "uHorizonAmbient", Color{0.42f, 0.44f, 0.47f, 1});
    Set3(p, "uGroundAmbient", Color{0.32f, 0.28f, 0.24f, 1});
    Set3(p, "uFogColor", kFog);
    Set3(p, "uHorizon", kHorizon);  // what glass and paint mirror
    Set3(p, "uZenith", kZenith);
    // Density times distance comes to 1.6 at the far plane whatever its distance, so a shorter
    // view gets thicker fog: about 0.0053 at 300 and 0.0114 at 140.
    glUniform1f(U(p, "uFogDensity"), 1.6f / v.farClip);
    glUniform1i(U(p, "uShadows"), v.tier.shadows ? 1 : 0);
    glUniform1i(U(p, "uShadowMap"), 1);
    glUniform1i(U(p, "uNoise"), 2);
    glUniform1f(U(p, "uTime"), v.time);
    // Zero while there is no shadow map, which avoids dividing by its size.
    glUniform1f(U(p, "uShadowTexel"), shadowSize_ > 0 ? 1.0f / static_cast<float>(shadowSize_) : 0.0f);
    // Against acne: each point is looked up up to a texel and a half off its surface, and two
    // centimetres nearer the sun (a small bias, so shadows stay attached to what casts them).
    glUniform1f(U(p, "uShadowNormalOffset"), v.shadowTexel * 1.5f);
    // The bias is given as a share of the map's depth range: 0.02 of 219 metres is about 0.00009.
    glUniform1f(U(p, "uShadowBias"), 0.02f / kShadowDepth);
    SetLampUniforms(p, v.lamps);
}

// The depth test is still on from the opaque pass, so walls hide what is behind them, while depth
// writes are off so that see-through things do not cut each other out. The state is put back at
// the end for the UI and the next clear.
void GlRenderer::DrawSeeThroughPass(Scene& scene, const View& v) {
    BlendOverOpaque();
    glDepthMask(GL_FALSE);
    DrawBatches(false, true, v);
    DrawEffects(scene, v.viewProj, v.right, v.up, v.tier.smoke);
    DrawWorldText(scene, v.viewProj);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
}

// Returns the last frame as RGBA, top row first, and its size through the references. The result
// is empty if either side is zero. A GL context must be current.
std::vector<unsigned char> GlRenderer::ReadPixels(int& width, int& height) {
    // Without the kept copy the frame is in the window's back buffer, until the swap.
    width = presentToWindow ? lastWidth_ : outTarget_.width;
    height = presentToWindow ? lastHeight_ : outTarget_.height;
    // Widened before multiplying, so a large picture cannot overflow an int.
    std::vector<unsigned char> px(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    if (px.empty()) return px;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, presentToWindow ? 0 : outTarget_.fbo);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    // GL rows run bottom up; images top down.
    size_t row = static_cast<size_t>(width) * 4;
    std::vector<unsigned char> line(row);
    // Swaps rows from the outside in. With five rows, 0 trades with 4 and 1 with 3, and the middle
    // one stays.
    for (int y = 0; y < height / 2; ++y) {
        unsigned char* a = px.data() + static_cast<size_t>(y) * row;
        unsigned char* b = px.data() + static_cast<size_t>(height - 1 - y) * row;
        std::memcpy(line.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, line.data(), row);
    }
    return px;
}

}  // namespace cp::gl
