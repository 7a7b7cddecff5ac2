// The client's own limits, which a single command of the CLI does not reach: the rate of
// requests, and a cancel that ends what is waiting or running.

#include "EliClient.h"
#include "EliServer.h"

#include <QEventLoop>
#include <QTimer>

#include <gtest/gtest.h>

using namespace lexoria;
using namespace lexoria::test;

namespace {

TEliSettings Local(const TEliServer& server)
{
    TEliSettings s;
    s.Base = QUrl(QString::fromStdString(server.Url()));
    s.FirstPauseMs = 20;
    return s;
}

TEST(EliClient, StartsNoMoreRequestsInASecondThanTheRateAllows)
{
    TEliServer server;
    TEliClient client(Local(server));
    int done = 0, ok = 0;
    QEventLoop loop;
    const int asked = 12;
    for (int i = 0; i < asked; ++i)
        client.Get(QStringLiteral("/acts/search"), {}, [&](const TEliReply& r) {
            ok += r.Ok();
            if (++done == asked) loop.quit();
        });
    loop.exec();
    EXPECT_EQ(ok, asked);
    const auto arrivals = server.Arrivals();
    ASSERT_EQ(arrivals.size(), std::size_t(asked));
    // Any six in a row span a second at least (a little less for the way to the server).
    for (std::size_t i = 0; i + 5 < arrivals.size(); ++i)
        EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(arrivals[i + 5] - arrivals[i]).count(), 950) << i;
}

TEST(EliClient, CancelEndsRunningAndWaitingRequestsOnceEach)
{
    TEliServer server;
    server.Script("/acts/search", {{200, "{}", "application/json", {}, 5000}});
    server.Script("/acts/DU/1964/93", {{503}, {503}, {503}});
    TEliSettings settings = Local(server);
    settings.FirstPauseMs = 2000; // the second request pauses before its retry when cancelled
    TEliClient client(settings);
    std::vector<EliFailure> ended;
    client.Get(QStringLiteral("/acts/search"), {}, [&](const TEliReply& r) { ended.push_back(r.Failure); });
    client.Get(QStringLiteral("/acts/DU/1964/93"), {}, [&](const TEliReply& r) { ended.push_back(r.Failure); });
    QEventLoop loop;
    QTimer::singleShot(300, &loop, [&] {
        client.CancelAll();
        // Whatever the network still does afterwards is not told again.
        QTimer::singleShot(300, &loop, &QEventLoop::quit);
    });
    loop.exec();
    EXPECT_EQ(ended, (std::vector<EliFailure>{EliFailure::Cancelled, EliFailure::Cancelled}));
    EXPECT_EQ(server.Requests().size(), 2u);
}

} // namespace
