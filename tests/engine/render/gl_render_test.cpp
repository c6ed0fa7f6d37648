// Real OpenGL pixels. GlUnderXvfb runs this binary again on a virtual display (Mesa's software
// renderer) with GRIMBLE_GL_TESTS set, and only then do the GlWindow tests draw: the curve bend
// against the CPU's sums, the GLSL ES build of the shaders, cameras layered by depth, blinking
// materials and the overlay blended over the scene.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include "engine/core/durable_file.h"
#include "engine/render/gl_backend.h"
#include "engine/render/gl_program.h"
#include "engine/render/gl_shaders.h"
#include "engine/render/light.h"
#include "engine/render/render_server.h"
#include "engine/render/renderers.h"
#include "engine/render/screenshot.h"
#include "engine/render/shader_globals.h"
#include "support/case_names.h"
#include "support/temp_folder.h"
#include "support/xvfb.h"
#include "tests/engine/core/engine_fixture.h"

namespace engine {
namespace {

// Runs one test binary in two roles: the outer run only starts a second run on a virtual display
// and reads its output, and the inner one opens SDL windows and checks pixels. In the inner run
// GlWindowTest makes the context first, then boots the engine, then adds a RenderServer over the
// GL backend. A test fills the scene or the overlay, draws, reads the framebuffer back and
// compares single pixels or the centre of the bright ones. The window, the engine's screen and the
// images read back share this size, so the pixel positions written in the tests hold for 200 by
// 300 only.
constexpr glm::ivec2 kSize{200, 300};

// Only the variable's presence counts: set to an empty value it still means the inner run.
bool InsideXvfbRun() {
    return std::getenv("GRIMBLE_GL_TESTS") != nullptr;
}

// The command starts this same executable through /proc, with this process's own pid written out,
// since "self" would name whichever process of the command line resolves it. The filter's second
// pattern takes in the parameterized suites, whose names begin with "Cases/". Neither pattern
// matches GlUnderXvfb, so the inner run does not start another.
TEST(GlUnderXvfb, TheWindowTestsPass) {
    if (InsideXvfbRun()) GTEST_SKIP() << "this is the run inside";
    if (!::testing_support::HaveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
    // The GL driver keeps some memory to the end of the process, which a sanitizer build
    // would count as a leak of ours.
    auto run = ::testing_support::RunUnderXvfb(
        "env GRIMBLE_GL_TESTS=1 ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\" /proc/" +
        std::to_string(getpid()) + "/exe --gtest_filter='GlWindow*:*/GlWindow*'");
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_NE(run.output.find("[  PASSED  ]"), std::string::npos) << run.output;
    // A gtest run whose tests all skip still exits with 0, so without this a variable lost on the
    // way would pass for success.
    EXPECT_EQ(run.output.find("SKIPPED"), std::string::npos) << run.output;
}

// A window with a GL context of the asked kind, gone with the object.
struct GlWindow {
    // Each failure returns or falls through with the members still null, so a caller has to check
    // context before drawing. The attributes are set before the window is made, because SDL
    // chooses the window's pixel format from them. SDL also makes the new context current on this
    // thread.
    GlWindow(int profile, int major, int minor) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return;
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minor);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
        window = SDL_CreateWindow("test", 0, 0, kSize.x, kSize.y, SDL_WINDOW_OPENGL);
        if (window) context = SDL_GL_CreateContext(window);
    }
    // The context goes before the window it was made for, and the video subsystem last.
    ~GlWindow() {
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

class GlWindowTest : public testing_support::EngineFixture {
  protected:
    // Skipping returns from here before the base fixture is set up, but gtest calls TearDown all
    // the same, which is why TearDown asks the same question first.
    void SetUp() override {
        if (!InsideXvfbRun()) GTEST_SKIP() << "runs on a virtual display, from GlUnderXvfb";
        EngineFixture::SetUp();
        // The window comes before the backend, which is made on the context current at that time.
        window_ = std::make_unique<GlWindow>(SDL_GL_CONTEXT_PROFILE_CORE, 3, 3);
        ASSERT_TRUE(window_->context) << SDL_GetError();
        AddScene("empty", {{"objects", nlohmann::json::array()}});
        Boot();
        ASSERT_TRUE(scenes().LoadNow("empty"));
        // With the engine's screen as large as the window, a point from WorldToScreenPoint can be
        // compared directly with a pixel of the frame read back.
        engine::GetScreen().SetSize(kSize.x, kSize.y);
        std::string error;
        auto backend = MakeGlRenderBackend(&error);
        ASSERT_TRUE(backend) << error;
        // The engine takes over the server; server_ only borrows it, and must not be used once the
        // engine is torn down.
        server_ = &engine().AddServer(std::make_unique<RenderServer>(std::move(backend)));
    }
    // Takes things apart in the reverse order: the backend while the context still stands, then
    // the engine, then the window. The error count is read while the log is still in use. server_
    // is still null if an assertion in SetUp failed early.
    void TearDown() override {
        if (!InsideXvfbRun()) return;
        EXPECT_EQ(log_.Count(LogLevel::Error), 0) << "the driver refused a call";
        if (server_) server_->ReplaceBackend(nullptr);
        EngineFixture::TearDown();
        window_.reset();
    }

    // The camera keeps its default rotation and looks along +z, so one at z = -10 sees boxes
    // around the origin. Cameras of a lower depth draw first.
    Camera& AddCamera(glm::vec3 position, Color background, float depth = 0.0f) {
        GameObject* o = CreateObject("Camera");
        o->transform().SetPosition(position);
        auto* camera = o->AddComponent<Camera>();
        camera->backgroundColor = background;
        camera->depth = depth;
        return *camera;
    }

    // A box that shows exactly its emission colour, whatever the light.
    GameObject& AddGlowingBox(glm::vec3 position, float size, Color glow, int layer = 0) {
        GameObject* o = CreateObject("Box");
        o->SetLayer(layer);
        o->transform().SetPosition(position);
        o->transform().SetLocalScale(glm::vec3(size));
        o->AddComponent<MeshFilter>()->shape = PrimitiveShape::Box;
        auto material = std::make_shared<Material>();
        // Light is multiplied by the surface colour, so black leaves nothing of it and the
        // emission alone reaches the pixel.
        material->color = Color::Black();
        material->emission = glow;
        o->AddComponent<MeshRenderer>()->SetMaterial(material);
        return *o;
    }

    // The server was added to the engine, so one turn of the engine's loop draws the frame; the
    // pixels are read right after it.
    Image DrawFrame() {
        RunFrames(1);
        return ReadFramebuffer(kSize);
    }

    // The image holds its top row first, so the height is turned round: screen point (2, 2) of a
    // 300-row image is row 297, and its bytes start at (297 x 200 + 2) x 4. The point has to lie
    // inside the image, as nothing here checks it.
    static glm::u8vec3 At(const Image& image, glm::vec2 screen) {  // screen: y from the bottom
        int x = static_cast<int>(screen.x);
        int y = image.height - 1 - static_cast<int>(screen.y);
        const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(image.width) +
                                        static_cast<size_t>(x)) *
                                       4];
        return {p[0], p[1], p[2]};
    }

