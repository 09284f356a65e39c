#pragma once

// How much more memory the operating system lets this process take: its address-space limit
// beyond the address space already mapped, and its control group's memory limit beyond what the
// group already uses. The files are read from folders given as parameters, so that a test can
// point them at a fixture instead of the machine's.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>

namespace runtime {

// The bytes still free under each limit; none where no such limit applies.
struct ProcessMemory {
    std::optional<double> addressSpaceLeft;
    std::optional<double> cgroupLeft;
};

// The address space left below a limit of `limit` bytes (none for RLIM_INFINITY) with `mapped`
// bytes already mapped; never below 0.
std::optional<double> AddressSpaceLeft(std::uint64_t limit, std::uint64_t mapped);

// The mapped address space from the text of /proc/self/status (its "VmSize:" line, in kB).
std::optional<std::uint64_t> MappedBytes(std::string_view statusText);

// The memory left under the limits of the control group that cgroupText (the text of
// /proc/self/cgroup) names, with the cgroup file systems mounted under `root`: cgroup v2 at the
// root itself or at root/unified (memory.max, memory.current), v1 at root/memory
// (memory.limit_in_bytes, memory.usage_in_bytes). The group's limit and those of the groups above
// it all hold, so the tightest counts. Inactive file pages are given back under pressure, so they
// count as free. None when no limit is set.
std::optional<double> CgroupMemoryLeft(const std::filesystem::path& root,
                                       std::string_view cgroupText);

// glibc gives threads malloc arenas of their own, up to eight per core, each reserving 64 MiB of
// address space. The program allows two: the main thread's, and one that every other thread shares.
inline constexpr int kMallocArenas = 2;
inline constexpr double kArenaAddressSpace = double(std::uint64_t(64) << 20);

// Bounds this process's malloc arenas to kMallocArenas; called once at start-up, before any
// thread but the main one allocates.
void BoundMallocArenas();

// This process's limits, from /proc/self and /sys/fs/cgroup.
ProcessMemory ReadProcessMemory();

// The address space a new thread's stack takes, its guard included.
std::size_t DefaultThreadStackBytes();

} // namespace runtime
