// Any bytes given to the save-file reader: it must not crash or trip a sanitizer, a damaged
// file must be reported inside the file, and whatever it accepts (or repairs) must write a
// file that reads back soundly to the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/data/PlayerData.h"
#include "game/data/SaveFile.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    game::PlayerData record;
    game::SaveReadResult result = game::SaveFile::Decode(bytes, record);
    if (result.fault) {
        Require(!result.tooOld);
        Require(result.fault->offset <= size);
        Require(!result.fault->message.empty());
    }
    if (result.tooOld) return 0;
    std::string written = game::SaveFile::Encode(record);
    game::PlayerData reread;
    game::SaveReadResult again = game::SaveFile::Decode(written, reread);
    Require(!again.fault && !again.tooOld && again.version == game::PlayerData::s_Version);
    Require(game::SaveFile::Encode(reread) == written);
    return 0;
}
