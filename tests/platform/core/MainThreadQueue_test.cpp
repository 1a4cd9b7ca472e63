/*
 * Checks how work from other threads reaches the main thread. Plain posts run in order at the next
 * frame, while expect books a slot with a due time, fulfil supplies its answer and drain runs what
 * has come due. Whether drain blocks for an answer that is due but has not arrived depends on the
 * deterministic setting.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/MainThreadQueue.h"

using engine::MainThreadQueue;

TEST(MainThreadQueue, WorkerPostsRunOnTheMainThreadAtTheNextFrame) {
    engine::Engine e;
    const auto mainId = std::this_thread::get_id();
    std::vector<int> order;
    std::atomic<bool> sameThread{true};
    std::thread worker([&] {
        for (int i = 0; i < 3; ++i)
            e.mainThread().post([&, i] {
                order.push_back(i);
                if (std::this_thread::get_id() != mainId) sameThread = false;
            });
    });
    worker.join();
    EXPECT_TRUE(order.empty());  // nothing runs until a frame boundary
    e.runFrame(0.02f);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(sameThread);
    e.runFrame(0.02f);
    EXPECT_EQ(order.size(), 3u);  // each task runs once
}

TEST(MainThreadQueue, BookedAnswersRunWhenDueInDueOrderWhateverOrderTheyArrive) {
    MainThreadQueue q;
    std::vector<int> order;
    auto late = q.expect(0.5);
    auto early = q.expect(0.1);
    auto sameAsEarly = q.expect(0.1);
    std::thread worker([&] {
        q.fulfil(late, [&] { order.push_back(3); });
        // Arrives before `early` yet must run after it: for equal due times the order of booking
        // decides, not that of arrival.
        q.fulfil(sameAsEarly, [&] { order.push_back(2); });
        q.fulfil(early, [&] { order.push_back(1); });
        q.fulfil(early, [&] { order.push_back(99); });  // a second answer is ignored
    });
    worker.join();
    // The result is the number of tasks run. Nothing is due at 0.05, though all answers are in.
    EXPECT_EQ(q.drain(0.05), 0u);
    EXPECT_EQ(q.drain(0.1), 2u);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    q.drain(1.0);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(q.pending(), 0u);
}

TEST(MainThreadQueue, DeterministicDrainWaitsForADueAnswerAWindowedOneDoesNot) {
    for (bool deterministic : {true, false}) {
        SCOPED_TRACE(deterministic);
        MainThreadQueue q;
        q.setDeterministic(deterministic);
        bool ran = false;
        auto t = q.expect(0.0);
        // A windowed drain must not wait: its worker answers only once the
        // drain has returned, however slow the machine.
        std::promise<void> drained;
        std::thread worker([&, answerAfter = drained.get_future()] {
            if (deterministic)
                std::this_thread::sleep_for(std::chrono::milliseconds(30));
            else
                answerAfter.wait();
            q.fulfil(t, [&] { ran = true; });
        });
        q.drain(0.0);
        EXPECT_EQ(ran, deterministic);
        // Must come before the join: the windowed worker blocks on this promise and could never
        // finish otherwise.
        drained.set_value();
        worker.join();
        q.drain(0.0);
        EXPECT_TRUE(ran);
        // Counts drains that had to block. The second drain never does, as the answer has run or
        // is ready by then.
        EXPECT_EQ(q.waits(), deterministic ? 1 : 0);
    }
}

TEST(MainThreadQueue, DroppedAnswerNeverRunsAndAWaitGivesUpAtItsLimit) {
    MainThreadQueue q;
    // Kept short because the drain below really waits this long.
    q.waitLimit = std::chrono::milliseconds(5);
    bool ran = false;
    auto dropped = q.expect(0.0);
    q.drop(dropped);
    q.fulfil(dropped, [&] { ran = true; });
    auto never = q.expect(0.0);
    q.drain(1.0);  // waits out its limit for `never`, then goes on
    EXPECT_FALSE(ran);
    // Only `never` counts as late; the dropped booking is not waited for. Giving up does not
    // remove the booking, so it stays pending until dropped.
    EXPECT_EQ(q.lateAnswers(), 1);
    EXPECT_EQ(q.pending(), 1u);
    q.drop(never);
    EXPECT_EQ(q.pending(), 0u);
}
