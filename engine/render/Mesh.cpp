#include "engine/render/Mesh.h"

#include <array>
#include <charconv>
#include <cmath>
#include <numbers>
#include <optional>
#include <stdexcept>

#include "engine/render/AssetField.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/ProjectSettings.h"

namespace engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The quad is split along its a-c diagonal, and both triangles keep the order of the corners
// passed in.
void AddQuad(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d) {
    // a-b-c-d counter-clockwise seen from outside: two triangles.
    m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
}

// A lathe around y: `profile` holds (radius, height) from bottom to top with normals in the
// (r, y) plane; u runs around, v from bottom to top.
Mesh Lathe(const std::vector<Vec2>& profile, const std::vector<Vec2>& profileNormals, int segments) {
    // Needs at least two profile rows and one segment, because rows - 1 and segments are divisors
    // below.
    Mesh m;
    const int rows = static_cast<int>(profile.size());
    for (int r = 0; r < rows; ++r) {
        // Runs to segments inclusive: the last column repeats the first one's position but has u =
        // 1 instead of 0, so the texture does not run backwards across the seam.
        for (int s = 0; s <= segments; ++s) {
            const float a = 2 * kPi * static_cast<float>(s) / static_cast<float>(segments);
            const float sx = std::sin(a), cz = std::cos(a);
            m.vertices.push_back({profile[r].x * sx, profile[r].y, profile[r].x * cz});
            m.normals.push_back(glm::normalize(Vec3(profileNormals[r].x * sx, profileNormals[r].y, profileNormals[r].x * cz)));
            // v follows the row number, not the height, so rows far apart in space still get equal
            // shares of the texture.
            m.uv.push_back({static_cast<float>(s) / static_cast<float>(segments),
                            static_cast<float>(r) / static_cast<float>(rows - 1)});
        }
    }
    const auto stride = static_cast<std::uint32_t>(segments + 1);
    for (int r = 0; r + 1 < rows; ++r)
        for (int s = 0; s < segments; ++s) {
            // With 24 segments the stride is 25, so row 2, column 3 gives a = 53 and the quad 53,
            // 54, 79, 78. Where a row has radius 0, one of the two triangles has no area.
            const std::uint32_t a = static_cast<std::uint32_t>(r) * stride + static_cast<std::uint32_t>(s);
            AddQuad(m, a, a + 1, a + 1 + stride, a + stride);
        }
    return m;
}

// Cosine and sine of `step` of `steps` quarter turns' parts, exact at both ends (so that the
// rounded shapes' flat faces and extremes land exactly where they belong).
Vec2 QuarterTurn(int step, int steps) {
    if (step <= 0) return {1, 0};
    if (step >= steps) return {0, 1};
    const float a = (kPi / 2) * static_cast<float>(step) / static_cast<float>(steps);
    return {std::cos(a), std::sin(a)};
}

// "0.8x1.2x0.8": three positive, finite numbers.
std::optional<Vec3> ParseJointSize(std::string_view text) {
    Vec3 size(0);
    const char* p = text.data();
    const char* const end = text.data() + text.size();
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (p == end || *p != 'x') return std::nullopt;
            ++p;
        }
        float v = 0;
        const auto [next, ec] = std::from_chars(p, end, v);
        if (ec != std::errc() || !std::isfinite(v) || v <= 0) return std::nullopt;
        size[i] = v;
        p = next;
    }
    if (p != end) return std::nullopt;
    return size;
}

}  // namespace

Bounds Mesh::bounds() const {
    // Without vertices there is no first one to start from. Starting from a real vertex keeps the
    // origin out of the box when the mesh lies away from it.
    if (vertices.empty()) return {};
    Vec3 lo = vertices[0], hi = vertices[0];
    for (const auto& v : vertices) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    return Bounds::FromMinMax(lo, hi);
}

// Empty normals or uv count as absent and pass. Indices are checked against the vertex count, so
// with 24 vertices 23 is the highest allowed.
void Mesh::Validate() const {
    const std::string who = "mesh '" + name + "': ";
    if (!normals.empty() && normals.size() != vertices.size())
        throw std::invalid_argument(who + "normals and vertices differ in count");
    if (!uv.empty() && uv.size() != vertices.size()) throw std::invalid_argument(who + "uv and vertices differ in count");
    if (indices.size() % 3 != 0) throw std::invalid_argument(who + "the index count is not a multiple of 3");
    for (std::size_t i = 0; i < indices.size(); ++i)
        if (indices[i] >= vertices.size())
            throw std::invalid_argument(who + "index " + std::to_string(i) + " (" + std::to_string(indices[i]) +
                                        ") is out of range");
}

