// Frame times while cards move: the real window at 1280 x 800 on the screen
// it is given (run it under Xvfb, inside scripts/in-netns, as the window
// broadcasts), drawn by the software renderer unless QT_QUICK_BACKEND says
// otherwise. For each scene the window is brought to the document before,
// then the document after is drawn, and the time between consecutive
// QQuickWindow::frameSwapped signals is recorded until no card moves.
// Prints the median and the 99th percentile of those intervals, how many
// took longer than a 60 Hz frame (16.7 ms), and the median time the window
// spent making a frame (from beforeSynchronizing to frameSwapped), which
// tells the renderer's own cost from the pacing of its frame clock.
#include "app/TTableMotion.h"
#include "app/uVantRenderGame.h"
#include "net/TDSRestConnection.h"
#include "tests/common/TTableDocument.h"
#include "tests/net/TStubRestServer.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQuickStyle>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct TScene
{
    const char *Name;
    TTableDocument Before;
    TTableDocument After;
    bool Motion = true;
};

// Six cards led to the defender and six beating them: twelve on the table.
TTableDocument TwelveOnTheTable(int ADefenderMode)
{
    TTableDocument doc;
    doc.Seats = {{"Ann", 0}, {"Bob", 1}, {"Cy", 1}};
    doc.Hand = {0};
    doc.Table = {{20, 40}, {21, 41}, {22, 42}, {23, 43}, {24, 44}, {25, 45}};
    doc.Remaining = 25;
    doc.Mode = ADefenderMode;
    return doc;
}

std::vector<TScene> Scenes()
{
    TTableDocument dealt;
    dealt.Remaining = 34;
    return {
        {"deal of 18 cards (3 players)", TTableDocument::NoGame(), dealt},
        {"pick-up of 12 cards into the hand", TwelveOnTheTable(1), TwelveOnTheTable(1).With([](TTableDocument &d) {
             d.Hand = {0, 20, 40, 21, 41, 22, 42, 23, 43, 24, 44, 25, 45};
             d.Table = {};
         })},
        {"pick-up of 12 cards by another player", TwelveOnTheTable(2), TwelveOnTheTable(2).With([](TTableDocument &d) {
             d.Seats = {{"Ann", 0}, {"Bob", 13}, {"Cy", 1}};
             d.Table = {};
         })},
        // For comparison: the window's one animation before motion, the
        // table turning for another player's exchange, with motion off.
        {"table turn alone, motion off", TwelveOnTheTable(1), TwelveOnTheTable(2), false},
    };
}

double Percentile(std::vector<double> AValues, double AFraction)
{
    if (AValues.empty())
        return 0;
    std::sort(AValues.begin(), AValues.end());
    const auto index = static_cast<std::size_t>(AFraction * static_cast<double>(AValues.size() - 1) + 0.5);
    return AValues[std::min(index, AValues.size() - 1)];
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    constexpr int Runs = 10;

    TStubRestServer stub;
    TFormRenderGame form;
    form.DSRestConnection1->SetHost(QStringLiteral("127.0.0.1"));
    form.DSRestConnection1->SetPort(stub.Port());
    form.SetPlayerName(QStringLiteral("Ann"));
    form.Window()->resize(1280, 800);
    form.Show();
    if (!QTest::qWaitForWindowExposed(form.Window())) {
        std::fprintf(stderr, "the window was not shown\n");
        return 1;
    }
    QElapsedTimer clock;
    clock.start();
    const auto now = [&] { return static_cast<double>(clock.nsecsElapsed()) / 1e6; };
    std::vector<double> swaps;
    std::vector<double> making;
    double frameStart = 0;
    QObject::connect(form.Window(), &QQuickWindow::beforeSynchronizing, &form, [&] { frameStart = now(); },
                     Qt::DirectConnection);
    QObject::connect(form.Window(), &QQuickWindow::frameSwapped, &form, [&] {
        swaps.push_back(now());
        making.push_back(swaps.back() - frameStart);
    }, Qt::DirectConnection);
    const auto draw = [&](const TTableDocument &ADoc) {
        stub.SetReply({200, R"({"result":[)" + ADoc.Json() + "]}"});
        form.Update(TJSONValue(true));
    };
    const auto settle = [&] {
        return QTest::qWaitFor(
            [&] { return !form.TableMotion()->Moving() && !form.FloatAnimationRotateCards.Running(); }, 20000);
    };

    std::printf("%s renderer, window %dx%d, %d runs each\n", qgetenv("QT_QUICK_BACKEND").constData(),
                form.Window()->width(), form.Window()->height(), Runs);
    for (const TScene &scene : Scenes()) {
        std::vector<double> intervals;
        std::vector<double> made;
        double motion = 0;
        form.TableMotion()->SetEnabled(scene.Motion);
        for (int run = 0; run < Runs; ++run) {
            draw(scene.Before);
            if (!settle())
                return 1;
            QTest::qWait(300); // the table turn and the last frames of the scene before
            swaps.clear();
            making.clear();
            const double start = static_cast<double>(clock.nsecsElapsed()) / 1e6;
            draw(scene.After);
            if (!settle())
                return 1;
            motion += static_cast<double>(clock.nsecsElapsed()) / 1e6 - start;
            for (std::size_t i = 1; i < swaps.size(); ++i)
                intervals.push_back(swaps[i] - swaps[i - 1]);
            made.insert(made.end(), making.begin(), making.end());
        }
        const auto slow = std::count_if(intervals.begin(), intervals.end(), [](double AMs) { return AMs > 1000.0 / 60; });
        std::printf("%-40s motion %5.0f ms, %4zu frame intervals: median %5.1f ms, p99 %5.1f ms, over 16.7 ms: %ld; "
                    "making a frame: median %4.1f ms, p99 %4.1f ms\n",
                    scene.Name, motion / Runs, intervals.size(), Percentile(intervals, 0.5),
                    Percentile(intervals, 0.99), static_cast<long>(slow), Percentile(made, 0.5), Percentile(made, 0.99));
    }
    return 0;
}
