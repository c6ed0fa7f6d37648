/*
 * Builds meshes, materials, models and images from asset files and JSON values; a failure gives
 * null and a reason in the error string. The loaders registered with the asset database read a
 * file and hand its JSON root to the FromJson functions. These nest: a model's parts go through
 * MeshFromJson and MaterialFromJson, which may return to the database through a reference.
 * Textures take another path: loading reads the header and keeps the encoded bytes, and
 * Image::Pixels decodes them on demand, after PNG chunks are checked and short palettes filled up.
 */
#include "engine/render/render_assets.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <optional>

#include <fmt/format.h>
#include <stb/stb_image.h>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/assets.h"
#include "engine/core/durable_file.h"
#include "engine/core/json_fields.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_file.h"

namespace engine {

using json = JsonValue;

namespace {

// The member under key, or null when v is no object or lacks it.
json At(const json& v, const char* key) {
    return v[key];
}

// Returns false so that a bool function can report and leave in one statement; functions returning
// pointers call it and then return nullptr. A null error drops the message.
bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

// The match is exact, case included. PrimitiveShape::None is not in the table, so no JSON name
// leads to it.
std::optional<PrimitiveShape> ShapeNamed(const std::string& name) {
    static const std::pair<const char*, PrimitiveShape> shapes[] = {
        {"Box", PrimitiveShape::Box},           {"Sphere", PrimitiveShape::Sphere},
        {"Cylinder", PrimitiveShape::Cylinder}, {"Capsule", PrimitiveShape::Capsule},
        {"Plane", PrimitiveShape::Plane},       {"Cone", PrimitiveShape::Cone}};
    for (const auto& [n, s] : shapes) {
        if (name == n) return s;
    }
    return std::nullopt;
}

// {"shape": "Sphere", "radius": 1, ...}: a primitive with measures of its own.
std::shared_ptr<const Mesh> ShapeFromJson(const json& v, std::string* error) {
    if (!CheckKeys(v, {"shape", "size", "radius", "height", "segments", "rings", "divisions"},
                   error)) {
        return nullptr;
    }
    // A \"shape\" that is not a string ends in the same message as an unknown name.
    auto shape = v["shape"].is_string() ? ShapeNamed(v["shape"].get<std::string>()) : std::nullopt;
    if (!shape) {
        Fail(error, "\"shape\" is none of Box, Sphere, Cylinder, Capsule, Plane, Cone");
        return nullptr;
    }
    // These defaults equal the finest level of the mesh GetPrimitiveMesh gives for the same shape,
    // such as radius 0.5, 12 segments and 8 rings for a sphere. The mesh built here has no coarser
    // levels attached, though.
    glm::vec3 size(1.0f);
    glm::vec2 planeSize(10.0f);
    float radius = 0.5f;
    float height = *shape == PrimitiveShape::Cone ? 1.0f : 2.0f;
    int segments = 12;
    int rings = *shape == PrimitiveShape::Sphere ? 8 : 3;
    int divisions = 1;
    // The chain stops at the first field that fails, so its reason is the one reported. \"size\"
    // is two numbers for a plane and three for the other shapes.
    bool ok = ReadField(v, "radius", radius, error) && ReadField(v, "height", height, error) &&
              ReadField(v, "segments", segments, error) && ReadField(v, "rings", rings, error) &&
              ReadField(v, "divisions", divisions, error) &&
              (*shape == PrimitiveShape::Plane ? ReadField(v, "size", planeSize, error)
                                               : ReadField(v, "size", size, error));
    if (!ok) return nullptr;
    // The builders take cross products of the sides, which past about 1e19 overflow to NaN
    // normals; a number past the float range reads as infinite.
    constexpr float kMostMeasure = 1e6f;
    bool bounded = glm::all(glm::lessThanEqual(glm::abs(size), glm::vec3(kMostMeasure))) &&
                   glm::all(glm::lessThanEqual(glm::abs(planeSize), glm::vec2(kMostMeasure))) &&
                   radius <= kMostMeasure && height <= kMostMeasure;
    // Radius and height are checked whatever the shape, so a box with \"radius\": 0 is refused
    // too. Counts have no lower limit here because the builders raise them: segments to at least
    // 3, a sphere's rings to 2, a capsule's rings and a plane's divisions to 1.
    if (!bounded || radius <= 0.0f || height <= 0.0f || segments > 256 || rings > 256 ||
        divisions > 256) {
        Fail(error, "measures must be positive and at most 1e6, and counts at most 256");
        return nullptr;
    }
    switch (*shape) {
        case PrimitiveShape::Box:
            return std::make_shared<Mesh>(MakeBox(size));
        case PrimitiveShape::Sphere:
            return std::make_shared<Mesh>(MakeSphere(radius, segments, rings));
        case PrimitiveShape::Cylinder:
            return std::make_shared<Mesh>(MakeCylinder(radius, height, segments));
        case PrimitiveShape::Capsule:
            return std::make_shared<Mesh>(MakeCapsule(radius, height, segments, rings));
        case PrimitiveShape::Plane:
            return std::make_shared<Mesh>(MakePlane(planeSize, divisions));
        case PrimitiveShape::Cone:
            return std::make_shared<Mesh>(MakeCone(radius, height, segments));
        case PrimitiveShape::None:
            break;
    }
    return nullptr;
}

// key holds a flat list of numbers, N a vertex.
template <int N>
bool ReadVectors(const json& v, const char* key, std::vector<glm::vec<N, float>>& out,
                 std::string* error) {
    // The list is read flat first and grouped afterwards, so its length and values are checked
    // before out is touched. An empty list passes and gives no vectors, which TrianglesFromJson
    // takes as \"not given\" for normals and uvs.
    std::vector<float> numbers;
    if (!ReadField(v, key, numbers, error)) return false;
    if (numbers.size() % N != 0) {
        return Fail(error,
                    fmt::format("\"{}\" must be a flat list of numbers, {} a vertex", key, N));
    }
    for (float n : numbers) {
        if (!std::isfinite(n))
            return Fail(error, fmt::format("\"{}\" holds a number past the float range", key));
    }
    out.resize(numbers.size() / N);
    // With N = 3 the number at index 7 lands in vertex 2, component 1 (7 / 3 and 7 % 3).
    for (size_t i = 0; i < numbers.size(); ++i) out[i / N][static_cast<int>(i % N)] = numbers[i];
    return true;
}

// {"positions": [...], "indices": [...], "normals": [...], "uvs": [...]}: explicit triangles.
std::shared_ptr<const Mesh> TrianglesFromJson(const json& v, std::string* error) {
    if (!CheckKeys(v, {"positions", "indices", "normals", "uvs"}, error)) return nullptr;
    auto mesh = std::make_shared<Mesh>();
    if (!ReadVectors<3>(v, "positions", mesh->positions, error) ||
        !ReadVectors<3>(v, "normals", mesh->normals, error) ||
        !ReadVectors<2>(v, "uvs", mesh->uvs, error) ||
        !ReadField(v, "indices", mesh->indices, error)) {
        return nullptr;
    }
    // Absent uvs and normals are filled with zeros, one a position, before the validity check. The
    // zero normals are placeholders that SmoothNormals replaces, and it runs only on a mesh that
    // has passed IsValid.
    if (mesh->uvs.empty()) mesh->uvs.assign(mesh->positions.size(), glm::vec2(0.0f));
    bool needsNormals = mesh->normals.empty();
    if (needsNormals) mesh->normals.assign(mesh->positions.size(), glm::vec3(0.0f));
    if (!mesh->IsValid(error)) return nullptr;
    if (needsNormals) SmoothNormals(*mesh);
    mesh->RecalculateBounds();
    return mesh;
}

// The asset under {"asset": key}, with the reason when it does not load as a T.
template <class T>
std::shared_ptr<const T> Referenced(const json& v, std::string* error) {
    // The shape is checked again although some callers have asked IsReference: that one does not
    // look at the value's type, so {\"asset\": 5} gets past it and is refused here. Textures come
    // here without asking it at all.
    if (!v.is_object() || v.size() != 1 || !At(v, "asset").is_string()) {
        Fail(error, "a reference is {\"asset\": key}");
        return nullptr;
    }
    return GetAssets().Load<T>(At(v, "asset").get<std::string>(), error);
}

// A reference has exactly one member. An object with \"asset\" and \"color\" is therefore no
// reference, and MaterialFromJson goes on to read it as an inline material.
bool IsReference(const json& v) {
    return v.is_object() && v.size() == 1 && v.contains("asset");
}

template <class T>
std::shared_ptr<const T> LoadFile(const AssetEntry& entry, std::string* error,
                                  std::shared_ptr<const T> (*parse)(const json&, std::string*)) {
    // The parser gets a fresh string rather than the caller's: the caller's may be null, and
    // ModelFromJson adds its general message only when the string is still empty.
    std::string reason;
    std::shared_ptr<const JsonTree> doc = ReadJsonFile(entry.file, &reason);
    if (!doc) {
        Fail(error, reason);
        return nullptr;
    }
    auto asset = parse(doc->root(), &reason);
    // Parse errors are prefixed with the asset's kind and key; a file that could not be read keeps
    // the reader's own reason, as returned above.
    if (!asset) Fail(error, fmt::format("{} \"{}\": {}", entry.kind, entry.key, reason));
    return asset;
}

// A mesh file in the binary form or in JSON, told apart by the binary form's magic. Neither is
// kept once the mesh is made.
std::shared_ptr<const Mesh> LoadMesh(const AssetEntry& entry, std::string* error) {
    std::string reason;
    std::optional<std::string> bytes = ReadWholeFile(entry.file, &reason);
    std::shared_ptr<const Mesh> mesh;
    if (bytes && IsMeshFile(*bytes)) {
        mesh = DecodeMeshFile(*bytes, &reason);
    } else if (bytes) {
        std::shared_ptr<const JsonTree> doc = JsonTree::Parse(*bytes, &reason);
        if (!doc) {
            Fail(error, fmt::format("{}: is not valid JSON ({})", entry.file.string(), reason));
            return nullptr;
        }
        mesh = MeshFromJson(doc->root(), &reason);
    }
    // Three failures meet here: an unreadable file, a bad binary mesh and JSON that describes no
    // mesh. Each has left its cause in reason.
    if (!mesh) Fail(error, fmt::format("{} \"{}\": {}", entry.kind, entry.key, reason));
    return mesh;
}

// Success means only that the header was readable; damage further on shows at the first call of
// Image::Pixels.
std::shared_ptr<const Image> LoadTexture(const AssetEntry& entry, std::string* error) {
    return LoadImageFileLazily(entry.file, error);
}

// The constant exists for its initialiser, which runs once at static initialisation and registers
// the four loaders.
const bool kindsRegistered = [] {
    AssetDatabase::RegisterKind<Mesh>("mesh", &LoadMesh);
    AssetDatabase::RegisterKind<Material>("material", [](const AssetEntry& e, std::string* err) {
        return LoadFile<Material>(e, err, &MaterialFromJson);
    });
    AssetDatabase::RegisterKind<Model>("model", [](const AssetEntry& e, std::string* err) {
        auto model = LoadFile<Model>(e, err, &ModelFromJson);
        if (!model) return model;
        // The parsed model is const, so it is copied to receive its key as name.
        auto named = std::make_shared<Model>(*model);
        named->name = e.key;
        return std::shared_ptr<const Model>(named);
    });
    AssetDatabase::RegisterKind<Image>("texture", &LoadTexture);
    return true;
}();

// Fills part step by step, so after a failure it may be half filled and must be dropped, as
// ModelFromJson does.
bool PartFromJson(const json& v, ModelPart& part, std::string* error) {
    if (!v.is_object()) return Fail(error, "a part must be an object");
    if (!CheckKeys(v, {"name", "mesh", "position", "rotation", "scale", "material"}, error))
        return false;
    if (!v.contains("mesh")) return Fail(error, "a part needs a \"mesh\"");
    glm::vec3 position(0.0f);
    // glm's constructor takes w first, so this is no rotation.
    glm::quat rotation(1, 0, 0, 0);
    glm::vec3 scale(1.0f);
    if (!ReadField(v, "name", part.name, error) || !ReadField(v, "position", position, error) ||
        !ReadField(v, "rotation", rotation, error) || !ReadField(v, "scale", scale, error)) {
        return false;
    }
    part.mesh = MeshFromJson(v["mesh"], error);
    if (!part.mesh) return false;
    // Only a missing \"material\" gives the default one; one that is present but faulty fails the
    // whole part.
    part.material =
        v.contains("material") ? MaterialFromJson(v["material"], error) : DefaultMaterial();
    if (!part.material) return false;
    // Read from the right: scale, then rotate, then move. With scale 2, no rotation and position
    // (0, 3, 0), the point (1, 0, 0) goes to (2, 3, 0).
    part.localMatrix = glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(rotation) *
                       glm::scale(glm::mat4(1.0f), scale);
    return true;
}

// Transforms all eight corners, since a rotation can make any of them the outermost. The result
// encloses the turned box and so may be looser than the mesh itself.
Bounds TransformedBounds(const Bounds& b, const glm::mat4& m) {
    // Starts inside out, so the first corner sets both ends.
    Bounds out{glm::vec3(1e30f), glm::vec3(-1e30f)};
    for (int i = 0; i < 8; ++i) {
        // The three low bits of i choose max or min for x, y and z: i = 5 takes max.x, min.y,
        // max.z.
        glm::vec3 corner((i & 1) ? b.max.x : b.min.x, (i & 2) ? b.max.y : b.min.y,
                         (i & 4) ? b.max.z : b.min.z);
        glm::vec3 p = glm::vec3(m * glm::vec4(corner, 1.0f));
        out.min = glm::min(out.min, p);
        out.max = glm::max(out.max, p);
    }
    return out;
}

}  // namespace

// The forms are tried in a fixed order, and the first that fits decides. An object holding both
// \"shape\" and \"positions\" is handled as a shape, whose list of accepted keys does not include
// \"positions\".
std::shared_ptr<const Mesh> MeshFromJson(const json& v, std::string* error) {
    if (v.is_string()) {
        auto shape = ShapeNamed(v.get<std::string>());
        // A bare name gives the shared primitive, coarser levels included, rather than a new mesh.
        if (shape) return GetPrimitiveMesh(*shape);
        Fail(error, fmt::format("no primitive mesh is called \"{}\"", v.get<std::string>()));
        return nullptr;
    }
    if (IsReference(v)) return Referenced<Mesh>(v, error);
    if (v.is_object() && v.contains("shape")) return ShapeFromJson(v, error);
    if (v.is_object() && v.contains("positions")) return TrianglesFromJson(v, error);
    Fail(error, "a mesh is a primitive's name, a \"shape\", \"positions\" or {\"asset\": key}");
    return nullptr;
}

std::shared_ptr<const Material> MaterialFromJson(const json& v, std::string* error) {
    if (IsReference(v)) return Referenced<Material>(v, error);
    if (!v.is_object()) {
        Fail(error, "a material is an object or {\"asset\": key}");
        return nullptr;
    }
    if (!CheckKeys(v, {"name", "color", "emission", "texture", "blinks"}, error)) return nullptr;
    auto material = std::make_shared<Material>();
    if (!ReadField(v, "name", material->name, error) ||
        !ReadField(v, "color", material->color, error) ||
        !ReadField(v, "emission", material->emission, error) ||
        !ReadField(v, "blinks", material->blinks, error)) {
        return nullptr;
    }
    // A texture can be given only as a reference, never inline, and one that does not load fails
    // the material.
    if (v.contains("texture")) {
        material->texture = Referenced<Image>(At(v, "texture"), error);
        if (!material->texture) return nullptr;
    }
    return material;
}

std::shared_ptr<const Model> ModelFromJson(const json& v, std::string* error) {
    // At returns by value; binding the result to a const reference keeps it alive to the end of
    // the function. It is fetched before v is known to be an object, which At allows by giving
    // null.
    const json& parts = At(v, "parts");
    if (!v.is_object() || !CheckKeys(v, {"parts"}, error) || !parts.is_array() ||
        parts.size() == 0) {
        // CheckKeys may have given a more exact reason already, which this general one must not
        // overwrite.
        if (error && error->empty())
            *error = "a model is {\"parts\": [...]} with at least one part";
        return nullptr;
    }
    auto model = std::make_shared<Model>();
    for (size_t i = 0; i < parts.size(); ++i) {
        ModelPart part;
        std::string reason;
        // Each part reports into its own string so that its index can be put in front, as in
        // \"part 2: a part needs a \"mesh\"\".
        if (!PartFromJson(parts[i], part, &reason)) {
            Fail(error, fmt::format("part {}: {}", i, reason));
            return nullptr;
        }
        // Must come before the part is moved into the list, which leaves its mesh pointer empty.
        Bounds b = TransformedBounds(part.mesh->bounds, part.localMatrix);
        // The first part sets the bounds and later ones widen them, so the default bounds of an
        // empty model never enter the result.
        model->bounds =
            i == 0 ? b
                   : Bounds{glm::min(model->bounds.min, b.min), glm::max(model->bounds.max, b.max)};
        model->parts.push_back(std::move(part));
    }
    return model;
}

namespace {

// What is wrong with a PNG's chunks, or nullptr: stb sizes its buffer for the image data by
// what a chunk's header claims before reading it (a 200-byte file asked for 2 GB), and copies
// an empty first image data chunk to a buffer it has not made yet. stb cannot read a file of
// the first kind anyway; no writer makes the second.
uint32_t PngChunkLength(std::string_view png, size_t at) {
    // PNG lengths are big-endian: the bytes 0, 0, 3, 0 give 768. The inner cast stops a byte above
    // 127 from being sign-extended where char is signed. The caller must make sure four bytes
    // remain at the offset.
    auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(png[i])); };
    return byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
}

