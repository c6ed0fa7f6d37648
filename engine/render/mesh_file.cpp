/*
 * Reads and writes the binary mesh format, and makes smooth normals for meshes that come without
 * them. DecodeMeshFile checks the magic, version, counts, flags and exact size before it reads any
 * array, so the readers can step a shared pointer through the bytes without checks of their own.
 * It fills in missing uvs and normals last, once the indices are known to be in range.
 * EncodeMeshFile writes the same sections in the same order, so a change to the layout must be
 * made on both sides.
 */
#include "engine/render/mesh_file.h"

#include <bit>
#include <cmath>
#include <cstring>

#include <fmt/format.h>

namespace engine {

namespace {

// The last byte is the version, which is compared apart from the seven before it.
constexpr char kMeshMagic[8] = {'G', 'B', 'M', 'E', 'S', 'H', '\0', '\1'};
constexpr size_t kMeshHeaderBytes = sizeof(kMeshMagic) + 3 * sizeof(uint32_t);
constexpr uint32_t kHasNormals = 1;
constexpr uint32_t kHasUvs = 2;

// Builds the word byte by byte, so the host's byte order and the address's alignment do not
// matter: 00 00 80 3f gives 0x3f800000, which is 1.0 as a float. Going through unsigned char keeps
// bytes above 0x7f from being sign-extended. The caller must have four bytes left at the pointer.
uint32_t MeshFileWord(const char* at) {
    const auto* b = reinterpret_cast<const unsigned char*>(at);
    return uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
}

void AppendMeshFileWord(std::string& out, uint32_t v) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((v >> shift) & 0xff));
}

// count floats from at into out, N to a vector; false at the first that is not finite.
template <int N>
bool ReadMeshFileVectors(const char*& at, uint32_t count, std::vector<glm::vec<N, float>>& out) {
    // The pointer is taken by reference and moves on 4 x N bytes an element, so the next section
    // is read from where this one ended.
    out.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        for (int k = 0; k < N; ++k) {
            float f = std::bit_cast<float>(MeshFileWord(at));
            at += 4;
            if (!std::isfinite(f)) return false;
            out[i][k] = f;
        }
    }
    return true;
}

template <int N>
void AppendMeshFileVectors(std::string& out, const std::vector<glm::vec<N, float>>& vectors) {
    for (const auto& v : vectors) {
        for (int k = 0; k < N; ++k) AppendMeshFileWord(out, std::bit_cast<uint32_t>(v[k]));
    }
}

// The faces' normals, unnormalised, summed at each vertex, in T.
template <typename T>
std::vector<glm::vec<3, T>> SummedFaceNormals(const Mesh& mesh) {
    std::vector<glm::vec<3, T>> sums(mesh.positions.size(), glm::vec<3, T>(0));
    for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        uint32_t a = mesh.indices[t], b = mesh.indices[t + 1], c = mesh.indices[t + 2];
        glm::vec<3, T> pa(mesh.positions[a]);
        // Negated to suit the winding: with x right, y up and z away from the viewer, the corners
        // (0,0,0), (1,0,0), (0,1,0) run counter-clockwise, their cross product is (0,0,1), and the
        // outward normal is (0,0,-1). The length is twice the triangle's area, so larger faces
        // weigh more in the sum.
        glm::vec<3, T> n = -glm::cross(glm::vec<3, T>(mesh.positions[b]) - pa,
                                       glm::vec<3, T>(mesh.positions[c]) - pa);
        for (uint32_t i : {a, b, c}) sums[i] += n;
    }
    return sums;
}

bool MeshFileFail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

}  // namespace

// Leaves the version byte out of the comparison, so a file of another version is still recognised
// and DecodeMeshFile can name its version. Fewer than eight bytes is not a mesh file.
bool IsMeshFile(std::string_view bytes) {
    return bytes.size() >= sizeof(kMeshMagic) &&
           std::memcmp(bytes.data(), kMeshMagic, sizeof(kMeshMagic) - 1) == 0;
}

// Every index must be below the number of positions, as the sums are indexed without a check.
// Existing normals are replaced.
void SmoothNormals(Mesh& mesh) {
    std::vector<glm::vec3> sums = SummedFaceNormals<float>(mesh);
    // Faces whose sides are past about 1e19 overflow in float: such a mesh is summed again in
    // double, where no finite positions can, so that every normal is a unit one.
    bool overflowed = false;
    // Tests the squared length, because normalising squares too: a sum of length 1e20 is finite,
    // but its square is past float's limit of about 3.4e38.
    for (const glm::vec3& n : sums) overflowed = overflowed || !std::isfinite(glm::dot(n, n));
    if (overflowed) {
        std::vector<glm::dvec3> wide = SummedFaceNormals<double>(mesh);
        mesh.normals.resize(wide.size());
        for (size_t i = 0; i < wide.size(); ++i) {
            double length = glm::length(wide[i]);
            mesh.normals[i] = length > 0.0 ? glm::vec3(wide[i] / length) : glm::vec3(0, 1, 0);
        }
        return;
    }
    mesh.normals.resize(sums.size());
    for (size_t i = 0; i < sums.size(); ++i) {
        const glm::vec3& n = sums[i];
        // A vertex in no triangle, or only in triangles without area, sums to zero and gets
        // straight up instead of a division by zero.
        mesh.normals[i] = glm::length(n) > 0.0f ? glm::normalize(n) : glm::vec3(0, 1, 0);
    }
}