Mesh Mesh::Box(const Vec3& size) {
    Mesh m;
    m.name = "Box";
    const Vec3 h = size * 0.5f;
    // Each face: normal, and two axes (u, v) so that u x v = normal.
    const Vec3 faces[6][3] = {{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
                              {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}}, {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
                              {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},  {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}}};
    // Each face gets its own cell of a 3 x 2 uv grid, so paint on one face stays on it.
    for (int i = 0; i < 6; ++i) {
        const auto& f = faces[i];
        // Read before this face's corners are added, so face i starts at 4 * i. Faces share no
        // vertices, since each corner needs the normal and uv of its own face.
        const auto base = static_cast<std::uint32_t>(m.vertices.size());
        const Vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        const Vec2 cell(static_cast<float>(i % 3), static_cast<float>(i / 3));
        for (const auto& c : corners) {
            // The sum has 1 or -1 on each axis, and h scales it per axis: for size (2, 4, 6) the
            // first corner of the +x face is (1, -1, 1) * (1, 2, 3) = (1, -2, 3).
            m.vertices.push_back((f[0] + f[1] * c.x + f[2] * c.y) * h);
            m.normals.push_back(f[0]);
            // Corners map from -1..1 to 0..1 within the cell. Face 4 has cell (1, 1), so its u
            // runs from 1/3 to 2/3 and its v from 1/2 to 1.
            m.uv.push_back({(cell.x + (c.x + 1) * 0.5f) / 3.0f, (cell.y + (c.y + 1) * 0.5f) / 2.0f});
        }
        // Wound so that the front faces outward in our left-handed frame (x right, y up, z forward).
        m.indices.insert(m.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    }
    return m;
}

Mesh Mesh::Sphere(float radius, int segments, int rings) {
    std::vector<Vec2> profile, normals;
    for (int r = 0; r <= rings; ++r) {
        // Sweeps from -90 to 90 degrees in rings + 1 rows, so rings must be at least 1. On a
        // circle the unit direction is also the normal, which is why the profile is just the
        // normal times the radius.
        const float a = -kPi / 2 + kPi * static_cast<float>(r) / static_cast<float>(rings);
        normals.push_back({std::cos(a), std::sin(a)});
        profile.push_back(normals.back() * radius);
    }
    Mesh m = Lathe(profile, normals, segments);
    m.name = "Sphere";
    return m;
}

Mesh Mesh::Capsule(float radius, float height, int segments, int rings) {
    // Half the length of the straight part: 0.5 for the defaults. A height below twice the radius
    // gives 0, so the result is a sphere of that radius, taller than the height asked for.
    const float half = std::max(height * 0.5f - radius, 0.0f);
    std::vector<Vec2> profile, normals;
    for (int r = 0; r <= rings; ++r) {  // bottom cap
        const float a = -kPi / 2 + (kPi / 2) * static_cast<float>(r) / static_cast<float>(rings);
        normals.push_back({std::cos(a), std::sin(a)});
        profile.push_back({radius * std::cos(a), radius * std::sin(a) - half});
    }
    // Starts again at the equator, which the bottom cap already ended on. The lathe joins those
    // two rows, and that strip is the capsule's straight side; with 8 rings it covers only v 8/17
    // to 9/17.
    for (int r = 0; r <= rings; ++r) {  // top cap
        const float a = (kPi / 2) * static_cast<float>(r) / static_cast<float>(rings);
        normals.push_back({std::cos(a), std::sin(a)});
        profile.push_back({radius * std::cos(a), radius * std::sin(a) + half});
    }
    Mesh m = Lathe(profile, normals, segments);
    m.name = "Capsule";
    return m;
}

Mesh Mesh::Rounded(const Vec3& jointSize, int around, int up) {
    // Over the joint's real size S: a sphere of radius r swept over an inner box of half
    // extents e, so the surface point for a unit direction n is sign(n) * e + r * n. A grid of
    // four quarter turns around by two half turns up, each with its own corner of the inner box:
    // where neighbouring quarters meet at the same direction, the band between them is a flat
    // face (none when e is 0 along that side). The drawn points are those divided by S.
    const Vec3 size = glm::max(glm::abs(jointSize), Vec3(1e-6f));
    const float r = 0.5f * std::min({size.x, size.y, size.z});
    const Vec3 e = glm::max(size * 0.5f - Vec3(r), Vec3(0));
    // A character's parts are drawn three times a frame (the shadow, the lit pass, the outline)
    // by a phone: few steps, as smooth shading and the outline hide the facets at that size.
    const int qa = around > 0 ? around : (r >= 0.2f ? 4 : 3);
    const int qu = up > 0 ? up : std::max(qa - 1, 1);
    // Around, from the left side (-x) through the front (+z), the right and the back: each
    // quarter's direction from its angle's cosine and sine, and its inner box corner (x, z).
    struct Quarter {
        Vec2 cosAxis, sinAxis, corner;
    };
    constexpr std::array<Quarter, 4> kQuarters{{{{-1, 0}, {0, 1}, {-1, 1}},
                                                {{0, 1}, {1, 0}, {1, 1}},
                                                {{1, 0}, {0, -1}, {1, -1}},
                                                {{0, -1}, {-1, 0}, {-1, -1}}}};
    struct Column {
        Vec2 direction, corner;
    };
    std::vector<Column> columns;
    for (const Quarter& quarter : kQuarters)
        for (int i = 0; i <= qa; ++i) {
            const Vec2 cs = QuarterTurn(i, qa);
            columns.push_back({quarter.cosAxis * cs.x + quarter.sinAxis * cs.y, quarter.corner});
        }
    columns.push_back(columns.front());  // closes the last flat face; the uv seam
    struct Row {
        float cosLatitude, sinLatitude, corner;
    };
    std::vector<Row> rows;
    for (int i = 0; i <= qu; ++i) {  // the bottom half, from the bottom
        const Vec2 cs = QuarterTurn(i, qu);
        rows.push_back({cs.y, -cs.x, -1});
    }
    for (int i = 0; i <= qu; ++i) {  // the top half, up to the top
        const Vec2 cs = QuarterTurn(i, qu);
        rows.push_back({cs.x, cs.y, 1});
    }

    const auto directionAt = [&](const Column& c, const Row& w) {
        return Vec3(w.cosLatitude * c.direction.x, w.sinLatitude, w.cosLatitude * c.direction.y);
    };
    const auto pointAt = [&](const Column& c, const Row& w) {
        return Vec3(c.corner.x * e.x, w.corner * e.y, c.corner.y * e.z) + r * directionAt(c, w);
    };
    // uv by distance: u along the widest ring (the middle), v up the front.
    const auto cumulative = [](const std::vector<Vec3>& points) {
        std::vector<float> out(points.size(), 0.0f);
        for (std::size_t i = 1; i < points.size(); ++i) out[i] = out[i - 1] + glm::distance(points[i - 1], points[i]);
        for (float& v : out) v = out.back() > 0 ? v / out.back() : 0;
        return out;
    };
    std::vector<Vec3> ring, meridian;
    for (const Column& c : columns) ring.push_back(pointAt(c, rows[static_cast<std::size_t>(qu) + 1]));
    for (const Row& w : rows) meridian.push_back(pointAt(columns[static_cast<std::size_t>(qa) + 1], w));
    const std::vector<float> us = cumulative(ring), vs = cumulative(meridian);

    Mesh m;
    m.name = "Rounded";
    std::vector<Vec3> surface;  // the points at the joint's size, to wind and weed triangles by
    for (std::size_t w = 0; w < rows.size(); ++w)
        for (std::size_t c = 0; c < columns.size(); ++c) {
            const Vec3 n = directionAt(columns[c], rows[w]);
            const Vec3 p = pointAt(columns[c], rows[w]);
            Vec3 local = p / size;
            for (int k = 0; k < 3; ++k)
                if (std::abs(n[k]) == 1.0f) local[k] = 0.5f * n[k];  // the extremes exactly on the box
            surface.push_back(p);
            m.vertices.push_back(local);
            // The renderer's normal matrix (inverse transpose of the joint's scale) divides by S.
            m.normals.push_back(glm::normalize(n * size));
            m.uv.push_back({us[c], vs[w]});
        }
    // Wound like Box: seen from outside, (b - a) x (c - a) points inwards. Triangles with no
    // area (at the poles, on flat bands of no width) are left out.
    const float tiny = 1e-10f * r * r;
    const auto addTriangle = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const Vec3 cross = glm::cross(surface[b] - surface[a], surface[c] - surface[a]);
        if (glm::dot(cross, cross) <= tiny * tiny) return;
        const Vec3 outward = directionAt(columns[a % columns.size()], rows[a / columns.size()]) +
                             directionAt(columns[b % columns.size()], rows[b / columns.size()]) +
                             directionAt(columns[c % columns.size()], rows[c / columns.size()]);
        if (glm::dot(cross, outward) > 0) std::swap(b, c);
        m.indices.insert(m.indices.end(), {a, b, c});
    };
    const auto stride = static_cast<std::uint32_t>(columns.size());
    for (std::uint32_t w = 0; w + 1 < rows.size(); ++w)
        for (std::uint32_t c = 0; c + 1 < stride; ++c) {
            const std::uint32_t a = w * stride + c;
            addTriangle(a, a + 1, a + 1 + stride);
            addTriangle(a, a + 1 + stride, a + stride);
        }
    // The flat bottom and top, where the inner box has both width and depth: the corners of
    // the quarters on the first and last rows.
    const auto qs = static_cast<std::uint32_t>(qa) + 1;
    for (const std::uint32_t row : {0u, static_cast<std::uint32_t>(rows.size()) - 1}) {
        const std::uint32_t base = row * stride;
        addTriangle(base, base + qs, base + 2 * qs);
        addTriangle(base, base + 2 * qs, base + 3 * qs);
    }
    return m;
}

