#include "failing_allocation.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <dlfcn.h>
#include <execinfo.h>
#include <link.h>
#include <new>
#include <unistd.h>
#include <utility>
#include <vector>

namespace failing_allocation {

namespace {

std::atomic<std::int64_t> failAt{0};
std::atomic<std::int64_t> counted{0};
std::atomic<bool> failed{false};
thread_local bool deciding = false;

// The code of one loaded object: its executable segments.
struct Code {
    std::vector<std::pair<std::uintptr_t, std::uintptr_t>> segments;

    bool Holds(const void* address) const {
        const auto at = reinterpret_cast<std::uintptr_t>(address);
        return std::any_of(segments.begin(), segments.end(), [at](const auto& segment) {
            return segment.first <= at && at < segment.second;
        });
    }
};

// The executable segments of the object that holds the code at address, found once: asking the
// dynamic linker at every allocation would take most of the test's time.
Code codeOf(const void* address) {
    Dl_info info;
    Code code;
    if (!dladdr(address, &info))
        return code;
    std::pair<const void*, Code*> wanted{info.dli_fbase, &code};
    dl_iterate_phdr(
        [](dl_phdr_info* object, std::size_t, void* data) {
            auto& [base, found] = *static_cast<std::pair<const void*, Code*>*>(data);
            for (int k = 0; k < object->dlpi_phnum; ++k) {
                const ElfW(Phdr)& header = object->dlpi_phdr[k];
                const std::uintptr_t start = object->dlpi_addr + header.p_vaddr;
                if (header.p_type == PT_LOAD && (header.p_flags & PF_X) &&
                    reinterpret_cast<const void*>(object->dlpi_addr + header.p_vaddr -
                                                  header.p_offset) == base)
                    found->segments.emplace_back(start, start + header.p_memsz);
            }
            return 0;
        },
        &wanted);
    return code;
}

const Code& program() {
    static const Code code = codeOf(reinterpret_cast<const void*>(&codeOf));
    return code;
}

// The standard library's allocating code (std::string's, for one) is compiled into its shared
// object: the allocation belongs to whoever called it.
const Code& standardLibrary() {
    static const Code code = codeOf(reinterpret_cast<const void*>(&std::get_new_handler));
    return code;
}

// Whether the allocation whose caller returns to `caller` is made by the program's code.
bool madeByProgram(void* caller) {
    if (!standardLibrary().Holds(caller))
        return program().Holds(caller);
    void* frames[32];
    const int count = backtrace(frames, 32);
    int at = 0;
    while (at < count && frames[at] != caller)
        ++at;
    while (at < count && standardLibrary().Holds(frames[at]))
        ++at;
    return at < count && program().Holds(frames[at]);
}

// With TOLVEX_TRACE_FAILED_ALLOCATION set, where each failed allocation was made goes to standard
// error: the way to find the code behind a failure point.
void traceFailure() {
    static const bool tracing = std::getenv("TOLVEX_TRACE_FAILED_ALLOCATION") != nullptr;
    if (!tracing)
        return;
    void* frames[24];
    backtrace_symbols_fd(frames, backtrace(frames, 24), 2);
    write(2, "--\n", 3);
}

bool failsHere(void* caller) {
    if (failAt.load(std::memory_order_relaxed) == 0 || deciding)
        return false;
    deciding = true;
    bool fail = false;
    if (madeByProgram(caller))
        fail = ++counted == failAt.load() && !failed.exchange(true);
    if (fail)
        traceFailure();
    deciding = false;
    return fail;
}

void* allocate(std::size_t size, std::size_t alignment, void* caller, bool throwing) {
    if (failsHere(caller)) {
        if (throwing)
            throw std::bad_alloc();
        return nullptr;
    }
    size = size ? size : 1;
    void* memory = nullptr;
    if (alignment <= alignof(std::max_align_t))
        memory = std::malloc(size);
    else if (posix_memalign(&memory, alignment, size) != 0)
        memory = nullptr;
    if (!memory && throwing)
        throw std::bad_alloc();
    return memory;
}

// Loads what backtrace needs before the first count, when it may allocate itself.
[[maybe_unused]] const bool ready = [] {
    void* frames[4];
    backtrace(frames, 4);
    return !program().segments.empty() && !standardLibrary().segments.empty();
}();

} // namespace

void FailNth(std::int64_t n) {
    counted = 0;
    failed = false;
    failAt = n;
}

std::int64_t Counted() {
    return counted;
}

bool Failed() {
    return failed;
}

} // namespace failing_allocation

using failing_allocation::allocate;

#define CALLER __builtin_return_address(0)

void* operator new(std::size_t size) {
    return allocate(size, 0, CALLER, true);
}
void* operator new[](std::size_t size) {
    return allocate(size, 0, CALLER, true);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size, 0, CALLER, false);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    return allocate(size, 0, CALLER, false);
}
void* operator new(std::size_t size, std::align_val_t alignment) {
    return allocate(size, std::size_t(alignment), CALLER, true);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
    return allocate(size, std::size_t(alignment), CALLER, true);
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept {
    std::free(memory);
}
