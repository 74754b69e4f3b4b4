#!/usr/bin/env python3
"""Writes the enemies: their animator controllers (content/controllers/enemy_*.json), the four
enemy templates (Barbarian, Archer, Elf and the mummy boss King) and the gym's enemy arena
(content/templates/EnemyArena.json).

usage:  python3 scripts/content/make_enemies.py [--out DIR]   (DIR defaults to content/)

Each enemy is a container object (removed 10 s after death) holding the body tagged "barb":
a humanoid rig in its look, an animator, a capsule, a navigation agent, the state machine with
its states (Idle, Patrol, Chase, Attack, LongAttack, GotHit, Defend, Dead) and triggers, the
ragdoll, the damage intake, the sleep switch and the attack receiver.
"""
import argparse
import json
import os

ENEMY_LAYER = 12

# --- controllers ---------------------------------------------------------------------------

PARAMS = {"Speed": "float", "Strike": "trigger", "Shoot": "trigger", "GotHit": "trigger",
          "Roar": "trigger", "Defend": "bool", "Dead": "bool", "Attack": "bool"}


def controller(name, idle, walk, run, strike, walk_at=1.2, run_at=3.5, run_speed=1.0, shoot=None):
    def state(n, pose, **kw):
        s = {"name": n, "pose": pose, "root_motion": "none"}
        s.update(kw)
        return s

    locomotion = {"name": "Locomotion", "tag": "Move", "root_motion": "none",
                  "blend": {"x": "Speed", "children": [
                      {"pose": idle, "at": 0},
                      {"pose": walk, "at": walk_at},
                      {"pose": run, "at": run_at, "speed": run_speed}]}}
    states = [locomotion, state("Strike", strike, tag="Attack"), state("GotHit", "get_hit", tag="Hit"),
              state("Defend", "enemy_block", tag="Defend"), state("Dead", "death", tag="Dead"),
              state("GetUpFromBack", "stand_up_back", tag="GetUp"),
              state("GetUpFromBelly", "stand_up_front", tag="GetUp"), state("Roar", "roar")]
    if shoot:
        states.append(state("Shoot", shoot, tag="Attack"))
    transitions = [
        {"from": "*", "to": "Dead", "when": "Dead", "duration": 0.15},
        {"from": "*", "to": "GotHit", "when": ["GotHit", "!Dead"], "duration": 0.06},
        {"from": "*", "to": "Strike", "when": ["Strike", "!Dead"], "duration": 0.1},
        {"from": "*", "to": "Roar", "when": ["Roar", "!Dead"], "duration": 0.15},
        {"from": "Locomotion", "to": "Defend", "when": "Defend", "duration": 0.15},
        {"from": "Defend", "to": "Locomotion", "when": "!Defend", "duration": 0.2},
    ]
    if shoot:
        transitions.append({"from": "*", "to": "Shoot", "when": ["Shoot", "!Dead"], "duration": 0.1})
    for s in ["Strike", "GotHit", "GetUpFromBack", "GetUpFromBelly", "Roar"] + (["Shoot"] if shoot else []):
        transitions.append({"from": s, "to": "Locomotion", "exit_time": 1, "duration": 0.2})
    return name, {"name": name, "parameters": PARAMS,
                  "layers": [{"name": "Base", "default": "Locomotion", "states": states, "transitions": transitions}]}


CONTROLLERS = [
    controller("enemy_barbarian", "enemy_idle", "walk", "run", "axe_swing"),
    controller("enemy_archer", "bow_idle", "walk", "run", "kick1", shoot="enemy_shot"),
    controller("enemy_elf", "sword_idle", "walk", "run", "slash1", run_at=4.2),
    controller("enemy_mummy", "enemy_idle", "mummy_walk", "mummy_walk", "mummy_attack", walk_at=0.9, run_at=2.4,
               run_speed=1.6),
]

# --- enemy templates -----------------------------------------------------------------------


def trig(kind, frm, to, **kw):
    t = {"type": kind, "from_state": frm, "to_state": to}
    t.update(kw)
    return t


def melee_graph(sense, give_up, reach):
    """Wait, patrol, notice the hero (near, or seen), chase him, strike in reach, give up far away."""
    return [
        trig("TargetDistanceTrigger", "Idle", "Chase", distance=sense),
        trig("TargetVisibleTrigger", "Idle", "Chase", view_distance=sense * 1.8),
        trig("StateTimeTrigger", "Idle", "Patrol", seconds=2.5),
        trig("TargetDistanceTrigger", "Patrol", "Chase", distance=sense),
        trig("TargetVisibleTrigger", "Patrol", "Chase", view_distance=sense * 1.8),
        trig("TargetDistanceTrigger", "Chase", "Attack", distance=reach),
        trig("TargetDistanceTrigger", "Chase", "Patrol", distance=give_up, invert=True),
        trig("TargetDistanceTrigger", "Attack", "Chase", distance=reach + 0.8, invert=True),
        trig("TargetDistanceTrigger", "LongAttack", "Attack", distance=reach),
        trig("TargetDistanceTrigger", "LongAttack", "Patrol", distance=give_up * 1.5, invert=True),
        trig("StateTimeTrigger", "LongAttack", "Chase", seconds=6),
    ]


