// Finds where the time limit of a socket watch lies without waiting for it:
// while the test's call waits on the network, the watches' clock is moved
// on to just short of the limit, then past it.
#pragma once

#include "net/socket_watch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

// Made before the call, on the test's thread; the probe's own thread waits
// until begun is set (the call waits on the network under a watch begun
// less than a second before), moves the clock to 2 s short of limit and,
// a while later, past it. The call must wait on through the first and end
// within seconds of the second; then the clock stays a day ahead, so that
// the call ends whatever its limit.
class DeadlineProbe {
public:
    DeadlineProbe(std::chrono::milliseconds limit, const std::atomic<bool>& begun)
        : probe([this, limit, &begun] { result = run(limit, begun); }) {}
    ~DeadlineProbe() { verdict(); }

    // Call once the call has returned: whether it ended at limit. Sets the
    // clock back.
    testing::AssertionResult verdict() {
        callEnded = true;
        if (probe.joinable()) probe.join();
        socketWatchTimeAheadMs = 0;
        return result;
    }

private:
    testing::AssertionResult run(std::chrono::milliseconds limit, const std::atomic<bool>& begun) {
        using namespace std::chrono_literals;
        for (int i = 0; i < 6000 && !begun && !callEnded; ++i) std::this_thread::sleep_for(10ms);
        if (!begun) return testing::AssertionFailure() << "the call never waited on the network";
        socketWatchTimeAheadMs = (limit - 2s).count();
        std::this_thread::sleep_for(300ms);
        const bool endedEarly = callEnded;
        socketWatchTimeAheadMs = (limit + 1s).count();
        for (int i = 0; i < 500 && !callEnded; ++i) std::this_thread::sleep_for(10ms);
        const bool endedInTime = callEnded;
        socketWatchTimeAheadMs = std::chrono::milliseconds(24h).count();
        if (endedEarly) return testing::AssertionFailure() << "ended before its limit of " << limit.count() << " ms";
        if (!endedInTime) {
            return testing::AssertionFailure() << "still waiting past its limit of " << limit.count() << " ms";
        }
        return testing::AssertionSuccess();
    }

    std::atomic<bool> callEnded{false};
    testing::AssertionResult result = testing::AssertionSuccess();
    std::thread probe;
};
