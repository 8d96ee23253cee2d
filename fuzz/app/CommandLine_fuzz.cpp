// The command line is outside input: any arguments must give options to run
// with or a message and a status, never a crash or an escaping exception.
// The input is split at NUL bytes into arguments.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) args.emplace_back();
        else args.back().push_back(char(data[i]));
    }
    auto r = app::CommandLine::parse(args);
    if (r.stop && r.status != 0 && r.err.empty()) __builtin_trap();
    if (!r.stop && r.options.frames < -1) __builtin_trap();
    return 0;
}