Mesh Mesh::Cylinder(float radius, float height, int segments) {
    const float h = height * 0.5f;
    // The rim rows appear twice, once with the cap's normal and once with the side's, to keep the
    // edges sharp in shading. The six rows give the bottom v 0 to 0.2, the side 0.4 to 0.6 and the
    // top 0.8 to 1.
    Mesh m = Lathe({{0, -h}, {radius, -h}, {radius, -h}, {radius, h}, {radius, h}, {0, h}},
                   {{0, -1}, {0, -1}, {1, 0}, {1, 0}, {0, 1}, {0, 1}}, segments);
    m.name = "Cylinder";
    return m;
}

Mesh Mesh::Plane(const Vec2& size, int cells) {
    Mesh m;
    m.name = "Plane";
    // Zero or negative counts become one cell, which also keeps the divisions below valid.
    cells = std::max(cells, 1);
    for (int z = 0; z <= cells; ++z)
        for (int x = 0; x <= cells; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(cells);
            const float v = static_cast<float>(z) / static_cast<float>(cells);
            m.vertices.push_back({(u - 0.5f) * size.x, 0, (v - 0.5f) * size.y});
            m.normals.push_back({0, 1, 0});
            m.uv.push_back({u, v});
        }
    const auto stride = static_cast<std::uint32_t>(cells + 1);
    for (int z = 0; z < cells; ++z)
        for (int x = 0; x < cells; ++x) {
            // Each row has cells + 1 vertices, one more than its squares. The default 10 cells
            // make 121 vertices and 200 triangles.
            const std::uint32_t a = static_cast<std::uint32_t>(z) * stride + static_cast<std::uint32_t>(x);
            m.indices.insert(m.indices.end(), {a, a + stride, a + 1, a + 1, a + stride, a + stride + 1});
        }
    return m;
}

