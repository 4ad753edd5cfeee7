#include "render/scene_renderer.hpp"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/engine.hpp"
#include "platform/geometry/mesh_data.hpp"
#include "platform/graphics/camera.hpp"
#include "platform/graphics/mesh_renderer.hpp"
#include "platform/scene/object.hpp"
#include "platform/scene/scene.hpp"
#include "render/frustum.hpp"
#include "render/gl_program.hpp"
#include "render/horizon.hpp"
#include "render/mesh_clusters.hpp"

namespace gridline {

namespace {

// A software renderer fills every texel each frame: 1024² keeps the shadows crisp enough at the
// follow camera's distance for a quarter of the cost of 2048².
constexpr int kShadowMapSize = 1024;
// Triangles a cluster: a few hundred keeps the culling fine enough for the land and the road
// without turning a mesh into many draw calls.
constexpr std::size_t kTrianglesPerCluster = 256;

// Flat faces have one normal each, so the light is worked out per vertex and the fragments
// only look up the shadow: a software renderer spends its time per fragment.
// Shared by the two mesh programs; the one for shadows is built with SHADOWS defined, so a
// frame without them carries no light-space position and never samples the map (a software
// renderer runs both sides of a branch).
const char* kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform vec4 uColor;
uniform vec3 uToSun;
uniform vec3 uEye;
uniform vec3 uHaze;
out vec3 vBase;
out vec3 vSun;
#ifdef SHADOWS
out vec3 vLight;
#endif
void main() {
  vec4 world = uModel * vec4(aPos, 1.0);
  vec3 n = normalize(uNormalMatrix * aNormal);
  float sky = 0.5 + 0.5 * n.y;
  vec3 ambient = uColor.rgb * mix(vec3(0.30, 0.28, 0.25), vec3(0.55, 0.60, 0.68), sky) * 0.85;
  vec3 sun = uColor.rgb * vec3(1.0, 0.96, 0.88) * max(dot(n, uToSun), 0.0) * 0.75;
  float d = length(world.xyz - uEye);
  float haze = clamp(1.0 - exp(-d * d / (900.0 * 900.0)), 0.0, 0.85);
  // The haze is folded in here: the fragment only scales the sun by the shadow.
  vBase = mix(ambient, uHaze, haze);
  vSun = sun * (1.0 - haze);
#ifdef SHADOWS
  // The light's projection is orthographic: w stays 1.
  vLight = (uLightViewProj * world).xyz * 0.5 + 0.5;
#endif
  gl_Position = uViewProj * world;
}
)";

const char* kMeshFs = R"(
in vec3 vBase;
in vec3 vSun;
#ifdef SHADOWS
in vec3 vLight;
uniform sampler2DShadow uShadowMap;
#endif
uniform float uAlpha;
out vec4 fragColor;
void main() {
#ifdef SHADOWS
  // Linear filtering of the comparison already blends the four nearest texels; outside the
  // map its border, at the far depth, leaves everything lit.
  float lit = texture(uShadowMap, vec3(vLight.xy, vLight.z - 0.002));
  fragColor = vec4(vBase + vSun * lit, uAlpha);
#else
  fragColor = vec4(vBase + vSun, uAlpha);
#endif
}
)";

const char* kDepthVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPos, 1.0); }
)";

const char* kDepthFs = R"(#version 330 core
void main() {}
)";

// A band across the screen from uBottom to the top, drawn as a strip of four vertices.
const char* kSkyVs = R"(#version 330 core
uniform float uBottom;
out float vHeight;
void main() {
  vec2 p = vec2((gl_VertexID & 1) == 1 ? 1.0 : -1.0, (gl_VertexID & 2) == 2 ? 1.0 : uBottom);
  vHeight = p.y * 0.5 + 0.5;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* kSkyFs = R"(#version 330 core
in float vHeight;
uniform vec3 uTop;
uniform vec3 uHorizon;
out vec4 fragColor;
void main() { fragColor = vec4(mix(uHorizon, uTop, smoothstep(0.0, 1.0, vHeight)), 1.0); }
)";

struct GpuCluster {
  GLint first = 0;  // vertices
  GLsizei count = 0;
  glm::vec3 min{0}, max{0};
};

struct GpuMesh {
  std::weak_ptr<const MeshData> source;
  GLuint vao = 0, vbo = 0;
  std::vector<GpuCluster> clusters;
};

struct Item {
  const GpuMesh* mesh;
  glm::mat4 model;
  Color color;
  bool castsShadows;
  float distance = 0;  // from the eye, for the drawing order
};

