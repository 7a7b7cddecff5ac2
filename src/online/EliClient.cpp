/*
 * Takes each request from a queue to one final answer. Get makes a shared Request, Schedule puts
 * it in FWaiting, StartNext sends it when the rate allows, and Finished turns the outcome into a
 * success, a kind of failure or another round through Schedule. Finish is where a request ends: it
 * sets Over, after which late signals and timers leave the request alone. FActive keeps a request
 * from Get to Finish, pauses included, so that CancelAll can reach it. The work runs on Qt signals
 * and timers without locks, so calls belong on the client's own thread.
 */
#include "EliClient.h"

#include <QEventLoop>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslError>
#include <QStringList>
#include <QTimer>

#include <algorithm>

namespace lexoria {

namespace {

// An unset variable, one that is not a number and one below least all give the fallback: a rate of
// "0" leaves the 5 in place.
int EnvInt(const char* name, int fallback, int least)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok && v >= least ? v : fallback;
}

// Qt's reasons are English; the user reads Polish, with Qt's words after them for a helper.
std::string ConnectionReason(QNetworkReply::NetworkError e, const QString& qt)
{
    const char* polish = "błąd sieci";
    switch (e) {
    case QNetworkReply::ConnectionRefusedError: polish = "serwer odmówił połączenia"; break;
    case QNetworkReply::RemoteHostClosedError: polish = "serwer zamknął połączenie"; break;
    case QNetworkReply::HostNotFoundError: polish = "nie znaleziono serwera"; break;
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError: polish = "sieć jest niedostępna"; break;
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyConnectionClosedError: polish = "serwer pośredniczący jest niedostępny"; break;
    default: break;
    }
    return std::string(polish) + " (" + qt.toStdString() + ")";
}

// What was wrong with the server's certificate, in words a user can act on (or pass on to
// whoever keeps the network): an expired certificate is not the same trouble as a stranger's.
std::string TlsProblem(const QSslError& e)
{
    switch (e.error()) {
    case QSslError::SelfSignedCertificate:
    case QSslError::SelfSignedCertificateInChain:
        return "certyfikat serwera jest podpisany przez niego samego, a nie przez zaufany urząd certyfikacji";
    case QSslError::UnableToGetIssuerCertificate:
    case QSslError::UnableToGetLocalIssuerCertificate:
    case QSslError::UnableToVerifyFirstCertificate:
    case QSslError::CertificateUntrusted:
    case QSslError::InvalidCaCertificate:
        return "certyfikat serwera nie pochodzi od zaufanego urzędu certyfikacji";
    case QSslError::CertificateExpired: return "certyfikat serwera wygasł";
    case QSslError::CertificateNotYetValid: return "certyfikat serwera nie jest jeszcze ważny";
    case QSslError::HostNameMismatch: return "certyfikat serwera wystawiono dla innej nazwy serwera";
    case QSslError::CertificateRevoked: return "certyfikat serwera został unieważniony";
    case QSslError::CertificateSignatureFailed:
    case QSslError::CertificateRejected:
        return "certyfikat serwera jest nieprawidłowy";
    case QSslError::NoPeerCertificate: return "serwer nie przedstawił certyfikatu";
    default: return "certyfikat serwera nie przeszedł sprawdzenia";
    }
}

} // namespace

// Filters that are not set stay out of the query, so InForce false adds no condition at all, while
// an Offset set to 0 is still sent. Title "kodeks" with Year 1964 gives
// publisher=DU&title=kodeks&year=1964.
QUrlQuery SearchQuery(const TEliSearch& search)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("publisher"), QStringLiteral("DU"));
    query.addQueryItem(QStringLiteral("title"), QString::fromStdString(search.Title));
    if (!search.Type.empty()) query.addQueryItem(QStringLiteral("type"), QString::fromStdString(search.Type));
    if (search.InForce) query.addQueryItem(QStringLiteral("inForce"), QStringLiteral("1"));
    if (search.Year) query.addQueryItem(QStringLiteral("year"), QString::number(*search.Year));
    if (search.Limit) query.addQueryItem(QStringLiteral("limit"), QString::number(*search.Limit));
    if (search.Offset) query.addQueryItem(QStringLiteral("offset"), QString::number(*search.Offset));
    return query;
}

