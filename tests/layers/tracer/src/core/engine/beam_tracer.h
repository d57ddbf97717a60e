#pragma once

#include "engine/ray.h"
#include "field/polygon.h"