    // The centre of the pixels brighter than half, in screen pixels (y from the bottom).
    static glm::vec2 BrightCentre(const Image& image, int* count) {
        // Summed in double, so that adding up thousands of pixel positions loses nothing that
        // matters to a one-pixel tolerance.
        glm::dvec2 sum(0.0);
        *count = 0;
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                // Only the red byte is looked at, which is enough for a white box on black.
                if (image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(image.width) +
                                static_cast<size_t>(x)) *
                               4] > 128) {
                    // The half steps count from pixel centres, as a projected point does: the top
                    // row of 300 has y = 299.5 and the first column x = 0.5.
                    sum += glm::dvec2(x + 0.5, image.height - y - 0.5);
                    ++*count;
                }
            }
        }
        // With no bright pixel there is nothing to divide by, and the answer is (-1, -1), a place
        // off the screen; callers tell this case by the count.
        return *count ? glm::vec2(sum / static_cast<double>(*count)) : glm::vec2(-1.0f);
    }

    std::unique_ptr<GlWindow> window_;
    RenderServer* server_ = nullptr;
};

struct CurveCase {
    float strength;
    glm::vec3 point;
};

class GlWindowCurve : public GlWindowTest, public testing::WithParamInterface<CurveCase> {};

// Draws a small white box with the bend done by the shader, then bends the box's centre with
// CurveWorldPoint and projects it. The two places may differ by a pixel, since the centre of the
// lit pixels is not exactly the projected centre of the box.
TEST_P(GlWindowCurve, TheBendPutsThingsWhereTheCpuSays) {
    const CurveCase& c = GetParam();
    Camera& camera = AddCamera({0, 2, 0}, Color::Black());
    AddGlowingBox(c.point, 0.5f, Color::White());
    Shader::SetGlobalFloat(kCurveStrength, c.strength);
    Image image = DrawFrame();
    // The global value outlives this test's scene, so it is put back for the tests that draw after
    // it.
    Shader::SetGlobalFloat(kCurveStrength, 0.0f);

    int count = 0;
    glm::vec2 seen = BrightCentre(image, &count);
    ASSERT_GT(count, 4) << "the box is not on the screen";
    glm::vec3 bent = CurveWorldPoint(c.point, camera.transform().position(), c.strength);
    glm::vec2 expected = glm::vec2(camera.WorldToScreenPoint(bent));
    EXPECT_NEAR(seen.x, expected.x, 1.0f);
    EXPECT_NEAR(seen.y, expected.y, 1.0f);
    // Strength 0 is the control without a bend. In the other cases the bend has to move the point
    // by over 8 pixels, far beyond the tolerance of 1, or a shader that ignored the curve could
    // pass.
    if (c.strength != 0.0f) {
        glm::vec2 straight = glm::vec2(camera.WorldToScreenPoint(c.point));
        EXPECT_GT(glm::distance(straight, expected), 8.0f) << "the case bends too little to tell";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GlWindowCurve,
                         testing::Values(CurveCase{0.0f, {0, 0, 30}}, CurveCase{0.003f, {0, 2, 30}},
                                         CurveCase{0.004f, {3, 3, 20}},
                                         CurveCase{-0.002f, {-2, -1, 25}}),
                         [](const testing::TestParamInfo<CurveCase>& p) {
                             // The name comes from the strength alone, and gtest wants each name
                             // once, so two cases cannot share a strength.
                             return "Strength" + ::testing_support::CaseNumber(p.param.strength);
                         });

// A linked program is kept for later runs and loaded from there; a kept file that is damaged,
// or that another pair of sources was kept under, is compiled over.
TEST_F(GlWindowTest, AProgramIsKeptLoadedAgainAndCompiledOverWhenItsFileIsBad) {
    ::testing_support::TempFolder folder;
    std::optional<GlProgramCache> cache = GlProgramCache::ForCurrentContext(folder.path());
    ASSERT_TRUE(cache) << "Mesa gives its programs back";
    const std::string vertex = OverlayVertexShader(GlslDialect::Core330);
    const std::string textured = OverlayFragmentShader(GlslDialect::Core330);
    const std::string plain = OverlayFragmentShader(GlslDialect::Core330, false);
    std::string error;
    // Each call makes a new program object, so the cache file is all that can carry a result from
    // one build to the next. Asking for uScreen shows that a loaded program is usable and did not
    // merely report success.
    auto build = [&](const std::string& fragment) {
        auto program = std::make_unique<GlProgram>();
        EXPECT_TRUE(program->Build(vertex, fragment, &error, &*cache)) << error;
        EXPECT_GE(program->Uniform("uScreen"), 0);
        return program;
    };
    const std::filesystem::path file = cache->FileOf(vertex, textured);
    // The folder is new, so the first build finds nothing, compiles and leaves the file that the
    // second one loads.
    EXPECT_FALSE(build(textured)->loadedFromCache());
    auto kept = ReadWholeFile(file, nullptr);
    ASSERT_TRUE(kept);
    EXPECT_TRUE(build(textured)->loadedFromCache());

    std::string damaged = *kept;
    // The exclusive or with a non-zero value is sure to change the byte, whatever the driver wrote
    // there.
    damaged[damaged.size() / 2] = static_cast<char>(damaged[damaged.size() / 2] ^ 0x5a);
    // Three kinds of damage: one changed byte with the length kept, a file cut in half, and an
    // empty one. Each time the build must succeed by compiling, and leave the same bytes as
    // before.
    for (const std::string& bad : {damaged, kept->substr(0, kept->size() / 2), std::string()}) {
        ASSERT_TRUE(WriteFileDurably(file, bad, &error)) << error;
        EXPECT_FALSE(build(textured)->loadedFromCache());
        EXPECT_EQ(ReadWholeFile(file, nullptr), kept) << "written again";
    }
    // The plain program's name holding the textured one's bytes.
    ASSERT_TRUE(WriteFileDurably(cache->FileOf(vertex, plain), *kept, &error)) << error;
    EXPECT_FALSE(build(plain)->loadedFromCache());
    // Loading now shows that the build before it replaced the wrong bytes with the plain program's
    // own.
    EXPECT_TRUE(build(plain)->loadedFromCache());
}

// Two cameras stand at the same place and share the screen: the first draws all layers but 5, the
// second only layer 5. The far red box can cover the near green one only if the depth was cleared
// between them.
TEST_F(GlWindowTest, ACameraClearingOnlyDepthDrawsItsLayerOverTheOneBelow) {
    int ui = 5;
    Camera& backdrop = AddCamera({0, 0, -10}, {0, 0, 1, 1}, 0.0f);
    backdrop.cullingMask = ~(1u << ui);
    Camera& front = AddCamera({0, 0, -10}, {1, 1, 1, 1}, 1.0f);
    // The colour is kept, so this camera's white background must not appear; the corner checked
    // below stays the backdrop's blue.
    front.clearFlags = CameraClear::DepthOnly;
    front.cullingMask = 1u << ui;
    AddGlowingBox({0, 0, -5}, 2.0f, {0, 1, 0, 1});     // near, seen by the backdrop camera
    AddGlowingBox({0, 0, 5}, 2.0f, {1, 0, 0, 1}, ui);  // far, but drawn after a depth clear
    Image image = DrawFrame();
    EXPECT_EQ(At(image, {100, 150}), glm::u8vec3(255, 0, 0));
    // The near box's face is 4 units from the camera and the far one's 14, so the green picture is
    // 3.5 times as large. Sixty pixels above the middle is past the red box but still on the green
    // one.
    EXPECT_EQ(At(image, {100, 150 + 60}), glm::u8vec3(0, 255, 0));
    EXPECT_EQ(At(image, {2, 2}), glm::u8vec3(0, 0, 255));
}

TEST_F(GlWindowTest, TheOverlayBlendsOverTheSceneWithItsTexture) {
    AddCamera({0, 0, -10}, Color::Black());
    auto image = std::make_shared<Image>();
    image->width = 1;
    image->height = 2;
    image->rgba = {255, 0, 0, 255, 0, 255, 0, 255};  // the top row red, the bottom one green
    // Without smoothing the two rows do not mix, so pixels well inside either half have exactly
    // its colour.
    image->smooth = false;
    RunFrames(1);
    // Filled between the frame's start and the renderer's turn, as the interface does.
    server_->overlay().AddQuad({0, 0}, {100, 300}, {0, 0}, {1, 1}, {1, 1, 1, 1}, image);
    // Half-transparent white over black gives 127.5, hence the tolerance around 128 below. This
    // quad has no texture, while its neighbours in the list do, so the drawing order must survive
    // the change between the two kinds.
    server_->overlay().AddQuad({100, 0}, {200, 300}, {0, 0}, {1, 1}, {1, 1, 1, 0.5f});
    server_->overlay().AddQuad({150, 0}, {200, 100}, {0, 0}, {1, 1}, {0, 0, 1, 1});  // opaque
    server_->overlay().AddQuad({180, 0}, {190, 100}, {0, 0}, {1, 1}, {1, 1, 1, 1}, image);
    // Drawn by hand, because another turn of the loop would begin a new frame and drop the quads
    // just added.
    server_->Render();
    Image frame = ReadFramebuffer(kSize);
    EXPECT_EQ(At(frame, {160, 50}), glm::u8vec3(0, 0, 255));
    // The textured quad is 100 pixels high, so y = 75 falls in its upper half, the red row of the
    // image.
    EXPECT_EQ(At(frame, {185, 75}), glm::u8vec3(255, 0, 0));  // drawn after it, over it
    EXPECT_EQ(At(frame, {50, 250}), glm::u8vec3(255, 0, 0));
    EXPECT_EQ(At(frame, {50, 50}), glm::u8vec3(0, 255, 0));
    glm::u8vec3 half = At(frame, {150, 150});
    EXPECT_NEAR(half.r, 128, 2);
    EXPECT_EQ(At(DrawFrame(), {150, 150}), glm::u8vec3(0, 0, 0));  // the next frame starts empty
}

// The scene is left out under the interface's opaque bars and backdrops: the picture is the same.
TEST_F(GlWindowTest, OpaqueInterfaceQuadsCoverTheSceneAsIfItWereDrawnUnderThem) {
    AddCamera({0, 0, -10}, {0, 0, 1, 1});
    // The box's front face lies at z = 5, 15 units from the camera, and reaches 10 units each way.
    // Green therefore means the scene was drawn, and blue that only the background was.
    AddGlowingBox({0, 0, 15}, 20.0f, {0, 1, 0, 1});  // fills the picture
    RunFrames(1);
    server_->overlay().AddQuad({0, 250}, {200, 300}, {0, 0}, {1, 1}, {1, 0, 0, 1});  // top bar
    server_->overlay().AddQuad({0, 0}, {200, 40}, {0, 0}, {1, 1}, {1, 1, 1, 0.5f});
    server_->Render();
    Image frame = ReadFramebuffer(kSize);
    EXPECT_EQ(At(frame, {100, 275}), glm::u8vec3(255, 0, 0));
    // The bar covers rows 250 to 299, so this is the first row where the scene has to be there; an
    // area left out one row too large would show here.
    EXPECT_EQ(At(frame, {100, 249}), glm::u8vec3(0, 255, 0));  // the row under the bar
    glm::u8vec3 half = At(frame, {100, 20});                   // the scene under a translucent bar
    EXPECT_NEAR(half.r, 128, 2);
    // White and green both have full green, so the blend stays at 255. Had the scene been left out
    // under this bar, the value would be near 128.
    EXPECT_EQ(half.g, 255);

    RunFrames(1);
    auto image = std::make_shared<Image>();
    image->width = image->height = 1;
    image->rgba = {255, 255, 0, 255};
    server_->overlay().AddQuad({10, 10}, {50, 50}, {0, 0}, {1, 1}, {1, 1, 1, 1}, image);
    // This quad hides the yellow one added before it as well as the scene, while the one added
    // after it stays visible.
    server_->overlay().AddQuad({0, 0}, {200, 300}, {0, 0}, {1, 1}, {0, 0, 0, 1});  // backdrop
    server_->overlay().AddQuad({100, 100}, {150, 150}, {0, 0}, {1, 1}, {1, 1, 1, 1}, image);
    server_->Render();
    frame = ReadFramebuffer(kSize);
    EXPECT_EQ(At(frame, {30, 30}), glm::u8vec3(0, 0, 0));
    EXPECT_EQ(At(frame, {125, 125}), glm::u8vec3(255, 255, 0));
    EXPECT_EQ(At(frame, {180, 280}), glm::u8vec3(0, 0, 0));
    EXPECT_EQ(At(DrawFrame(), {180, 280}), glm::u8vec3(0, 255, 0));  // and back without it
}

// Both boxes have the same dim glow and differ only in the blinks flag, so the right one shows
// that the global value leaves ordinary materials alone.
TEST_F(GlWindowTest, BlinkingMaterialsFlashWithTheGlobalValueAndOthersDoNot) {
    AddCamera({0, 0, -10}, Color::Black());
    GameObject& runner = AddGlowingBox({-2, 0, 0}, 2.0f, {0.2f, 0.2f, 0.2f, 1});
    AddGlowingBox({2, 0, 0}, 2.0f, {0.2f, 0.2f, 0.2f, 1});
    auto blinking =
        std::make_shared<Material>(runner.GetComponent<MeshRenderer>()->sharedMaterial());
    // Set on a copy, so the material the box was made with is not changed.
    blinking->blinks = true;
    runner.GetComponent<MeshRenderer>()->SetMaterial(blinking);
    Camera& camera = *FindObject("Camera")->GetComponent<Camera>();
    // The boxes are 2 units wide around z = 0, so z = -1 is the middle of the face turned to the
    // camera.
    glm::vec2 left(camera.WorldToScreenPoint({-2, 0, -1}));
    glm::vec2 right(camera.WorldToScreenPoint({2, 0, -1}));

    Shader::SetGlobalFloat(kBlinkingValue, 1.0f);
    Image on = DrawFrame();
    // The second frame is the unlit half of the blink, and it also leaves the global at 0 for
    // later tests. The box then shows its own glow, 0.2 x 255 = 51.
    Shader::SetGlobalFloat(kBlinkingValue, 0.0f);
    Image off = DrawFrame();
    EXPECT_GT(At(on, left).r, 150);
    EXPECT_NEAR(At(off, left).r, 51, 2);
    EXPECT_NEAR(At(on, right).r, 51, 2);
}

struct LightCase {
    const char* what;
    bool pointLight;
    bool textured;
    glm::u8vec3 expected;
};

class GlWindowLight : public GlWindowTest, public testing::WithParamInterface<LightCase> {};

// The face towards the camera, lit head-on: ambient 0.1 and a sun of 0.3 give 0.4 of the
// surface's colour; a green point light two units in front of it adds 0.5 x 0.8 squared.
TEST_P(GlWindowLight, AFaceGetsTheLightOfItsSunPointsAndTexture) {
    const LightCase& c = GetParam();
    AddCamera({0, 0, -10}, Color::Black());
    auto* sun = CreateObject("Sun")->AddComponent<Light>();
    sun->color = {0.3f, 0.3f, 0.3f, 1};
    sun->ambientColor = {0.1f, 0.1f, 0.1f, 1};
    // The bulb is at z = -3 and the box's face at z = -1. It adds 0.5 x 0.64 = 0.32 to green
    // alone: 0.4 + 0.32 = 0.72, and 0.72 x 255 is about 184.
    if (c.pointLight) {
        GameObject* bulb = CreateObject("Bulb");
        bulb->transform().SetPosition({0, 0, -3});
        auto* point = bulb->AddComponent<Light>();
        point->type = LightType::Point;
        point->color = {0, 1, 0, 1};
        point->intensity = 0.5f;
    }
    GameObject* box = CreateObject("Box");
    box->transform().SetLocalScale(glm::vec3(2.0f));
    box->AddComponent<MeshFilter>()->shape = PrimitiveShape::Box;
    auto material = std::make_shared<Material>();
    if (c.textured) {
        auto texture = std::make_shared<Image>();
        texture->width = 1;
        texture->height = 1;
        // The texture multiplies the light: green 128 under 0.4 gives 51, and under 0.72 with the
        // bulb 92. Blue stays 0 whatever the light.
        texture->rgba = {255, 128, 0, 255};
        material->texture = texture;
    }
    box->AddComponent<MeshRenderer>()->SetMaterial(material);
    glm::u8vec3 seen = At(DrawFrame(), {100, 150});
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(seen[i], c.expected[i], 2) << c.what << " " << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, GlWindowLight,
                         testing::Values(LightCase{"sun", false, false, {102, 102, 102}},
                                         LightCase{"point", true, false, {102, 184, 102}},
                                         LightCase{"texture", false, true, {102, 51, 0}},
                                         LightCase{"both", true, true, {102, 92, 0}}),
                         [](const testing::TestParamInfo<LightCase>& p) {
                             return ::testing_support::CaseWords(p.param.what);
                         });

// Needs no engine, only a context, and builds without a cache so that the sources are really
// compiled. The suite's name begins with GlWindow, which is what lets the inner run's filter pick
// it up.
TEST(GlWindowEs, TheShadersBuildAsGlslEs300) {
    if (!InsideXvfbRun()) GTEST_SKIP() << "runs on a virtual display, from GlUnderXvfb";
    // Declared before the programs, so they are destroyed first, while its context still stands.
    GlWindow window(SDL_GL_CONTEXT_PROFILE_ES, 3, 0);
    ASSERT_TRUE(window.context) << SDL_GetError();
    // A desktop context might accept sources that OpenGL ES refuses, so the test stops if that is
    // what it got.
    ASSERT_TRUE(epoxy_is_desktop_gl() == false);
    std::string error;
    for (LitVariant v : {LitVariant{false, false}, LitVariant{true, false}, LitVariant{false, true},
                         LitVariant{true, true}}) {
        GlProgram lit;
        EXPECT_TRUE(lit.Build(LitVertexShader(GlslDialect::Es300, v),
                              LitFragmentShader(GlslDialect::Es300, v), &error))
            << "variant " << v.index() << ": " << error;
    }
    GlProgram effects;
    EXPECT_TRUE(effects.Build(EffectVertexShader(GlslDialect::Es300),
                              EffectFragmentShader(GlslDialect::Es300), &error))
        << error;
    for (bool textured : {true, false}) {
        GlProgram overlay;
        EXPECT_TRUE(overlay.Build(OverlayVertexShader(GlslDialect::Es300),
                                  OverlayFragmentShader(GlslDialect::Es300, textured), &error))
            << "textured " << textured << ": " << error;
    }
}

}  // namespace
}  // namespace engine
