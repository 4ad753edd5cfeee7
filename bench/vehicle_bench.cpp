// Cost of one physics step of 8 of our cars against a bare Bullet world holding the same 8
// bodies as btRaycastVehicles: a hilly ring road as a triangle mesh, four wheel rays per car per
// step on both sides, the same driver steering every car round the ring. Both worlds advance
// side by side in interleaved chunks; the ratio is the median of the per-chunk ratios.
#include <btBulletDynamicsCommon.h>

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "bare_bullet_world.hpp"
#include "bench_timing.hpp"
#include "platform/engine/engine.hpp"
#include "platform/log/log.hpp"
#include "platform/physics/mesh_collider.hpp"
#include "platform/physics/physics_world.hpp"
#include "platform/physics/rigid_body.hpp"
#include "platform/scene/object.hpp"
#include "platform/scene/scene.hpp"
#include "platform/vehicle/vehicle_builder.hpp"
#include "platform/vehicle/vehicle_physics.hpp"

namespace {

using gridline::Vec3;

constexpr int kCars = 8;
constexpr float kRingRadius = 120;  // m, centre line
constexpr float kRoadWidth = 16;    // m
constexpr int kSegments = 720;
constexpr int kAcross = 4;
constexpr float kThrottle = 0.58f;  // what the game's player input sends
constexpr float kDt = gridline::kFixedStep;
constexpr int kWarmupSteps = 100;
constexpr int kChunks = 150;
constexpr int kStepsPerChunk = 10;

float RoadHeight(float angle, float across) {
  return 1.5f * std::sin(3 * angle) + 0.6f * std::sin(7 * angle + 1) + 0.02f * across;
}

std::shared_ptr<gridline::MeshData> RingRoad() {
  auto mesh = std::make_shared<gridline::MeshData>();
  for (int j = 0; j <= kSegments; ++j) {
    const float a = 2 * 3.14159265f * static_cast<float>(j) / kSegments;
    for (int i = 0; i <= kAcross; ++i) {
      const float across = -kRoadWidth / 2 + kRoadWidth * static_cast<float>(i) / kAcross;
      const float r = kRingRadius + across;
      mesh->vertices.push_back({r * std::cos(a), RoadHeight(a, across), r * std::sin(a)});
    }
  }
  const auto at = [](int i, int j) { return static_cast<std::uint32_t>(j * (kAcross + 1) + i); };
  for (int j = 0; j < kSegments; ++j) {
    for (int i = 0; i < kAcross; ++i) {
      mesh->indices.insert(mesh->indices.end(), {at(i, j), at(i + 1, j + 1), at(i, j + 1), at(i, j),
                                                 at(i + 1, j), at(i + 1, j + 1)});
    }
  }
  return mesh;
}

// Where car k starts, facing along the ring (anticlockwise seen from above).
void StartPose(int k, Vec3& position, gridline::Quat& rotation) {
  const float a = 2 * 3.14159265f * static_cast<float>(k) / kCars;
  position = {kRingRadius * std::cos(a), RoadHeight(a, 0) + 0.05f, kRingRadius * std::sin(a)};
  const Vec3 along{-std::sin(a), 0, std::cos(a)};
  rotation = gridline::Quat::LookRotation(along);
}

// The one driver of every car on both sides: aims at the centre line 12 m ahead. Positive
// steer turns right (clockwise from above) on both sides.
float Steer(Vec3 position, Vec3 forward) {
  const float a = std::atan2(position.z, position.x) + 12 / kRingRadius;
  const Vec3 target{kRingRadius * std::cos(a), 0, kRingRadius * std::sin(a)};
  const Vec3 to = Normalized(Vec3{target.x - position.x, 0, target.z - position.z});
  const Vec3 f = Normalized(Vec3{forward.x, 0, forward.z});
  const float side = Cross(f, to).y;  // > 0: the target is to the right
  return std::clamp(2.5f * side, -1.0f, 1.0f);
}

// ---- our world ----------------------------------------------------------------------------

class RingDriver : public gridline::Behaviour<RingDriver> {
 public:
  void FixedUpdate() override {
    auto* vp = object().GetComponent<gridline::VehiclePhysics>();
    vp->SetInputs(Steer(transform().position(), transform().forward()), kThrottle, 0);
  }
};

void BuildOurs(gridline::Scene& s, const std::shared_ptr<gridline::MeshData>& road,
               const gridline::VehicleSettings& settings, const gridline::VehicleGeometry& g) {
  s.CreateObject("Road").AddComponent<gridline::MeshCollider>(road);
  for (int k = 0; k < kCars; ++k) {
    gridline::Object& car = gridline::BuildVehicle(s, "Car", settings, g);
    Vec3 p;
    gridline::Quat r;
    StartPose(k, p, r);
    car.transform().SetPositionAndRotation(p, r);
    car.AddComponent<RingDriver>();
  }
}

// ---- bare Bullet: the same bodies as btRaycastVehicles --------------------------------------

struct Bare : gridline::bench::BareBulletWorld {
  btTriangleIndexVertexArray meshArray;
  std::unique_ptr<btBvhTriangleMeshShape> roadShape;
  std::unique_ptr<btRigidBody> road;
  btBoxShape box;
  btCompoundShape chassis{true, 1};
  btDefaultVehicleRaycaster raycaster{&world};
  btRaycastVehicle::btVehicleTuning tuning;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;
  float drivePerWheel;
  float topSpeed;  // m/s

