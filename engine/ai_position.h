// The engine's pose record is the simulator link's pose block (simlink/ai_position.h).
#pragma once

#include "simlink/ai_position.h"
