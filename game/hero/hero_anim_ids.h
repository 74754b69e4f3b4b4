/*
 * Turns the names that code shares with the animators into compile-time ids, so that calls can
 * pass an id instead of text. Equal text gives an equal id in all three groups: only the namespace
 * tells a parameter from a state or a tag. All constants have the type Id, so the compiler does
 * not notice an id from the wrong group. What counts is the text inside hash_name, which has to
 * match the animator's data; the C++ identifier may differ from it.
 */
#pragma once
// The hero's animator vocabulary as precomputed ids: parameters, full state names and tags.
#include "engine/core/name.h"

namespace game::hero_anim {

using nt::hash_name;
using Id = nt::NameId;

namespace param {
// The constants are inline, so the source files that include this header share one definition of
// each.
inline constexpr Id AxisX = hash_name("AxisX");
inline constexpr Id AxisY = hash_name("AxisY");
inline constexpr Id Grounded = hash_name("Grounded");
inline constexpr Id Jump = hash_name("Jump");
// The forward evade also has a tag of the same text below; the other three directions have none.
inline constexpr Id Evade_F = hash_name("Evade_F");
inline constexpr Id Evade_B = hash_name("Evade_B");
inline constexpr Id Evade_L = hash_name("Evade_L");
inline constexpr Id Evade_R = hash_name("Evade_R");
inline constexpr Id Attack1 = hash_name("Attack1");
inline constexpr Id Attack2 = hash_name("Attack2");
inline constexpr Id NoHolster = hash_name("NoHolster");
inline constexpr Id Sword = hash_name("Sword");
inline constexpr Id Bow = hash_name("Bow");
inline constexpr Id Rifle = hash_name("Rifle");
inline constexpr Id Pistol = hash_name("Pistol");
inline constexpr Id NejsouSipy = hash_name("NejsouSipy");
inline constexpr Id Walking = hash_name("Walking");
inline constexpr Id Sprinting = hash_name("Sprinting");
inline constexpr Id Sneaking = hash_name("Sneaking");
inline constexpr Id Balancing = hash_name("Balancing");
inline constexpr Id CanLand = hash_name("CanLand");
inline constexpr Id Dance = hash_name("Dance");
inline constexpr Id Pull = hash_name("Pull");
inline constexpr Id Push = hash_name("Push");
inline constexpr Id Throw = hash_name("Throw");
inline constexpr Id StandUp = hash_name("StandUp");
inline constexpr Id WallRunL = hash_name("WallRunL");
inline constexpr Id WallRunR = hash_name("WallRunR");
inline constexpr Id WallRunUp = hash_name("WallRunUp");
inline constexpr Id WallLow = hash_name("WallLow");
inline constexpr Id WallHigh = hash_name("WallHigh");
// Begins with a small letter, unlike the names around it; keep the text as it is unless the
// animator's parameter changes with it.
inline constexpr Id wallStop = hash_name("wallStop");
// The spelling is part of the id. ClimbLedgeCheckAnimationStatus sets this bool to false when its
// state ends, so another spelling here would have to go into the animator's data at the same time.
inline constexpr Id ClimbLegde = hash_name("ClimbLegde");
inline constexpr Id Climb = hash_name("Climb");
inline constexpr Id ClimbShort = hash_name("ClimbShort");
inline constexpr Id ClimbDown = hash_name("ClimbDown");
inline constexpr Id ClimbDownShort = hash_name("ClimbDownShort");
inline constexpr Id Top = hash_name("Top");
inline constexpr Id WallClimb = hash_name("WallClimb");
inline constexpr Id Overhang = hash_name("Overhang");
inline constexpr Id HangL = hash_name("HangL");
inline constexpr Id HangR = hash_name("HangR");
inline constexpr Id CornerL = hash_name("CornerL");
inline constexpr Id CornerR = hash_name("CornerR");
inline constexpr Id RandomM = hash_name("RandomM");
inline constexpr Id HandLow = hash_name("HandLow");
inline constexpr Id WaterLevel = hash_name("WaterLevel");
inline constexpr Id RunFloat = hash_name("RunFloat");
inline constexpr Id GetHit = hash_name("GetHit");
inline constexpr Id CliffJump = hash_name("CliffJump");
// the main camera's animator
inline constexpr Id Zoom = hash_name("Zoom");
inline constexpr Id CameraBool = hash_name("CameraBool");
inline constexpr Id CameraBoolBack = hash_name("CameraBoolBack");
} // namespace param

namespace state {
// The part before the dot is the group that holds the state. The slashes change group half way: 1,
// 2 and 2.5 are in SwordCombo_L, while 3, 4 and 5 are in SwordCombo_R.
inline constexpr Id slash1 = hash_name("SwordCombo_L.slash1");
inline constexpr Id slash2 = hash_name("SwordCombo_L.slash2");
// An identifier cannot contain a dot, so slash2_5 stands for the text "slash2.5".
inline constexpr Id slash2_5 = hash_name("SwordCombo_L.slash2.5");
inline constexpr Id slash3 = hash_name("SwordCombo_R.slash3");
inline constexpr Id slash4 = hash_name("SwordCombo_R.slash4");
inline constexpr Id slash5 = hash_name("SwordCombo_R.slash5");
inline constexpr Id Kick1 = hash_name("KickCombo.Kick1");
inline constexpr Id Kick2 = hash_name("KickCombo.Kick2");
inline constexpr Id Punch1 = hash_name("PunchCombo.Punch1");
inline constexpr Id Punch2 = hash_name("PunchCombo.Punch2");
// Three groups have a state called TreeW; only the part before the dot keeps their ids apart.
inline constexpr Id WalkTreeW = hash_name("WalkTree.TreeW");
inline constexpr Id WalkTreeSwordW = hash_name("WalkTreeSword.TreeW");
inline constexpr Id WalkTreeBowW = hash_name("WalkTreeBow.TreeW");
inline constexpr Id RunL = hash_name("WallRun.RunL");
inline constexpr Id RunR = hash_name("WallRun.RunR");
inline constexpr Id RunUp = hash_name("WallRun.RunUp");
// The same text as param::Throw, and so the same value. This state and the ones after it carry no
// group prefix.
inline constexpr Id Throw = hash_name("Throw");
inline constexpr Id stand_up_back_static = hash_name("stand_up_back_static");
inline constexpr Id stand_up_front_static = hash_name("stand_up_front_static"); // lying face down
inline constexpr Id Death = hash_name("Death");
} // namespace state

namespace tag {
// Ids are compared whole, so Evade does not cover Evade_F: code that wants both tags has to test
// for both.
inline constexpr Id Evade = hash_name("Evade");
inline constexpr Id Evade_F = hash_name("Evade_F");
// Jump, Evade_F, CliffJump, Dance, StandUp, Attack1, Climb and Top have the same value here as in
// param. Write the namespace out where both are in reach, so that the reader can see which is
// meant.
inline constexpr Id Jump = hash_name("Jump");
inline constexpr Id LedgeJump = hash_name("LedgeJump");
inline constexpr Id Land = hash_name("Land");
inline constexpr Id Fall = hash_name("Fall");
inline constexpr Id CliffJump = hash_name("CliffJump");
inline constexpr Id Dance = hash_name("Dance");
inline constexpr Id Action = hash_name("Action");
inline constexpr Id StandUp = hash_name("StandUp");
inline constexpr Id WallRun = hash_name("WallRun");
inline constexpr Id Shoot = hash_name("Shoot");
inline constexpr Id SprintTree = hash_name("SprintTree");
inline constexpr Id SneakTree = hash_name("SneakTree");
inline constexpr Id Attack1 = hash_name("Attack1");
inline constexpr Id MoveTree = hash_name("MoveTree");
inline constexpr Id Climb = hash_name("Climb");
inline constexpr Id Oh = hash_name("Oh");
inline constexpr Id Pre = hash_name("Pre");
inline constexpr Id Top = hash_name("Top");
} // namespace tag

} // namespace game::hero_anim
