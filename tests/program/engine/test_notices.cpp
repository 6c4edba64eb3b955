// The hand-over of RAS notices from the service's thread to the user-interface thread: nothing
// lost, nothing reordered, also when many arrive at once or the wake-up cannot be posted.
#include "scenario.h"
#include "program/engine/dialer.h"
#include "program/engine/notice_queue.h"
#include <thread>

TEST(RasNoticeQueue, ProducersOnManyThreadsLoseAndReorderNothing)
{
    RasNotice n;
    while (PopRasNotice(&n)) {
    }
    const int kThreads = 4, kEach = 5000;   // far beyond the first ring's capacity
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; t++)
        producers.emplace_back([t] {
            for (int i = 0; i < kEach; i++)
                ASSERT_TRUE(PushRasNotice((HRASCONN)(UINT_PTR)(t + 1), (UINT)i, 0));
        });
    std::vector<int> next(kThreads, 0);
    int taken = 0;
    while (taken < kThreads * kEach) {
        if (!PopRasNotice(&n)) {
            Sleep(0);
            continue;
        }
        int t = (int)(UINT_PTR)n.Handle - 1;
        ASSERT_EQ(next[t], (int)n.State) << "thread " << t;
        next[t]++;
        taken++;
    }
    for (std::thread& p : producers)
        p.join();
    EXPECT_FALSE(PopRasNotice(&n));
    DrainRasNotices();   // clears the pending wake-up for the tests that follow
    MSG m;
    while (PeekMessageA(&m, NULL, MSG_RAS_NOTICE, MSG_RAS_NOTICE, PM_REMOVE)) {
    }
}

TEST_F(Scenario, NoticesFromTheServiceThreadAreHandledInOrder)
{
    AddConnection({"Work", {"111"}, [](ConnectionEntry* e) { e->RunApplications = 1; }});
    Layout();
    UserDial(0);
    Pump();
    Take();
    std::vector<std::pair<UINT, DWORD>> notices;
    for (int round = 0; round < 50; round++)
        for (UINT s : {RASCS_OpenPort, RASCS_ConnectDevice, RASCS_Authenticate, RASCS_Authenticated})
            notices.push_back({s, 0});
    notices.push_back({RASCS_Projected, 0});
    notices.push_back({RASCS_Connected, 0});
    fake_ras::NotifyFromThread(fake_ras::LastHandle(), notices);
    EXPECT_EQ(202, PendingRasNotices()) << "nothing is acted on off the UI thread";
    EXPECT_TRUE(Entry(0)->DialState & DS_DIALING);
    Pump();
    EXPECT_EQ(0, PendingRasNotices());
    EXPECT_EQ(Timeline{"0 posted MSG_RUN_APPS 1 #0"}, Take());
    EXPECT_EQ(DS_CONNECTED, Entry(0)->DialState & ~DS_ATTEMPT_MASK) << "no authentication left over";
    EXPECT_EQ(std::string(Text(50)) + "111 :\n" + Text(36), g_Engine.StatusText);
}

TEST_F(Scenario, NoticeWhoseWakeUpWasNotPostedArrivesWithTheNextTick)
{
    AddConnection({"Work", {"111"}, nullptr});
    Layout();
    UserDial(0);
    Pump();
    g_Engine.CommandWindow = (HWND)(UINT_PTR)0x7ffe;   // no such window: the wake-up cannot be posted
    fake_ras::Notify(fake_ras::LastHandle(), RASCS_Connected);
    g_Engine.CommandWindow = Window;
    Pump();
    EXPECT_EQ(1, PendingRasNotices());
    Tick();
    EXPECT_EQ(0, PendingRasNotices());
    EXPECT_TRUE(Entry(0)->DialState & DS_CONNECTED);

    // The next notice posts its wake-up again.
    fake_ras::Notify(fake_ras::LastHandle(), RASCS_Disconnected);
    Pump();
    EXPECT_EQ(0, PendingRasNotices());
    EXPECT_EQ(0u, Entry(0)->RasConn);
}
