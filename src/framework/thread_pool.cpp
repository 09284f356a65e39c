#include "framework/thread_pool.h"

#include "runtime/process_memory.h"

#include <QSemaphore>
#include <QString>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>

namespace framework {

namespace {

// A thread starts in well under a millisecond; one that has not started after this long never
// will (the system refused it), or comes so late that it is counted as made all the same.
constexpr int kStartTimeoutMs = 2000;
// No holder outlives this, whatever happens to the thread that started it.
constexpr int kHoldTimeoutMs = 60000;

// What the holders share with the start-up: a holder that starts after the start-up gave up on it
// still finds it, counts itself and is let go at once.
struct Holders {
    QSemaphore started;
    QSemaphore release;
    std::atomic<int> running{0};
};

struct PoolThreads {
    bool kept = false;
    int made = 0;
    std::shared_ptr<Holders> holders;
};

PoolThreads& poolThreads() {
    static PoolThreads threads;
    return threads;
}

// Qt warns of each thread the system refuses; the start-up says it once, in its own words, when
// it matters.
QtMessageHandler passedOn = nullptr;

void withoutThreadStartWarnings(QtMsgType type, const QMessageLogContext& context,
                                const QString& message) {
    if (passedOn && !message.startsWith(QStringLiteral("QThread::start: Thread creation error")))
        passedOn(type, context, message);
}

// Each holder keeps its thread busy until all are started, so that the pool makes a new thread
// for the next one instead of handing it an idle one.
bool startHolder(QThreadPool& pool, const std::shared_ptr<Holders>& holders) {
    try {
        pool.start([holders] {
            ++holders->running;
            holders->started.release();
            holders->release.tryAcquire(1, kHoldTimeoutMs);
        });
    } catch (...) {
        return false; // no memory for the task: no thread was asked for
    }
    return true;
}

} // namespace

int KeepPoolThreads() {
    PoolThreads& threads = poolThreads();
    if (!threads.kept) {
        threads.kept = true;
        // Each kept thread would otherwise get an arena of its own: half a gigabyte of a capped
        // address space before the first window is drawn, which the font library does not
        // survive.
        runtime::BoundMallocArenas();
        threads.holders = std::make_shared<Holders>();
        QThreadPool& pool = *QThreadPool::globalInstance();
        pool.setExpiryTimeout(-1);
        passedOn = qInstallMessageHandler(withoutThreadStartWarnings);
        const int wanted = std::max(pool.maxThreadCount(), 1);
        while (threads.made < wanted && startHolder(pool, threads.holders)) {
            ++threads.made;
            if (!threads.holders->started.tryAcquire(1, kStartTimeoutMs))
                break;
        }
        // Every thread the pool made is busy with a holder now, or never started: the pool
        // counts both as active and must never be asked for one more.
        pool.setMaxThreadCount(std::max(pool.activeThreadCount(), 1));
        threads.holders->release.release(threads.made);
        qInstallMessageHandler(passedOn);
    }
    return threads.holders->running;
}

bool PoolHoldsThreadThatNeverStarted() {
    const PoolThreads& threads = poolThreads();
    return threads.holders && threads.holders->running < threads.made;
}

void EndProcessNow(int status) {
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(status);
}

} // namespace framework
