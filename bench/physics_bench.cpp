// Cost of one physics step of our world against a bare Bullet world holding the same bodies:
// a triangle-mesh ground, 320 falling boxes and spheres, 28 static boxes and a trigger.
// Both worlds advance side by side in interleaved chunks, so each chunk compares the same
// moment of the same pile-up; the ratio is the median of the per-chunk ratios.
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "bare_bullet_world.hpp"
#include "bench_timing.hpp"
#include "platform/engine/engine.hpp"
#include "platform/log/log.hpp"
#include "platform/physics/box_collider.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/physics/sphere_collider.hpp"
#include "platform/scene/object.hpp"
#include "platform/scene/scene.hpp"

namespace {

using gridline::Vec3;

// 48 cells a side over 80 m makes quads about 1.67 m wide, and two triangles in each gives 4,608
// in all.
constexpr int kGridCells = 48;        // ground: kGridCells^2 quads
constexpr float kGroundHalf = 40.0f;  // m
constexpr int kBodiesX = 16;          // 16 x 20 bodies
constexpr int kBodiesZ = 20;
constexpr int kBarriers = 24;
constexpr float kDt = gridline::kFixedStep;
constexpr int kWarmupSteps = 25;
constexpr int kChunks = 120;
constexpr int kStepsPerChunk = 10;

// One description read by both builders, so the two worlds cannot drift apart in what they hold.
// Bare keeps pointers into the ground's arrays, so the layout has to outlive it and stay
// unchanged.
struct Layout {
  std::shared_ptr<gridline::MeshData> ground = std::make_shared<gridline::MeshData>();
  struct Box {
    Vec3 centre, size;
  };
  std::vector<Box> statics;  // barriers, and walls round the edge so rolling balls stay
  std::vector<Vec3> bodies;  // starting centres
  // Runs parallel to bodies: entry k describes the body at bodies[k], so the two must be filled
  // together.
  std::vector<bool> sphere;  // else a unit box
  Vec3 triggerCentre{0, 1, 0};
  Vec3 triggerSize{20, 4, 20};
};

float GroundHeight(float x, float z) {
  return 0.3f * std::sin(x * 0.35f) * std::cos(z * 0.3f);
}

// Nothing here is random, so every run builds the same pile-up.
Layout MakeLayout() {
  Layout l;
  const float step = 2 * kGroundHalf / kGridCells;
  // The bounds are inclusive because 48 cells need 49 vertices along each side, 2,401 in all.
  for (int j = 0; j <= kGridCells; ++j) {
    for (int i = 0; i <= kGridCells; ++i) {
      const float x = -kGroundHalf + step * static_cast<float>(i);
      const float z = -kGroundHalf + step * static_cast<float>(j);
      l.ground->vertices.push_back({x, GroundHeight(x, z), z});
    }
  }
  // Row-major, matching the order the vertices were pushed in: at(0, 1) is 49, the first vertex of
  // the second row.
  const auto at = [](int i, int j) { return static_cast<std::uint32_t>(j * (kGridCells + 1) + i); };
  for (int j = 0; j < kGridCells; ++j) {
    for (int i = 0; i < kGridCells; ++i) {
      // Both triangles share the diagonal from (i, j) to (i + 1, j + 1) and are wound so that
      // their normals point up.
      l.ground->indices.insert(l.ground->indices.end(), {at(i, j), at(i, j + 1), at(i + 1, j + 1),
                                                         at(i, j), at(i + 1, j + 1), at(i + 1, j)});
    }
  }
  // The barriers spiral outwards: 0.26 rad apart, 24 of them almost close a full turn while the
  // radius grows from 4 m to 17.8 m.
  for (int k = 0; k < kBarriers; ++k) {
    const float a = 0.26f * static_cast<float>(k);
    const float r = 4.0f + 0.6f * static_cast<float>(k);
    l.statics.push_back({{r * std::cos(a), 0.5f, r * std::sin(a)}, {2, 1, 2}});
  }
  // One metre in from the rim, so the 1 m thick walls span 38.5 to 39.5 m and stand wholly on the
  // ground mesh.
  const float edge = kGroundHalf - 1;
  l.statics.push_back({{edge, 1, 0}, {1, 2, 2 * edge}});
  l.statics.push_back({{-edge, 1, 0}, {1, 2, 2 * edge}});
  l.statics.push_back({{0, 1, edge}, {2 * edge, 2, 1}});
  l.statics.push_back({{0, 1, -edge}, {2 * edge, 2, 1}});
  for (int j = 0; j < kBodiesZ; ++j) {
    for (int i = 0; i < kBodiesX; ++i) {
      // Centres 1.6 m apart keep the 1 m wide bodies from touching at the start; the small shift
      // by row stops the columns from lining up exactly.
      const float x =
          (static_cast<float>(i) - kBodiesX / 2.0f) * 1.6f + 0.05f * static_cast<float>(j % 3);
      const float z = (static_cast<float>(j) - kBodiesZ / 2.0f) * 1.6f;
      // Five drop heights from 2.0 to 6.4 m, so landings are staggered: i = 1, j = 0 gives 7 % 5 =
      // 2 and a height of 4.2 m. Even the lowest body clears the 1 m high barriers.
      const float y = 2.0f + static_cast<float>((i * 7 + j * 3) % 5) * 1.1f;
      l.bodies.push_back({x, y, z});
      l.sphere.push_back((i + j) % 2 == 0);
    }
  }
  return l;
}

// ---- our world --------------------------------------------------------------------------

class TriggerCount : public gridline::Behaviour<TriggerCount> {
 public:
  explicit TriggerCount(long* count) : count_(count) {}
  void OnTriggerEnter(gridline::Collider&) override { ++*count_; }

