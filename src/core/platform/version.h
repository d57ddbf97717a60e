#pragma once

namespace varnok {

// The program's version, such as "1.9", as the build was configured.
const char* VersionText();

// The main window's caption at rest, "Varnok 1.9 beta": the program's name
// and version, with the "beta" it has always carried.
const char* ProgramCaption();

} // namespace varnok