glm::mat4 ModelMatrix(const WorldPose& pose) {
  const glm::quat q(pose.rotation.w, pose.rotation.x, pose.rotation.y, pose.rotation.z);
  glm::mat4 m =
      glm::translate(glm::mat4(1), glm::vec3(pose.position.x, pose.position.y, pose.position.z));
  m *= glm::mat4_cast(q);
  return glm::scale(m, glm::vec3(pose.scale.x, pose.scale.y, pose.scale.z));
}

// The game's axes have z forward and x right; GL looks down -z. The view mirrors z.
glm::mat4 ViewMatrix(Vec3 position, Quat rotation) {
  const glm::quat q(rotation.w, rotation.x, rotation.y, rotation.z);
  const glm::mat4 pose =
      glm::translate(glm::mat4(1), glm::vec3(position.x, position.y, position.z)) *
      glm::mat4_cast(q);
  return glm::scale(glm::mat4(1), glm::vec3(1, 1, -1)) * glm::inverse(pose);
}

glm::vec3 Gl(Vec3 v) {
  return {v.x, v.y, v.z};
}

}  // namespace

struct SceneRenderer::Impl {
  GlProgram lit, shadowed, depth, sky;
  std::unordered_map<const MeshData*, GpuMesh> meshes;
  GLuint shadowFbo = 0, shadowMap = 0, skyVao = 0;
  glm::mat4 viewProj{1};
  int width = 1, height = 1;
  std::vector<Item> items;
  long long frame = 0;

  ~Impl() {
    for (auto& [key, m] : meshes)
      Release(m);
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
    if (shadowMap) glDeleteTextures(1, &shadowMap);
    if (skyVao) glDeleteVertexArrays(1, &skyVao);
  }

  static void Release(GpuMesh& m) {
    if (m.vbo) glDeleteBuffers(1, &m.vbo);
    if (m.vao) glDeleteVertexArrays(1, &m.vao);
    m = {};
  }

  // Each triangle gets its own three vertices with the face's normal: flat shading suits
  // meshes built from boxes and ribbons, and needs no normals in the mesh data.
  const GpuMesh* Upload(const std::shared_ptr<const MeshData>& data) {
    GpuMesh& m = meshes[data.get()];
    if (m.vao && m.source.lock() == data) return &m;
    Release(m);
    const ClusteredTriangles clustered = ClusterTriangles(*data, kTrianglesPerCluster);
    for (const MeshCluster& c : clustered.clusters)
      m.clusters.push_back({static_cast<GLint>(3 * c.first), static_cast<GLsizei>(3 * c.count),
                            Gl(c.min), Gl(c.max)});
    std::vector<float> buffer;
    buffer.reserve(clustered.order.size() * 18);
    const auto& v = data->vertices;
    for (const std::uint32_t t : clustered.order) {
      const std::uint32_t* i = &data->indices[3 * static_cast<std::size_t>(t)];
      const glm::vec3 a = Gl(v[i[0]]), b = Gl(v[i[1]]), c = Gl(v[i[2]]);
      glm::vec3 n = glm::cross(b - a, c - a);
      const float len = glm::length(n);
      n = len > 1e-12f ? n / len : glm::vec3(0, 1, 0);
      for (const glm::vec3& p : {a, b, c})
        buffer.insert(buffer.end(), {p.x, p.y, p.z, n.x, n.y, n.z});
    }
    m.source = data;
    glGenVertexArrays(1, &m.vao);
    glGenBuffers(1, &m.vbo);
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(buffer.size() * sizeof(float)),
                 buffer.data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                          reinterpret_cast<void*>(3 * sizeof(float)));
    glBindVertexArray(0);
    return &m;
  }

  // Hands over the clusters of a mesh that may be in view, neighbours in one call; returns
  // the triangles drawn.
  static long long DrawSeen(const GpuMesh& m, const glm::mat4& model, const Frustum& view) {
    long long drawn = 0;
    GLint first = 0;
    GLsizei count = 0;
    const auto flush = [&] {
      if (count > 0) glDrawArrays(GL_TRIANGLES, first, count);
      drawn += count / 3;
      count = 0;
    };
    glBindVertexArray(m.vao);
    for (const GpuCluster& c : m.clusters) {
      if (!view.MaySee(model, c.min, c.max)) continue;
      if (count > 0 && first + count != c.first) flush();
      if (count == 0) first = c.first;
      count += c.count;
    }
    flush();
    return drawn;
  }

  // Meshes whose last owner went (a scene unloaded) give their GPU memory back.
  void Prune() {
    for (auto it = meshes.begin(); it != meshes.end();) {
      if (it->second.source.expired()) {
        Release(it->second);
        it = meshes.erase(it);
      } else {
        ++it;
      }
    }
  }

  // One walk over the scene's active objects: their renderers and, when `camera` is given, the
  // first enabled camera. Draw runs between frames, so no component is mid-destroy.
  void Collect(const Scene& scene, const Camera** camera) {
    scene.ForEachObject(
        [&](Object& o) {
          for (std::size_t k = 0; k < o.componentCount(); ++k) {
            Component& c = o.component(k);
            if (!c.enabled()) continue;
            if (const auto* r = dynamic_cast<const MeshRenderer*>(&c)) {
              if (!r->mesh() || r->mesh()->indices.empty()) continue;
              items.push_back({Upload(r->mesh()), ModelMatrix(o.transform().worldPose()),
                               r->color(), r->castsShadows()});
            } else if (camera && !*camera) {
              *camera = dynamic_cast<const Camera*>(&c);
            }
          }
        },
        false);
  }
};