def archer_graph():
    """Shoot from where he stands while he sees the hero; close in when he lost him; kick at arm's length."""
    return [
        trig("TargetVisibleTrigger", "Idle", "LongAttack", view_distance=20),
        trig("StateTimeTrigger", "Idle", "Patrol", seconds=2.5),
        trig("TargetVisibleTrigger", "Patrol", "LongAttack", view_distance=20),
        trig("TargetDistanceTrigger", "Patrol", "Chase", distance=6),
        trig("TargetDistanceTrigger", "LongAttack", "Attack", distance=2.0),
        trig("TargetVisibleTrigger", "LongAttack", "Chase", view_distance=24, view_angle=360, invert=True),
        trig("TargetDistanceTrigger", "Chase", "Attack", distance=2.0),
        trig("TargetVisibleTrigger", "Chase", "LongAttack", view_distance=18),
        trig("TargetDistanceTrigger", "Chase", "Patrol", distance=30, invert=True),
        trig("TargetDistanceTrigger", "Attack", "LongAttack", distance=3.2, invert=True),
    ]


def enemy(name, body_name, look, ctrl, health, speed, chase_speed, attack, long_attack, graph, *, defend=1.2,
          defend_share=0.4, hit_effect="BloodSplat", hit_sound="hit_blade", king=False, capsule=(0.42, 2.1),
          launch=None):
    states = [
        {"type": "IdleState", "state_name": "Idle"},
        {"type": "PatrolState", "state_name": "Patrol", "wait_time": 2, "speed": speed},
        {"type": "ChaseState", "state_name": "Chase", "speed": chase_speed},
        attack,
        long_attack,
        {"type": "GotHitState", "state_name": "GotHit", "duration": 0.45, "cooldown": 0.9,
         "ignore_in_states": ["Dead", "Defend"]},
        {"type": "DefendState", "state_name": "Defend", "duration": defend, "damage_multiplier": defend_share,
         "animator_bool": "Defend"},
        {"type": "DeadState", "state_name": "Dead"},
    ]
    radius, height = capsule
    components = [
        {"type": "HumanoidRig", "look": look, "props": True, "tag_bones": True},
        {"type": "Animator", "controller": ctrl},
        # One visibility test for the rig's parts while they are still.
        {"type": "CullGroup"},
        # Kinematic: the capsule moves with the agent, among the moving bodies.
        {"type": "RigidBody", "kinematic_mode": True, "mass": 80},
        {"type": "CollisionCapsule", "radius": radius, "height": height, "center": [0, height / 2, 0]},
        {"type": "NavigationAgent", "speed": speed, "acceleration": 10, "radius": 0.45, "height": height,
         "stopping_distance": 1.2, "angular_speed": 300},
        {"type": "AudioSource", "play_on_start": False, "spatial_blend": 1},
        {"type": "CharacterStateMachine", "initial_state": "Idle", "health": health, "max_health": health,
         "target_tags": ["Player"]},
    ] + states + graph + [
        {"type": "EnemyRagdollRig"},
        {"type": "RagdollHelper"},
        {"type": "RagdollInteractor"},
        {"type": "ExampleGotHitComponent", "projectileDamage": 10, "partikly": hit_effect, "zvuk": [hit_sound],
         "UseRagdoll": True, "automatika": True, "King": king, "prodlevaKing": 2},
        {"type": "OptimalizationScriptEnemy", "Hide": [2]},
        {"type": "ExampleAttackComponent", "zvk": "bow_shot"} | ({"launchPointWeapon": 3} if launch else {}),
    ]
    children = [{"id": 2, "name": "Shadow", "position": [0, 0.02, 0],
                 "components": [{"type": "Model", "shape": "Cylinder", "size": [0.9, 0.01, 0.9],
                                 "color": [0.05, 0.05, 0.05, 0.35], "cast_shadows": False}]}]
    if launch:
        children.append({"id": 3, "name": "LaunchPoint", "position": launch})
    return name, {"name": name, "children": [
        {"name": body_name, "tag": "barb", "layer": ENEMY_LAYER, "components": components, "children": children}]}


def attack_state(name, damage, reach, cooldown, hit_time, duration, places=2):
    return {"type": "AttackState", "state_name": name, "attack_damage": damage, "attack_range": reach,
            "cooldown": cooldown, "hit_time": hit_time, "duration": duration, "animation_trigger": "Strike",
            "receiver_method": "MeleeAttack", "max_attackers": places, "turn_speed": 240}


