#include "files/output_file.h"

#include "files/atomic_file.h"

namespace varnok {

Status WriteOutputFile(const std::string& path, const std::function<void(std::ostream&)>& write)
{
    std::string error;
    if (!WriteFileReplacing(path, write, error)) {
        return Status::Error(error);
    }
    return Status::Ok();
}

} // namespace varnok
