// The client's own limits, which a single command of the CLI does not reach: the rate of
// requests, a cancel that ends what is waiting or running, and the redirects of a server whose
// certificate checks out.

#include "EliClient.h"
#include "EliServer.h"

#include <QEventLoop>
#include <QSslConfiguration>
#include <QSslSocket>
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
    const int asked = 12;
    // Answers of its own, so that the test needs none of the recorded files.
    server.Script("/acts/search", std::vector<TCanned>(asked, TCanned{200, "{}", "application/json", {}, 0}));
    TEliClient client(Local(server));
    int done = 0, ok = 0;
    QEventLoop loop;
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

// An HTTPS server whose certificate the client trusts, as a system trusts the database's: the
// test's self-signed certificate added to the authorities for the test's length.
class EliClientOverTls : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QSslSocket::supportsSsl()) GTEST_SKIP() << "this Qt has no TLS backend: the local HTTPS server cannot run";
        const std::filesystem::path dir = std::filesystem::path(LEXORIA_SOURCE_DIR) / "tests" / "online" / "tls";
        FBefore = QSslConfiguration::defaultConfiguration();
        QSslConfiguration trusting = FBefore;
        ASSERT_TRUE(trusting.addCaCertificates(QString::fromStdString((dir / "self-signed.pem").string())));
        QSslConfiguration::setDefaultConfiguration(trusting);
        FTrusting = true;
        FTls = {dir / "self-signed.pem", dir / "key.pem"};
    }
    void TearDown() override
    {
        if (FTrusting) QSslConfiguration::setDefaultConfiguration(FBefore);
    }
    QSslConfiguration FBefore;
    bool FTrusting = false;
    TEliTls FTls;
};

struct Redirect {
    const char* Name;
    std::string Location; // "{port}": the server's
    EliFailure Failure;
    std::size_t Requests;
};

// Followed only to https on the database's own host: anything else could hand the user another
// server's file under the database's name.
TEST_F(EliClientOverTls, FollowsARedirectOnlyToHttpsOnTheSameHost)
{
    const std::vector<Redirect> cases = {
        {"https, the same host", "https://127.0.0.1:{port}/eli/acts/moved", EliFailure::None, 2},
        {"a path on the same server", "/eli/acts/moved", EliFailure::None, 2},
        {"down to http on the same host", "http://127.0.0.1:{port}/eli/acts/moved", EliFailure::Redirect, 1},
        // The same machine under another name is another host.
        {"https, another name for the same machine", "https://localhost:{port}/eli/acts/moved", EliFailure::Redirect, 1},
        {"https, another host", "https://lexoria.invalid/eli/acts/moved", EliFailure::Redirect, 1},
    };
    for (const Redirect& c : cases) {
        SCOPED_TRACE(c.Name);
        TEliServer server(FTls);
        std::string location = c.Location;
        if (const auto at = location.find("{port}"); at != std::string::npos)
            location.replace(at, 6, std::to_string(server.Port()));
        server.Script("/acts/search", {{302, "", "text/plain", {{"Location", location}}}});
        server.Script("/acts/moved", {{200, R"({"items": []})"}});
        TEliClient client(Local(server));
        const TEliReply r = client.GetAndWait(QStringLiteral("/acts/search"));
        EXPECT_EQ(r.Failure, c.Failure) << r.Message;
        if (c.Failure == EliFailure::None) {
            EXPECT_EQ(r.Body, R"({"items": []})");
        } else {
            EXPECT_NE(r.Message.find("przekierowania są dozwolone tylko do https na tym samym serwerze"), std::string::npos)
                << r.Message;
        }
        EXPECT_EQ(server.Requests().size(), c.Requests);
    }
}

} // namespace