 private:
  // Borrowed: the count belongs to main, which prints it after the timing.
  long* count_;
};

// Creates things in the order Bare's constructor does (ground, static boxes, trigger, bodies).
// Keep the two in step, since the order of insertion can change how Bullet resolves contacts.
void BuildOurs(gridline::Scene& s, const Layout& l, long* triggerCount) {
  s.CreateObject("Ground").AddComponent<gridline::MeshCollider>(l.ground);
  for (std::size_t k = 0; k < l.statics.size(); ++k) {
    gridline::Object& o = s.CreateObject("Barrier");
    o.transform().SetLocalPosition(l.statics[k].centre);
    o.AddComponent<gridline::BoxCollider>(l.statics[k].size);
  }
  gridline::Object& gate = s.CreateObject("Gate");
  gate.transform().SetLocalPosition(l.triggerCentre);
  gate.AddComponent<gridline::BoxCollider>(l.triggerSize).SetTrigger(true);
  gate.AddComponent<TriggerCount>(triggerCount);
  for (std::size_t k = 0; k < l.bodies.size(); ++k) {
    // main finds the bodies by this name when it averages their heights; renaming them here alone
    // would leave that sum at zero.
    gridline::Object& o = s.CreateObject("Body");
    o.transform().SetLocalPosition(l.bodies[k]);
    o.AddComponent<gridline::RigidBody>(1.0f);
    if (l.sphere[k]) {
      o.AddComponent<gridline::SphereCollider>(0.5f);
    } else {
      o.AddComponent<gridline::BoxCollider>(Vec3::One());
    }
  }
}

// ---- bare Bullet, set up the way our world sets up the same things ------------------------

struct Bare : gridline::bench::BareBulletWorld {
  // Refers to the layout's vertices and indices without copying them.
  btTriangleIndexVertexArray meshArray;
  std::unique_ptr<btBvhTriangleMeshShape> groundShape;
  std::vector<std::unique_ptr<btBoxShape>> staticShapes;
  std::unique_ptr<btBoxShape> triggerShape;
  // One box and one sphere shape serve all the dynamic bodies. Bullet takes half extents, hence
  // 0.5 for a unit box.
  btBoxShape boxShape{btVector3(0.5f, 0.5f, 0.5f)};
  btSphereShape sphereShape{0.5f};
  std::vector<std::unique_ptr<btCollisionObject>> statics;
  std::vector<std::unique_ptr<btRigidBody>> bodies;