// Colour type 3 in the header: pixels are indices into the file's palette.
bool PngIsIndexed(std::string_view png) {
    // The signature takes 8 bytes and the chunk's length 4, so the type stands at 12. The data
    // starts at 16 with width and height, 4 bytes each, then bit depth at 24 and colour type at
    // 25. The size test comes first because substr throws when its start lies past the end.
    return png.size() > 25 && png.substr(12, 4) == "IHDR" && png[25] == 3;
}

const char* PngChunkFault(std::string_view png) {
    bool imageData = false;
    const bool indexed = PngIsIndexed(png);
    uint32_t colours = 0;
    for (size_t at = 8; at + 8 <= png.size();) {  // past the signature: length, type, data, CRC
        uint32_t length = PngChunkLength(png, at);
        std::string_view type = png.substr(at + 4, 4);
        // The loop condition guarantees at + 8 <= size, so this subtraction cannot wrap around.
        if (length > png.size() - at - 8) return "a chunk runs past the end of the file";
        if (type == "IDAT" && !imageData && length == 0) {
            return "its image data begins with an empty chunk";
        }
        // A palette entry is three bytes, so 48 bytes make 16 colours. Until a palette has been
        // seen the count is 0, which makes any non-empty transparency chunk of an indexed picture
        // fail below.
        if (type == "PLTE") colours = length / 3;
        // stb refuses this itself, but only while it sees the palette as the file has it.
        if (indexed && type == "tRNS" && length > colours) {
            return "its transparency is given for more colours than its palette has";
        }
        if (type == "IDAT") imageData = true;
        if (type == "IEND") break;
        // The 12 bytes are the length, type and CRC fields around the data.
        at += 12 + static_cast<size_t>(length);
    }
    return nullptr;
}