std::shared_ptr<Mesh> Mesh::Builtin(std::string_view shape) {
    Mesh m;
    if (shape == "Box") m = Box();
    else if (shape == "Sphere") m = Sphere();
    else if (shape == "Capsule") m = Capsule();
    else if (shape == "Cylinder") m = Cylinder();
    else if (shape == "Plane") m = Plane();
    else if (shape == "Quad") {
        m = Plane(Vec2(1), 1);
        m.name = "Quad";
    } else if (shape.starts_with("Rounded/")) {
        const auto size = ParseJointSize(shape.substr(8));
        if (!size) return nullptr;
        m = Rounded(*size);
    } else return nullptr;
    m.assetPath = "builtin/" + std::string(shape);
    return std::make_shared<Mesh>(std::move(m));
}

Json FieldCodec<std::shared_ptr<const Mesh>>::Save(const std::shared_ptr<const Mesh>& m) {
    // A mesh made in code has no path to write, so it is saved as null and its geometry is not
    // kept.
    if (!m || m->assetPath.empty()) return nullptr;
    return m->assetPath;
}

void FieldCodec<std::shared_ptr<const Mesh>>::Load(std::shared_ptr<const Mesh>& m, const Json& j, LoadContext* ctx) {
    if (j.is_null()) return m.reset();
    if (!j.is_string()) detail::ThrowType("a mesh path (\"builtin/Box\", \"meshes/X\") or null", j);
    m = detail::LoadAssetField<Mesh>(j.get<std::string>(), ctx);
}

