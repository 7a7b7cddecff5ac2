#pragma once
// A local stand-in for the official database's ELI interface, on 127.0.0.1 at a port of its
// own, in a thread of its own (the tool under test runs as a child and is waited for). It
// answers with the recorded answers of ../shared/isap/eli at their paths and the PDFs of
// ../shared/isap at /acts/DU/{year}/{pos}/text/{type}/{fileName}; a test scripts failures for
// a path (a status, a header, a slow or cut-off answer), which are given in turn before the
// recorded answer. Given a certificate and its key, it speaks HTTPS instead.

#include <QByteArray>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace lexoria::test {

// The shared folder of official files, or empty when this clone has none.
inline std::filesystem::path IsapFolder()
{
    const std::filesystem::path p = std::filesystem::path(LEXORIA_SOURCE_DIR) / ".." / "shared" / "isap";
    std::error_code ec;
    return std::filesystem::is_directory(p / "eli", ec) ? p : std::filesystem::path();
}

struct TCanned {
    int Status = 200;
    std::string Body;
    std::string ContentType = "application/json";
    std::vector<std::pair<std::string, std::string>> Headers;
    int DelayMs = 0;          // before the answer starts
    bool CutShort = false;    // promise the whole body, send a part, close
};

// The certificate an HTTPS server shows, and the key it holds for it (PEM files).
struct TEliTls {
    std::filesystem::path Certificate, Key;
};

class TEliServer {
public:
    // The interface lives under /eli. With tls the server speaks HTTPS on the same terms.
    explicit TEliServer(std::optional<TEliTls> tls = std::nullopt) : FTls(std::move(tls))
    {
        FThread = QThread::create([this] { Run(); });
        FThread->start();
        std::unique_lock lock(FMutex);
        FReady.wait(lock, [&] { return FPort != 0; });
    }
    ~TEliServer()
    {
        FThread->quit();
        FThread->wait();
        delete FThread;
    }
    TEliServer(const TEliServer&) = delete;
    TEliServer& operator=(const TEliServer&) = delete;

    int Port() const { return FPort; }
    std::string Url() const { return (FTls ? "https" : "http") + std::string("://127.0.0.1:") + std::to_string(FPort) + "/eli"; }

    // Answers for a path (below /eli, without the query), given in turn before the recorded one.
    void Script(const std::string& path, std::vector<TCanned> answers)
    {
        std::lock_guard lock(FMutex);
        for (auto& a : answers) FScript[path].push_back(std::move(a));
    }
    // Every answer, scripted or recorded, starts this much later (a distant server).
    void DelayEvery(int ms)
    {
        std::lock_guard lock(FMutex);
        FDelayEvery = ms;
    }
    // Every request seen, path and query as sent ("/acts/search?title=...").
    std::vector<std::string> Requests() const
    {
        std::lock_guard lock(FMutex);
        return FRequests;
    }
    // When each of them arrived.
    std::vector<std::chrono::steady_clock::time_point> Arrivals() const
    {
        std::lock_guard lock(FMutex);
        return FArrivals;
    }

private:
    // Each connection encrypted before anything is read from it: the socket's readyRead tells
    // of the plain request only.
    class TTlsServer : public QTcpServer {
    public:
        explicit TTlsServer(QSslConfiguration config) : FConfig(std::move(config)) {}

    protected:
        void incomingConnection(qintptr descriptor) override
        {
            auto* s = new QSslSocket(this);
            if (!s->setSocketDescriptor(descriptor)) {
                delete s;
                return;
            }
            s->setSslConfiguration(FConfig);
            // A client that refuses the certificate just goes away.
            QObject::connect(s, &QSslSocket::errorOccurred, s, [s] { s->close(); });
            s->startServerEncryption();
            addPendingConnection(s);
        }

    private:
        QSslConfiguration FConfig;
    };