// stb keeps a palette picture's colours in a table of 256 that it fills only as far as the
// file's palette goes, so a pixel naming a colour past the end (damage) took whatever the
// stack held: another picture at every decode. Each palette of fewer colours is given all
// 256 here, black past the file's own, as other decoders show such pixels; the copy is
// empty when nothing needs it. (stb does not check the chunks' CRCs, left as they were.)
std::string WithFullPalettes(std::string_view png) {
    // copied is how far the input has already been taken over into full. While it is 0 nothing has
    // been replaced, and the result stays empty.
    std::string full;
    if (!PngIsIndexed(png)) return full;
    size_t copied = 0;
    for (size_t at = 8; at + 12 <= png.size();) {  // the chunks as PngChunkFault checked them
        uint32_t length = PngChunkLength(png, at);
        // Asks for room for the CRC as well, four bytes more than PngChunkFault requires.
        if (length > png.size() - at - 12) break;
        std::string_view type = png.substr(at + 4, 4);
        if (type == "PLTE" && length > 0 && length % 3 == 0 && length < 768) {
            // Everything not yet copied up to this chunk goes over unchanged, then a new length
            // field, then the type and the file's own colours. A palette of 16 colours has 48
            // bytes and gets 720 zero bytes after them.
            full.append(png.substr(copied, at - copied));
            full.append({'\0', '\0', '\3', '\0'});  // 768 bytes
            full.append(png.substr(at + 4, 4 + static_cast<size_t>(length)));
            full.append(768 - static_cast<size_t>(length), '\0');
            copied = at + 8 + static_cast<size_t>(length);  // its CRC follows from the file
        }
        if (type == "IEND") break;
        at += 12 + static_cast<size_t>(length);
    }
    if (copied > 0) full.append(png.substr(copied));
    return full;
}

