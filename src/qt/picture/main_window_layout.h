#pragma once

// The main window's geometry and the field size it gives are plain
// arithmetic, kept in the core so that programs without Qt size their field
// as the window does.
#include "field/client_field_size.h"