SceneRenderer::SceneRenderer(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
SceneRenderer::~SceneRenderer() = default;

Result<std::unique_ptr<SceneRenderer>> SceneRenderer::Create() {
  auto impl = std::make_unique<Impl>();
  const auto withHeader = [](const char* header, const char* body) {
    return std::string("#version 330 core\n") + header + body;
  };
  Result<GlProgram> lit =
      GlProgram::Build(withHeader("", kMeshVs).c_str(), withHeader("", kMeshFs).c_str());
  if (!lit) return Fail(lit.error());
  const char* shadows = "#define SHADOWS 1\n";
  Result<GlProgram> shadowed =
      GlProgram::Build(withHeader(shadows, kMeshVs).c_str(), withHeader(shadows, kMeshFs).c_str());
  if (!shadowed) return Fail(shadowed.error());
  Result<GlProgram> depth = GlProgram::Build(kDepthVs, kDepthFs);
  if (!depth) return Fail(depth.error());
  Result<GlProgram> sky = GlProgram::Build(kSkyVs, kSkyFs);
  if (!sky) return Fail(sky.error());
  impl->lit = std::move(*lit);
  impl->shadowed = std::move(*shadowed);
  impl->depth = std::move(*depth);
  impl->sky = std::move(*sky);
  glGenVertexArrays(1, &impl->skyVao);

  glGenTextures(1, &impl->shadowMap);
  glBindTexture(GL_TEXTURE_2D, impl->shadowMap);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowMapSize, kShadowMapSize, 0,
               GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
  const float farDepth[] = {1, 1, 1, 1};
  glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, farDepth);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &impl->shadowFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, impl->shadowFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, impl->shadowMap, 0);
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (!complete) return Fail("the shadow map's framebuffer is not complete");
  return std::unique_ptr<SceneRenderer>(new SceneRenderer(std::move(impl)));
}