// The header says how big the image is before anything is made of that size.
bool ReadImageHeader(std::string_view bytes, glm::ivec2& size, std::string* error) {
    int channels = 0;
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    // stb takes the length as an int, so it is capped at the largest one.
    auto length = static_cast<int>(std::min<size_t>(bytes.size(), INT32_MAX));
    if (!stbi_info_from_memory(data, length, &size.x, &size.y, &channels)) {
        return Fail(error, fmt::format("not a readable image ({})", stbi_failure_reason()));
    }
    if (size.x > kMaxTextureSide || size.y > kMaxTextureSide) {
        return Fail(error, fmt::format("a {} x {} image is larger than {} pixels a side", size.x,
                                       size.y, kMaxTextureSide));
    }
    return true;
}

// The order matters: the chunks are checked first, then palettes are filled, and only then does
// stb see the bytes. size must be what ReadImageHeader gave for the same bytes.
bool DecodePixels(std::string_view bytes, glm::ivec2 size, std::vector<uint8_t>& out,
                  std::string* error) {
    if (const char* fault = PngChunkFault(bytes)) {
        return Fail(error, fmt::format("not a readable image ({})", fault));
    }
    // bytes may become a view into this string, so it has to live until stb has finished.
    const std::string fullPalettes = WithFullPalettes(bytes);
    if (!fullPalettes.empty()) bytes = fullPalettes;
    int w = 0;
    int h = 0;
    int channels = 0;
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    auto length = static_cast<int>(std::min<size_t>(bytes.size(), INT32_MAX));
    // The final 4 asks for RGBA whatever channels the file has, so a 2 x 3 picture always yields
    // 24 bytes.
    stbi_uc* pixels = stbi_load_from_memory(data, length, &w, &h, &channels, 4);
    // The callers take width and height from the header, so pixels of another size would not match
    // the image they belong to.
    if (!pixels || w != size.x || h != size.y) {
        if (pixels) stbi_image_free(pixels);
        return Fail(error, fmt::format("not a readable image ({})", stbi_failure_reason()));
    }
    // The factors are widened before they are multiplied, so the product is not computed in int.
    // The copy is made first because stb's buffer is freed on the next line.
    out.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(pixels);
    return true;
}

}  // namespace