ENEMIES = [
    enemy("Barbarian", "BarbarianBody", "barbarian", "enemy_barbarian", 90, 1.6, 3.4,
          attack_state("Attack", 12, 2.0, 2.2, 0.72, 1.2),
          {"type": "ChaseState", "state_name": "LongAttack", "speed": 4.4}, melee_graph(9, 26, 2.0)),
    enemy("Archer", "ArcherBody", "archer", "enemy_archer", 60, 1.5, 3.0,
          attack_state("Attack", 6, 1.9, 1.8, 0.35, 0.7),
          {"type": "RangedAttackState", "state_name": "LongAttack", "attack_damage": 10, "attack_range": 22,
           "cooldown": 2.8, "hit_time": 1.12, "duration": 1.6, "animation_trigger": "Shoot",
           "receiver_method": "RangedAttack", "turn_speed": 200},
          archer_graph(), launch=[0.15, 1.45, 0.75]),
    enemy("Elf", "ElfBody", "elf", "enemy_elf", 70, 2.0, 4.4,
          attack_state("Attack", 8, 1.8, 1.4, 0.35, 0.7),
          {"type": "ChaseState", "state_name": "LongAttack", "speed": 5.2}, melee_graph(10, 28, 1.8),
          defend=1.8, defend_share=0.2),
    enemy("King", "KingBody", "mummy", "enemy_mummy", 300, 1.0, 2.2,
          attack_state("Attack", 22, 2.3, 2.8, 0.66, 1.1, places=1),
          {"type": "ChaseState", "state_name": "LongAttack", "speed": 3.0, "animator_trigger": "Roar"},
          melee_graph(11, 30, 2.3), defend=1.0, defend_share=0.5, hit_effect="Dust", king=True, capsule=(0.48, 2.3)),
]

# --- the arena in the gym's east extension -------------------------------------------------


def box(name, pos, size, color, rot=None, layer=None):
    o = {"name": name, "position": pos, "components": [
        {"type": "Model", "shape": "Box", "size": size, "color": color},
        {"type": "CollisionBox", "size": size}]}
    if rot is not None:
        o["rotation"] = [0, rot, 0]
    if layer is not None:
        o["layer"] = layer
    return o


def points(name, pts):
    return {"name": name, "children": [{"name": "Point%d" % i, "position": [x, 0, z]} for i, (x, z) in enumerate(pts)]}


def arena():
    # Local coordinates: the arena's centre sits at x 60 of the gym; its slab spans x 40..80.
    stone, wood = [0.55, 0.53, 0.5, 1], [0.45, 0.32, 0.2, 1]
    ground = {"name": "ArenaGround", "position": [0, -1.5, 0], "components": [
        {"type": "Model", "shape": "Box", "size": [40, 3, 60], "color": [0.5, 0.47, 0.36, 1], "texture": "Ground",
         "texture_scale": 0.5},
        {"type": "CollisionBox", "size": [40, 3, 60]}]}
    cover = {"name": "Cover", "children": [
        box("WallNorth", [-4, 1, 9], [8, 2, 0.6], stone),
        box("WallSouth", [3, 1, -9], [10, 2, 0.6], stone),
        box("Pillar1", [-10, 1.5, 0], [1.2, 3, 1.2], stone),
        box("Pillar2", [9, 1.5, 3], [1.2, 3, 1.2], stone),
        box("Crate1", [-6, 0.5, -3], [1, 1, 1], wood, 20),
        box("Crate2", [-5.2, 0.5, -4.1], [1, 1, 1], wood, 40),
        box("Crate3", [5, 0.5, 12], [1.2, 1, 1.2], wood, 10),
        box("Barricade", [12, 0.6, -14], [6, 1.2, 0.5], wood, -30),
    ]}
    patrols = {"name": "PatrolPoints", "children": [
        points("BarbarianRoute", [(-14, -6), (-14, 6), (-6, 4), (-6, -6)]),
        points("ArcherRoute", [(8, 14), (14, 14), (14, 8)]),
        points("ElfRoute", [(0, -16), (8, -20), (14, -18), (4, -12)]),
        points("KingRoute", [(10, -4), (14, 0), (10, 4)]),
    ]}
    # Patrol groups are children 0..3 of PatrolPoints; ids let the enemies name them.
    for i, g in enumerate(patrols["children"]):
        g["id"] = 10 + i

    def placed(tpl, pos, yaw, route):
        return {"name": tpl, "template": tpl, "position": pos, "rotation": [0, yaw, 0],
                "components": [{"type": "SetPatrolPoints", "patrolPoints": route}]}

    enemies = {"name": "Enemies", "children": [
        placed("Barbarian", [-12, 0, -2], 270, 10),
        placed("Archer", [11, 0, 11], 225, 11),
        placed("Elf", [4, 0, -15], 300, 12),
        placed("King", [12, 0, 0], 270, 13),
    ]}
    return "EnemyArena", {"name": "EnemyArena", "components": [{"type": "NavigationMesh", "agent_radius": 0.45}],
                          "children": [ground, cover, patrols, enemies]}


def write(out, rel, data):
    path = os.path.join(out, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default=os.path.normpath(os.path.join(here, "..", "..", "content")))
    args = ap.parse_args()
    for name, data in CONTROLLERS:
        write(args.out, "controllers/%s.json" % name, data)
    for name, data in ENEMIES + [arena()]:
        write(args.out, "templates/%s.json" % name, data)


if __name__ == "__main__":
    main()
