// A headless engine on a temporary data folder, with a temporary content folder whose
// manifest, scenes and templates each test writes; and a behaviour that writes its hooks
// into a shared log, for the lifecycle tests.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "support/temp_folder.h"

namespace engine::testing_support {

inline std::vector<std::string>& Hooks() {  // "label.Hook" lines, cleared by every fixture
    static std::vector<std::string> hooks;
    return hooks;
}

inline std::vector<std::string> HooksOf(const std::string& label) {  // one label's lines
    std::vector<std::string> out;
    for (const std::string& h : Hooks()) {
        if (h.rfind(label + ".", 0) == 0) out.push_back(h);
    }
    return out;
}

inline std::vector<std::string> HooksNamed(const std::string& hook) {  // one hook's lines
    std::vector<std::string> out;
    for (const std::string& h : Hooks()) {
        if (h.size() > hook.size() && h.compare(h.size() - hook.size(), hook.size(), hook) == 0 &&
            h[h.size() - hook.size() - 1] == '.') {
            out.push_back(h);
        }
    }
    return out;
}

// Records every lifecycle hook as "label.Hook". Test files derive registered classes from it
// and take over its "label" field with Inherit<HookProbe>().
class HookProbe : public Behaviour {
  public:
    static void Reflect(ClassBuilder<HookProbe>& c) { c.Field("label", &HookProbe::label); }
    std::string label = "?";

  protected:
    void Note(const std::string& hook) { Hooks().push_back(label + "." + hook); }
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void OnDisable() override { Note("OnDisable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDestroy() override { Note("OnDestroy"); }
};

class EngineFixture : public testing::Test {
  protected:
    void SetUp() override {
        Hooks().clear();
        Log::SetStderrEnabled(false);
        root_ = temp_.path();
        data_ = root_ / "data";
        content_ = root_ / "content";
        std::filesystem::create_directories(data_);
        std::filesystem::create_directories(content_);
    }

    void TearDown() override {
        engine_.reset();
        Log::SetStderrEnabled(true);
    }

    // Writes a scene file and lists it in the build list, in call order.
    void AddScene(const std::string& name, const nlohmann::json& document) {
        AddSceneText(name, document.dump(2));
    }

    // A scene of these root objects. (A vector, since nlohmann reads a braced list of one
    // json as that json itself under some compilers, not as a list.)
    void AddObjects(const std::string& name, std::vector<nlohmann::json> objects) {
        nlohmann::json document = nlohmann::json::object();
        document["objects"] = nlohmann::json(std::move(objects));
        AddScene(name, document);
    }

    void AddSceneText(const std::string& name, const std::string& text) {  // may be broken
        std::string file = "scenes/" + name + ".json";
        WriteContentFile(file, text);
        scenes_.push_back({{"name", name}, {"file", file}});
    }

    // Writes a template file and lists it as an asset.
    void AddTemplate(const std::string& key, const nlohmann::json& object,
                     std::vector<std::string> labels = {}) {
        std::string file = "templates/" + key + ".json";
        WriteContentFile(file, nlohmann::json{{"object", object}}.dump(2));
        assets_.push_back({{"key", key}, {"kind", "template"}, {"file", file}, {"labels", labels}});
    }

    // Lists an asset of any kind; the test writes its file.
    void AddAsset(const std::string& key, const std::string& kind, const std::string& file) {
        assets_.push_back({{"key", key}, {"kind", kind}, {"file", file}});
    }

    void WriteContentFile(const std::string& relative, const std::string& text) {  // any file
        std::filesystem::path file = content_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }

    // Writes the manifest, makes the engine and reads the content; fails the test on error.
    void Boot() {
        WriteContentFile("manifest.json",
                         nlohmann::json{{"scenes", scenes_}, {"assets", assets_}}.dump(2));
        engine_ = std::make_unique<Engine>(EngineConfig{data_, content_, true, 1});
        std::string error;
        ASSERT_TRUE(engine_->LoadContent(&error)) << error;
    }

    void RunFrames(int count) {  // headless frames of 1/60 s
        for (int i = 0; i < count; ++i) engine_->RunHeadlessFrame();
    }

    Engine& engine() { return *engine_; }
    SceneManager& scenes() { return engine_->scenes(); }

    ::testing_support::TempFolder temp_;
    std::filesystem::path root_, data_, content_;
    std::unique_ptr<Engine> engine_;
    LogCapture log_;

  private:
    nlohmann::json scenes_ = nlohmann::json::array();
    nlohmann::json assets_ = nlohmann::json::array();
};

}  // namespace engine::testing_support
