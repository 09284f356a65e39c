#pragma once

#include <cstdint>
#include <functional>

namespace analysis {

// Runs work(chunk, worker) once for every chunk 0 to chunkCount - 1, spread over up to
// workerCount threads that take the chunks in ascending order. The calling thread is worker 0
// and keeps the user interface painted (RuntimeBackgroundTask) after each of its chunks and while
// it waits for the others to finish theirs. The first exception that work (or the painting)
// throws stops the handing out of chunks and is thrown again here once every thread has
// finished. A thread that cannot be started, whatever the reason, leaves its share to the others.
void RunChunks(std::int64_t chunkCount, std::int32_t workerCount,
               const std::function<void(std::int64_t chunk, std::int32_t worker)>& work);

// The number of workers worth having for chunkCount chunks: one per hardware thread, at most one
// per chunk, at least one.
std::int32_t WorkerCount(std::int64_t chunkCount);

} // namespace analysis
