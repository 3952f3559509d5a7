#pragma once
// Everything game code needs for physics.
#include "engine/physics/collider.h"
#include "engine/physics/contact.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
