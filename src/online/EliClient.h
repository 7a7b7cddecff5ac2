#pragma once
// Requests to the official database's ELI interface. Nothing is asked unless a caller asks:
// the client makes no request of its own. Every request has its limits here, not at the
// callers: a timeout, retries of the answers worth retrying (429 as Retry-After says, 5xx with
// growing pauses), a rate of at most a few requests a second, redirects only to https on the
// same host, and TLS errors never ignored.

#include <QByteArray>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

class QNetworkReply;
class QTimer;

namespace lexoria {

inline constexpr const char* DefaultEliUrl = "https://api.sejm.gov.pl/eli";

struct TEliSettings {
    QUrl Base{QString::fromLatin1(DefaultEliUrl)};
    int TimeoutMs = 30000;       // a request that has not finished by then fails
    int RequestsPerSecond = 5;   // requests started within any second
    int Retries = 3;             // further tries after a 429 or 5xx
    int FirstPauseMs = 1000;     // before the first retry; doubled before each next one
    int LongestWaitS = 600;      // a Retry-After longer than this is not waited for

    // The defaults, then the environment (LEXORIA_ELI_URL, LEXORIA_ELI_TIMEOUT in seconds,
    // LEXORIA_ELI_RATE, LEXORIA_ELI_PAUSE_MS). Values that do not read are ignored.
    static TEliSettings FromEnvironment();
};

// A search of the database's acts. The library holds Journal of Laws entries only: the search
// asks for those.
struct TEliSearch {
    std::string Title;  // UTF-8 words
    std::string Type;   // as the database names it ("Ustawa"); empty: any
    bool InForce = false;
    std::optional<int> Year;
    std::optional<long long> Limit, Offset;
};
QUrlQuery SearchQuery(const TEliSearch& search);

// How a request ended.
enum class EliFailure { None, NoConnection, Timeout, NotFound, HttpStatus, CutShort, Redirect, Tls, Cancelled };

struct TEliReply {
    EliFailure Failure = EliFailure::None;
    int Status = 0;           // the HTTP status when the server answered
    QByteArray Body;
    QByteArray ContentType;
    std::string Message;      // Polish, UTF-8: why it failed, for the user
    bool Ok() const { return Failure == EliFailure::None; }
};

class TEliClient : public QObject {
    Q_OBJECT
public:
    explicit TEliClient(TEliSettings settings, QObject* parent = nullptr);
    ~TEliClient() override;

    const TEliSettings& Settings() const { return FSettings; }

    // path below the base ("/acts/search", "/acts/DU/1964/93"). The callback runs once, on
    // this object's thread, after the last try.
    // received: told the bytes of the body so far while it arrives (a file's download).
    void Get(const QString& path, const QUrlQuery& query, std::function<void(const TEliReply&)> done,
             std::function<void(qint64 received)> received = {});

    // The same, waiting in a local event loop (the CLI has no window to keep responsive).
    TEliReply GetAndWait(const QString& path, const QUrlQuery& query = {});

    // Every request waiting or running ends as Cancelled.
    void CancelAll();

    // Requests sent over the network, retries included (for figures and tests).
    int RequestsSent() const { return FSent; }

private:
    struct Request;
    void Schedule(std::shared_ptr<Request> r, int delayMs);
    void StartNext();
    void Send(std::shared_ptr<Request> r);
    void Finished(std::shared_ptr<Request> r, QNetworkReply* reply);
    void Finish(std::shared_ptr<Request> r, TEliReply reply);

    TEliSettings FSettings;
    QNetworkAccessManager FManager;
    std::deque<std::shared_ptr<Request>> FWaiting;     // due, waiting for the rate
    std::deque<qint64> FStarts;                         // when the last requests started (ms)
    std::vector<std::shared_ptr<Request>> FActive;      // running or pausing before a retry
    QElapsedTimer FClock;
    QTimer* FRateTimer = nullptr;
    int FSent = 0;
};

} // namespace lexoria
