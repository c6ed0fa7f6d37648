#include "engine/render/gl_backend.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <unordered_map>

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/log.h"
#include "engine/render/gl_program.h"
#include "engine/render/gl_shaders.h"
#include "engine/render/gl_textures.h"
#include "engine/render/overlay_cover.h"

namespace engine {

namespace {

struct GpuMesh {
    GLuint vao = 0;
    GLuint vertices = 0;
    GLuint indices = 0;
    GLsizei indexCount = 0;
    uint64_t serial = 0;    // of the mesh uploaded
    uint64_t lastUsed = 0;  // the backend's frame count when last drawn
};

struct PackedVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec2 uv;
};

void FloatAttribute(GLuint location, GLint size, GLsizei stride, size_t offset, GLuint divisor) {
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offset));
    glVertexAttribDivisor(location, divisor);
}

class GlRenderBackend : public RenderBackend {
  public:
    bool Init(std::string* error, const std::optional<std::filesystem::path>& programCache) {
        if (programCache) programCache_ = GlProgramCache::ForCurrentContext(*programCache);
        // The interface's programs are built here, as every screen draws them; the lit
        // variants and the effects' program at their first use, so that a start screen
        // compiles only what it draws (the software rasteriser's compiler is most of the first
        // frame's time and of the memory it takes).
        if (!overlay_.Build(OverlayVertexShader(GlslDialect::Core330),
                            OverlayFragmentShader(GlslDialect::Core330), error, cache()) ||
            !overlayPlain_.Build(OverlayVertexShader(GlslDialect::Core330),
                                 OverlayFragmentShader(GlslDialect::Core330, false), error,
                                 cache())) {
            return false;
        }
        textures_ = std::make_unique<GlTextureCache>();
        glGenBuffers(1, &instanceBuffer_);
        glGenVertexArrays(1, &overlayVao_);
        glGenBuffers(1, &overlayVertices_);
        glGenBuffers(1, &overlayIndices_);
        glBindVertexArray(overlayVao_);
        glBindBuffer(GL_ARRAY_BUFFER, overlayVertices_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlayIndices_);
        FloatAttribute(0, 2, sizeof(Vertex2D), offsetof(Vertex2D, position), 0);
        FloatAttribute(1, 2, sizeof(Vertex2D), offsetof(Vertex2D, uv), 0);
        FloatAttribute(2, 4, sizeof(Vertex2D), offsetof(Vertex2D, color), 0);
        glGenVertexArrays(1, &effectVao_);
        glGenBuffers(1, &effectVertices_);
        glGenBuffers(1, &effectIndices_);
        glBindVertexArray(effectVao_);
        glBindBuffer(GL_ARRAY_BUFFER, effectVertices_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, effectIndices_);
        FloatAttribute(0, 3, sizeof(EffectVertex), offsetof(EffectVertex, position), 0);
        FloatAttribute(1, 2, sizeof(EffectVertex), offsetof(EffectVertex, uv), 0);
        FloatAttribute(2, 4, sizeof(EffectVertex), offsetof(EffectVertex, color), 0);
        glBindVertexArray(0);
        return true;
    }

    ~GlRenderBackend() override {
        for (auto& [mesh, gpu] : meshes_) Free(gpu);
        glDeleteBuffers(1, &instanceBuffer_);
        glDeleteVertexArrays(1, &overlayVao_);
        glDeleteBuffers(1, &overlayVertices_);
        glDeleteBuffers(1, &overlayIndices_);
        glDeleteVertexArrays(1, &effectVao_);
        glDeleteBuffers(1, &effectVertices_);
        glDeleteBuffers(1, &effectIndices_);
    }

    std::string name() const override { return "opengl"; }

