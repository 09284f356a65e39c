#pragma once

// The program's allocations made to fail one at a time, as memory that runs out would fail them.
// Only the allocations the program's own code makes are counted (its templates from the standard
// library and Qt's headers included); Qt's libraries, whose code is not built to recover from a
// failed allocation, allocate as usual.

#include <cstdint>

namespace failing_allocation {

// From now on, the nth counted allocation (from 1) fails by throwing std::bad_alloc; 0 fails none
// and stops counting.
void FailNth(std::int64_t n);

// The allocations counted since FailNth, and whether the nth has failed.
std::int64_t Counted();
bool Failed();

// Counts while it lives, from the given failure on; on every thread.
class Failing {
  public:
    explicit Failing(std::int64_t n) { FailNth(n); }
    ~Failing() { FailNth(0); }
    Failing(const Failing&) = delete;
    Failing& operator=(const Failing&) = delete;
};

} // namespace failing_allocation
