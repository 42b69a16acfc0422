// Writes the JSON fixtures, and with --hostile the hostile inputs made from
// the two sound samples, into a directory, for the Python checks:
//   write_json_fixtures [--hostile] DIR
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "hostile_inputs.hpp"
#include "json_fixtures.hpp"

namespace {

bool write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    const bool hostile = argc == 3 && std::strcmp(argv[1], "--hostile") == 0;
    if (argc != 2 && !hostile) {
        std::fprintf(stderr, "usage: write_json_fixtures [--hostile] DIR\n");
        return 2;
    }
    const std::string dir = argv[argc - 1];
    bool ok = true;
    if (hostile) {
        int n = 0;
        for (const auto& sample : {riff::two_frames_sample(), riff::two_streams_sample()})
            for (const harness::HostileInput& input : harness::hostile_inputs("sample", sample)) {
                char name[32];
                std::snprintf(name, sizeof name, "/hostile-%05d.avi", n++);
                ok = write(dir + name, input.bytes) && ok;
            }
    } else {
        for (const harness::JsonFixture& fixture : harness::json_fixtures())
            ok = write(dir + "/" + fixture.name + ".avi", fixture.bytes) && ok;
    }
    return ok ? 0 : 1;
}