  explicit Bare(const Layout& l) {
    world.setGravity(btVector3(0, -9.81f, 0));
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(l.ground->indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(l.ground->indices.data());
    part.m_triangleIndexStride = 3 * sizeof(std::uint32_t);
    part.m_numVertices = static_cast<int>(l.ground->vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(l.ground->vertices.data());
    part.m_vertexStride = sizeof(Vec3);
    meshArray.addIndexedMesh(part, PHY_INTEGER);
    // The constructor walks the mesh to build its quantised tree, so the array must already hold
    // its part.
    groundShape = std::make_unique<btBvhTriangleMeshShape>(&meshArray, true, true);
    AddStatic(groundShape.get(), btVector3(0, 0, 0), 0);
    for (const Layout::Box& b : l.statics) {
      const Vec3 h = b.size * 0.5f;
      staticShapes.push_back(std::make_unique<btBoxShape>(btVector3(h.x, h.y, h.z)));
      AddStatic(staticShapes.back().get(), btVector3(b.centre.x, b.centre.y, b.centre.z), 0);
    }
    const Vec3 h = l.triggerSize * 0.5f;
    triggerShape = std::make_unique<btBoxShape>(btVector3(h.x, h.y, h.z));
    const Vec3 t = l.triggerCentre;
    AddStatic(triggerShape.get(), btVector3(t.x, t.y, t.z),
              btCollisionObject::CF_NO_CONTACT_RESPONSE);
    for (std::size_t k = 0; k < l.bodies.size(); ++k) {
      btCollisionShape* shape = l.sphere[k] ? static_cast<btCollisionShape*>(&sphereShape)
                                            : static_cast<btCollisionShape*>(&boxShape);
      btVector3 inertia;
      // Without this the bodies would not rotate. With unit mass it gives about 0.167 for the box
      // and 0.1 for the sphere on each axis.
      shape->calculateLocalInertia(1.0f, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, shape, inertia);
      info.m_friction = 0.6f;
      info.m_restitution = 0;
      info.m_linearDamping = 0;
      // Bullet scales velocity by (1 - damping)^dt, so this value yields exp(-0.05 dt) per step, a
      // drag of 0.05 per second.
      info.m_angularDamping = 1.0f - std::exp(-0.05f);
      auto body = std::make_unique<btRigidBody>(info);
      btTransform tr;
      tr.setIdentity();
      tr.setOrigin(btVector3(l.bodies[k].x, l.bodies[k].y, l.bodies[k].z));
      // With no motion state the body starts at the identity, so both transforms are set by hand,
      // before addRigidBody computes its broadphase bounds.
      body->setWorldTransform(tr);
      body->setInterpolationWorldTransform(tr);
      // Bodies never fall asleep, so a settled pile still costs a full step.
      body->forceActivationState(DISABLE_DEACTIVATION);
      btVector3 lo, hi;
      btTransform identity;
      identity.setIdentity();
      shape->getAabb(identity, lo, hi);
      const btVector3 half = (hi - lo) * 0.5f;
      // Both shapes have half sides of 0.5 m, so a body moving more than 0.25 m in a step is
      // swept, with a 0.45 m sphere that stays inside the shape.
      const float thinnest = std::min({half.x(), half.y(), half.z()});
      body->setCcdMotionThreshold(thinnest * 0.5f);
      body->setCcdSweptSphereRadius(thinnest * 0.9f);
      world.addRigidBody(body.get());
      bodies.push_back(std::move(body));
    }
  }

  // The shape is borrowed and must outlive the object, which statics owns. The world's default
  // filter for such objects keeps statics from pairing with one another.
  void AddStatic(btCollisionShape* shape, btVector3 at, int extraFlags) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shape);
    btTransform tr;
    tr.setIdentity();
    tr.setOrigin(at);
    o->setWorldTransform(tr);
    o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT | extraFlags);
    o->setFriction(0.6f);
    o->setRestitution(0);
    world.addCollisionObject(o.get());
    statics.push_back(std::move(o));
  }

  // The world sits in the base and outlives these members, so everything must leave it before the
  // bodies and objects are freed.
  ~Bare() {
    for (auto& b : bodies)
      world.removeRigidBody(b.get());
    for (auto& s : statics)
      world.removeCollisionObject(s.get());
  }
};

}  // namespace

int main() {
  const Layout layout = MakeLayout();

  gridline::Log log;
  gridline::Engine engine(log, 1);
  long triggerCount = 0;
  engine.RegisterScene("Bench", [&](gridline::Scene& s) { BuildOurs(s, layout, &triggerCount); });
  engine.LoadSceneNow("Bench");
  gridline::PhysicsWorld& ours = engine.activeScene().physics();
  Bare bare(layout);

  for (int i = 0; i < kWarmupSteps; ++i) {
    ours.Step(kDt);
    // Zero substeps makes Bullet take exactly one step of kDt, with no time accumulated or
    // interpolated.
    bare.world.stepSimulation(kDt, 0);
  }

  // Both worlds have taken equally many steps when a chunk begins, so chunk 3 covers the ten steps
  // after the first 55 in each.
  const gridline::bench::Comparison result = gridline::bench::CompareInterleaved(
      [&] { ours.Step(kDt); }, [&] { bare.world.stepSimulation(kDt, 0); }, kChunks, kStepsPerChunk);

  // Same pile-up in both worlds, as a sanity check that the work compared is the same.
  double ourHeight = 0, bareHeight = 0;
  gridline::Scene& scene = engine.activeScene();
  for (std::size_t i = 0; i < scene.rootCount(); ++i) {
    gridline::Object& o = scene.root(i);
    if (o.name() == "Body") ourHeight += o.transform().position().y;
  }
  for (const auto& b : bare.bodies)
    bareHeight += b->getWorldTransform().getOrigin().y();
  const double n = static_cast<double>(layout.bodies.size());

  std::printf("bodies %zu dynamic, %zu static boxes, mesh ground %zu triangles, 1 trigger\n",
              layout.bodies.size(), layout.statics.size(), layout.ground->triangleCount());
  std::printf("steps measured per world %d (after %d warm-up), dt %.3f s\n",
              kChunks * kStepsPerChunk, kWarmupSteps, kDt);
  std::printf("mean body height: ours %.3f m, bare %.3f m; trigger entries %ld\n", ourHeight / n,
              bareHeight / n, triggerCount);
  // Need not equal the quotient of the two times below: chunks of 10/5, 12/12 and 30/10 us have a
  // median ratio of 2, while their median times give 12/10 = 1.2.
  std::printf("BENCH physics_step_ratio %.3f x\n", result.ratio);
  std::printf("BENCH physics_step_us %.1f us\n", result.oursUs);
  std::printf("BENCH bullet_step_us %.1f us\n", result.baselineUs);
  return 0;
}
