// The platform stand-ins the window rests on.
#include "AppTestSupport.h"
#include "platform/TBatchUpdate.h"
#include "platform/TMainThreadQueue.h"
#include "platform/TRandom.h"

#include <QThread>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

TEST(Random, SameSeedSameDrawsAndEveryValueInRange)
{
    // Reseeding at the start of each call makes the 2000 draws depend only on the seed, so two
    // calls with seed 7 must match and a call with seed 8 must differ.
    const auto draws = [](std::uint64_t seed) {
        TRandom::SetSeed(seed);
        std::vector<int> out;
        for (int i = 0; i < 2000; ++i)
            out.push_back(TRandom::Random(62));
        return out;
    };
    const std::vector<int> first = draws(7);
    EXPECT_EQ(first, draws(7));
    EXPECT_NE(first, draws(8));
    // With 2000 draws from Random(62), every value from 0 to 61 is expected to turn up at least
    // once, so the set holds exactly 62 members, the smallest 0 and the largest 61.
    const std::set<int> seen(first.begin(), first.end());
    EXPECT_EQ(seen.size(), 62u);
    EXPECT_EQ(*seen.begin(), 0);
    EXPECT_EQ(*seen.rbegin(), 61);
    // A bound of one, zero or a negative number yields 0 instead of failing.
    for (int n : {1, 0, -5})
        EXPECT_EQ(TRandom::Random(n), 0) << n;
}

TEST(MainThreadQueue, WorkFromAnotherThreadRunsOnTheMainThreadInOrder)
{
    EXPECT_TRUE(TMainThreadQueue::IsMainThread());
    std::vector<int> order;
    std::vector<bool> onMain;
    bool otherIsMain = true;
    // The worker queues 50 closures from outside the main thread; each closure records its index
    // and whether it runs on the main thread.
    std::thread worker([&] {
        otherIsMain = TMainThreadQueue::IsMainThread();
        for (int i = 0; i < 50; ++i)
            TMainThreadQueue::Queue([&, i] {
                order.push_back(i);
                onMain.push_back(TMainThreadQueue::IsMainThread());
            });
    });
    // Joining first means all 50 closures are queued before the main loop turns, so the recorded
    // order depends only on the order they were queued in.
    worker.join();
    EXPECT_FALSE(otherIsMain);
    // The closures run while qWaitFor turns the main event loop, for up to ten seconds, so both
    // vectors are filled only here.
    ASSERT_TRUE(QTest::qWaitFor([&] { return order.size() == 50; }, 10000));
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(order[i], i);
        EXPECT_TRUE(onMain[i]);
    }
}

TEST_F(FormTest, BatchUpdateEndsOnEveryWayOut)
{
    {
        // Nested batches add to the depth; leaving the scope destroys the inner batch and then the
        // outer one, bringing the depth back to 0.
        TBatchUpdate outer(*Form);
        TBatchUpdate inner(*Form);
        EXPECT_EQ(Form->UpdateDepth(), 2);
    }
    EXPECT_EQ(Form->UpdateDepth(), 0);
    try {
        // The throw unwinds through the batch's destructor, so the depth also returns to 0 when
        // the scope is left by an exception.
        TBatchUpdate batch(*Form);
        throw std::runtime_error("failed half way");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(Form->UpdateDepth(), 0);
}

TEST_F(FormTest, FloatAnimationRunsForwardsAndInverse)
{
    ShowForm();
    TFloatAnimation &show = Form->FloatAnimationShowStatus;
    show.Start();
    // Run forwards, the animation ends at full opacity; with inverse set, the same animation runs
    // back and ends at 0.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !show.Running(); }, 10000));
    EXPECT_EQ(Form->LayoutStatus->opacity(), 1.0);
    show.SetInverse(true);
    show.Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !show.Running(); }, 10000));
    EXPECT_EQ(Form->LayoutStatus->opacity(), 0.0);

    TFloatAnimation &rotate = Form->FloatAnimationRotateCards;
    rotate.Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !rotate.Running(); }, 10000));
    EXPECT_EQ(Form->LayoutInPlay->rotation(), 180.0);
}

// The real dialog inside the window: plain text, the buttons asked for, the
// answer to the right caller, one dialog at a time.
TEST_F(FormTest, DialogShowsPlainTextAndReportsTheAnswer)
{
    ShowForm();
    TDialogService *service = TDialogService::Current();
    ASSERT_NE(service, nullptr);
    std::vector<std::pair<int, TModalResult>> answers;
    // Two dialogs are asked for back to back; each callback tags its answer with 1 or 2, so the
    // test can tell which caller got which result.
    service->MessageDialog("<b>Not your turn</b>", TMsgDlgType::mtWarning, TMsgDlgButtons::mbOK, TMsgDlgBtn::mbOK, 0,
                           [&](TModalResult r) { answers.emplace_back(1, r); });
    service->MessageDialog("Deal again?", TMsgDlgType::mtConfirmation, TMsgDlgButtons::mbYesNo, TMsgDlgBtn::mbNo, 0,
                           [&](TModalResult r) { answers.emplace_back(2, r); });
    QObject *dialog = Form->DialogMessage;
    auto *text = dialog->findChild<QQuickItem *>(QStringLiteral("DialogMessageText"));
    ASSERT_NE(text, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, 10000));
    // Markup in the message is shown as it is: the text keeps its tags, and the format is plain
    // text.
    EXPECT_EQ(text->property("text").toString(), "<b>Not your turn</b>");
    EXPECT_EQ(text->property("textFormat").toInt(), Qt::PlainText);
    EXPECT_EQ(dialog->property("title").toString(), "Warning");
    EXPECT_TRUE(dialog->property("modal").toBool());

    // Accepting answers the first caller at once, before any event loop turn; only after that does
    // the second dialog open.
    QMetaObject::invokeMethod(dialog, "accept");
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], std::pair(1, TModalResult::mrOk));
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, 10000));
    EXPECT_EQ(text->property("text").toString(), "Deal again?");
    EXPECT_TRUE(dialog->property("yesNo").toBool());
    // The second dialog has the yes/no buttons, so rejecting it answers mrNo.
    QMetaObject::invokeMethod(dialog, "reject");
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1], std::pair(2, TModalResult::mrNo));
}
