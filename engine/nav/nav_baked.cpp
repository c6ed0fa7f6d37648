/*
 * Keeps a baked mesh as a fixed header followed by Detour's raw tile, and loads it again only if
 * it still fits the loaded scenes. NavBakeKey hashes the geometry and settings; writing stores
 * that key beside a checksum of the tile. Reading goes from the cheap tests to the dear ones,
 * size, magic, versions, key and then checksum, before Detour is given a copy of the tile. The
 * same hash serves for the key and the checksum, so a change to it makes the files already kept
 * unusable.
 */
#include "engine/nav/nav_baked.h"

#include <cstring>
#include <system_error>

#include <fmt/format.h>
#include <recastnavigation/DetourAlloc.h>
#include <recastnavigation/DetourNavMesh.h>

#include "engine/core/durable_file.h"
#include "engine/core/scene.h"

namespace engine {
namespace {

constexpr char kMagic[8] = {'G', 'R', 'I', 'M', 'N', 'A', 'V', '\0'};
// 33,554,432 bytes, well within the int Detour uses for a tile's size.
constexpr size_t kMostTileBytes = size_t{32} << 20;

struct Header {
    char magic[8];
    uint32_t format;
    uint32_t detourVersion;
    uint64_t key;
    uint64_t checksum;
    uint32_t tileSize;
    uint32_t reserved;  // zero; keeps the header a whole number of words
};
// The header is copied to and from the file as raw bytes, so its layout is the format: 8 + 4 + 4 +
// 8 + 8 + 4 + 4 = 40, without padding. A changed layout needs a new kBakedNavFormat, or older
// files would be misread.
static_assert(sizeof(Header) == 40);

// A quick 64-bit hash, eight bytes a step: it tells a changed level or a damaged file, and
// is no defence against someone forging one.
class Hasher {
  public:
    void Add(const void* data, size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (; size >= 8; p += 8, size -= 8) {
            uint64_t word;
            // Copied because p may not be aligned for a 64-bit read.
            std::memcpy(&word, p, 8);
            Mix(word);
        }
        // Starts from the number of bytes left, at most 7, so leftover zeros still count: one zero
        // byte gives 1 << 8 = 256, while no leftover gives 0.
        uint64_t tail = size;
        for (size_t i = 0; i < size; ++i) tail = (tail << 8) | p[i];
        Mix(tail);
    }
    template <class T>
    void AddValue(T value) {
        // Hashes the raw bytes, so T must have no padding, and 0.0 and -0.0 count as different.
        Add(&value, sizeof(value));
    }
    template <class T>
    void AddVector(const std::vector<T>& values) {
        // The length goes in first, so that {1, 2} followed by {3} does not feed the same words as
        // {1} followed by {2, 3}.
        AddValue(values.size());
        Add(values.data(), values.size() * sizeof(T));
    }
    uint64_t value() const {
        // Works on a copy, so asking for the value does not disturb later additions.
        uint64_t h = h_;
        h ^= h >> 33;
        h *= 0xff51afd7ed558ccdull;
        h ^= h >> 33;
        return h;
    }