TEliSettings TEliSettings::FromEnvironment()
{
    TEliSettings s;
    const QString url = qEnvironmentVariable("LEXORIA_ELI_URL");
    if (!url.isEmpty()) s.Base = QUrl(url);
    // Seconds outside, milliseconds inside: "10" gives 10000, and an unreadable value goes through
    // 30 back to 30000.
    s.TimeoutMs = EnvInt("LEXORIA_ELI_TIMEOUT", s.TimeoutMs / 1000, 1) * 1000;
    s.RequestsPerSecond = EnvInt("LEXORIA_ELI_RATE", s.RequestsPerSecond, 1);
    // Zero is allowed: the doubled pauses are then zero too, and a retry is held back by the rate
    // alone unless Retry-After asks for longer.
    s.FirstPauseMs = EnvInt("LEXORIA_ELI_PAUSE_MS", s.FirstPauseMs, 0);
    return s;
}

// One request over all its tries. The queue, the list and the lambdas of timers and replies share
// it, so it can outlive its removal from FActive. Deleting its timer also drops the share held by
// that timer's lambda; otherwise the request would stay in memory as long as the client.
struct TEliClient::Request {
    QUrl Url;
    std::function<void(const TEliReply&)> Done;
    std::function<void(qint64)> Received;
    int Tries = 0;
    QPointer<QNetworkReply> Reply;
    QTimer* Timer = nullptr; // the pause before a retry, or the timeout of the running try
    bool TimedOut = false;
    bool Over = false;
};

TEliClient::TEliClient(TEliSettings settings, QObject* parent) : QObject(parent), FSettings(std::move(settings))
{
    FClock.start();
    FRateTimer = new QTimer(this);
    FRateTimer->setSingleShot(true);
    connect(FRateTimer, &QTimer::timeout, this, &TEliClient::StartNext);
    // Redirects are ours to judge, one by one.
    FManager.setRedirectPolicy(QNetworkRequest::UserVerifiedRedirectPolicy);
    // Finished frees each reply itself with deleteLater, once its properties and body have been
    // read.
    FManager.setAutoDeleteReplies(false);
}

TEliClient::~TEliClient() { CancelAll(); }

// The path must begin with a slash, since the base loses its trailing ones: "/eli/" and
// "/acts/search" give "/eli/acts/search". The query replaces any query the base URL carried.
void TEliClient::Get(const QString& path, const QUrlQuery& query, std::function<void(const TEliReply&)> done,
                     std::function<void(qint64 received)> received)
{
    auto r = std::make_shared<Request>();
    QUrl url = FSettings.Base;
    QString base = url.path();
    while (base.endsWith(u'/')) base.chop(1);
    url.setPath(base + path);
    url.setQuery(query);
    r->Url = url;
    r->Done = std::move(done);
    r->Received = std::move(received);
    FActive.push_back(r);
    Schedule(r, 0);
}

TEliReply TEliClient::GetAndWait(const QString& path, const QUrlQuery& query)
{
    TEliReply result;
    bool over = false;
    QEventLoop loop;
    Get(path, query, [&](const TEliReply& reply) {
        result = reply;
        over = true;
        loop.quit();
    });
    // quit does nothing to a loop not yet running: had the answer come inside Get, exec would
    // never return.
    if (!over) loop.exec();
    return result;
}

void TEliClient::CancelAll()
{
    // A copy, because Finish erases from FActive during the loop.
    const auto active = FActive;
    for (const auto& r : active) {
        TEliReply reply;
        reply.Failure = EliFailure::Cancelled;
        reply.Message = "przerwano";
        Finish(r, reply);
    }
    FWaiting.clear();
}

void TEliClient::Schedule(std::shared_ptr<Request> r, int delayMs)
{
    if (delayMs <= 0) {
        FWaiting.push_back(r);
        StartNext();
        return;
    }
    delete r->Timer;
    r->Timer = new QTimer(this);
    r->Timer->setSingleShot(true);
    connect(r->Timer, &QTimer::timeout, this, [this, r] {
        if (r->Over) return;
        FWaiting.push_back(r);
        StartNext();
    });
    r->Timer->start(delayMs);
}

// Requests leave in order, no more of them in any second than the setting allows.
void TEliClient::StartNext()
{
    while (!FWaiting.empty()) {
        const qint64 now = FClock.elapsed();
        while (!FStarts.empty() && now - FStarts.front() >= 1000) FStarts.pop_front();
        // With a rate of 5 and starts at 0, 10, 20, 30 and 40 ms, a sixth request at 50 ms finds
        // the window full, and the timer is set to 0 + 1000 - 50 + 1 = 951 ms. Should it fire
        // early, this loop sets it again. The rate must be at least 1: at 0, front() would be read
        // from an empty queue.
        if (int(FStarts.size()) >= FSettings.RequestsPerSecond) {
            if (!FRateTimer->isActive()) FRateTimer->start(int(FStarts.front() + 1000 - now) + 1);
            return;
        }
        auto r = FWaiting.front();
        FWaiting.pop_front();
        // Ended while it waited: dropped before it takes a place in the rate.
        if (r->Over) continue;
        FStarts.push_back(now);
        Send(r);
    }
}