  Bare(const std::shared_ptr<gridline::MeshData>& mesh, const gridline::VehicleSettings& s,
       const gridline::VehicleGeometry& g)
      : box(btVector3(g.bodySize.x / 2, g.bodySize.y / 2, g.bodySize.z / 2)),
        drivePerWheel(s.maxDriveForce * kThrottle / 2),
        topSpeed(s.maxForwardSpeed / gridline::kKmhPerMps) {
    world.setGravity(btVector3(0, -9.81f, 0));
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(mesh->indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(mesh->indices.data());
    part.m_triangleIndexStride = 3 * sizeof(std::uint32_t);
    part.m_numVertices = static_cast<int>(mesh->vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(mesh->vertices.data());
    part.m_vertexStride = sizeof(Vec3);
    meshArray.addIndexedMesh(part, PHY_INTEGER);
    roadShape = std::make_unique<btBvhTriangleMeshShape>(&meshArray, true, true);
    // Bullet's vehicle ray caster only stands on rigid bodies: a static one of mass 0.
    road = std::make_unique<btRigidBody>(
        btRigidBody::btRigidBodyConstructionInfo(0, nullptr, roadShape.get()));
    road->setFriction(0.6f);
    world.addRigidBody(road.get());

    // The body box hangs off the centre of mass, as in our body's compound.
    btTransform boxAt;
    boxAt.setIdentity();
    boxAt.setOrigin(btVector3(g.bodyCenter.x - g.centerOfMass.x, g.bodyCenter.y - g.centerOfMass.y,
                              g.bodyCenter.z - g.centerOfMass.z));
    chassis.addChildShape(boxAt, &box);
    btVector3 inertia;
    chassis.calculateLocalInertia(g.mass, inertia);

    // Bullet's wheel tuning is per kilogram of chassis.
    tuning.m_suspensionStiffness = g.suspensionStiffness / g.mass;
    tuning.m_suspensionCompression = g.suspensionDamping / g.mass;
    tuning.m_suspensionDamping = g.suspensionDamping / g.mass;
    tuning.m_maxSuspensionTravelCm = g.suspensionDistance * 100;
    tuning.m_frictionSlip = s.tyreFriction;
    tuning.m_maxSuspensionForce = 1e6f;

    for (int k = 0; k < kCars; ++k) {
      btRigidBody::btRigidBodyConstructionInfo info(g.mass, nullptr, &chassis, inertia);
      info.m_friction = 0.1f * 0.6f;
      info.m_angularDamping = 1.0f - std::exp(-0.05f);
      auto body = std::make_unique<btRigidBody>(info);
      Vec3 p;
      gridline::Quat r;
      StartPose(k, p, r);
      const Vec3 com = p + r * g.centerOfMass;
      btTransform t(btQuaternion(r.x, r.y, r.z, r.w), btVector3(com.x, com.y, com.z));
      body->setWorldTransform(t);
      body->setInterpolationWorldTransform(t);
      body->forceActivationState(DISABLE_DEACTIVATION);
      // Swept like ours: half the thinnest half-side as threshold, a road-clearing sphere.
      body->setCcdMotionThreshold(g.bodySize.y / 4);
      body->setCcdSweptSphereRadius(0.15f);
      world.addRigidBody(body.get());

      auto v = std::make_unique<btRaycastVehicle>(tuning, body.get(), &raycaster);
      v->setCoordinateSystem(0, 1, 2);
      const float halfTrack = g.trackWidth / 2, halfBase = g.wheelBase / 2;
      // The suspension tops where our builder puts them: resting wheels at wheelHeight.
      const float sag = std::min(g.mass * 9.81f / 4 / g.suspensionStiffness, g.suspensionDistance);
      const float mountY = g.wheelHeight + g.suspensionDistance - sag - g.centerOfMass.y;
      for (int w = 0; w < 4; ++w) {
        const bool front = w < 2;
        const float x = w % 2 ? halfTrack : -halfTrack;
        const float z = (front ? halfBase : -halfBase) - g.centerOfMass.z;
        v->addWheel(btVector3(x, mountY, z), btVector3(0, -1, 0), btVector3(-1, 0, 0),
                    g.suspensionDistance, g.wheelRadius, tuning, front);
      }
      world.addVehicle(v.get());
      bodies.push_back(std::move(body));
      vehicles.push_back(std::move(v));
    }
  }

  void Drive() {
    for (const auto& v : vehicles) {
      const btTransform& t = v->getChassisWorldTransform();
      const btVector3 o = t.getOrigin();
      const btVector3 f = t.getBasis().getColumn(2);
      const float steer = Steer({o.x(), o.y(), o.z()}, {f.x(), f.y(), f.z()});
      const float angle = steer * 20.0f * 3.14159265f / 180.0f;
      v->setSteeringValue(angle, 0);
      v->setSteeringValue(angle, 1);
      const float force =
          v->getCurrentSpeedKmHour() / gridline::kKmhPerMps < topSpeed ? drivePerWheel : 0.0f;
      v->applyEngineForce(force, 2);
      v->applyEngineForce(force, 3);
    }
  }

  void Step() {
    Drive();
    world.stepSimulation(kDt, 0);
  }

  ~Bare() {
    for (auto& v : vehicles)
      world.removeVehicle(v.get());
    for (auto& b : bodies)
      world.removeRigidBody(b.get());
    world.removeRigidBody(road.get());
  }
};

// Mean distance of the cars from the ring's centre line, and their mean speed.
void Spread(const std::vector<Vec3>& at, const std::vector<float>& kmh, float& off, float& speed) {
  off = 0;
  speed = 0;
  for (std::size_t i = 0; i < at.size(); ++i) {
    off += std::fabs(std::sqrt(at[i].x * at[i].x + at[i].z * at[i].z) - kRingRadius);
    speed += kmh[i];
  }
  off /= static_cast<float>(at.size());
  speed /= static_cast<float>(at.size());
}

}  // namespace

int main() {
  const std::shared_ptr<gridline::MeshData> road = RingRoad();
  const gridline::VehicleSettings settings;
  gridline::VehicleGeometry geometry;
  geometry.bodyCenter = {0, 0.76f, 0};  // the catalogue's ground clearance

  gridline::Log log;
  gridline::Engine engine(log, 1);
  engine.RegisterScene("Bench",
                       [&](gridline::Scene& s) { BuildOurs(s, road, settings, geometry); });
  engine.LoadSceneNow("Bench");
  Bare bare(road, settings, geometry);

  for (int i = 0; i < kWarmupSteps; ++i) {
    engine.Frame(kDt);
    bare.Step();
  }

  const gridline::bench::Comparison result = gridline::bench::CompareInterleaved(
      [&] { engine.Frame(kDt); }, [&] { bare.Step(); }, kChunks, kStepsPerChunk);

  // Both fleets still on the road and moving, as a check that the work compared is alike.
  std::vector<Vec3> ourAt, bareAt;
  std::vector<float> ourKmh, bareKmh;
  gridline::Scene& scene = engine.activeScene();
  for (std::size_t i = 0; i < scene.rootCount(); ++i) {
    gridline::Object& o = scene.root(i);
    if (auto* vp = o.GetComponent<gridline::VehiclePhysics>()) {
      ourAt.push_back(o.transform().position());
      ourKmh.push_back(vp->currentSpeed());
    }
  }
  for (const auto& v : bare.vehicles) {
    const btVector3 o = v->getChassisWorldTransform().getOrigin();
    bareAt.push_back({o.x(), o.y(), o.z()});
    bareKmh.push_back(v->getCurrentSpeedKmHour());
  }
  float ourOff, ourSpeed, bareOff, bareSpeed;
  Spread(ourAt, ourKmh, ourOff, ourSpeed);
  Spread(bareAt, bareKmh, bareOff, bareSpeed);

  std::printf("cars %d per world, 4 wheel rays each per step, ring road %zu triangles\n", kCars,
              road->triangleCount());
  std::printf("steps measured per world %d (after %d warm-up), dt %.3f s\n",
              kChunks * kStepsPerChunk, kWarmupSteps, kDt);
  std::printf(
      "off the centre line: ours %.2f m, bare %.2f m; mean speed: ours %.1f, bare %.1f km/h\n",
      ourOff, bareOff, ourSpeed, bareSpeed);
  std::printf("BENCH vehicle_step_ratio %.3f x\n", result.ratio);
  std::printf("BENCH vehicle_step_us %.1f us\n", result.oursUs);
  std::printf("BENCH bullet_vehicle_step_us %.1f us\n", result.baselineUs);
  return 0;
}
