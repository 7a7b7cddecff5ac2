#include "SearchWorker.h"

#include <QMetaObject>

namespace lexoria {

TSearchWorker::TSearchWorker(std::filesystem::path dataFolder, std::filesystem::path dictionary,
                             std::filesystem::path indexPath, QObject* parent)
    : QObject(parent), FDataFolder(std::move(dataFolder)), FDictionary(std::move(dictionary)), FIndexPath(std::move(indexPath))
{
}

// The threads start with the first question: a window that never searches costs none.
void TSearchWorker::StartThreads()
{
    // FMutex does not cover this check, so the first calls must not come from several threads at
    // once.
    if (FSearchThread.joinable()) return;
    FSearchThread = std::thread([this] { SearchLoop(); });
    FBuildThread = std::thread([this] { BuildLoop(); });
}

TSearchWorker::~TSearchWorker()
{
    // Set first so that a running build gives up at its next check instead of holding up the join
    // below.
    FCancel = true;
    {
        std::lock_guard lock(FMutex);
        // Changed under the mutex so that a thread that has just tested its wait condition cannot
        // miss the wake-up. The search thread may be waiting on FWake or on FBuildDone, so both
        // are notified.
        FStop = true;
    }
    FWake.notify_all();
    FBuildWake.notify_all();
    FBuildDone.notify_all();
    if (FSearchThread.joinable()) FSearchThread.join();
    if (FBuildThread.joinable()) FBuildThread.join();
}

void TSearchWorker::Post(Job job, bool search)
{
    StartThreads();
    {
        std::lock_guard lock(FMutex);
        FJobs.emplace_back(std::move(job), search);
    }
    FWake.notify_all();
}

int TSearchWorker::Search(TQuery query, SearchScope scope, std::string documentName, std::size_t first, std::size_t limit)
{
    const int ticket = ++FTickets;
    Post(
        [this, ticket, query = std::move(query), scope, documentName = std::move(documentName), first, limit](LibrarySearch& s) {
            EnsureIndex(s);
            TSearchAnswer answer = s.Search(query, scope, documentName, first, limit);
            // The job runs on the search thread; the queued call moves the emit to this object's
            // thread.
            QMetaObject::invokeMethod(
                this, [this, ticket, answer = std::move(answer)] { emit Answered(ticket, answer); }, Qt::QueuedConnection);
        },
        true);
    return ticket;
}

void TSearchWorker::AskChanges(TJournalRef entry)
{
    Post(
        [this, entry](LibrarySearch& s) {
            EnsureIndex(s);
            auto changes = s.ChangedBy(entry);
            QMetaObject::invokeMethod(
                this, [this, entry, changes = std::move(changes)] { emit Changes(entry, changes); }, Qt::QueuedConnection);
        },
        false);
}

void TSearchWorker::Refresh() { RequestBuild(); }

bool TSearchWorker::Building() const
{
    std::lock_guard lock(FMutex);
    return FBuilding || FBuildWanted;
}

bool TSearchWorker::Busy() const
{
    std::lock_guard lock(FMutex);
    return FRunning || !FJobs.empty() || FBuilding || FBuildWanted;
}

void TSearchWorker::RequestBuild()
{
    StartThreads();
    {
        std::lock_guard lock(FMutex);
        // A request made while a build is wanted or running is dropped, not queued for afterwards.
        if (FBuilding || FBuildWanted) return;
        FBuildWanted = true;
    }
    FBuildWake.notify_all();
}

void TSearchWorker::EnsureIndex(LibrarySearch& search)
{
    IndexState state;
    try {
        state = search.Inspect();
    } catch (const NotAnIndexError&) {
        return; // never built over; the search says what it can
    } catch (const std::exception&) {
        // An index that cannot be inspected is treated as damaged, so the question asks for a
        // build and waits.
        state = IndexState::Damaged;
    }
    if (state == IndexState::Current) return;
    std::unique_lock lock(FMutex);
    // Read under the lock that the wait below releases, so a build cannot end unnoticed in
    // between. The wait watches this count because it also rises after a failed build, and the
    // question then goes on without a new index.
    const int before = FBuilds;
    if (!FBuilding && !FBuildWanted) {
        // Set here directly because RequestBuild would lock FMutex a second time.
        FBuildWanted = true;
        FBuildWake.notify_all();
    }
    // A stale index answers at once without the volumes that changed; with none to answer
    // from, the answer waits for the new one.
    if (state == IndexState::Stale) return;
    FBuildDone.wait(lock, [&] { return FStop || FBuilds != before; });
}

void TSearchWorker::SearchLoop()
{
    SilentSink sink;
    std::unique_ptr<TLibrary> library;
    std::unique_ptr<LibrarySearch> search;
    for (;;) {
        Job job;
        {
            std::unique_lock lock(FMutex);
            FWake.wait(lock, [&] { return FStop || !FJobs.empty(); });
            if (FStop) return;
            // A search that a newer one replaced is not answered.
            while (FJobs.size() > 1 && FJobs.front().second &&
                   std::any_of(FJobs.begin() + 1, FJobs.end(), [](const auto& j) { return j.second; }))
                FJobs.pop_front();
            job = std::move(FJobs.front().first);
            FJobs.pop_front();
            FRunning = true;
        }
        try {
            if (!library) {
                library = std::make_unique<TLibrary>(FDataFolder, FDictionary, sink);
                search = std::make_unique<LibrarySearch>(*library, FIndexPath, [this] { return FCancel.load(); });
            }
            job(*search);
        } catch (const std::exception&) {
            // A library that cannot be read now gives no answer; the next question tries again.
            search.reset();
            library.reset();
        }
        std::lock_guard lock(FMutex);
        FRunning = false;
    }
}

void TSearchWorker::BuildLoop()
{
    SilentSink sink;
    for (;;) {
        {
            std::unique_lock lock(FMutex);
            FBuildWake.wait(lock, [&] { return FStop || FBuildWanted; });
            if (FStop) return;
            FBuildWanted = false;
            FBuilding = true;
        }
        bool ok = false;
        QString error;
        try {
            TLibrary library(FDataFolder, FDictionary, sink);
            LibrarySearch search(library, FIndexPath, [this] { return FCancel.load(); });
            search.Refresh(
                false,
                [this](int percent) {
                    QMetaObject::invokeMethod(this, [this, percent] { emit Progress(percent); }, Qt::QueuedConnection);
                },
                [this] { return FCancel.load(); });
            ok = !FCancel;
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        // Built is queued before the build counts as done. A search that waited for this index
        // answers only after that, so its answer (and what it says in the status bar) comes
        // after the word that the index is ready, never before it by the luck of the threads;
        // and once Busy() is false the Built is already in the window's queue.
        if (!FCancel) QMetaObject::invokeMethod(this, [this, ok, error] { emit Built(ok, error); }, Qt::QueuedConnection);
        {
            std::lock_guard lock(FMutex);
            FBuilding = false;
            ++FBuilds;
        }
        FBuildDone.notify_all();
        if (FCancel) return;
    }
}

} // namespace lexoria
