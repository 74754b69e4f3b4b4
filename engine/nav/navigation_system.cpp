/*
 * Turns scene colliders into geometry for the navigation mesh and runs a Detour crowd on the
 * result. A build or a clear ends in reset_crowd(), which drops the old crowd and, if there is a
 * mesh, places the registered agents on a new one. An update issues queued plans, passes settings
 * and outside movement to the crowd, steps it once and writes the results back. An agent is
 * registered while slot_ is 0 or more, and on the crowd while crowd_index_ is.
 */
#include "engine/nav/navigation_system.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourCrowd.h>

#include "engine/core/world.h"
#include "engine/nav/nav_mesh_impl.h"
#include "engine/nav/navigation_agent.h"
#include "engine/physics/physics.h"

namespace nt {

// Holds the Detour crowd, so the header needs no Detour types. The pointer is null without a mesh
// or after a failed set-up, and dtFreeCrowd accepts null.
struct NavigationSystem::Crowd {
    dtCrowd* crowd = nullptr;
    ~Crowd() { dtFreeCrowd(crowd); }
};

namespace {

// Arrival tolerance when the stopping distance is zero: the crowd eases into its target.
constexpr float kArriveEpsilon = 0.05f;
// A new destination this close to the old one moves the end of the current path instead
// of planning a new one (chasing a walking target every frame stays cheap).
constexpr float kAdjustDistance = 1.0f;
// A walking agent keeps its path while the destination has moved less than this share of
// the way it has left (and at least kReplanMin).
constexpr float kReplanShare = 0.1f;
constexpr float kReplanMin = 0.05f;

float horizontal_distance(const Vec3& a, const Vec3& b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

} // namespace

NavigationSystem::NavigationSystem(World& world, const NavigationSettings& settings)
    : world_(world), settings_(settings), crowd_(std::make_unique<Crowd>()) {
    agents_.reserve(static_cast<std::size_t>(std::max(settings_.max_agents, 16)));
    replans_.reserve(agents_.capacity());
}

NavigationSystem::~NavigationSystem() {
    // Agents may outlive the system, so their links to it are reset. Members are then destroyed in
    // reverse order, which frees the crowd before the mesh it refers to.
    for (NavigationAgent* a : agents_) {
        a->system_ = nullptr;
        a->crowd_index_ = -1;
        a->slot_ = -1;
    }
}

NavigationSystem& navigation(World& world) { return world.required_subsystem<NavigationSystem>("navigation"); }

int NavigationSystem::agents_on_mesh() const {
    int n = 0;
    for (const NavigationAgent* a : agents_) n += a->crowd_index_ >= 0;
    return n;
}

// --- the mesh ---

namespace {
// Drops the triangles that lie wholly outside the x/z rectangle.
void keep_area(NavGeometry& g, Vec2 lo, Vec2 hi) {
    std::vector<int> kept;
    kept.reserve(g.triangles.size());
    for (std::size_t t = 0; t + 2 < g.triangles.size(); t += 3) {
        float x0 = 1e30f, x1 = -1e30f, z0 = 1e30f, z1 = -1e30f;
        for (std::size_t k = 0; k < 3; ++k) {
            const Vec3& v = g.vertices[static_cast<std::size_t>(g.triangles[t + k])];
            x0 = std::min(x0, v.x), x1 = std::max(x1, v.x), z0 = std::min(z0, v.z), z1 = std::max(z1, v.z);
        }
        // Compares bounding rectangles and does not clip; lo.y and hi.y hold world z. If the area
        // runs from x = -10 to 30 and z overlaps, a triangle from x = 29 to 45 stays whole, while
        // one from 31 to 45 goes.
        if (x1 < lo.x || x0 > hi.x || z1 < lo.y || z0 > hi.y) continue;
        kept.insert(kept.end(), {g.triangles[t], g.triangles[t + 1], g.triangles[t + 2]});
    }
    g.triangles.swap(kept);
}
} // namespace

void NavigationSystem::collect_scene_geometry(const NavBuildSettings& s, NavGeometry& out) const {
    out.clear();
    for (Object* o : world_.objects()) {
        if (!o->alive() || !o->active_in_hierarchy() || !mask_has(s.layers, o->layer())) continue;
        bool any = false;
        for (const auto& comp : o->components())
            if (!comp->destroyed() && dynamic_cast<const Collider*>(comp.get())) any = true;
        if (!any || o->get_in_parents<NavigationAgent>()) continue;
        // The search goes up the hierarchy, so a collider on a child counts as part of the body
        // above it. A disabled body counts as none; an enabled one rules the object out unless it
        // is kinematic and include_kinematic is set.
        const RigidBody* body = o->get_in_parents<RigidBody>();
        if (body && body->destroyed()) body = nullptr;
        if (body && body->enabled() && !(body->kinematic() && s.include_kinematic)) continue;

        const Transform& t = o->transform();
        const Mat4& m = t.world_matrix();
        // Sphere and capsule sizes need magnitudes, so that a mirrored object does not get
        // negative ones. The other shapes take the full matrix.
        const Vec3 scale = glm::abs(t.lossy_scale());
        for (const auto& comp : o->components()) {
            if (comp->destroyed()) continue;
            const auto* c = dynamic_cast<const Collider*>(comp.get());
            if (!c || !c->enabled() || c->is_trigger()) continue;
            if (const auto* box = dynamic_cast<const CollisionBox*>(c)) {
                out.add_box(m, c->center, glm::abs(box->size) * 0.5f);
            } else if (const auto* sphere = dynamic_cast<const CollisionSphere*>(c)) {
                // The largest scale wins, so the shape stays a sphere: radius 0.5 at scale (1, 3,
                // 2) becomes 1.5.
                const float r = std::abs(sphere->radius) * std::max({scale.x, scale.y, scale.z});
                out.add_sphere(t.transform_point(c->center), r);
            } else if (const auto* cap = dynamic_cast<const CollisionCapsule*>(c)) {
                float along = scale.y, r1 = scale.x, r2 = scale.z;
                Vec3 axis = kUp;
                if (cap->direction == Axis::X) { along = scale.x; r1 = scale.y; axis = kRight; }
                if (cap->direction == Axis::Z) { along = scale.z; r2 = scale.y; axis = kForward; }
                const float r = std::abs(cap->radius) * std::max(r1, r2);
                // The height includes both caps, so the segment is the scaled height less two
                // radii. Height 2 and radius 0.5 at scale 1 give half = 0.5; a height of two radii
                // or less gives 0, a sphere.
                const float half = 0.5f * std::max(0.0f, std::abs(cap->height) * along - 2 * r);
                const Vec3 mid = t.transform_point(c->center);
                const Vec3 dir = glm::normalize(t.rotation() * axis);
                out.add_capsule(mid - dir * half, mid + dir * half, r);
            } else if (const auto* mesh = dynamic_cast<const CollisionMesh*>(c)) {
                out.add_mesh(m, mesh->vertices, mesh->triangles);
            } else if (const auto* hf = dynamic_cast<const CollisionHeightfield*>(c)) {
                if (hf->columns < 2 || hf->rows < 2) continue;
                // Samples missing from the collider stay at 0, and surplus ones are ignored.
                std::vector<float> heights(static_cast<std::size_t>(hf->columns) * hf->rows, 0.0f);
                for (std::size_t i = 0; i < heights.size() && i < hf->heights.size(); ++i)
                    heights[i] = hf->heights[i] * hf->size.y;
                const Vec2 cell(hf->size.x / static_cast<float>(hf->columns - 1),
                                hf->size.z / static_cast<float>(hf->rows - 1));
                out.add_grid(m, c->center, hf->columns, hf->rows, cell, heights);
            }
        }
    }
}

bool NavigationSystem::build_from_scene(const NavBuildSettings& settings) {
    NavGeometry g;
    collect_scene_geometry(settings, g);
    if (settings.has_area()) keep_area(g, settings.area_min, settings.area_max);
    return build(g, settings);
}

bool NavigationSystem::build(const NavGeometry& geometry, const NavBuildSettings& settings) {
    const bool ok = mesh_.build(geometry, settings, &last_error_);
    if (!ok) world_.log().error("Navigation mesh not built: ", last_error_);
    // Needed after a failure too, because the crowd was set up on the mesh as it was before the
    // call.
    reset_crowd();
    return ok;
}

void NavigationSystem::clear_mesh() {
    mesh_.clear();
    reset_crowd();
}

// --- the crowd ---

bool NavigationSystem::nearest(const Vec3& p, NavPoint* out) {
    // The answer is good for one point on one mesh revision, and a failed search is remembered as
    // well. When nothing is found, *out is left untouched.
    if (nearest_revision_ != mesh_.revision() || p != nearest_asked_) {
        nearest_revision_ = mesh_.revision();
        nearest_asked_ = p;
        nearest_found_ = mesh_.nearest_point(p, &nearest_answer_);
    }
    if (nearest_found_) *out = nearest_answer_;
    return nearest_found_;
}

void NavigationSystem::reset_crowd() {
    // The indices refer to the crowd about to be freed. Destinations are kept, so place() can ask
    // for them again.
    for (NavigationAgent* a : agents_) a->crowd_index_ = -1;
    dtFreeCrowd(crowd_->crowd);
    crowd_->crowd = nullptr;
    // Recorded before the early returns, so update_agents() does not repeat a failed set-up until
    // the revision changes.
    crowd_revision_ = mesh_.revision();
    crowd_full_logged_ = false;
    if (mesh_.empty()) {
        for (NavigationAgent* a : agents_) a->status_ = NavStatus::NoMesh;
        return;
    }
    dtCrowd* crowd = dtAllocCrowd();
    if (!crowd || !crowd->init(settings_.max_agents, settings_.max_agent_radius, mesh_.impl().mesh)) {
        dtFreeCrowd(crowd);
        world_.log().write("Navigation crowd could not be set up");
        return;
    }
    dtObstacleAvoidanceParams p;
    std::memcpy(&p, crowd->getObstacleAvoidanceParams(0), sizeof(p));
    struct Level { unsigned char divs, rings, depth; };
    // Sampling effort rises from preset 0 to preset 3; apply_params() picks one by
    // avoidance_quality.
    static constexpr Level kLevels[4] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    for (int i = 0; i < 4; ++i) {
        p.velBias = 0.5f;
        p.adaptiveDivs = kLevels[i].divs;
        p.adaptiveRings = kLevels[i].rings;
        p.adaptiveDepth = kLevels[i].depth;
        crowd->setObstacleAvoidanceParams(i, &p);
    }
    crowd_->crowd = crowd;
    for (NavigationAgent* a : agents_) {
        a->has_written_ = false;
        place(*a);
    }
}

void NavigationSystem::add(NavigationAgent& agent) {
    if (agent.slot_ >= 0) return;
    agent.system_ = this;
    agent.slot_ = static_cast<int>(agents_.size());
    agents_.push_back(&agent);
    agent.has_written_ = false;
    place(agent);
}

void NavigationSystem::remove(NavigationAgent& agent) {
    if (agent.slot_ < 0) return;
    unplace(agent);
    // The last agent moves into the freed slot and takes its number, so removal does not shift the
    // others. slot_ is cleared last because the agent removed may itself be the last one.
    const int slot = agent.slot_;
    agents_[slot] = agents_.back();
    agents_[slot]->slot_ = slot;
    agents_.pop_back();
    agent.slot_ = -1;
}

// Puts the agent on the crowd at the mesh point nearest its pivot, then asks for its destination
// if it has one. On failure crowd_index_ stays -1, and update_agents() tries again each frame.
void NavigationSystem::place(NavigationAgent& agent) {
    if (!crowd_->crowd || agent.crowd_index_ >= 0) return;
    const Vec3 pivot = agent.transform().position() - Vec3(0, agent.base_offset, 0);
    NavPoint p;
    if (!mesh_.nearest_point(pivot, &p)) {
        agent.status_ = NavStatus::NoStart;
        return;
    }
    dtCrowdAgentParams params{};
    params.radius = agent.radius;
    params.height = agent.height;
    params.maxAcceleration = agent.acceleration;
    params.maxSpeed = agent.speed;
    params.collisionQueryRange = agent.radius * 12.0f;
    params.pathOptimizationRange = agent.radius * 30.0f;
    params.separationWeight = agent.separation_weight;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
    const int idx = crowd_->crowd->addAgent(dt(p.position), &params);
    if (idx < 0) {
        // Logged once per crowd, since agents that do not fit try again each frame.
        if (!crowd_full_logged_)
            world_.log().write("Navigation crowd is full (", settings_.max_agents, " agents); ",
                               agent.object().path(), " stays off the mesh");
        crowd_full_logged_ = true;
        return;
    }
    agent.crowd_index_ = idx;
    agent.mesh_position_ = p.position;
    agent.applied_speed_ = -1; // re-apply every field, stop included
    apply_params(agent);
    if (agent.has_destination_) request_destination(agent);
}

// Keeps the registration and the destination, so a later place() can resume the walk. The queue
// holds raw pointers, so remove() relies on the agent being erased from it here.
void NavigationSystem::unplace(NavigationAgent& agent) {
    if (agent.crowd_index_ >= 0 && crowd_->crowd) crowd_->crowd->removeAgent(agent.crowd_index_);
    agent.crowd_index_ = -1;
    agent.planned_valid_ = false;
    if (agent.replan_queued_) {
        std::erase(replans_, &agent);
        agent.replan_queued_ = false;
    }
    agent.velocity_ = agent.desired_velocity_ = Vec3(0.0f);
}

void NavigationSystem::apply_params(NavigationAgent& a) {
    if (a.crowd_index_ < 0) return;
    if (a.applied_speed_ == a.speed && a.applied_accel_ == a.acceleration && a.applied_radius_ == a.radius &&
        a.applied_height_ == a.height && a.applied_separation_ == a.separation_weight &&
        a.applied_quality_ == a.avoidance_quality && a.applied_stopped_ == a.stopped_ &&
        a.applied_near_goal_ == a.near_goal_)
        return;
    a.applied_near_goal_ = a.near_goal_;
    a.applied_speed_ = a.speed;
    a.applied_accel_ = a.acceleration;
    a.applied_radius_ = a.radius;
    a.applied_height_ = a.height;
    a.applied_separation_ = a.separation_weight;
    a.applied_quality_ = a.avoidance_quality;
    a.applied_stopped_ = a.stopped_;
    dtCrowdAgentParams params = crowd_->crowd->getAgent(a.crowd_index_)->params;
    params.radius = std::max(0.01f, a.radius);
    // Limits apply to the crowd's copy, while the applied_ fields keep the raw values; otherwise
    // an out-of-range setting would look changed on each call.
    params.height = std::max(0.01f, a.height);
    params.maxAcceleration = std::max(0.0f, a.acceleration);
    // A stopped agent stays on the crowd and keeps its path; a top speed of 0 holds it still.
    params.maxSpeed = a.stopped_ ? 0.0f : std::max(0.0f, a.speed);
    params.collisionQueryRange = params.radius * 12.0f;
    params.pathOptimizationRange = params.radius * 30.0f;
    params.separationWeight = std::max(0.0f, a.separation_weight);
    // Quality 0 turns obstacle avoidance off, and 1 to 4 select presets 0 to 3. A setting of 9 is
    // clamped to 4 and so uses preset 3.
    const int q = std::clamp(a.avoidance_quality, 0, 4);
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO | DT_CROWD_SEPARATION;
    // In the last stretch to the goal the agent stops steering round walls and others (they
    // still steer round it): a goal close to a wall would otherwise be circled for ever.
    if (q > 0 && !a.near_goal_) params.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    params.obstacleAvoidanceType = static_cast<unsigned char>(std::max(0, q - 1));
    crowd_->crowd->updateAgentParameters(a.crowd_index_, &params);
}

// Keeps the current path, moves its end or asks for a new one, depending on how far the
// destination has moved. True means the request was taken, not that a path exists; false means
// there is no mesh, or none near the destination.
bool NavigationSystem::request_destination(NavigationAgent& a) {
    if (a.crowd_index_ < 0 || !crowd_->crowd) {
        // Keeps the request alive until the agent is on the crowd.
        a.request_waiting_ = true;
        a.status_ = mesh_.empty() ? NavStatus::NoMesh : NavStatus::NoStart;
        return !mesh_.empty();
    }
    a.request_waiting_ = false;
    NavPoint target;
    if (!nearest(a.destination_, &target)) {
        // The old path goes too, so the agent does not walk on to its former destination.
        crowd_->crowd->resetMoveTarget(a.crowd_index_);
        a.status_ = NavStatus::NoEnd;
        a.pending_ = false;
        a.arrived_ = false;
        a.planned_valid_ = false;
        if (a.replan_queued_) {
            std::erase(replans_, &a);
            a.replan_queued_ = false;
        }
        return false;
    }
    // Stored before the branches below, because a queued re-plan reads target_ when its turn
    // comes.
    a.target_ = target;
    dtCrowdAgent* ag = crowd_->crowd->getEditableAgent(a.crowd_index_);
    a.arrived_ = false;
    // A path can be reused only if it is valid and complete. partial_ is checked as well as
    // ag->partial, because write_back() clears the latter when it settles for the end of a partial
    // path.
    const bool walking = a.planned_valid_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID && !ag->partial &&
                         !a.partial_ && ag->corridor.getPathCount() > 0;
    if (walking) {
        // Measured from the target the crowd follows, which does not move when the path is kept,
        // so small steps add up. With 20 left the tolerance is 2; with 0.3 left it is the 0.05
        // minimum.
        const float moved = glm::length(from_dt(ag->targetPos) - target.position);
        // close enough for the way left: keep the path (a queued re-plan takes the new point)
        if (moved <= std::max(kReplanMin, kReplanShare * a.remaining_)) return true;
        if (moved < kAdjustDistance && !a.replan_queued_) {
            NavMesh::Impl& im = mesh_.impl();
            // The corridor's end slides along the surface and may stop short, at a wall for
            // instance. The move counts only if it ends within 0.01 of the wanted point; otherwise
            // a new path is queued.
            if (ag->corridor.moveTargetPosition(dt(target.position), im.query, crowd_->crowd->getFilter(0)) &&
                glm::length(from_dt(ag->corridor.getTarget()) - target.position) < 0.01f) {
                dtVcopy(ag->targetPos, ag->corridor.getTarget());
                ag->targetRef = ag->corridor.getLastPoly();
                a.planned_ = a.destination_;
                a.status_ = NavStatus::Complete;
                return true;
            }
        }
        // a new path, in turn: the agent walks the old one meanwhile
        queue_replan(a);
        return true;
    }
    replan(a);
    return true;
}

// The flag matches membership of replans_, so repeated requests keep the agent's first place in
// the queue.
void NavigationSystem::queue_replan(NavigationAgent& a) {
    if (a.replan_queued_) return;
    a.replan_queued_ = true;
    replans_.push_back(&a);
}

// Needs an agent on the crowd and a target_ set by request_destination(). This only files the
// request: the crowd finds the path during its updates, and write_back() clears pending_ once the
// outcome is known.
void NavigationSystem::replan(NavigationAgent& a) {
    a.partial_ = false;
    a.near_goal_ = false;
    a.planned_ = a.destination_;
    a.planned_valid_ = true;
    crowd_->crowd->requestMoveTarget(a.crowd_index_, a.target_.poly, dt(a.target_.position));
    a.pending_ = true;
    ++paths_planned_;
}

// Withdraws the request wherever it has got to: waiting for the mesh, queued for a re-plan or
// already with the crowd.
void NavigationSystem::drop_destination(NavigationAgent& a) {
    a.request_waiting_ = false;
    a.pending_ = false;
    a.planned_valid_ = false;
    if (a.replan_queued_) {
        std::erase(replans_, &a);
        a.replan_queued_ = false;
    }
    if (a.crowd_index_ >= 0 && crowd_->crowd) crowd_->crowd->resetMoveTarget(a.crowd_index_);
}

// Without mesh near the point nothing changes. Otherwise the object moves first, because place()
// reads its transform. False can then also mean that the object moved but the agent got no place
// on the crowd.
bool NavigationSystem::warp(NavigationAgent& a, const Vec3& point) {
    NavPoint p;
    if (!mesh_.nearest_point(point, &p)) return false;
    a.transform().set_position(p.position + Vec3(0, a.base_offset, 0));
    if (RigidBody* body = a.body_.get(); body && !body->kinematic()) body->set_velocity(Vec3(0.0f));
    if (a.crowd_index_ >= 0) unplace(a);
    a.has_written_ = false;
    place(a);
    return a.crowd_index_ >= 0;
}

// --- the frame ---

void NavigationSystem::sync_from_object(NavigationAgent& a) {
    // written_ is the position last exchanged with the object, less base_offset. A difference
    // below 1e-4 means nothing else has moved it.
    const Vec3 pivot = a.transform().position() - Vec3(0, a.base_offset, 0);
    if (a.has_written_ && glm::length(pivot - a.written_) < 1e-4f) return;
    dtCrowdAgent* ag = crowd_->crowd->getEditableAgent(a.crowd_index_);
    // The limit between a push and a teleport is four radii, but at least 1: radius 0.5 gives 2,
    // and radius 0.2 gives 1.
    if (a.has_written_ && horizontal_distance(pivot, a.written_) < std::max(1.0f, a.radius * 4)) {
        // Moved a little by someone else (a body, root motion, game code): follow along the surface.
        NavMesh::Impl& im = mesh_.impl();
        if (ag->corridor.movePosition(dt(pivot), im.query, crowd_->crowd->getFilter(0))) {
            // The crowd takes the position held to the surface, while written_ takes the raw
            // pivot, so the same offset does not count as a new move next frame.
            dtVcopy(ag->npos, ag->corridor.getPos());
            a.written_ = pivot;
            return;
        }
    }
    // Just placed and already at the object: only the starting point for later comparisons is
    // needed.
    if (!a.has_written_ && horizontal_distance(pivot, from_dt(ag->npos)) < 0.05f) {
        a.written_ = pivot;
        a.has_written_ = true;
        return;
    }
    // Teleported: take the agent off and put it back where the object is now.
    unplace(a);
    place(a);
    a.written_ = pivot;
    a.has_written_ = true;
}

void NavigationSystem::write_back(NavigationAgent& a, float dt) {
    const dtCrowdAgent* ag = crowd_->crowd->getAgent(a.crowd_index_);
    a.velocity_ = from_dt(ag->vel);
    a.desired_velocity_ = from_dt(ag->dvel);
    a.mesh_position_ = from_dt(ag->npos);

    // Path state and the distance left.
    const bool valid = ag->targetState == DT_CROWDAGENT_TARGET_VALID;
    const bool waiting = ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
                         ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                         ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
    if (ag->targetState == DT_CROWDAGENT_TARGET_FAILED && a.has_destination_) {
        a.status_ = NavStatus::NoEnd;
        a.pending_ = false;
    }
    if (a.has_destination_ && valid && ag->partial) {
        // The destination cannot be reached: make the end of the corridor the target, so the
        // crowd does not keep re-planning towards the unreachable point.
        dtCrowdAgent* edit = crowd_->crowd->getEditableAgent(a.crowd_index_);
        edit->targetRef = edit->corridor.getLastPoly();
        dtVcopy(edit->targetPos, edit->corridor.getTarget());
        edit->partial = false;
        a.partial_ = true;
    }
    if (a.has_destination_ && valid) {
        a.pending_ = waiting;
        a.status_ = a.partial_ ? NavStatus::Partial : NavStatus::Complete;
        // Adds up the way through the corners the crowd has looked up, which may stop before the
        // end. The rest is then taken as a straight line: pieces of 3 and 4 plus 10 to the target
        // give 17, though the real way may be longer.
        float left = 0;
        Vec3 from = a.mesh_position_;
        bool reached_end = false;
        for (int i = 0; i < ag->ncorners; ++i) {
            const Vec3 c = from_dt(&ag->cornerVerts[i * 3]);
            left += glm::length(c - from);
            from = c;
            if (ag->cornerFlags[i] & DT_STRAIGHTPATH_END) reached_end = true;
        }
        if (!reached_end) left += glm::length(from_dt(ag->corridor.getTarget()) - from);
        a.remaining_ = left;
        a.steering_target_ = ag->ncorners > 0 ? from_dt(ag->cornerVerts) : a.mesh_position_;
        // Acts through apply_params() in the next update. With stopping_distance 0 and radius 0.5,
        // avoidance ends at 1.05 left and arrival comes at 0.05.
        a.near_goal_ = !a.pending_ && left <= std::max(a.stopping_distance, kArriveEpsilon) + a.radius * 2;
        if (!a.pending_ && left <= std::max(a.stopping_distance, kArriveEpsilon)) {
            // Once the target is released, later frames skip the path branches, so remaining_
            // keeps its last value. Clearing planned_valid_ makes the next request plan afresh.
            a.arrived_ = true;
            a.planned_valid_ = false;
            crowd_->crowd->resetMoveTarget(a.crowd_index_);
        }
    } else if (a.has_destination_ && !a.arrived_) {
        a.pending_ = waiting;
        // Without a valid path, the straight line to the destination is the best estimate.
        a.remaining_ = glm::length(a.destination_ - a.mesh_position_);
        a.steering_target_ = a.mesh_position_;
    } else if (!a.has_destination_) {
        a.remaining_ = 0;
        a.steering_target_ = a.mesh_position_;
    }

    // Move the object.
    const Vec3 pivot = a.mesh_position_ + Vec3(0, a.base_offset, 0);
    Transform& t = a.transform();
    switch (a.motion) {
    case NavigationAgent::Motion::MoveTransform:
        t.set_position(pivot);
        a.written_ = a.mesh_position_;
        break;
    case NavigationAgent::Motion::DriveBody:
        if (RigidBody* body = a.body_.get(); body && !body->kinematic()) {
            // The body keeps its own vertical speed, so gravity still acts on it.
            const Vec3 v = body->velocity();
            body->set_velocity(Vec3(a.velocity_.x, v.y, a.velocity_.z));
        }
        break;
    case NavigationAgent::Motion::ReportOnly: break;
    }
    a.has_written_ = true;
    if (a.turn_to_motion && a.motion != NavigationAgent::Motion::ReportOnly) {
        const Vec3 flat(a.velocity_.x, 0, a.velocity_.z);
        const float speed = glm::length(flat);
        if (speed > 0.05f && a.angular_speed > 0) {
            // Yaw 0 faces +Z, so movement along +X gives 90 degrees.
            const float want = glm::degrees(std::atan2(flat.x, flat.z));
            const Vec3 e = t.euler_angles();
            // The step is at most angular_speed * dt: going from 10 towards 90 at 120 degrees a
            // second with dt = 0.05, the yaw becomes 16.
            const float turned = e.y + std::clamp(delta_angle(e.y, want), -a.angular_speed * dt, a.angular_speed * dt);
            if (turned != e.y) t.set_rotation(euler_degrees(Vec3(e.x, turned, e.z)));
        }
    }
}

void NavigationSystem::update_agents(float dt) {
    // Catches a mesh changed directly through mesh(), which bypasses build().
    if (mesh_.revision() != crowd_revision_) reset_crowd();
    if (!crowd_->crowd || !(dt > 0)) return;
    ++frame_;
    // new paths for walking agents, a few a frame, oldest first
    const std::size_t turn = std::min(replans_.size(), static_cast<std::size_t>(std::max(1, settings_.replans_per_frame)));
    // With 20 agents waiting and a limit of 8, three updates take 8, 8 and 4. An agent that has
    // lost its place or destination still uses up a turn.
    for (std::size_t i = 0; i < turn; ++i) {
        NavigationAgent& a = *replans_[i];
        a.replan_queued_ = false;
        if (a.crowd_index_ >= 0 && a.has_destination_) replan(a);
    }
    replans_.erase(replans_.begin(), replans_.begin() + static_cast<std::ptrdiff_t>(turn));
    const int every = std::max(1, settings_.shortcut_every);
    for (NavigationAgent* a : agents_) {
        if (a->crowd_index_ < 0) {
            place(*a);
            if (a->crowd_index_ < 0) continue;
        }
        apply_params(*a);
        // A newly placed MoveTransform agent skips the sync and starts from its mesh position, so
        // write_back() brings the object to the surface instead of the gap being taken for a
        // teleport.
        if (a->motion != NavigationAgent::Motion::MoveTransform || a->has_written_) {
            sync_from_object(*a);
            if (a->crowd_index_ < 0) continue; // moved where no mesh is near: off the crowd until it is back
        } else {
            a->written_ = a->mesh_position_;
            a->has_written_ = true;
        }
        if (a->request_waiting_ && a->has_destination_) request_destination(*a);
        // looking for shortcuts along the path is spread over frames
        unsigned char& flags = crowd_->crowd->getEditableAgent(a->crowd_index_)->params.updateFlags;
        // slot_ staggers the agents: with every = 4, slot 0 has its turn in frame 4 and slot 1 in
        // frame 3. This must follow apply_params(), which can set the flag again.
        if ((static_cast<int>(frame_) + a->slot_) % every == 0) flags |= DT_CROWD_OPTIMIZE_VIS;
        else flags &= static_cast<unsigned char>(~DT_CROWD_OPTIMIZE_VIS);
    }
    // One step between two passes, so agents steer by each other's positions from the same moment.
    crowd_->crowd->update(dt, nullptr);
    for (NavigationAgent* a : agents_)
        if (a->crowd_index_ >= 0) write_back(*a, dt);
}


} // namespace nt
