/*
 * Holds one hook in a function-local static and runs it on each call while one is installed.
 */
#include "runtime/background.h"

#include <utility>

namespace runtime {

namespace {
std::function<void()>& hook() {
    static std::function<void()> installed;
    return installed;
}
} // namespace

void RuntimeBackgroundTask() {
    if (auto& installed = hook())
        installed();
}

void SetBackgroundTaskHook(std::function<void()> hook_) {
    hook() = std::move(hook_);
}

} // namespace runtime
