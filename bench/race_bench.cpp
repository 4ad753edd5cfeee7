// Whole races of our game against bare Bullet doing the same physics work. Ours: complete
// headless 8-car, 3-lap races on three tracks (countdown, laps, results, payout), timed on the
// wall clock, with the share spent inside the physics world's steps. The baseline: a bare Bullet
// world holding the same track's static colliders (the road, verge, wall and ground meshes, the
// gantry posts, the solid decorations and the lap gate), plus eight car-sized boxes driven along
// the road at race speeds, each casting four wheel rays per step as our cars do, stepped as many
// times as our race took. Races and baselines take turns going first, round by round; each
// figure is the median of its rounds.
#include <btBulletDynamicsCommon.h>

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>

#include "bare_bullet_world.hpp"
#include "bench_timing.hpp"
#include "content/content_files.hpp"
#include "content/game_scenes.hpp"
#include "modes/headless_race.hpp"
#include "platform/log/log.hpp"
#include "platform/physics/detail/segment_box.hpp"
#include "platform/physics/detail/surface_grid.hpp"
#include "platform/time/time.hpp"
#include "scratch_profile.hpp"
#include "shipped_content.hpp"
#include "support/spawn_captured.hpp"

namespace {

using gridline::Vec3;

constexpr int kTracks[] = {0, 4, 9};
constexpr std::uint64_t kSeeds[] = {11, 12, 13};  // one per track, so each race is the same race
constexpr int kTrackCount = static_cast<int>(std::size(kTracks));
constexpr int kRounds = 3;
constexpr int kLaps = 3;
constexpr int kCars = 8;
constexpr int kWheels = 4;
constexpr float kDt = gridline::kFixedStep;
constexpr float kGravity = 9.81f;

constexpr double kThroughputTarget = 800;  // x real time, the race loop
constexpr double kProcessTarget = 650;     // x real time, `gridline race` as a whole process
constexpr double kPeakRssTargetMb = 25;    // a headless race with nothing listening
// Our race's speed over bare Bullet's with the same surface casts for its wheel rays.
constexpr double kVsFastTarget = 0.8;
constexpr double kCostTarget = 1.3;  // our wall time per simulated second / bare Bullet's

// The baseline's drivers: race speeds spread over the field, the front of the grid fastest so
// the pack stretches out (and the leaders come round to lap the back markers, as in a race).
constexpr float kFastestKmh = 56;
constexpr float kSlowestKmh = 44;
constexpr float kLookAhead = 8;      // m along the centre line to the point steered at
constexpr float kRideTau = 0.15f;    // s to close a ride-height error
constexpr float kTurnTau = 0.1f;     // s to close a heading error
constexpr float kMaxRideSpeed = 3;   // m/s, vertical correction at most
constexpr float kLaneMargin = 1.2f;  // m kept between a car's lane and the road's edge

// What the car builder and our bodies give every car.
constexpr float kShellFriction = 0.1f;
constexpr float kAngularDrag = 0.05f;  // our bodies' default, 1/s
constexpr float kCcdClearanceShare = 0.8f;
constexpr float kMinCcdRadius = 0.05f;

btVector3 Bt(Vec3 v) {
  return {v.x, v.y, v.z};
}
btQuaternion Bt(gridline::Quat q) {
  return {q.x, q.y, q.z, q.w};
}

// ---- our races ------------------------------------------------------------------------------

struct RaceRun {
  double sim = 0;  // s simulated
  double wall = 0;
  double physics = 0;  // wall s inside physics world steps
  long long frames = 0;
  bool ended = false;
};

RaceRun RunRace(const std::shared_ptr<const gridline::GameContent>& content, int track,
                std::uint64_t seed, gridline::Log& log, int serial) {
  RaceRun run;
  gridline::bench::ScratchProfile profile("race-bench", serial, log);
  if (!profile.prefs()) return run;
  gridline::RaceOptions options;
  options.track = track;
  options.car = 0;
  options.seed = seed;
  options.laps = kLaps;
  const gridline::RaceOutcome out =
      gridline::RunHeadlessRace(content, *profile.prefs(), log, options);
  run.sim = out.raceSeconds;
  run.wall = out.wallSeconds;
  run.physics = out.physicsWallSeconds;
  run.frames = out.frames;
  run.ended = out.ended;
  return run;
}

// ---- the command as a whole process ----------------------------------------------------------

struct ProcessRun {
  double wall = 0;    // s, from the spawn to the exit
  double peakMb = 0;  // peak resident set
  bool ok = false;
};

// `gridline race` on a fresh profile, its output thrown away: start-up, content, the race, the
// payout and the exit, as a player's command runs.
ProcessRun RunProcess(int track, std::uint64_t seed, int serial) {
  const std::string profile = (std::filesystem::temp_directory_path() /
                               ("gridline-race-bench-cli-" + std::to_string(serial) + ".db"))
                                  .string();
  const std::string trackText = std::to_string(track), seedText = std::to_string(seed);
  const std::string lapsText = std::to_string(kLaps);
  const std::vector<std::string> args = {"--profile", profile,  "race",   "--track",
                                         trackText,   "--seed", seedText, "--car",
                                         "0",         "--laps", lapsText};
  ProcessRun run;
  const double start = gridline::bench::NowUs();
  const pid_t pid = gridline::testing::SpawnCaptured(GRIDLINE_BIN, args, "/dev/null", "/dev/null");
  int status = 0;
  rusage usage{};
  if (pid > 0 && wait4(pid, &status, 0, &usage) == pid) {
    run.wall = (gridline::bench::NowUs() - start) * 1e-6;
    run.peakMb = static_cast<double>(usage.ru_maxrss) / 1024;  // KiB on Linux
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  gridline::bench::RemoveProfileFiles(profile);
  return run;
}

// ---- bare Bullet ----------------------------------------------------------------------------

// Closest hit along a wheel's ray, skipping the car it starts inside and trigger volumes, with
// the GJK ray test our wheels use.
class WheelRay final : public btCollisionWorld::ClosestRayResultCallback {
 public:
  WheelRay(const btVector3& from, const btVector3& to, const btCollisionObject* self)
      : ClosestRayResultCallback(from, to), self_(self) {
    m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    if (o == self_ || (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE)) {
      return false;
    }
    return ClosestRayResultCallback::needsCollision(proxy);
  }

 private:
  const btCollisionObject* self_;
};

struct BareCar {
  btBoxShape box;
  btCompoundShape shape{true, 1};
  std::unique_ptr<btRigidBody> body;
  std::array<btVector3, kWheels> mounts;  // from the centre of mass, car frame
  float reach = 0;                        // ray length: suspension travel plus wheel radius
  float restDistance = 0;                 // mean hit distance with the springs at rest
  float speed = 0;                        // m/s
  float lane = 0;                         // m right of the centre line
  std::size_t sample = 0;                 // nearest centre-line sample, tracked step by step
  double travelled = 0;                   // m along the centre line
  long long airborneSteps = 0;            // steps with no wheel on anything

  explicit BareCar(const gridline::VehicleGeometry& g)
      : box(btVector3(g.bodySize.x / 2, g.bodySize.y / 2, g.bodySize.z / 2)) {}
};

struct BareStats {
  double buildUs = 0;  // world and mesh trees
  double raysUs = 0;   // wheel rays and the drivers
  double stepUs = 0;   // stepSimulation
  long long rays = 0, hits = 0;
  double meanKmh = 0;  // over the field, from the distance covered along the centre line
  double minLaps = 0, maxLaps = 0;
  long long airborneSteps = 0;
  std::size_t triangles = 0;
  int staticBoxes = 0;
  double wall() const { return (buildUs + raysUs + stepUs) * 1e-6; }
};

class BareTrack : gridline::bench::BareBulletWorld {
 public:
  // `surfaceCasts`: the wheel rays take our grid of the road's triangles where nothing else is
  // in their way, as our cars' do; otherwise every ray walks Bullet's trees.
  BareTrack(const gridline::GameContent& content, const gridline::TrackAssets& assets,
            bool surfaceCasts)
      : centre_(assets.track.layout.centre) {
    world.setGravity(btVector3(0, -kGravity, 0));
    const gridline::TrackSpec& spec = assets.track.spec;
    const gridline::TrackMeshes& m = assets.meshes();
    AddMesh(*m.road, spec.road.material);
    AddMesh(*m.verges, spec.verge.material);
    AddMesh(*m.leftWall, spec.walls.material);
    AddMesh(*m.rightWall, spec.walls.material);
    AddMesh(*m.ground, spec.verge.material);
    AddStaticBoxes(assets);
    const gridline::TrackLayout& l = assets.track.layout;
    for (int k = 0; k < kCars && k < static_cast<int>(l.grid.size()); ++k) {
      const gridline::CarSpec& car = content.cars.cars[static_cast<std::size_t>(k)];
      AddCar(car.geometry, l.grid[static_cast<std::size_t>(k)], k);
    }
    if (surfaceCasts) BuildSurfaceGrid();
  }

  ~BareTrack() {
    for (auto& c : cars_)
      world.removeRigidBody(c->body.get());
    for (auto& o : statics_)
      world.removeCollisionObject(o.get());
  }

  void Step(BareStats& stats) {
    const double t0 = gridline::bench::NowUs();
    for (auto& c : cars_)
      Drive(*c, stats);
    const double t1 = gridline::bench::NowUs();
    world.stepSimulation(kDt, 0);
    const double t2 = gridline::bench::NowUs();
    stats.raysUs += t1 - t0;
    stats.stepUs += t2 - t1;
  }

  void Summarise(BareStats& stats, double seconds) const {
    stats.triangles = triangles_;
    stats.staticBoxes = staticBoxes_;
    stats.minLaps = 1e30;
    stats.maxLaps = 0;
    double metres = 0;
    for (const auto& c : cars_) {
      metres += c->travelled;
      const double laps = c->travelled / centre_.length();
      stats.minLaps = std::min(stats.minLaps, laps);
      stats.maxLaps = std::max(stats.maxLaps, laps);
      stats.airborneSteps += c->airborneSteps;
    }
    stats.meanKmh = metres / static_cast<double>(cars_.size()) / seconds * gridline::kKmhPerMps;
  }

 private:
  struct Mesh {
    btTriangleIndexVertexArray array;
    std::unique_ptr<btBvhTriangleMeshShape> shape;
    const gridline::MeshData* data = nullptr;
    btCollisionObject* object = nullptr;
  };

  void BuildSurfaceGrid() {
    std::vector<gridline::physics_detail::SurfaceGrid::Surface> surfaces;
    for (const auto& m : meshes_)
      surfaces.push_back({m->object, m->data, m->shape.get()});
    std::vector<gridline::physics_detail::SurfaceGrid::Bounds> others;
    for (const auto& o : statics_) {
      const bool mesh = o->getCollisionShape()->getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE;
      const bool trigger = o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE;
      if (mesh || trigger) continue;
      const btBroadphaseProxy* proxy = o->getBroadphaseHandle();
      others.push_back({proxy->m_aabbMin, proxy->m_aabbMax});
    }
    grid_.Build(surfaces, others);
    surfaceCasts_ = true;
  }

  // The closest hit fraction of a wheel's ray, 1 for none.
  float CastWheel(const btVector3& from, const btVector3& to, const btRigidBody& self) {
    if (surfaceCasts_) {
      bool clear = true;
      const btVector3 along = to - from;
      for (const auto& c : cars_) {
        if (c->body.get() == &self) continue;
        const btBroadphaseProxy* proxy = c->body->getBroadphaseHandle();
        if (gridline::physics_detail::SegmentMeetsBox(from, along, proxy->m_aabbMin,
                                                      proxy->m_aabbMax)) {
          clear = false;
          break;
        }
      }
      WheelRay fast(from, to, &self);
      if (clear && grid_.Cast(from, to, fast)) return fast.hasHit() ? fast.m_closestHitFraction : 1;
    }
    WheelRay ray(from, to, &self);
    world.rayTest(from, to, ray);
    return ray.hasHit() ? ray.m_closestHitFraction : 1;
  }

  // As our mesh colliders hand a mesh to Bullet: the vertices and indices in place, a
  // quantised tree built at once.
  void AddMesh(const gridline::MeshData& data, const gridline::PhysicsMaterial& material) {
    auto mesh = std::make_unique<Mesh>();
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(data.indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(data.indices.data());
    part.m_triangleIndexStride = 3 * sizeof(std::uint32_t);
    part.m_numVertices = static_cast<int>(data.vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(data.vertices.data());
    part.m_vertexStride = sizeof(Vec3);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    mesh->array.addIndexedMesh(part, PHY_INTEGER);
    mesh->shape = std::make_unique<btBvhTriangleMeshShape>(&mesh->array, true, true);
    mesh->data = &data;
    AddStatic(mesh->shape.get(), btTransform::getIdentity(), material, false);
    mesh->object = statics_.back().get();
    triangles_ += data.triangleCount();
    meshes_.push_back(std::move(mesh));
  }

  void AddBox(Vec3 size, const btTransform& at, bool trigger) {
    auto box = std::make_unique<btBoxShape>(Bt(size * 0.5f));
    AddStatic(box.get(), at, gridline::PhysicsMaterial{}, trigger);
    boxes_.push_back(std::move(box));
    if (!trigger) ++staticBoxes_;
  }

  void AddStatic(btCollisionShape* shape, const btTransform& at,
                 const gridline::PhysicsMaterial& material, bool trigger) {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shape);
    o->setWorldTransform(at);
    o->setFriction(material.dynamicFriction);
    o->setRestitution(material.bounciness);
    o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                         (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                             btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
    statics_.push_back(std::move(o));
  }

  // The boxes the track scene puts round the road: the gantry's posts, the solid part of each
  // decoration (unit boxes standing on their base, scaled), and the lap gate's trigger.
  void AddStaticBoxes(const gridline::TrackAssets& a) {
    const gridline::TrackLayout& l = a.track.layout;
    const gridline::CentreSample s = l.centre.At(l.gateDistance);
    const float postX = s.width * 0.5f + l.vergeWidth + l.wallThickness + 1.2f;
    const float beamY = a.track.spec.gate.height + 0.5f;
    const float foot = l.groundHeight - s.position.y;
    const Vec3 post{0.8f, beamY + 1 - foot, 0.8f};
    for (float side : {-1.0f, 1.0f}) {
      const Vec3 local{side * postX, foot + post.y * 0.5f, 0};
      AddBox(post, btTransform(Bt(l.gate.rotation), Bt(s.position + l.gate.rotation * local)),
             false);
    }
    for (const gridline::DecorationPlacement& d : l.decorations) {
      Vec3 size;
      switch (d.kind) {
        case gridline::DecorationKind::Tree:
          size = {d.size.x * 0.15f, d.size.y * 0.4f, d.size.z * 0.15f};  // the trunk
          break;
        case gridline::DecorationKind::Building:
        case gridline::DecorationKind::Tyres:
        case gridline::DecorationKind::Stand:
          size = d.size;
          break;
        case gridline::DecorationKind::Cone:
          continue;  // drawn only
      }
      const btQuaternion yaw(btVector3(0, 1, 0), d.yaw * SIMD_RADS_PER_DEG);
      AddBox(size, btTransform(yaw, Bt(d.position + Vec3{0, size.y * 0.5f, 0})), false);
    }
    AddBox(l.gate.size, btTransform(Bt(l.gate.rotation), Bt(l.gate.position)), true);
  }

  // A car-sized box on the grid slot, with the car's mass, centre of mass, damping and swept
  // sphere, and its four wheel mounts where the car builder puts them.
  void AddCar(const gridline::VehicleGeometry& g, const gridline::GridSlotPlacement& slot, int k) {
    auto c = std::make_unique<BareCar>(g);
    const Vec3 com = g.centerOfMass;
    btTransform boxAt;
    boxAt.setIdentity();
    boxAt.setOrigin(Bt(g.bodyCenter - com));
    c->shape.addChildShape(boxAt, &c->box);
    btVector3 inertia;
    c->shape.calculateLocalInertia(g.mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(g.mass, nullptr, &c->shape, inertia);
    info.m_friction = kShellFriction;
    info.m_restitution = 0;
    info.m_angularDamping = 1.0f - std::exp(-kAngularDrag);
    c->body = std::make_unique<btRigidBody>(info);

    const btTransform t(Bt(slot.rotation), Bt(slot.position + slot.rotation * com));
    c->body->setWorldTransform(t);
    c->body->setInterpolationWorldTransform(t);
    c->body->forceActivationState(DISABLE_DEACTIVATION);

    const float halfBase = g.wheelBase / 2, halfTrack = g.trackWidth / 2;
    const float frontShare =
        g.wheelBase > 0 ? std::clamp((com.z + halfBase) / g.wheelBase, 0.0f, 1.0f) : 0.5f;
    const float xs[kWheels] = {-halfTrack, halfTrack, -halfTrack, halfTrack};
    const float zs[kWheels] = {halfBase, halfBase, -halfBase, -halfBase};
    c->reach = g.suspensionDistance + g.wheelRadius;
    float clearance = 1e9f;
    for (int w = 0; w < kWheels; ++w) {
      const float share = w < 2 ? frontShare : 1 - frontShare;
      const float load = g.mass * kGravity * share / 2;
      const float sag = g.suspensionStiffness > 0
                            ? std::min(load / g.suspensionStiffness, g.suspensionDistance)
                            : g.suspensionDistance;
      const float y = g.wheelHeight + g.suspensionDistance - sag;
      c->mounts[static_cast<std::size_t>(w)] = btVector3(xs[w], y, zs[w]) - Bt(com);
      c->restDistance += (c->reach - sag) / kWheels;
      clearance = std::min(clearance, com.y - (y - g.wheelRadius));
    }
    // Swept like our bodies: past half the thinnest half-side per step, with a sphere that
    // keeps clear of the road under the wheels.
    btVector3 lo, hi;
    c->shape.getAabb(btTransform::getIdentity(), lo, hi);
    const btVector3 half = (hi - lo) * 0.5f;
    const float thinnest = std::max(std::min({half.x(), half.y(), half.z()}), 0.01f);
    c->body->setCcdMotionThreshold(thinnest * 0.5f);
    c->body->setCcdSweptSphereRadius(
        std::min(thinnest * 0.9f, std::max(kCcdClearanceShare * clearance, kMinCcdRadius)));
    world.addRigidBody(c->body.get());

    const float kmh = kFastestKmh + (kSlowestKmh - kFastestKmh) * static_cast<float>(k) /
                                        static_cast<float>(std::max(kCars - 1, 1));
    c->speed = kmh / gridline::kKmhPerMps;
    c->sample = Nearest(slot.position, 0, true);
    const gridline::CentreSample& at = centre_[c->sample];
    const float edge = at.width * 0.5f - kLaneMargin;
    c->lane = std::clamp(gridline::Dot(slot.position - at.position, at.right), -edge, edge);
    cars_.push_back(std::move(c));
  }

  // The centre-line sample nearest to `p` seen from above: searched round `from`, or all of
  // them when asked (or when the car has been knocked far from where it was).
  std::size_t Nearest(Vec3 p, std::size_t from, bool everywhere) const {
    const std::size_t n = centre_.size();
    auto dist2 = [&](std::size_t i) {
      const Vec3 d = centre_[i].position - p;
      return d.x * d.x + d.z * d.z;
    };
    std::size_t best = from % n;
    float bestD = dist2(best);
    if (!everywhere) {
      for (std::size_t k = n - 4; k != n + 12; ++k) {
        const std::size_t i = (from + k) % n;
        if (const float d = dist2(i); d < bestD) bestD = d, best = i;
      }
      if (bestD < 15 * 15) return best;
    }
    for (std::size_t i = 0; i < n; ++i) {
      if (const float d = dist2(i); d < bestD) bestD = d, best = i;
    }
    return best;
  }

  // Four wheel rays, then velocities that hold the ride height the rays measure, follow the
  // car's lane round the track and turn the box to face along it.
  void Drive(BareCar& c, BareStats& stats) {
    btRigidBody& body = *c.body;
    const btTransform& t = body.getWorldTransform();
    const btVector3 down = t.getBasis() * btVector3(0, -c.reach, 0);
    float distanceSum = 0;
    int hits = 0;
    for (const btVector3& mount : c.mounts) {
      const btVector3 from = t * mount;
      const float fraction = CastWheel(from, from + down, body);
      if (fraction < 1) {
        distanceSum += fraction * c.reach;
        ++hits;
      }
    }
    stats.rays += kWheels;
    stats.hits += hits;
    if (hits == 0) ++c.airborneSteps;

    const btVector3 o = t.getOrigin();
    const Vec3 p{o.x(), o.y(), o.z()};
    const std::size_t was = c.sample;
    c.sample = Nearest(p, c.sample, false);
    const std::size_t n = centre_.size();
    const std::size_t ahead = (c.sample + n - was) % n;
    c.travelled += ahead <= n / 2 ? static_cast<double>(ahead) * centre_.step()
                                  : -static_cast<double>(n - ahead) * centre_.step();

    const gridline::CentreSample& here = centre_[c.sample];
    const gridline::CentreSample target = centre_.At(here.distance + kLookAhead);
    const Vec3 aim = target.position + target.right * c.lane;
    btVector3 flat(aim.x - p.x, 0, aim.z - p.z);
    if (flat.length2() < 1e-6f) flat = btVector3(here.forward.x, 0, here.forward.z);
    flat.normalize();
    const float run = std::sqrt(here.forward.x * here.forward.x + here.forward.z * here.forward.z);
    const float grade = run > 1e-4f ? here.forward.y / run : 0;

    btVector3 v = flat * c.speed;
    if (hits > 0) {
      const float error = distanceSum / static_cast<float>(hits) - c.restDistance;
      v.setY(c.speed * grade + std::clamp(-error / kRideTau, -kMaxRideSpeed, kMaxRideSpeed));
    } else {
      v.setY(body.getLinearVelocity().y());  // falling
    }
    body.setLinearVelocity(v);

    const btVector3 forward = (flat + btVector3(0, grade, 0)).normalized();
    const btVector3 right = btVector3(0, 1, 0).cross(forward).normalized();
    const btVector3 up = forward.cross(right);
    const btMatrix3x3 basis(right.x(), up.x(), forward.x(), right.y(), up.y(), forward.y(),
                            right.z(), up.z(), forward.z());
    btQuaternion want;
    basis.getRotation(want);
    btQuaternion turn = want * t.getRotation().inverse();
    if (turn.w() < 0) turn = -turn;
    const float angle = turn.getAngle();
    body.setAngularVelocity(angle > 1e-4f ? turn.getAxis() * (angle / kTurnTau)
                                          : btVector3(0, 0, 0));
  }

  const gridline::CentreLine& centre_;
  std::vector<std::unique_ptr<Mesh>> meshes_;
  std::vector<std::unique_ptr<btBoxShape>> boxes_;
  std::vector<std::unique_ptr<btCollisionObject>> statics_;
  std::vector<std::unique_ptr<BareCar>> cars_;
  std::size_t triangles_ = 0;
  int staticBoxes_ = 0;
  gridline::physics_detail::SurfaceGrid grid_;
  bool surfaceCasts_ = false;
};

BareStats RunBare(const gridline::GameContent& content, int track, long long steps,
                  bool surfaceCasts) {
  BareStats stats;
  const double t0 = gridline::bench::NowUs();
  BareTrack bare(content, *content.tracks[static_cast<std::size_t>(track)], surfaceCasts);
  stats.buildUs = gridline::bench::NowUs() - t0;
  for (long long s = 0; s < steps; ++s)
    bare.Step(stats);
  bare.Summarise(stats, static_cast<double>(steps) * kDt);
  return stats;
}

// ---- the rounds -----------------------------------------------------------------------------

// The run of median wall time among a track's rounds, so its other figures come with it.
template <class T, class Wall>
const T& MedianRun(const std::vector<T>& runs, Wall wall) {
  std::vector<const T*> sorted;
  for (const T& r : runs)
    sorted.push_back(&r);
  std::sort(sorted.begin(), sorted.end(),
            [&](const T* a, const T* b) { return wall(*a) < wall(*b); });
  return *sorted[sorted.size() / 2];
}

const char* Met(bool met) {
  return met ? "met" : "MISSED";
}

}  // namespace

int main() {
  const double benchStart = gridline::bench::NowUs();
  gridline::Log log;
  log.SetMinLevel(gridline::LogLevel::Error);
  const auto content = gridline::bench::LoadShippedContent("race_bench");
  if (!content) return 1;

  std::vector<std::vector<RaceRun>> races(kTrackCount);
  std::vector<std::vector<BareStats>> bares(kTrackCount);
  std::vector<std::vector<BareStats>> fasts(kTrackCount);  // bare Bullet with our surface casts
  std::vector<std::vector<double>> pairRatios(kTrackCount);
  int serial = 0;
  for (int round = 0; round < kRounds; ++round) {
    for (int i = 0; i < kTrackCount; ++i) {
      RaceRun race;
      BareStats bare;
      // The baseline runs as many steps as the race took, so on the first round it has to
      // wait for the race; later rounds already know the count and swap the order.
      const bool raceFirst = round == 0 || (round + i) % 2 == 0;
      const auto stepsOf = [](const RaceRun& r) { return std::llround(r.sim / kDt); };
      BareStats fast;
      if (raceFirst) {
        race = RunRace(content, kTracks[i], kSeeds[i], log, serial++);
        bare = RunBare(*content, kTracks[i], stepsOf(race), false);
        fast = RunBare(*content, kTracks[i], stepsOf(race), true);
      } else {
        const long long steps = stepsOf(races[static_cast<std::size_t>(i)][0]);
        fast = RunBare(*content, kTracks[i], steps, true);
        bare = RunBare(*content, kTracks[i], steps, false);
        race = RunRace(content, kTracks[i], kSeeds[i], log, serial++);
      }
      races[static_cast<std::size_t>(i)].push_back(race);
      bares[static_cast<std::size_t>(i)].push_back(bare);
      fasts[static_cast<std::size_t>(i)].push_back(fast);
      pairRatios[static_cast<std::size_t>(i)].push_back(race.wall / bare.wall());
    }
  }

  std::printf("%d cars, %d laps, %d rounds per track (median shown), physics step %.0f ms\n", kCars,
              kLaps, kRounds, kDt * 1000);
  std::printf(
      "bare Bullet: same static colliders, %d boxes at %.0f-%.0f km/h, %d wheel rays each "
      "per step\n\n",
      kCars, kSlowestKmh, kFastestKmh, kWheels);
  std::printf("%-6s %8s %7s %8s %8s %8s | %8s %8s %6s %6s | %6s %6s\n", "track", "sim s", "steps",
              "race s", "x real", "physics", "bare s", "x real", "rays", "step", "cost", "paired");
  double sim = 0, raceWall = 0, racePhysics = 0, bareWall = 0, bareRays = 0, bareStep = 0;
  bool allEnded = true, deterministic = true;
  for (int i = 0; i < kTrackCount; ++i) {
    const auto& rs = races[static_cast<std::size_t>(i)];
    const auto& bs = bares[static_cast<std::size_t>(i)];
    const RaceRun& r = MedianRun(rs, [](const RaceRun& x) { return x.wall; });
    const BareStats& b = MedianRun(bs, [](const BareStats& x) { return x.wall(); });
    for (const RaceRun& x : rs) {
      allEnded = allEnded && x.ended;
      deterministic = deterministic && x.sim == rs[0].sim && x.frames == rs[0].frames;
    }
    const double bareTotal = b.wall();
    std::printf(
        "%-6d %8.1f %7lld %8.3f %8.1f %7.1f%% | %8.3f %8.1f %5.0f%% %5.0f%% | %6.2f %6.2f\n",
        kTracks[i], r.sim, std::llround(r.sim / kDt), r.wall, r.sim / r.wall,
        100 * r.physics / r.wall, bareTotal, r.sim / bareTotal, 100 * b.raysUs * 1e-6 / bareTotal,
        100 * b.stepUs * 1e-6 / bareTotal, r.wall / bareTotal,
        gridline::bench::Median(pairRatios[static_cast<std::size_t>(i)]));
    sim += r.sim;
    raceWall += r.wall;
    racePhysics += r.physics;
    bareWall += bareTotal;
    bareRays += b.raysUs * 1e-6;
    bareStep += b.stepUs * 1e-6;
  }
  std::printf("%-6s %8.1f %7lld %8.3f %8.1f %7.1f%% | %8.3f %8.1f %5.0f%% %5.0f%% | %6.2f\n\n",
              "all", sim, std::llround(sim / kDt), raceWall, sim / raceWall,
              100 * racePhysics / raceWall, bareWall, sim / bareWall, 100 * bareRays / bareWall,
              100 * bareStep / bareWall, raceWall / bareWall);

  // What the baseline did, as a check that it did the work of a race.
  for (int i = 0; i < kTrackCount; ++i) {
    const auto& bs = bares[static_cast<std::size_t>(i)];
    const BareStats& b = MedianRun(bs, [](const BareStats& x) { return x.wall(); });
    const gridline::TrackAssets& a = *content->tracks[static_cast<std::size_t>(kTracks[i])];
    std::printf(
        "track %d: lap %.0f m, %zu triangles, %d static boxes; bare boxes averaged %.1f "
        "km/h, %.2f-%.2f laps, %.1f%% of rays hit, %lld airborne car-steps, build %.1f ms\n",
        kTracks[i], a.track.layout.centre.length(), b.triangles, b.staticBoxes, b.meanKmh,
        b.minLaps, b.maxLaps, 100.0 * static_cast<double>(b.hits) / static_cast<double>(b.rays),
        b.airborneSteps, b.buildUs * 1e-3);
    std::printf("  wall s by round, race/bare:");
    for (std::size_t r = 0; r < bs.size(); ++r)
      std::printf(" %.3f/%.3f", races[static_cast<std::size_t>(i)][r].wall, bs[r].wall());
    std::printf("\n");
  }
  std::printf(
      "race: physics = wall time inside the world's steps; the wheel rays run in the "
      "cars' FixedUpdate and count as the rest\n");
  std::printf(
      "bare: rays = wheel rays and drivers, step = stepSimulation; cost = race/bare wall of the "
      "median runs, paired = median of the rounds' own race/bare\n");
  std::printf("race: %s, %s\n",
              allEnded ? "every race ended with its payout" : "SOME RACE DID NOT END",
              deterministic ? "each track's rounds raced alike" : "ROUNDS OF A TRACK DIFFERED");

  const double throughput = sim / raceWall;
  const double share = racePhysics / raceWall;
  // Bare Bullet with the same surface casts for its wheel rays, its cars checked to have stayed
  // on the road (every ray hit, no car ever airborne).
  double fastWall = 0;
  long long fastRays = 0, fastHits = 0, fastAirborne = 0;
  for (int i = 0; i < kTrackCount; ++i) {
    const auto& fs = fasts[static_cast<std::size_t>(i)];
    const BareStats& f = MedianRun(fs, [](const BareStats& x) { return x.wall(); });
    fastWall += f.wall();
    fastRays += f.rays;
    fastHits += f.hits;
    fastAirborne += f.airborneSteps;
  }
  const bool fastOnRoad = fastRays > 0 && fastHits == fastRays && fastAirborne == 0;
  const double vsFast = raceWall > 0 ? fastWall / raceWall : 0;
  std::printf("bare Bullet with our surface casts: %.3f s, %.0fx real time; its cars %s\n",
              fastWall, sim / fastWall,
              fastOnRoad ? "stayed on the road (every wheel ray hit)"
                         : "LEFT THE ROAD (a ray missed or a car was airborne)");
  const double bareThroughput = sim / bareWall;
  const double cost = raceWall / bareWall;  // same simulated seconds on both sides
  // The same races as whole `gridline race` processes, after the loops (so they do not warm
  // the loops' caches), best of the rounds per track.
  double processWall = 0, peakMb = 0;
  bool processesOk = true;
  for (int i = 0; i < kTrackCount; ++i) {
    double best = 1e30;
    for (int round = 0; round < kRounds; ++round) {
      const ProcessRun p = RunProcess(kTracks[i], kSeeds[i], serial++);
      processesOk = processesOk && p.ok;
      best = std::min(best, p.wall);
      peakMb = std::max(peakMb, p.peakMb);
    }
    processWall += best;
  }
  const double processThroughput = processesOk && processWall > 0 ? sim / processWall : 0;
  std::printf(
      "process: gridline race on the same tracks and seeds, best of %d: %.2f s for %.1f s "
      "simulated, peak resident %.1f MB%s\n",
      kRounds, processWall, sim, peakMb, processesOk ? "" : " (a process failed)");
  std::printf("target race_loop_realtime >= %.0f x_realtime: %s\n", kThroughputTarget,
              Met(throughput >= kThroughputTarget));
  std::printf("target race_process_realtime >= %.0f x_realtime: %s\n", kProcessTarget,
              Met(processThroughput >= kProcessTarget));
  std::printf("target race_peak_rss <= %.0f MB: %s\n", kPeakRssTargetMb,
              Met(peakMb <= kPeakRssTargetMb));
  std::printf("target race_cost_vs_bare_bullet <= %.2f x: %s\n", kCostTarget,
              Met(cost <= kCostTarget));
  std::printf("target race_vs_fastpath_bullet >= %.2f ratio: %s\n", kVsFastTarget,
              Met(fastOnRoad && vsFast >= kVsFastTarget));
  std::printf("bench wall %.1f s\n", (gridline::bench::NowUs() - benchStart) * 1e-6);
  std::printf("BENCH race_loop_realtime %.1f x_realtime\n", throughput);
  std::printf("BENCH race_process_realtime %.1f x_realtime\n", processThroughput);
  std::printf("BENCH race_peak_rss %.1f MB\n", peakMb);
  std::printf("BENCH race_physics_share %.3f ratio\n", share);
  std::printf("BENCH race_rest_share %.3f ratio\n", 1 - share);
  std::printf("BENCH bare_bullet_throughput %.1f x_realtime\n", bareThroughput);
  std::printf("BENCH race_cost_vs_bare_bullet %.3f x\n", cost);
  std::printf("BENCH race_vs_fastpath_bullet %.3f ratio\n", fastOnRoad ? vsFast : 0);
  return 0;
}
