#pragma once

#include "picture/picture_image.h"
