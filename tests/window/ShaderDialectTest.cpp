// The renderer's programs build in both GLSL dialects the game ships: 3.30 core for the desktop and
// ES 3.00 for WebGL 2 in the browser. Mesa's desktop GL takes ES 3.00 sources (ARB_ES3_compatibility)
// and applies the ES rules, so a source the browser would reject fails here first.
#include <gtest/gtest.h>

#include "platform/render/gl/Gl.h"
#include "platform/render/gl/Shaders.h"
#include "window/WindowFixture.h"

namespace {

class ShaderDialectTest : public WindowFixture {};

bool HasEs3Compatibility() {
    GLint n = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &n);
    for (GLint i = 0; i < n; ++i) {
        const char* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (e && std::string_view(e) == "GL_ARB_ES3_compatibility") return true;
    }
    return false;
}

TEST_F(ShaderDialectTest, EveryProgramBuildsAsDesktopGlslAndAsGlslEs) {
    OPEN_WINDOW_OR_SKIP();
    if (!HasEs3Compatibility()) GTEST_SKIP() << "this GL cannot compile GLSL ES 3.00 sources";
    struct Dialect {
        const char* name;
        const char* header;
    };
    for (Dialect d :
         {Dialect{"GLSL 3.30", cp::gl::shaders::kDesktopHeader}, Dialect{"GLSL ES 3.00", cp::gl::shaders::kEsHeader}}) {
        for (const auto& p : cp::gl::shaders::kPrograms) {
            std::string error;
            unsigned program = cp::gl::LinkProgram(d.header, p.vs, p.fs, error);
            EXPECT_NE(program, 0u) << p.name << " as " << d.name << ": " << error;
            if (program) glDeleteProgram(program);
        }
        for (int variant = 0; variant < cp::gl::shaders::kAnyPattern; ++variant) {
            std::string error;
            const std::string header = cp::gl::shaders::MeshHeader(d.header, variant);
            unsigned program =
                cp::gl::LinkProgram(header.c_str(), cp::gl::shaders::kMeshVs, cp::gl::shaders::kMeshFs, error);
            EXPECT_NE(program, 0u) << "mesh for pattern " << variant << " as " << d.name << ": " << error;
            if (program) glDeleteProgram(program);
        }
    }
}

TEST_F(ShaderDialectTest, TheEsDialectRejectsWhatOnlyDesktopGlslAllows) {
    OPEN_WINDOW_OR_SKIP();
    if (!HasEs3Compatibility()) GTEST_SKIP() << "this GL cannot compile GLSL ES 3.00 sources";
    // An int where a float belongs: fine in 3.30, an error in ES 3.00. Without this the test above
    // could pass on a driver that checks nothing.
    const char* vs = "\nvoid main() { gl_Position = vec4(0.0); }\n";
    const char* fs = "\nout vec4 c;\nvoid main() { float x = 1; c = vec4(x); }\n";
    std::string error;
    unsigned desktop = cp::gl::LinkProgram(cp::gl::shaders::kDesktopHeader, vs, fs, error);
    EXPECT_NE(desktop, 0u) << error;
    if (desktop) glDeleteProgram(desktop);
    unsigned es = cp::gl::LinkProgram(cp::gl::shaders::kEsHeader, vs, fs, error);
    EXPECT_EQ(es, 0u);
    if (es) glDeleteProgram(es);
}

}  // namespace
