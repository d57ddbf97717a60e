#pragma once

#include "engine/ray.h"
