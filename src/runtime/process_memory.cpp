#include "runtime/process_memory.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <malloc.h>
#include <pthread.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace runtime {

namespace fs = std::filesystem;

namespace {

// The whole text of a small file; empty when it cannot be read. Not through a stream: a stream
// would swallow a failed allocation and give an empty text, which reads as "no limit".
std::string textOf(const fs::path& file) {
    std::string text;
    struct Descriptor {
        int number;
        ~Descriptor() {
            if (number >= 0)
                ::close(number); // also when the text cannot grow
        }
    } const descriptor{::open(file.c_str(), O_RDONLY | O_CLOEXEC)};
    if (descriptor.number < 0)
        return text;
    char piece[4096];
    for (;;) {
        const ::ssize_t count = ::read(descriptor.number, piece, sizeof piece);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        text.append(piece, std::size_t(count));
    }
    return text;
}

// Calls take(line) for every line of text.
template <typename Take> void forEachLine(std::string_view text, const Take& take) {
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        take(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
}

std::optional<std::uint64_t> wholeNumberAt(std::string_view text) {
    const std::size_t start = text.find_first_not_of(" \t");
    if (start == std::string_view::npos)
        return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] =
        std::from_chars(text.data() + start, text.data() + text.size(), value);
    if (error != std::errc{})
        return std::nullopt;
    return value;
}

// The first number of a one-value file such as memory.max; none for "max", a missing file or
// anything else.
std::optional<std::uint64_t> valueIn(const fs::path& file) {
    return wholeNumberAt(textOf(file));
}

// The value of `key` in a file of "key value" lines such as memory.stat.
std::optional<std::uint64_t> statValue(const fs::path& file, std::string_view key) {
    std::optional<std::uint64_t> value;
    forEachLine(textOf(file), [&](std::string_view line) {
        if (line.size() > key.size() && line.substr(0, key.size()) == key &&
            line[key.size()] == ' ')
            value = wholeNumberAt(line.substr(key.size()));
    });
    return value;
}

// The file names of one cgroup version's memory controller.
struct MemoryFiles {
    const char* limit;
    const char* usage;
    const char* inactiveFile; // the key of memory.stat
};
constexpr MemoryFiles kVersion2{"memory.max", "memory.current", "inactive_file"};
constexpr MemoryFiles kVersion1{"memory.limit_in_bytes", "memory.usage_in_bytes",
                                "total_inactive_file"};

// What one group's limit leaves: none when it sets none.
std::optional<double> leftIn(const fs::path& folder, const MemoryFiles& files) {
    const auto limit = valueIn(folder / files.limit);
    if (!limit)
        return std::nullopt;
    const double usage = double(valueIn(folder / files.usage).value_or(0));
    const double inactive =
        double(statValue(folder / "memory.stat", files.inactiveFile).value_or(0));
    return std::max(double(*limit) - std::max(usage - inactive, 0.0), 0.0);
}

std::optional<double> tighter(std::optional<double> a, std::optional<double> b) {
    if (a && b)
        return std::min(*a, *b);
    return a ? a : b;
}

// The tightest limit from the group's folder up to the hierarchy's root. A mount that shows only
// the process's own group (as a container's does) has no folder for its path: its root is the
// group.
std::optional<double> leftInHierarchy(const fs::path& hierarchy, std::string_view group,
                                      const MemoryFiles& files) {
    std::error_code error;
    if (!fs::is_directory(hierarchy, error))
        return std::nullopt;
    fs::path root = hierarchy.lexically_normal();
    if (!root.has_filename() && root.has_relative_path())
        root = root.parent_path(); // "/sys/fs/cgroup/" names the same folder as without the "/"
    fs::path folder = (root / fs::path(group).relative_path()).lexically_normal();
    const bool inside =
        std::mismatch(root.begin(), root.end(), folder.begin(), folder.end()).first == root.end();
    if (!inside || !fs::is_directory(folder, error))
        folder = root;
    std::optional<double> left;
    for (;; folder = folder.parent_path()) {
        left = tighter(left, leftIn(folder, files));
        if (folder == root || !folder.has_relative_path())
            return left;
    }
}

// The group paths that /proc/self/cgroup gives: the v2 group ("0::PATH") and the v1 group of the
// memory controller ("ID:...,memory,...:PATH").
struct GroupPaths {
    std::optional<std::string> version2;
    std::optional<std::string> memory;
};

GroupPaths groupPathsIn(std::string_view cgroupText) {
    GroupPaths paths;
    forEachLine(cgroupText, [&paths](std::string_view line) {
        const std::size_t first = line.find(':');
        const std::size_t second =
            first == std::string_view::npos ? first : line.find(':', first + 1);
        if (second == std::string_view::npos)
            return;
        std::string_view controllers = line.substr(first + 1, second - first - 1);
        const std::string path(line.substr(second + 1));
        if (controllers.empty())
            paths.version2 = path;
        for (; !controllers.empty();) {
            const std::size_t comma = std::min(controllers.find(','), controllers.size());
            if (controllers.substr(0, comma) == "memory")
                paths.memory = path;
            controllers.remove_prefix(std::min(comma + 1, controllers.size()));
        }
    });
    return paths;
}

} // namespace

std::optional<double> AddressSpaceLeft(std::uint64_t limit, std::uint64_t mapped) {
    if (limit == RLIM_INFINITY)
        return std::nullopt;
    return std::max(double(limit) - double(mapped), 0.0);
}

std::optional<std::uint64_t> MappedBytes(std::string_view statusText) {
    std::optional<std::uint64_t> bytes;
    forEachLine(statusText, [&bytes](std::string_view line) {
        constexpr std::string_view kKey = "VmSize:";
        if (line.substr(0, kKey.size()) == kKey)
            if (const auto kilobytes = wholeNumberAt(line.substr(kKey.size())))
                bytes = *kilobytes * 1024;
    });
    return bytes;
}

std::optional<double> CgroupMemoryLeft(const fs::path& root, std::string_view cgroupText) {
    const GroupPaths paths = groupPathsIn(cgroupText);
    std::optional<double> left;
    if (paths.version2) {
        left = tighter(left, leftInHierarchy(root, *paths.version2, kVersion2));
        left = tighter(left, leftInHierarchy(root / "unified", *paths.version2, kVersion2));
    }
    if (paths.memory)
        left = tighter(left, leftInHierarchy(root / "memory", *paths.memory, kVersion1));
    return left;
}

ProcessMemory ReadProcessMemory() {
    ProcessMemory memory;
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
        // A limit with no known mapping leaves no more than the limit itself.
        const auto mapped = MappedBytes(textOf("/proc/self/status")).value_or(0);
        memory.addressSpaceLeft = AddressSpaceLeft(limit.rlim_cur, mapped);
    }
    memory.cgroupLeft = CgroupMemoryLeft("/sys/fs/cgroup", textOf("/proc/self/cgroup"));
    return memory;
}

std::size_t DefaultThreadStackBytes() {
    const std::size_t page = std::size_t(std::max(sysconf(_SC_PAGESIZE), 4096L));
    std::size_t stack = std::size_t(8) << 20;
    pthread_attr_t attributes;
    if (pthread_getattr_default_np(&attributes) == 0) {
        pthread_attr_getstacksize(&attributes, &stack);
        pthread_attr_destroy(&attributes);
    }
    return stack + page;
}

void BoundMallocArenas() {
    mallopt(M_ARENA_MAX, kMallocArenas);
}

} // namespace runtime