  private:
    void Mix(uint64_t word) {
        h_ ^= word;
        h_ *= 0x100000001b3ull;
        // Multiplying carries changes only toward the high bits; the shift brings them back down.
        h_ ^= h_ >> 29;
    }
    uint64_t h_ = 0xcbf29ce484222325ull;
};

uint64_t Checksum(std::span<const unsigned char> bytes) {
    Hasher h;
    h.Add(bytes.data(), bytes.size());
    return h.value();
}

}  // namespace

uint64_t NavBakeKey(const NavGeometry& g, const NavBakeSettings& s) {
    Hasher h;
    h.AddValue(kBakedNavFormat);
    // With the versions in the key, a new file format or Detour tile version changes it even for
    // the same level.
    h.AddValue(static_cast<uint32_t>(DT_NAVMESH_VERSION));
    for (float v : {s.agentRadius, s.agentHeight, s.agentMaxClimb, s.agentMaxSlope, s.cellSize,
                    s.cellHeight}) {
        h.AddValue(v);
    }
    h.AddValue(s.walkableLayers);
    h.AddValue(s.obstacleLayers);
    // Order counts as well as content: the same level with its objects gathered in another order
    // gets another key.
    h.AddVector(g.vertices);
    h.AddVector(g.triangles);
    h.AddVector(g.areas);
    h.AddValue(g.links.size());
    for (const NavGeometry::Link& link : g.links) {
        // Field by field, because hashing a whole Link would take in the undefined padding after
        // its bool.
        for (float v :
             {link.start.x, link.start.y, link.start.z, link.end.x, link.end.y, link.end.z}) {
            h.AddValue(v);
        }
        h.AddValue(static_cast<unsigned char>(link.bidirectional));
    }
    return h.value();
}

std::string BakedNavFileName(const std::vector<Scene*>& scenes) {
    // The order of the scenes is part of the name, and no scenes at all give ".nav".
    std::string name;
    for (const Scene* scene : scenes) {
        if (!name.empty()) name += '+';
        name += scene->name();
    }
    return name + ".nav";
}

std::span<const unsigned char> NavMeshTileData(const dtNavMesh& mesh) {
    // A mesh that was not initialised has no tile slots, and a slot may be empty, so both are
    // tested before the data is used.
    const dtMeshTile* tile = mesh.getMaxTiles() > 0 ? mesh.getTile(0) : nullptr;
    if (!tile || !tile->header || !tile->data || tile->dataSize <= 0) return {};
    return {tile->data, static_cast<size_t>(tile->dataSize)};
}

bool WriteBakedNavMesh(const std::filesystem::path& file, uint64_t key, const dtNavMesh& mesh,
                       std::string* error) {
    std::span<const unsigned char> tile = NavMeshTileData(mesh);
    if (tile.empty()) {
        *error = fmt::format("{}: the mesh has no tile to keep", file.string());
        return false;
    }
    // Zeroed so that reserved is written as 0 and the same mesh and key give the same bytes.
    Header header{};
    std::memcpy(header.magic, kMagic, sizeof(kMagic));
    header.format = kBakedNavFormat;
    header.detourVersion = DT_NAVMESH_VERSION;
    header.key = key;
    header.checksum = Checksum(tile);
    header.tileSize = static_cast<uint32_t>(tile.size());
    std::string bytes(reinterpret_cast<const char*>(&header), sizeof(header));
    bytes.append(reinterpret_cast<const char*>(tile.data()), tile.size());
    return WriteFileDurably(file, bytes, error);
}

BakedNavRead ReadBakedNavMesh(const std::filesystem::path& file, uint64_t key, NavMeshPtr* mesh,
                              std::string* why) {
    std::error_code ec;
    // With ec given, a failed lookup does not throw but returns false and counts as Missing, with
    // *why left untouched.
    if (!std::filesystem::exists(file, ec)) return BakedNavRead::Missing;
    std::optional<std::string> bytes = ReadWholeFile(file, why, sizeof(Header) + kMostTileBytes);
    if (!bytes) return BakedNavRead::Damaged;
    Header header{};
    if (bytes->size() < sizeof(header)) {
        *why = "cut short";
        return BakedNavRead::Damaged;
    }
    std::memcpy(&header, bytes->data(), sizeof(header));
    if (std::memcmp(header.magic, kMagic, sizeof(kMagic)) != 0) {
        *why = "not a baked navigation mesh";
        return BakedNavRead::Damaged;
    }
    // Tested before the checksum, so a file from another version is reported as Stale rather than
    // Damaged.
    if (header.format != kBakedNavFormat || header.detourVersion != DT_NAVMESH_VERSION) {
        *why =
            fmt::format("written in format {} for tile version {}, this game reads {} and {}",
                        header.format, header.detourVersion, kBakedNavFormat, DT_NAVMESH_VERSION);
        return BakedNavRead::Stale;
    }
    if (header.key != key) {
        *why = "baked from other geometry or settings than the loaded scenes hold";
        return BakedNavRead::Stale;
    }
    std::span<const unsigned char> tile(
        reinterpret_cast<const unsigned char*>(bytes->data()) + sizeof(header),
        bytes->size() - sizeof(header));
    // The checksum covers only the tile. A changed key in the header shows up as Stale above.
    if (tile.size() != header.tileSize || Checksum(tile) != header.checksum) {
        *why = tile.size() != header.tileSize ? "cut short or overlong" : "its bytes changed";
        return BakedNavRead::Damaged;
    }
    // The mesh will free the tile with dtFree, so it needs a copy from dtAlloc and cannot use the
    // string's memory.
    auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(tile.size()), DT_ALLOC_PERM));
    if (!data) {
        *why = "no memory for the tile";
        return BakedNavRead::Damaged;
    }
    std::memcpy(data, tile.data(), tile.size());
    NavMeshPtr loaded(dtAllocNavMesh());
    if (!loaded ||
        dtStatusFailed(loaded->init(data, static_cast<int>(tile.size()), DT_TILE_FREE_DATA))) {
        dtFree(data);
        *why = "Detour refused the tile";
        return BakedNavRead::Damaged;
    }
    *mesh = std::move(loaded);
    // *mesh is replaced only on this path; each failure leaves the caller's mesh as it was.
    return BakedNavRead::Loaded;
}

}  // namespace engine
