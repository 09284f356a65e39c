// Loaded ahead of the C library (LD_PRELOAD), this makes pthread_create fail with EAGAIN, as the
// per-user process limit does, while THREADS_ALLOWED threads other than the main one are running.
// Without THREADS_ALLOWED every thread starts.

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <dlfcn.h>
#include <new>
#include <pthread.h>

namespace {

using Routine = void* (*)(void*);
using Create = int (*)(pthread_t*, const pthread_attr_t*, Routine, void*);

std::atomic<int> running{0};

int allowed() {
    static const int limit = [] {
        const char* text = std::getenv("THREADS_ALLOWED");
        return text ? std::atoi(text) : -1;
    }();
    return limit;
}

struct Start {
    Routine routine;
    void* argument;
};

// Also runs when the thread ends in pthread_exit, which unwinds the thread's stack.
struct Leaving {
    ~Leaving() { --running; }
};

void* counted(void* raw) {
    const Start start = *static_cast<Start*>(raw);
    delete static_cast<Start*>(raw);
    const Leaving leaving;
    return start.routine(start.argument);
}

} // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, Routine routine,
                              void* argument) {
    static const auto real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    if (allowed() >= 0 && ++running > allowed()) {
        --running;
        return EAGAIN;
    }
    if (allowed() < 0)
        return real(thread, attributes, routine, argument);
    auto* start = new (std::nothrow) Start{routine, argument};
    if (!start) {
        --running;
        return EAGAIN;
    }
    const int result = real(thread, attributes, counted, start);
    if (result != 0) {
        --running;
        delete start;
    }
    return result;
}
