#pragma once

#include "core_binding/run_result.h"