// The state behind a lazily loaded image. pixels is empty until the first use and again after a
// release, while bytes stays so that it can be decoded anew. damaged marks a failed decode, so
// that it is neither tried nor logged again.
struct EncodedPixels {
    std::filesystem::path file;  // for the message when its bytes turn out damaged
    std::string bytes;           // the file's, kept while the picture lives (dropped if damaged)
    std::vector<uint8_t> pixels;
    bool damaged = false;
};

// Images decoded at load have no encoded part and return rgba directly. Otherwise the first call
// decodes, and later ones return the same vector until ReleasePixels empties it. A damaged picture
// gives an empty vector, so callers must not rely on width x height x 4 bytes being there.
const std::vector<uint8_t>& Image::Pixels() const {
    if (!encoded) return rgba;
    EncodedPixels& e = *encoded;
    if (e.pixels.empty() && !e.damaged) {
        std::string why;
        if (!DecodePixels(e.bytes, {width, height}, e.pixels, &why)) {
            Log::Error(fmt::format("cannot read the image {}: {}", e.file.string(), why));
            e.damaged = true;
            // Swapping with a temporary gives the memory back, where clear() would normally keep
            // the capacity.
            std::string().swap(e.bytes);
        }
    }
    return e.pixels;
}

// Frees the decoded pixels but not the file's bytes, so the next Pixels call decodes again. A
// reference obtained from Pixels earlier then refers to an empty vector. For an image without an
// encoded part this does nothing.
void Image::ReleasePixels() const {
    if (encoded) std::vector<uint8_t>().swap(encoded->pixels);
}

