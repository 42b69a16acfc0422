/*
 * Builds the environment entries that load the fault shim into a run of the program, and reads
 * back the call counts that such a run leaves in a file.
 */
#include "fault_environment.hpp"

#include <sstream>

#include "temp_dir.hpp"

namespace harness {

std::vector<std::string> fault_environment(const Fault* fault, const std::string& counts_file) {
    // The shim is handed the path of the built program along with the preload.
    std::vector<std::string> environment = {std::string("LD_PRELOAD=") + VORNELIX_FAULT_SHIM,
                                            std::string("VORNELIX_FAULT_PROGRAM=") + VORNELIX_BINARY};
    if (!counts_file.empty()) environment.push_back("VORNELIX_FAULT_COUNTS=" + counts_file);
    if (fault) {
        environment.push_back("VORNELIX_FAULT_CALL=" + fault->call);
        environment.push_back("VORNELIX_FAULT_AT=" + std::to_string(fault->at));
        environment.push_back("VORNELIX_FAULT_ERRNO=" + std::to_string(fault->error));
        // A switch that is off is left out, not set to 0.
        if (fault->repeat) environment.push_back("VORNELIX_FAULT_REPEAT=1");
        if (fault->hang) environment.push_back("VORNELIX_FAULT_HANG=1");
        if (!fault->path.empty()) environment.push_back("VORNELIX_FAULT_PATH=" + fault->path);
        // Descriptor 0 is a filter like others, so only a negative fd means none.
        if (fault->fd >= 0) environment.push_back("VORNELIX_FAULT_FD=" + std::to_string(fault->fd));
    }
    return environment;
}

std::map<std::string, unsigned long> read_call_counts(const std::string& counts_file) {
    std::map<std::string, unsigned long> counts;
    // Reading stops at the first pair that does not parse, and a name that occurs twice keeps its
    // later count.
    std::istringstream lines(read_file(counts_file));
    std::string name;
    unsigned long count;
    while (lines >> name >> count) counts[name] = count;
    return counts;
}

}  // namespace harness
