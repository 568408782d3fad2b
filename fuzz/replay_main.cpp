// The main of a fuzz target built without libFuzzer: runs the target once on
// every file named, and on every file of every directory named (in name
// order), as libFuzzer runs a corpus, so that the seeds and the inputs that
// once failed are checked by every test run, deterministically.
//
//   fuzz_NAME_replay DIRECTORY_OR_FILE...
//
// Exits 0 when every input passed, 1 when an argument cannot be read or the
// arguments hold no input at all (an empty corpus checks nothing); a broken
// property aborts, after "Running: FILE" has named the input.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "fuzz_support.h"

namespace {

namespace fs = std::filesystem;

// The inputs an argument stands for; empty when it cannot be read.
std::vector<fs::path> inputsOf(const fs::path& argument) {
    std::error_code error;
    if (fs::is_regular_file(argument, error)) return {argument};
    std::vector<fs::path> files;
    for (fs::directory_iterator it(argument, error), end; !error && it != end;
         it.increment(error)) {
        if (it->is_regular_file(error)) files.push_back(it->path());
    }
    std::ranges::sort(files);
    return files;
}

bool runOne(const fs::path& file) {
    std::printf("Running: %s\n", file.c_str());
    std::fflush(stdout);
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        std::fprintf(stderr, "cannot read %s\n", file.c_str());
        return false;
    }
    // A buffer of exactly the input's size, as libFuzzer passes it, so that
    // the address sanitizer sees a read one byte past the end.
    const auto data = std::make_unique_for_overwrite<std::uint8_t[]>(bytes.size());
    std::ranges::copy(bytes, data.get());
    LLVMFuzzerTestOneInput(data.get(), bytes.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s DIRECTORY_OR_FILE...\n", argv[0]);
        return 2;
    }
    std::size_t inputs = 0;
    for (int i = 1; i < argc; ++i) {
        const std::vector<fs::path> files = inputsOf(argv[i]);
        if (files.empty()) {
            std::fprintf(stderr, "%s: no input file there\n", argv[i]);
            return 1;
        }
        for (const fs::path& file : files) {
            if (!runOne(file)) return 1;
            ++inputs;
        }
    }
    std::printf("Executed %zu inputs\n", inputs);
    return 0;
}