    void DrawFrame(const FramePlan& plan, const DrawList2D& overlay) override {
        glDepthMask(GL_TRUE);
        glDisable(GL_SCISSOR_TEST);
        // The game's picture, and the scissor kept on it so that no clear reaches the bars.
        picture_ = plan.viewport.empty() ? glm::ivec4(0, 0, plan.screen.x, plan.screen.y)
                                         : plan.viewport.GlRect();
        bool barred = !plan.viewport.empty() && plan.viewport.size != plan.viewport.window;
        if (barred) {
            glViewport(0, 0, plan.viewport.window.x, plan.viewport.window.y);
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        glViewport(picture_.x, picture_.y, picture_.z, picture_.w);
        glEnable(GL_SCISSOR_TEST);
        // The interface's opaque quads are drawn last over whatever is under them: the scene
        // draws only in the rows between its full-width bars, and not at all under a quad over
        // the whole picture, nor does the overlay drawn before such a quad.
        OverlayCover cover = FindOverlayCover(overlay, plan.screen);
        if (plan.screen != glm::ivec2(picture_.z, picture_.w) && !cover.sceneHidden()) {
            cover.sceneLow = 0;  // rows of another size than the picture's: draw them all
            cover.sceneHigh = picture_.w;
        }
        if (!cover.sceneHidden()) {
            glScissor(picture_.x, picture_.y, picture_.z, picture_.w);
            // What no camera covers stays black, as on a phone; a first camera that clears to
            // its own colour covers it all.
            if (!barred &&
                (plan.passes.empty() || plan.passes[0].clear != CameraClear::SolidColor)) {
                glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            }
            sceneRows_ = glm::ivec2(cover.sceneLow, cover.sceneHigh);
            for (const CameraPass& pass : plan.passes) DrawPass(plan, pass);
        }
        DrawOverlay(plan, overlay, cover);
        textures_->Collect();
        EvictUnusedMeshes();
        ReportGlError();
    }

  private:
    // Meshes not drawn for a while (made at run time and gone, or long out of view) give
    // their GPU memory back; drawing one again uploads it again.
    void EvictUnusedMeshes() {
        constexpr uint64_t kKeepFrames = 600;
        ++frame_;
        for (auto it = meshes_.begin(); it != meshes_.end();) {
            if (frame_ - it->second.lastUsed > kKeepFrames) {
                Free(it->second);
                it = meshes_.erase(it);
            } else {
                ++it;
            }
        }
    }

    // Once: a driver that refuses a call says so, without flooding the log every frame.
    void ReportGlError() {
        GLenum error = glGetError();
        if (error == GL_NO_ERROR || reportedError_) return;
        reportedError_ = true;
        Log::Error(fmt::format("OpenGL reported error 0x{:04x} while drawing a frame", error));
    }

    static void Free(GpuMesh& gpu) {
        glDeleteVertexArrays(1, &gpu.vao);
        glDeleteBuffers(1, &gpu.vertices);
        glDeleteBuffers(1, &gpu.indices);
    }

    const GpuMesh& Upload(const Mesh& mesh) {
        GpuMesh& gpu = meshes_[&mesh];
        gpu.lastUsed = frame_;
        auto count = static_cast<GLsizei>(mesh.indices.size());
        if (gpu.vao && gpu.serial == mesh.serial) return gpu;
        if (gpu.vao) Free(gpu);
        std::vector<PackedVertex> packed(mesh.positions.size());
        for (size_t i = 0; i < packed.size(); ++i)
            packed[i] = {mesh.positions[i], mesh.normals[i], mesh.uvs[i]};
        glGenVertexArrays(1, &gpu.vao);
        glGenBuffers(1, &gpu.vertices);
        glGenBuffers(1, &gpu.indices);
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.vertices);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed.size() * sizeof(PackedVertex)),
                     packed.data(), GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)),
                     mesh.indices.data(), GL_STATIC_DRAW);
        FloatAttribute(0, 3, sizeof(PackedVertex), offsetof(PackedVertex, position), 0);
        FloatAttribute(1, 3, sizeof(PackedVertex), offsetof(PackedVertex, normal), 0);
        FloatAttribute(2, 2, sizeof(PackedVertex), offsetof(PackedVertex, uv), 0);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        PointInstances(0);
        glBindVertexArray(0);
        gpu.indexCount = count;
        gpu.serial = mesh.serial;
        return gpu;
    }

    // Points the bound mesh's instance attributes at the pass's instances from first on.
    static void PointInstances(size_t first) {
        constexpr auto stride = static_cast<GLsizei>(sizeof(InstanceData));
        size_t base = first * sizeof(InstanceData);
        for (GLuint c = 0; c < 4; ++c) {
            FloatAttribute(3 + c, 4, stride,
                           base + offsetof(InstanceData, model) + c * sizeof(glm::vec4), 1);
        }
        for (GLuint c = 0; c < 3; ++c) {
            FloatAttribute(7 + c, 3, stride,
                           base + offsetof(InstanceData, normalMatrix) + c * sizeof(glm::vec3), 1);
        }
        FloatAttribute(10, 4, stride, base + offsetof(InstanceData, tint), 1);
    }

    // Switches to the lit variant a batch needs, giving it the pass's values on its first use
    // in the pass.
    GlProgram& UseLit(const FramePlan& plan, const CameraPass& pass, LitVariant variant) {
        auto index = static_cast<size_t>(variant.index());
        GlProgram& lit = lit_[index];
        if (!(litBuilt_ & (1u << index))) {
            std::string error;
            if (!BuildLit(variant, &error)) Log::Error("a lit shader does not build: " + error);
        }
        if (!lit.built()) return lit;  // its batches are left out
        lit.Use();
        if (!(litReady_ & (1u << index))) {
            litReady_ |= 1u << index;
            SetPassUniforms(lit, plan, pass);
        }
        return lit;
    }

    // Marks the variant built even when it fails, so that its fault is told once.
    bool BuildLit(LitVariant variant, std::string* error) {
        auto index = static_cast<size_t>(variant.index());
        litBuilt_ |= 1u << index;
        return lit_[index].Build(LitVertexShader(GlslDialect::Core330, variant),
                                 LitFragmentShader(GlslDialect::Core330, variant), error, cache());
    }

    static void SetPassUniforms(GlProgram& lit, const FramePlan& plan, const CameraPass& pass) {
        glUniformMatrix4fv(lit.Uniform("uViewProjection"), 1, GL_FALSE,
                           glm::value_ptr(pass.projection * pass.view));
        glUniform3fv(lit.Uniform("uCameraPosition"), 1, glm::value_ptr(pass.position));
        glUniform1f(lit.Uniform("uCurveStrength"), plan.curveStrength);
        const LightingData& l = plan.lights;
        glUniform3fv(lit.Uniform("uSunDirection"), 1, glm::value_ptr(l.sunDirection));
        glUniform3fv(lit.Uniform("uSunColor"), 1, glm::value_ptr(l.sunColor));
        glUniform3fv(lit.Uniform("uAmbient"), 1, glm::value_ptr(l.ambient));
        float fogSpan = pass.fogEnd - pass.fogStart;
        glUniform3f(lit.Uniform("uFogColor"), pass.fogColor.r, pass.fogColor.g, pass.fogColor.b);
        glUniform2f(lit.Uniform("uFogRange"), pass.fogStart,
                    fogSpan > 0.0f ? 1.0f / fogSpan : 0.0f);
        glUniform1i(lit.Uniform("uTexture"), 0);
        if (l.points.empty()) return;
        std::vector<glm::vec4> positions;
        std::vector<glm::vec3> colors;
        for (const PointLightData& p : l.points) {
            positions.emplace_back(p.position, p.range > 0.0f ? p.range : 0.0001f);
            colors.push_back(p.color);
        }
        auto n = static_cast<GLsizei>(positions.size());
        glUniform1i(lit.Uniform("uPointCount"), n);
        glUniform4fv(lit.Uniform("uPointPositionRange[0]"), n, glm::value_ptr(positions[0]));
        glUniform3fv(lit.Uniform("uPointColor[0]"), n, glm::value_ptr(colors[0]));
    }

    void DrawBatch(const FramePlan& plan, const CameraPass& pass, const MeshBatch& batch,
                   size_t firstInstance) {
        const Material& m = *batch.material;
        GlProgram& lit = UseLit(plan, pass, {m.texture != nullptr, !plan.lights.points.empty()});
        if (!lit.built()) return;
        glUniform4f(lit.Uniform("uColor"), m.color.r, m.color.g, m.color.b, m.color.a);
        glUniform3f(lit.Uniform("uEmission"), m.emission.r, m.emission.g, m.emission.b);
        glUniform1f(lit.Uniform("uBlink"), m.blinks ? plan.blinkingValue : 0.0f);
        if (m.texture) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, textures_->Get(m.texture.get()));
        }
        const GpuMesh& gpu = Upload(*batch.mesh);
        glBindVertexArray(gpu.vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        PointInstances(firstInstance);
        glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr,
                                static_cast<GLsizei>(batch.instances.size()));
    }

    // Every instance of the pass in one upload, batch after batch. Refilling the buffer for each
    // batch would have the software rasteriser draw everything queued before each refill of the
    // same size, as a buffer under a queued draw cannot change until that draw is done.
    void UploadInstances(const CameraPass& pass) {
        instanceData_.clear();
        for (const MeshBatch& batch : pass.batches)
            instanceData_.insert(instanceData_.end(), batch.instances.begin(),
                                 batch.instances.end());
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(instanceData_.size() * sizeof(InstanceData)),
                     instanceData_.data(), GL_STREAM_DRAW);
    }

    void DrawPass(const FramePlan& plan, const CameraPass& pass) {
        glScissor(picture_.x, picture_.y, picture_.z, picture_.w);
        if (pass.clear == CameraClear::SolidColor) {
            glClearColor(pass.background.r, pass.background.g, pass.background.b,
                         pass.background.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        } else if (pass.clear == CameraClear::DepthOnly) {
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        // Cleared whole (the software rasteriser clears a whole buffer at once, a part of one
        // pixel by pixel), drawn only where the interface leaves the scene to be seen.
        glScissor(picture_.x, picture_.y + sceneRows_.x, picture_.z, sceneRows_.y - sceneRows_.x);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CCW);
        litReady_ = 0;
        UploadInstances(pass);
        size_t firstInstance = 0;
        for (const MeshBatch& batch : pass.batches) {
            if (batch.transparent) {
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                glDepthMask(GL_FALSE);
            }
            DrawBatch(plan, pass, batch, firstInstance);
            firstInstance += batch.instances.size();
        }
        DrawEffects(plan, pass);
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
        glBindVertexArray(0);
    }

    // Depth-tested against the meshes, writing no depth, both faces.
    void DrawEffects(const FramePlan& plan, const CameraPass& pass) {
        if (pass.effects.empty()) return;
        if (!effectsBuilt_) {
            effectsBuilt_ = true;  // tried once: a fault is told once
            std::string error;
            if (!effects_.Build(EffectVertexShader(GlslDialect::Core330),
                                EffectFragmentShader(GlslDialect::Core330), &error, cache())) {
                Log::Error("the effects' shader does not build: " + error);
            }
        }
        if (!effects_.built()) return;
        effects_.Use();
        glUniformMatrix4fv(effects_.Uniform("uViewProjection"), 1, GL_FALSE,
                           glm::value_ptr(pass.projection * pass.view));
        glUniform3fv(effects_.Uniform("uCameraPosition"), 1, glm::value_ptr(pass.position));
        glUniform1f(effects_.Uniform("uCurveStrength"), plan.curveStrength);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        glBindVertexArray(effectVao_);
        for (const EffectBatch& batch : pass.effects) {
            glBlendFunc(GL_SRC_ALPHA,
                        batch.blend == EffectBlend::Additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
            glUniform1f(effects_.Uniform("uRound"), batch.round ? 1.0f : 0.0f);
            glBindBuffer(GL_ARRAY_BUFFER, effectVertices_);
            glBufferData(GL_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(batch.vertices.size() * sizeof(EffectVertex)),
                         batch.vertices.data(), GL_STREAM_DRAW);
            glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                         static_cast<GLsizeiptr>(batch.indices.size() * sizeof(uint32_t)),
                         batch.indices.data(), GL_STREAM_DRAW);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indices.size()),
                           GL_UNSIGNED_INT, nullptr);
        }
    }

    // The whole overlay goes to the GPU in one upload of its vertices and one of its indices
    // (each batch's indices moved past the batches before it), then draws batch by batch: a
    // buffer refilled under a queued draw makes the software rasteriser draw what it has queued
    // first. Untextured batches take the program without a texture fetch, and those wholly
    // opaque draw without blending.
    void DrawOverlay(const FramePlan& plan, const DrawList2D& overlay, const OverlayCover& cover) {
        const std::vector<DrawBatch2D>& batches = overlay.batches();
        if (batches.size() <= cover.firstBatch) return;
        overlayVertexData_.clear();
        overlayIndexData_.clear();
        for (size_t b = cover.firstBatch; b < batches.size(); ++b) {
            const DrawBatch2D& batch = batches[b];
            // A quad is four vertices and six indices; the hidden ones are left out.
            size_t skipped = b == cover.firstBatch ? cover.firstQuad : 0;
            auto base = static_cast<uint32_t>(overlayVertexData_.size());
            overlayVertexData_.insert(overlayVertexData_.end(), batch.vertices.begin(),
                                      batch.vertices.end());
            for (size_t i = skipped * 6; i < batch.indices.size(); ++i)
                overlayIndexData_.push_back(base + batch.indices[i]);
        }
        if (overlayIndexData_.empty()) return;
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        for (GlProgram* program : {&overlay_, &overlayPlain_}) {
            program->Use();
            glUniform2f(program->Uniform("uScreen"), static_cast<float>(plan.screen.x),
                        static_cast<float>(plan.screen.y));
            if (program == &overlay_) glUniform1i(overlay_.Uniform("uTexture"), 0);
        }
        glBindVertexArray(overlayVao_);
        glBindBuffer(GL_ARRAY_BUFFER, overlayVertices_);
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(overlayVertexData_.size() * sizeof(Vertex2D)),
                     overlayVertexData_.data(), GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(overlayIndexData_.size() * sizeof(uint32_t)),
                     overlayIndexData_.data(), GL_STREAM_DRAW);
        glActiveTexture(GL_TEXTURE0);
        size_t firstIndex = 0;
        const GlProgram* inUse = &overlayPlain_;
        for (size_t b = cover.firstBatch; b < batches.size(); ++b) {
            const DrawBatch2D& batch = batches[b];
            size_t count = batch.indices.size() - (b == cover.firstBatch ? cover.firstQuad * 6 : 0);
            if (count == 0) continue;
            SetOverlayClip(batch);
            GLuint texture = textures_->Get(batch.texture);
            bool textured = texture != textures_->white();
            const GlProgram& program = textured ? overlay_ : overlayPlain_;
            if (&program != inUse) {
                program.Use();
                inUse = &program;
            }
            if (textured) glBindTexture(GL_TEXTURE_2D, texture);
            bool opaque =
                !textured && std::all_of(batch.vertices.begin(), batch.vertices.end(),
                                         [](const Vertex2D& v) { return v.color.a >= 1.0f; });
            if (opaque) {
                glDisable(GL_BLEND);
            } else {
                glEnable(GL_BLEND);
            }
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                           reinterpret_cast<const void*>(firstIndex * sizeof(uint32_t)));
            firstIndex += count;
        }
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        glBindVertexArray(0);
    }

    // A clip is in screen pixels: moved into the picture and kept within it.
    void SetOverlayClip(const DrawBatch2D& batch) {
        if (!batch.clip) {
            glScissor(picture_.x, picture_.y, picture_.z, picture_.w);
            return;
        }
        glm::ivec2 low = glm::max(glm::ivec2(batch.clip->x, batch.clip->y), glm::ivec2(0));
        glm::ivec2 high =
            glm::min(glm::ivec2(batch.clip->x + batch.clip->z, batch.clip->y + batch.clip->w),
                     glm::ivec2(picture_.z, picture_.w));
        glm::ivec2 extent = glm::max(high - low, glm::ivec2(0));
        glScissor(picture_.x + low.x, picture_.y + low.y, extent.x, extent.y);
    }

    const GlProgramCache* cache() const { return programCache_ ? &*programCache_ : nullptr; }

    std::optional<GlProgramCache> programCache_;  // none: every program is compiled
    glm::ivec4 picture_{0};         // the game's picture this frame: x, y, w, h for GL
    glm::ivec2 sceneRows_{0};       // the rows of the picture the scene is drawn in: [x, y)
    std::array<GlProgram, 4> lit_;  // by LitVariant::index()
    unsigned litBuilt_ = 0;         // the variants built (or tried), one bit each
    uint32_t litReady_ = 0;         // the variants given this pass's values
    GlProgram effects_;
    bool effectsBuilt_ = false;  // or tried
    GlProgram overlay_;
    GlProgram overlayPlain_;                   // untextured
    std::vector<Vertex2D> overlayVertexData_;  // the frame's overlay, kept for its capacity
    std::vector<uint32_t> overlayIndexData_;
    std::unique_ptr<GlTextureCache> textures_;
    std::unordered_map<const Mesh*, GpuMesh> meshes_;
    uint64_t frame_ = 0;
    bool reportedError_ = false;
    GLuint instanceBuffer_ = 0;
    std::vector<InstanceData> instanceData_;  // a pass's instances, kept for its capacity
    GLuint overlayVao_ = 0;
    GLuint overlayVertices_ = 0;
    GLuint overlayIndices_ = 0;
    GLuint effectVao_ = 0;
    GLuint effectVertices_ = 0;
    GLuint effectIndices_ = 0;
};

}  // namespace

std::unique_ptr<RenderBackend> MakeGlRenderBackend(
    std::string* error, const std::optional<std::filesystem::path>& programCache) {
    auto backend = std::make_unique<GlRenderBackend>();
    std::string reason;
    if (!backend->Init(&reason, programCache)) {
        if (error) *error = "the shaders do not build: " + reason;
        return nullptr;
    }
    return backend;
}

}  // namespace engine
