// The debugger records and the queues between the UI thread and the link:
// order, default records, payload ownership and the waiter's race.
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

#include "rundebug/CommandQueue.h"
#include "rundebug/ResponseQueue.h"

TEST(DebugRecords, DefaultsAndDestroyAreHarmless)
{
    const CRemoteCommand command;
    EXPECT_EQ(0u, static_cast<std::uint32_t>(command.word));
    EXPECT_EQ(0, command.param1);
    EXPECT_EQ(0u, command.param2);
    EXPECT_EQ(0u, command.size);
    EXPECT_EQ(nullptr, command.payload);

    CRemoteResponse response;
    EXPECT_EQ(RR_OK, response.result);
    EXPECT_EQ(1, static_cast<int>(response.result));
    EXPECT_EQ(0, response.param1);
    EXPECT_EQ(0u, response.param2);
    EXPECT_EQ(0u, response.size);
    EXPECT_EQ(nullptr, response.payload);

    response.Destroy();
    response.Destroy();
    response.payload = new char[3];
    response.Destroy();
    EXPECT_EQ(nullptr, response.payload);
    response.Destroy();
}

TEST(DebugRecords, ACopySharesThePayloadUntilItsOwnerFreesIt)
{
    CRemoteCommand owner(CW_EXECUTE, -3, 4, 2);
    owner.payload = new char[2]{'o', 'k'};
    {
        const CRemoteCommand copy = owner;
        EXPECT_EQ(owner.payload, copy.payload);
    }
    // The copy went without freeing anything.
    EXPECT_EQ('o', owner.payload[0]);
    EXPECT_EQ(-3, owner.param1);
    owner.Destroy();
}

TEST(DebugQueues, RecordsComeOutInTheOrderTheyWentIn)
{
    CCommandQueue commands;
    EXPECT_FALSE(commands.Has());
    for (int i = 1; i <= 5; ++i)
        commands.Push(CRemoteCommand(TCommandWord(i), -i, unsigned(i * 10), 0));
    commands.Wait();  // a record is there: returns at once and leaves it
    for (int i = 1; i <= 5; ++i)
    {
        ASSERT_TRUE(commands.Has());
        const CRemoteCommand command = commands.Get();
        EXPECT_EQ(unsigned(i), static_cast<std::uint32_t>(command.word));
        EXPECT_EQ(-i, command.param1);
        EXPECT_EQ(unsigned(i * 10), command.param2);
    }
    EXPECT_FALSE(commands.Has());
}

// Only a push into the empty queue asks for the taker to be woken: a burst of
// responses wakes the UI thread once, and one after the last was taken again.
TEST(DebugQueues, OnlyAPushIntoTheEmptyQueueAsksForAWakeUp)
{
    struct Queue : CRecordQueue<CRemoteResponse>
    {
        bool Push() { return Append(CRemoteResponse()); }
    } queue;
    EXPECT_TRUE(queue.Push());
    EXPECT_FALSE(queue.Push());
    EXPECT_FALSE(queue.Push());
    queue.Get();
    EXPECT_FALSE(queue.Push()) << "records remain: the taker comes back for them";
    while (queue.Has())
        queue.Get();
    EXPECT_TRUE(queue.Push());
}

TEST(DebugQueues, APushNeverSlipsPastAWaiter)
{
    // The consumer waits, takes and answers; a push that lands between its
    // test and its sleep must still wake it, round after round.
    CResponseQueue requests;
    CResponseQueue answers;
    std::atomic<bool> sawEmpty{false};
    constexpr int kRounds = 20000;
    std::thread consumer([&] {
        for (int i = 0; i < kRounds; ++i)
        {
            requests.Wait();
            if (!requests.Has())
                sawEmpty = true;
            const CRemoteResponse request = requests.Get();
            answers.Push(CRemoteResponse(RR_OK, request.param1, 0, 0));
        }
    });
    bool inOrder = true;
    for (int i = 0; i < kRounds; ++i)
    {
        requests.Push(CRemoteResponse(RR_OK, i, 0, 0));
        answers.Wait();
        inOrder = inOrder && answers.Get().param1 == i;
    }
    consumer.join();
    EXPECT_TRUE(inOrder);
    EXPECT_FALSE(sawEmpty) << "Wait returned on an empty queue";
}

TEST(DebugQueues, RecordsLeftInAQueueAreFreedWithIt)
{
    // Checked by the leak detector of the sanitizer build.
    CResponseQueue responses;
    CRemoteResponse response(RR_OK, 0, 0, 4);
    response.payload = new char[4]();
    responses.Push(response);
}

TEST(DebugQueues, APushRingsTheDoorbellOutsideTheQueueLock)
{
    CCommandQueue commands;
    int rings = 0;
    bool sawRecord = false;
    commands.SetDoorbell([&] {
        ++rings;
        sawRecord = commands.Has();  // would deadlock under the queue's lock
    });
    commands.Push(CRemoteCommand(CW_POLL, 0, 0, 0));
    commands.SetDoorbell(nullptr);
    commands.Push(CRemoteCommand(CW_POLL, 0, 0, 0));
    EXPECT_EQ(1, rings);
    EXPECT_TRUE(sawRecord);
}
