// The pose block the engine computes: it lives with the simulator link that sends it.
#pragma once

#include "simlink/ai_position.h"