void TEliClient::Send(std::shared_ptr<Request> r)
{
    QNetworkRequest request(r->Url);
    // One header serves records and files alike. Accept-Encoding must stay unset: Qt unpacks
    // compressed bodies by itself only while it chooses that header.
    request.setRawHeader("Accept", "application/json, application/pdf;q=0.9, */*;q=0.1");
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Lexoria"));
    QNetworkReply* reply = FManager.get(request);
    ++FSent;
    ++r->Tries;
    r->Reply = reply;
    r->TimedOut = false;
    delete r->Timer;
    r->Timer = new QTimer(this);
    r->Timer->setSingleShot(true);
    // The limit covers the whole try, not the silence between bytes, so a long download that is
    // still moving ends here too. TimedOut is set before abort, because abort emits finished and
    // Finished reads the flag.
    connect(r->Timer, &QTimer::timeout, this, [r] {
        r->TimedOut = true;
        if (r->Reply) r->Reply->abort();
    });
    r->Timer->start(FSettings.TimeoutMs);
    const QUrl base = FSettings.Base;
    connect(reply, &QNetworkReply::redirected, this, [reply, base](const QUrl& to) {
        // Only to https, and only on the database's own host: a redirect elsewhere could hand
        // the user someone else's file under the database's name.
        if (to.scheme() == QLatin1String("https") && to.host().compare(base.host(), Qt::CaseInsensitive) == 0)
            emit reply->redirectAllowed();
        else {
            // Stored before abort, whose finished signal leads to the code that reads it. Under
            // the manual policy Qt follows a redirect only after redirectAllowed.
            reply->setProperty("lexoriaRefusedRedirect", to.toString());
            reply->abort();
        }
    });
    // Never ignored: a certificate that does not check out ends the request.
    connect(reply, &QNetworkReply::sslErrors, this, [reply](const QList<QSslError>& errors) {
        // Each problem once, in the order found: the words of several errors can be the same.
        QStringList problems;
        for (const QSslError& e : errors) {
            const QString p = QString::fromStdString(TlsProblem(e));
            if (!problems.contains(p)) problems << p;
        }
        reply->setProperty("lexoriaTlsError", problems.join(QStringLiteral("; ")));
    });
    if (r->Received)
        connect(reply, &QNetworkReply::downloadProgress, this, [r](qint64 received, qint64) {
            if (!r->Over && r->Received) r->Received(received);
        });
    connect(reply, &QNetworkReply::finished, this, [this, r, reply] { Finished(r, reply); });
}