std::shared_ptr<const Mesh> DecodeMeshFile(std::string_view bytes, std::string* error) {
    if (!IsMeshFile(bytes)) {
        MeshFileFail(error, "not a mesh file (its magic is missing)");
        return nullptr;
    }
    // IsMeshFile has already shown that this byte exists.
    if (bytes[sizeof(kMeshMagic) - 1] != kMeshMagic[sizeof(kMeshMagic) - 1]) {
        MeshFileFail(error, fmt::format("a mesh file of version {}, not 1",
                                        static_cast<int>(static_cast<unsigned char>(
                                            bytes[sizeof(kMeshMagic) - 1]))));
        return nullptr;
    }
    if (bytes.size() < kMeshHeaderBytes) {
        MeshFileFail(error, "the mesh file ends inside its header");
        return nullptr;
    }
    const char* at = bytes.data() + sizeof(kMeshMagic);
    const uint32_t vertices = MeshFileWord(at);
    const uint32_t indices = MeshFileWord(at + 4);
    const uint32_t flags = MeshFileWord(at + 8);
    at += 12;
    if (vertices > kMaxMeshFileVertices || indices > kMaxMeshFileIndices) {
        MeshFileFail(error,
                     fmt::format("{} vertices and {} indices are more than a mesh may have "
                                 "({} and {})",
                                 vertices, indices, kMaxMeshFileVertices, kMaxMeshFileIndices));
        return nullptr;
    }
    // An unknown flag could mean a section this reader would take for something else, so it is
    // refused.
    if ((flags & ~(kHasNormals | kHasUvs)) != 0) {
        MeshFileFail(error, fmt::format("unknown flags {:#x} in the mesh file", flags));
        return nullptr;
    }
    if (indices % 3 != 0) {
        MeshFileFail(error, fmt::format("{} indices is not whole triangles", indices));
        return nullptr;
    }
    // Within the limits above none of this can overflow.
    const uint64_t floatsAVertex =
        3 + ((flags & kHasNormals) != 0 ? 3 : 0) + ((flags & kHasUvs) != 0 ? 2 : 0);
    // Three vertices with normals and three indices take 20 + 4 x (6 x 3 + 3) = 104 bytes.
    // Demanding the exact size rules out both reading past the end and trailing bytes.
    const uint64_t expected = kMeshHeaderBytes + 4 * (floatsAVertex * vertices + indices);
    if (bytes.size() != expected) {
        MeshFileFail(error, fmt::format("the mesh file holds {} bytes, but {} vertices and {} "
                                        "indices take {}",
                                        bytes.size(), vertices, indices, expected));
        return nullptr;
    }
    auto mesh = std::make_shared<Mesh>();
    // The order is that of the file, and the flag tests must stay in front: reading an absent
    // section would take the following bytes for it.
    if (!ReadMeshFileVectors<3>(at, vertices, mesh->positions) ||
        ((flags & kHasNormals) != 0 && !ReadMeshFileVectors<3>(at, vertices, mesh->normals)) ||
        ((flags & kHasUvs) != 0 && !ReadMeshFileVectors<2>(at, vertices, mesh->uvs))) {
        MeshFileFail(error, "a number in the mesh file is not finite");
        return nullptr;
    }
    mesh->indices.resize(indices);
    for (uint32_t& index : mesh->indices) {
        index = MeshFileWord(at);
        at += 4;
        if (index >= vertices) {
            MeshFileFail(error, fmt::format("index {} is past the {} positions", index, vertices));
            return nullptr;
        }
    }
    if (mesh->uvs.empty()) mesh->uvs.assign(vertices, glm::vec2(0.0f));
    // Must follow the index loop, since SmoothNormals looks up positions through the indices.
    if (mesh->normals.empty()) SmoothNormals(*mesh);
    mesh->RecalculateBounds();
    return mesh;
}

// For DecodeMeshFile to read the result, the counts must be within its limits, the indices whole
// triangles and in range, the numbers finite, and normals and uvs, where written, one a position.
std::string EncodeMeshFile(const Mesh& mesh) {
    bool uvs = false;
    // All-zero uvs are left out, saving 8 bytes a vertex; decoding puts the zeros back.
    for (const glm::vec2& uv : mesh.uvs) uvs = uvs || uv != glm::vec2(0.0f);
    const bool normals = !mesh.normals.empty();
    std::string out(kMeshMagic, sizeof(kMeshMagic));
    AppendMeshFileWord(out, static_cast<uint32_t>(mesh.positions.size()));
    AppendMeshFileWord(out, static_cast<uint32_t>(mesh.indices.size()));
    AppendMeshFileWord(out, (normals ? kHasNormals : 0) | (uvs ? kHasUvs : 0));
    // Eight floats a vertex (3 + 3 + 2) is the most that can follow, so the appends below need not
    // reallocate.
    out.reserve(out.size() + 4 * (8 * mesh.positions.size() + mesh.indices.size()));
    AppendMeshFileVectors(out, mesh.positions);
    if (normals) AppendMeshFileVectors(out, mesh.normals);
    if (uvs) AppendMeshFileVectors(out, mesh.uvs);
    for (uint32_t index : mesh.indices) AppendMeshFileWord(out, index);
    return out;
}

}  // namespace engine
