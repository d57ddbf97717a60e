#pragma once

#include "files/column_profile_reader.h"
#include "files/imported_profile.h"

#include <istream>
#include <string>

namespace varnok {

// True for a name ending in ".env" in any letter case: an Acoustics Toolbox
// environment file.
bool IsEnvironmentFileName(const std::string& fileName);

// An environment file by its name, else a table of columns.
ImportedProfile ImportProfile(std::istream& in, const std::string& fileName, const ColumnOptions& options);

// The same from the file at path; a file that cannot be opened or read gives
// no points and a message that says why.
ImportedProfile ImportProfileFile(const std::string& path, const ColumnOptions& options);

} // namespace varnok
