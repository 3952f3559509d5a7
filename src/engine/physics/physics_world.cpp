// The physics world on Bullet. The implementation follows in the next commits.
#include "engine/physics/physics.h"