void FieldCodec<std::shared_ptr<const Mesh>>::Parse(std::shared_ptr<const Mesh>& m, std::string_view text) {
    const std::string s = detail::Trim(text);
    // Blank text clears the field, as null does in Load.
    if (s.empty()) return m.reset();
    m = detail::LoadAssetField<Mesh>(s, nullptr);
}

namespace {

template <int N, class V>
std::vector<V> ReadVectors(const Json& j, const char* key, const std::string& file) {
    std::vector<V> out;
    // A missing key gives an empty list, which Validate accepts for normals and uv.
    if (!j.contains(key)) return out;
    const Json& a = j[key];
    if (!a.is_array()) throw LoadError(file, std::string("/") + key, "expected an array");
    for (std::size_t i = 0; i < a.size(); ++i) {
        try {
            // The values arrive in a Vec4, so N can be at most 4.
            const Vec4 f = detail::ReadFloats(a[i], N, "numbers");
            V v;
            for (int k = 0; k < N; ++k) v[k] = f[k];
            out.push_back(v);
        } catch (const FieldError& e) {
            // Adds the file and the element's place to the error, such as "/vertices/7".
            throw LoadError(file, std::string("/") + key + "/" + std::to_string(i), e.what());
        }
    }
    return out;
}

std::shared_ptr<void> LoadMesh(World& world, const std::string& assetPath) {
    if (assetPath.starts_with("builtin/")) {
        auto m = Mesh::Builtin(std::string_view(assetPath).substr(8));
        if (!m && assetPath.starts_with("builtin/Rounded/"))
            throw LoadError(assetPath, "",
                            "a rounded mesh names its joint's size as three positive numbers, as in builtin/Rounded/0.2x0.7x0.2");
        if (!m)
            throw LoadError(assetPath, "",
                            "no built-in mesh of that name (Box, Sphere, Capsule, Cylinder, Plane, Quad, Rounded/<x>x<y>x<z>)");
        return m;
    }
    const auto path = world.resources().FileOf(assetPath, ".json");
    const std::string file = path.string();
    const Json j = ReadJsonFile(path, "the mesh file is missing");
    if (!j.is_object()) throw LoadError(file, "", "expected an object with vertices and indices");
    auto m = std::make_shared<Mesh>();
    m->name = assetPath.substr(assetPath.find_last_of('/') + 1);
    m->assetPath = assetPath;
    m->vertices = ReadVectors<3, Vec3>(j, "vertices", file);
    m->normals = ReadVectors<3, Vec3>(j, "normals", file);
    m->uv = ReadVectors<2, Vec2>(j, "uv", file);
    if (j.contains("indices")) {
        const Json& a = j["indices"];
        if (!a.is_array()) throw LoadError(file, "/indices", "expected an array");
        for (std::size_t i = 0; i < a.size(); ++i)
            m->indices.push_back(NumberAt<std::uint32_t>(a[i], file, "/indices/" + std::to_string(i)));
    }
    try {
        m->Validate();
    } catch (const std::invalid_argument& e) {
        throw LoadError(file, "", e.what());
    }
    return m;
}

}  // namespace
}  // namespace engine

// LoadMesh is in an unnamed namespace, so it can be named only within this source file.
SPLAT_ASSET_LOADER(engine::Mesh, engine::LoadMesh)
