// An advertising listener that writes each notification as one line, for asserting on order.
#pragma once

#include <string>
#include <vector>

#include "engine/platform/advertising_service.h"

namespace engine::testing_support {

// The three known results return from inside the switch. The final "?" is reached by a value
// outside them, so a caller still gets a valid string.
inline const char* ResultName(ShowResult result) {
    switch (result) {
        case ShowResult::Failed:
            return "failed";
        case ShowResult::Skipped:
            return "skipped";
        case ShowResult::Finished:
            return "finished";
    }
    return "?";
}

// Both error parameters are dropped, so an expected list never depends on the wording of an error.
// Everything else keeps its id: finishing "a" with Skipped gives "finish a skipped".
struct AdsListenerRecorder : AdsListener {
    std::vector<std::string> lines;
    void OnOrrinAdsReady(const std::string& id) override { lines.push_back("ready " + id); }
    void OnOrrinAdsDidError(const std::string&) override { lines.push_back("error"); }
    void OnOrrinAdsDidStart(const std::string& id) override { lines.push_back("start " + id); }
    void OnOrrinAdsDidFinish(const std::string& id, ShowResult result) override {
        lines.push_back("finish " + id + " " + ResultName(result));
    }
};

}  // namespace engine::testing_support
