#pragma once
// The library search for a window: the search service run on threads of its own, its
// answers delivered as signals on the window's thread. Nothing of it ever runs on the
// caller's thread, so the window paints and takes keys while the index is built.
//
// Two threads: one builds the index file when it is missing, damaged or stale (with
// progress); the other answers searches and the question of what a journal changed. A
// search that finds no usable index waits for the build and then answers from the new
// index (from memory only when no index file can be made); with a stale index it answers at
// once, without the volumes that changed, while the new one is built.

#include "LibrarySearch.h"

#include <QObject>
#include <QString>

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <thread>

namespace lexoria {

class TSearchWorker : public QObject {
    Q_OBJECT
public:
    // The library's data folder and dictionary: each thread opens a library object of its
    // own on them. indexPath empty: the default index file.
    TSearchWorker(std::filesystem::path dataFolder, std::filesystem::path dictionary, std::filesystem::path indexPath = {},
                  QObject* parent = nullptr);
    ~TSearchWorker() override; // a build in progress is cancelled; the threads are waited for

    // A search; its answer comes with Answered and the ticket returned. A search asked for
    // while an older one still waits replaces it (the older gets no answer).
    int Search(TQuery query, SearchScope scope, std::string documentName, std::size_t first, std::size_t limit);
    // What a journal entry changed; the answer comes with Changes.
    void AskChanges(TJournalRef entry);
    // Brings the index up to date in the background when it needs it.
    void Refresh();

    bool Building() const;
    // True while anything asked for is not yet answered.
    bool Busy() const;

signals:
    void Progress(int percent);
    void Built(bool ok, const QString& error);
    void Answered(int ticket, const lexoria::TSearchAnswer& answer);
    void Changes(const lexoria::TJournalRef& entry, const std::vector<lexoria::TSearchIndex::TChange>& changes);

private:
    using Job = std::function<void(LibrarySearch&)>;
    void StartThreads();
    void Post(Job job, bool search);
    void SearchLoop();
    void BuildLoop();
    // On the search thread: an index to answer from, built first when there is none.
    void EnsureIndex(LibrarySearch& search);
    void RequestBuild();

    const std::filesystem::path FDataFolder, FDictionary, FIndexPath;
    mutable std::mutex FMutex;
    std::condition_variable FWake, FBuildWake, FBuildDone;
    std::deque<std::pair<Job, bool>> FJobs; // (job, is a search)
    bool FRunning = false;                  // a job is being answered
    bool FBuildWanted = false, FBuilding = false, FStop = false;
    int FBuilds = 0;                        // builds finished, to wait for the next one
    int FTickets = 0;
    std::atomic<bool> FCancel{false};
    std::thread FSearchThread, FBuildThread;
};

} // namespace lexoria
