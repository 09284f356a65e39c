#include "failing_allocation.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <dlfcn.h>
#include <execinfo.h>
#include <new>
#include <unistd.h>

namespace failing_allocation {

namespace {

std::atomic<std::int64_t> failAt{0};
std::atomic<std::int64_t> counted{0};
std::atomic<bool> failed{false};
thread_local bool deciding = false;

// The start of the shared object that holds the code at address; nullptr when none.
const void* objectOf(const void* address) {
    Dl_info info;
    return dladdr(address, &info) ? info.dli_fbase : nullptr;
}

const void* programObject() {
    static const void* const object = objectOf(reinterpret_cast<const void*>(&objectOf));
    return object;
}

// The standard library's allocating code (std::string's, for one) is compiled into its shared
// object: the allocation belongs to whoever called it.
const void* standardLibraryObject() {
    static const void* const object =
        objectOf(reinterpret_cast<const void*>(&std::get_new_handler));
    return object;
}

// Whether the allocation whose caller returns to `caller` is made by the program's code.
bool madeByProgram(void* caller) {
    const void* object = objectOf(caller);
    if (object != standardLibraryObject())
        return object == programObject();
    void* frames[32];
    const int count = backtrace(frames, 32);
    int at = 0;
    while (at < count && frames[at] != caller)
        ++at;
    while (at < count && objectOf(frames[at]) == standardLibraryObject())
        ++at;
    return at < count && objectOf(frames[at]) == programObject();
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
    return programObject() && standardLibraryObject();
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