// Sorts the outcome of one try, and the order of the checks matters. A refused redirect and a
// timeout both end in abort and look alike to Qt, and a failed TLS handshake leaves no HTTP
// status, so these three must be recognised before status 0 is taken for a missing connection.
void TEliClient::Finished(std::shared_ptr<Request> r, QNetworkReply* reply)
{
    reply->deleteLater();
    if (r->Over) return;
    delete r->Timer;
    r->Timer = nullptr;
    r->Reply = nullptr;
    TEliReply out;
    out.Status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QString where = r->Url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo);
    const QVariant refused = reply->property("lexoriaRefusedRedirect");
    if (refused.isValid()) {
        out.Failure = EliFailure::Redirect;
        out.Message = "baza aktów prawnych przekierowała zapytanie pod inny adres (" + refused.toString().toStdString() +
                      "); przekierowania są dozwolone tylko do https na tym samym serwerze";
        Finish(r, out);
        return;
    }
    if (r->TimedOut) {
        out.Failure = EliFailure::Timeout;
        out.Message = "Baza aktów prawnych nie odpowiedziała w ciągu " + std::to_string(FSettings.TimeoutMs / 1000) +
                      " s (" + where.toStdString() + ")";
        Finish(r, out);
        return;
    }
    // A handshake can fail without sslErrors having listed a problem; the message then carries
    // Qt's reason alone.
    if (const QVariant tls = reply->property("lexoriaTlsError");
        tls.isValid() || reply->error() == QNetworkReply::SslHandshakeFailedError) {
        out.Failure = EliFailure::Tls;
        const QString problems = tls.toString();
        out.Message = "Brak połączenia z bazą aktów prawnych: nie udało się potwierdzić tożsamości serwera" +
                      (problems.isEmpty() ? std::string() : ": " + problems.toStdString()) + " (" +
                      reply->errorString().toStdString() + ")";
        Finish(r, out);
        return;
    }
    if (out.Status == 0) {
        out.Failure = EliFailure::NoConnection;
        out.Message = "Brak połączenia z bazą aktów prawnych: " + ConnectionReason(reply->error(), reply->errorString());
        Finish(r, out);
        return;
    }
    out.Body = reply->readAll();
    out.ContentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    if (out.Status >= 200 && out.Status < 300) {
        // A body cut short is no answer, though the status said it would be one. Qt does not
        // always tell a connection closed early from one closed at the end: the length the
        // server promised tells (a compressed body only grows when Qt unpacks it).
        bool ok = false;
        const qint64 promised = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&ok);
        // With 50000 bytes promised and 48000 received the answer is CutShort even if Qt reports
        // no error. Without a Content-Length ok is false and Qt's error alone decides.
        if (reply->error() != QNetworkReply::NoError || (ok && out.Body.size() < promised)) {
            out.Failure = EliFailure::CutShort;
            out.Message = "Odpowiedź bazy aktów prawnych urwała się po " + std::to_string(out.Body.size()) + " bajtach (" +
                          (reply->error() != QNetworkReply::NoError ? ConnectionReason(reply->error(), reply->errorString())
                                                                     : "z zapowiedzianych " + std::to_string(promised)) +
                          ")";
        }
        Finish(r, out);
        return;
    }
    if (out.Status == 404) {
        out.Failure = EliFailure::NotFound;
        out.Message = "Nie ma tego w bazie aktów prawnych (HTTP 404: " + where.toStdString() + ")";
        Finish(r, out);
        return;
    }
    const bool busy = out.Status == 429;
    // Tries already counts this one, so Retries = 3 allows four requests in all, with pauses of
    // 1000, 2000 and 4000 ms between them by default. Other statuses, such as 403, fail at once.
    if ((busy || out.Status >= 500) && r->Tries <= FSettings.Retries) {
        // Growing pauses: the server that failed is given longer each time.
        int pause = FSettings.FirstPauseMs << (r->Tries - 1);
        if (busy) {
            bool ok = false;
            // Read as seconds; a date in this header fails toInt and leaves the growing pause.
            // After a first try, 120 gives max(1000, 120000) = 120000 ms. The limit is tested
            // before the multiplication, which keeps the product small.
            const int seconds = reply->rawHeader("Retry-After").trimmed().toInt(&ok);
            if (ok && seconds >= 0) {
                if (seconds > FSettings.LongestWaitS) {
                    out.Failure = EliFailure::HttpStatus;
                    out.Message = "Baza aktów prawnych prosi o ponowienie zapytania dopiero za " + std::to_string(seconds) + " s";
                    Finish(r, out);
                    return;
                }
                pause = std::max(pause, seconds * 1000);
            }
        }
        Schedule(r, pause);
        return;
    }
    out.Failure = EliFailure::HttpStatus;
    out.Message = busy ? "Baza aktów prawnych odrzuca zapytania: zbyt wiele zapytań (HTTP 429), spróbuj później"
                       : "Baza aktów prawnych odpowiedziała błędem HTTP " + std::to_string(out.Status) +
                             (out.Status >= 500 ? " po " + std::to_string(r->Tries) + " próbach" : std::string()) + " (" +
                             where.toStdString() + ")";
    Finish(r, out);
}

// Ends a request once, whatever the cause. Over is set and Reply cleared before abort, because
// abort brings Finished in again for the same request, and it must find the request over.
void TEliClient::Finish(std::shared_ptr<Request> r, TEliReply reply)
{
    if (r->Over) return;
    r->Over = true;
    delete r->Timer;
    r->Timer = nullptr;
    if (r->Reply) {
        QNetworkReply* running = r->Reply;
        r->Reply = nullptr;
        running->abort();
    }
    FActive.erase(std::remove(FActive.begin(), FActive.end(), r), FActive.end());
    // Last, when the request is out of FActive: the callback may call Get again, as a download
    // does after reading a record.
    if (r->Done) r->Done(reply);
}

} // namespace lexoria
