/*
 * Chooses one of two profile readers by the end of the file name alone, never by the content; the
 * path version opens the file, passes its stream to the same choice, and turns a failed open or
 * read into a result holding only a message.
 */
#include "files/profile_import.h"

#include "files/environment_profile_reader.h"
#include "files/input_file.h"
#include "files/output_file.h"
#include "files/text_lines.h"

#include <algorithm>
#include <cctype>
#include <fstream>

namespace varnok {

namespace {

ImportedProfile Unreadable(const std::string& path, const std::string& why)
{
    ImportedProfile result;
    result.Messages.push_back("Could not read the profile from " + EscapeControlCharacters(path) + ": " + why + ".");
    return result;
}

} // namespace

bool IsEnvironmentFileName(const std::string& fileName)
{
    // For a shorter name the subtraction below would wrap around and substr would throw.
    if (fileName.size() < 4) {
        return false;
    }
    std::string end = fileName.substr(fileName.size() - 4);
    // tolower is undefined for negative char values, hence the unsigned char parameter.
    std::transform(end.begin(), end.end(), end.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return end == ".env";
}

ImportedProfile ImportProfile(std::istream& in, const std::string& fileName, const ColumnOptions& options)
{
    if (IsEnvironmentFileName(fileName)) {
        return ReadEnvironmentProfile(in, fileName);
    }
    return ReadProfileColumns(in, options, fileName);
}

ImportedProfile ImportProfileFile(const std::string& path, const ColumnOptions& options)
{
    std::ifstream in;
    if (const Status opened = OpenInputFile(path, in); !opened) {
        return Unreadable(path, opened.Message());
    }
    ImportedProfile result = ImportProfile(in, path, options);
    // Points parsed before a read error are dropped, so a cut-off profile does not pass for a
    // whole one.
    if (in.bad()) {
        return Unreadable(path, InputReadFailureText());
    }
    return result;
}

} // namespace varnok