SceneDrawStats SceneRenderer::Draw(const Engine& engine, int width, int height) {
  Impl& r = *impl_;
  SceneDrawStats stats;
  r.width = std::max(width, 1);
  r.height = std::max(height, 1);
  if (++r.frame % 300 == 0) r.Prune();

  r.items.clear();
  const Camera* camera = nullptr;
  r.Collect(engine.activeScene(), &camera);
  // Objects kept across scenes are drawn too; the view is always the active scene's.
  r.Collect(engine.keepAliveScene(), nullptr);
  const Camera fallback;
  const Camera& cam = camera ? *camera : fallback;
  const Vec3 eye = camera ? camera->transform().position() : Vec3{0, 30, -60};
  const Quat look = camera ? camera->transform().rotation() : Quat::LookRotation(Vec3{0, -30, 60});
  const glm::mat4 proj =
      glm::perspective(glm::radians(cam.fieldOfView), static_cast<float>(r.width) / r.height,
                       cam.nearClip, cam.farClip);
  r.viewProj = proj * ViewMatrix(eye, look);

  stats.meshes = static_cast<int>(r.items.size());

  // The sun, and a shadow box around what the camera looks at.
  const glm::vec3 toSun = glm::normalize(glm::vec3(0.45f, 1.0f, 0.3f));
  const Vec3 forward = look * Vec3::Forward();
  const float reach = eye.y > 20 ? 75.0f : 10.0f;
  const glm::vec3 focus = Gl(eye + forward * reach);
  const float half = reach * 1.3f + 8.0f;
  const glm::mat4 lightView = glm::lookAt(focus + toSun * 200.0f, focus, glm::vec3(0, 1, 0));
  const glm::mat4 lightViewProj = glm::ortho(-half, half, -half, half, 1.0f, 450.0f) * lightView;
  stats.shadows = engine.shadowQuality() != ShadowQuality::Disable;

  glEnable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  if (stats.shadows) {
    glBindFramebuffer(GL_FRAMEBUFFER, r.shadowFbo);
    glViewport(0, 0, kShadowMapSize, kShadowMapSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(r.depth.id());
    glUniformMatrix4fv(r.depth.Uniform("uLightViewProj"), 1, GL_FALSE,
                       glm::value_ptr(lightViewProj));
    const int model = r.depth.Uniform("uModel");
    const Frustum lightBox(lightViewProj);
    for (const Item& i : r.items) {
      if (!i.castsShadows || i.color.a < 0.5f) continue;
      glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(i.model));
      r.DrawSeen(*i.mesh, i.model, lightBox);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  glViewport(0, 0, r.width, r.height);
  glClearColor(cam.skyHorizon.r, cam.skyHorizon.g, cam.skyHorizon.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  const GlProgram& mesh = stats.shadows ? r.shadowed : r.lit;
  glUseProgram(mesh.id());
  glUniformMatrix4fv(mesh.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(r.viewProj));
  glUniform3f(mesh.Uniform("uToSun"), toSun.x, toSun.y, toSun.z);
  glUniform3f(mesh.Uniform("uEye"), eye.x, eye.y, eye.z);
  glUniform3f(mesh.Uniform("uHaze"), cam.skyHorizon.r, cam.skyHorizon.g, cam.skyHorizon.b);
  if (stats.shadows) {
    glUniformMatrix4fv(mesh.Uniform("uLightViewProj"), 1, GL_FALSE, glm::value_ptr(lightViewProj));
    glUniform1i(mesh.Uniform("uShadowMap"), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, r.shadowMap);
  }
  const int model = mesh.Uniform("uModel");
  const int normal = mesh.Uniform("uNormalMatrix");
  const int color = mesh.Uniform("uColor");
  const int alpha = mesh.Uniform("uAlpha");
  // Opaque first and nearest first, so the depth test spares the software renderer the
  // fragments behind; then what can be seen through, over it.
  const glm::vec3 eyeAt = Gl(eye);
  for (Item& i : r.items)
    i.distance = glm::length(glm::vec3(i.model[3]) - eyeAt);
  std::sort(r.items.begin(), r.items.end(), [](const Item& a, const Item& b) {
    const bool ao = a.color.a >= 1, bo = b.color.a >= 1;
    if (ao != bo) return ao;
    return ao ? a.distance < b.distance : a.distance > b.distance;
  });
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  const Frustum view(r.viewProj);
  for (const Item& i : r.items) {
    if (i.color.a < 1) glEnable(GL_BLEND);
    // A renderer scaled flat to nothing (a bar at level 0) draws nothing.
    if (std::fabs(glm::determinant(glm::mat3(i.model))) < 1e-12f) continue;
    const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(i.model)));
    glUniformMatrix4fv(model, 1, GL_FALSE, glm::value_ptr(i.model));
    glUniformMatrix3fv(normal, 1, GL_FALSE, glm::value_ptr(n));
    glUniform4f(color, i.color.r, i.color.g, i.color.b, i.color.a);
    glUniform1f(alpha, i.color.a);
    stats.triangles += r.DrawSeen(*i.mesh, i.model, view);
  }
  glDisable(GL_BLEND);

  // The sky last, where nothing was drawn and only above the horizon: most of the screen is the
  // ground, and a software renderer pays for every fragment it tests.
  const float skyFloor = SkyFloor(r.viewProj, eyeAt);
  if (skyFloor < 1) {
    glUseProgram(r.sky.id());
    glUniform1f(r.sky.Uniform("uBottom"), skyFloor);
    glUniform3f(r.sky.Uniform("uTop"), cam.skyTop.r, cam.skyTop.g, cam.skyTop.b);
    glUniform3f(r.sky.Uniform("uHorizon"), cam.skyHorizon.r, cam.skyHorizon.g, cam.skyHorizon.b);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glBindVertexArray(r.skyVao);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
  }
  glBindVertexArray(0);
  return stats;
}

std::optional<Vec2> SceneRenderer::ToScreen(Vec3 world) const {
  const Impl& r = *impl_;
  const glm::vec4 clip = r.viewProj * glm::vec4(world.x, world.y, world.z, 1);
  if (clip.w <= 0.01f) return std::nullopt;
  const glm::vec3 ndc = glm::vec3(clip) / clip.w;
  if (ndc.z > 1) return std::nullopt;
  return Vec2{(ndc.x * 0.5f + 0.5f) * static_cast<float>(r.width),
              (0.5f - ndc.y * 0.5f) * static_cast<float>(r.height)};
}

}  // namespace gridline
