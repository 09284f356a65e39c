// Runs a fuzz target's entry point over every file of the folders given, without libFuzzer, so
// that the ordinary test builds (plain and sanitized) replay the seed corpus.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Defined by the fuzz target linked into this program; each call gets the bytes of one file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

// Only regular files directly in the folder are listed; subfolders are not entered.
std::vector<std::filesystem::path> filesIn(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (entry.is_regular_file())
            files.push_back(entry.path());
    // Sorting fixes the order, so each replay of a corpus calls the target in the same sequence.
    std::sort(files.begin(), files.end());
    return files;
}

void replay(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    // The whole file is read in binary mode, so every byte reaches the target unchanged.
    const std::string bytes((std::istreambuf_iterator<char>(stream)),
                            std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

} // namespace

int main(int argc, char** argv) {
    for (int k = 1; k < argc; ++k) {
        std::error_code error;
        // This overload reports a missing path through error instead of throwing, so it too is
        // refused as not a folder.
        if (!std::filesystem::is_directory(argv[k], error)) {
            std::fprintf(stderr, "replay: %s is not a folder\n", argv[k]);
            return 1;
        }
        const auto files = filesIn(argv[k]);
        // An empty folder fails the run rather than passing with nothing replayed.
        if (files.empty()) {
            std::fprintf(stderr, "replay: %s holds no file\n", argv[k]);
            return 1;
        }
        for (const auto& file : files)
            replay(file);
        std::printf("replayed %zu files of %s\n", files.size(), argv[k]);
    }
    return 0;
}
