#pragma once

namespace framework {

// Qt's raster painter splits a large fill over the global thread pool and waits for every piece.
// A pool thread that cannot start (no process left to the user, no memory for its stack) never
// runs its piece, and the painter then waits for good. KeepPoolThreads makes the pool's threads
// exist now, keeps them for the whole run and caps the pool at the threads it holds, so that no
// later paint needs a thread to start. Gives the number of threads that run: 0 when not even one
// could start. The work is done once; later calls give the same number.
int KeepPoolThreads();

// Qt's shutdown waits for every thread the pool made, also one that never started, and would
// then wait for good.
bool PoolHoldsThreadThatNeverStarted();

// Ends the process with the status at once, its output written out, without Qt's shutdown.
[[noreturn]] void EndProcessNow(int status);

} // namespace framework
