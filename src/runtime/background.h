#pragma once

#include <functional>

namespace runtime {

// Called once per round of the analysis loops that run on the event-loop thread. The runtime
// does nothing here; a user interface installs a hook that keeps its windows painted while a
// long computation holds the thread. Only the event-loop thread may call it.
void RuntimeBackgroundTask();

// Installs the hook (an empty function removes it).
void SetBackgroundTaskHook(std::function<void()> hook);

} // namespace runtime