    static QByteArray ReadAll(const std::filesystem::path& p)
    {
        QFile f(QString::fromStdString(p.string()));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    void Run()
    {
        std::unique_ptr<QTcpServer> owned;
        if (FTls) {
            QSslConfiguration config = QSslConfiguration::defaultConfiguration();
            config.setLocalCertificate(QSslCertificate(ReadAll(FTls->Certificate), QSsl::Pem));
            config.setPrivateKey(QSslKey(ReadAll(FTls->Key), QSsl::Rsa, QSsl::Pem));
            config.setPeerVerifyMode(QSslSocket::VerifyNone);
            owned = std::make_unique<TTlsServer>(config);
        } else {
            owned = std::make_unique<QTcpServer>();
        }
        QTcpServer& server = *owned;
        server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server, &QTcpServer::newConnection, [&] {
            while (QTcpSocket* s = server.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { Read(s); });
            }
        });
        {
            std::lock_guard lock(FMutex);
            FPort = server.serverPort();
        }
        FReady.notify_all();
        QEventLoop loop; // ended by the thread's quit()
        loop.exec();
    }

    void Read(QTcpSocket* s)
    {
        QByteArray got = s->property("got").toByteArray() + s->readAll();
        s->setProperty("got", got);
        if (!got.contains("\r\n\r\n") || s->property("answered").toBool()) return;
        s->setProperty("answered", true);
        const QList<QByteArray> line = got.left(got.indexOf("\r\n")).split(' ');
        const std::string target = line.size() > 1 ? line[1].toStdString() : "/";
        TCanned answer = Answer(target);
        {
            std::lock_guard lock(FMutex);
            answer.DelayMs += FDelayEvery;
        }
        const auto send = [s, answer] {
            std::string head = "HTTP/1.1 " + std::to_string(answer.Status) + " X\r\nConnection: close\r\n";
            if (!answer.ContentType.empty()) head += "Content-Type: " + answer.ContentType + "\r\n";
            for (const auto& [k, v] : answer.Headers) head += k + ": " + v + "\r\n";
            head += "Content-Length: " + std::to_string(answer.Body.size()) + "\r\n\r\n";
            s->write(head.data(), qint64(head.size()));
            const std::size_t n = answer.CutShort ? answer.Body.size() / 3 : answer.Body.size();
            s->write(answer.Body.data(), qint64(n));
            s->disconnectFromHost();
        };
        if (answer.DelayMs > 0)
            QTimer::singleShot(answer.DelayMs, s, send);
        else
            send();
    }

    TCanned Answer(const std::string& target)
    {
        std::string path = target.substr(0, target.find('?'));
        {
            std::lock_guard lock(FMutex);
            FArrivals.push_back(std::chrono::steady_clock::now());
            FRequests.push_back(target.rfind("/eli", 0) == 0 ? target.substr(4) : target);
            if (path.rfind("/eli", 0) == 0) path = path.substr(4);
            auto it = FScript.find(path);
            if (it != FScript.end() && !it->second.empty()) {
                TCanned a = std::move(it->second.front());
                it->second.pop_front();
                return a;
            }
        }
        return Recorded(path);
    }

    // What the database itself answered, as recorded.
    static TCanned Recorded(const std::string& path)
    {
        TCanned a;
        const std::filesystem::path isap = IsapFolder();
        std::filesystem::path file;
        static const QRegularExpression act(QStringLiteral("^/acts/DU/(\\d+)/(\\d+)$"));
        static const QRegularExpression text(QStringLiteral("^/acts/DU/(\\d+)/(\\d+)/text/([A-Z])/([A-Za-z0-9]+\\.pdf)$"));
        const QString p = QString::fromStdString(path);
        if (path == "/acts/search") {
            file = isap / "eli" / "search_kpa.EXCERPT.json";
        } else if (const auto m = act.match(p); m.hasMatch()) {
            const std::string stem = "DU_" + m.captured(1).toStdString() + "_" + m.captured(2).toStdString();
            file = isap / "eli" / (stem + ".json");
            if (!std::filesystem::exists(file)) file = isap / "eli" / (stem + ".meta.json");
        } else if (const auto m = text.match(p); m.hasMatch()) {
            // The shared PDFs under the names the database gives them.
            static const std::map<std::string, std::string> Files = {
                {"D19640093Lj.pdf", "kodeks-cywilny-2025.pdf"},   {"D20260795L.pdf", "kodeks-cywilny-2026-tj.pdf"},
                {"D19740141Lj.pdf", "kodeks-pracy-2026-U.pdf"},   {"D19970553Lj.pdf", "kodeks-karny-2026-U.pdf"},
                {"D19640296Lj.pdf", "kodeks-postepowania-cywilnego-2024-U.pdf"},
                {"D20030535Lj.pdf", "prawo-upadlosciowe-2016-U.pdf"}, {"D20260524L.pdf", "prawo-budowlane-2026-tj.pdf"},
                {"D20170005.pdf", "dz-u-2017-poz-5.pdf"},         {"D20170001.pdf", "dz-u-2017-poz-1.pdf"}};
            if (const auto f = Files.find(m.captured(4).toStdString()); f != Files.end()) file = isap / f->second;
            a.ContentType = "application/pdf";
        }
        QFile f(QString::fromStdString(file.string()));
        if (file.empty() || !f.open(QIODevice::ReadOnly)) {
            a.Status = 404;
            a.ContentType = "text/html";
            a.Body = "<html><body>Not Found</body></html>";
            return a;
        }
        a.Body = f.readAll().toStdString();
        return a;
    }

    std::optional<TEliTls> FTls;
    QThread* FThread = nullptr;
    mutable std::mutex FMutex;
    std::condition_variable FReady;
    int FPort = 0;
    int FDelayEvery = 0;
    std::map<std::string, std::deque<TCanned>> FScript;
    std::vector<std::string> FRequests;
    std::vector<std::chrono::steady_clock::time_point> FArrivals;
};

} // namespace lexoria::test