// Decodes at once into rgba and keeps no encoded bytes, so damaged pixel data fails here, not at
// first use.
std::shared_ptr<const Image> DecodeImage(std::string_view bytes, std::string* error) {
    glm::ivec2 size(0);
    if (!ReadImageHeader(bytes, size, error)) return nullptr;
    auto image = std::make_shared<Image>();
    image->width = size.x;
    image->height = size.y;
    if (!DecodePixels(bytes, size, image->rgba, error)) return nullptr;
    return image;
}

std::shared_ptr<const Image> LoadImageFile(const std::filesystem::path& file, std::string* error) {
    std::string why;
    std::optional<std::string> bytes = ReadWholeFile(file, &why);
    std::shared_ptr<const Image> image = bytes ? DecodeImage(*bytes, &why) : nullptr;
    if (!image) Fail(error, fmt::format("cannot read the image {}: {}", file.string(), why));
    return image;
}

std::shared_ptr<const Image> LoadImageFileLazily(const std::filesystem::path& file,
                                                 std::string* error) {
    std::string why;
    std::optional<std::string> bytes = ReadWholeFile(file, &why);
    glm::ivec2 size(0);
    // The short circuit matters: the header is read only if there are bytes to read it from.
    if (!bytes || !ReadImageHeader(*bytes, size, &why)) {
        Fail(error, fmt::format("cannot read the image {}: {}", file.string(), why));
        return nullptr;
    }
    auto image = std::make_shared<Image>();
    image->width = size.x;
    image->height = size.y;
    image->encoded = std::make_shared<EncodedPixels>();
    image->encoded->file = file;
    // Moved rather than copied, which is possible because the header has already been read.
    image->encoded->bytes = std::move(*bytes);
    return image;
}

// One instance, made on the first call and shared from then on. It is const because every part
// without a material of its own points to it.
std::shared_ptr<const Material> DefaultMaterial() {
    static const auto material = [] {
        auto m = std::make_shared<Material>();
        m->name = "Default";
        return std::shared_ptr<const Material>(m);
    }();
    return material;
}

}  // namespace engine
