#pragma once
// Whether the acts a library holds are current, asked of the database: for each act its
// record; a newer text than ours (a consolidated text with a later legal state, or for the
// Chancellery's U text, a newer U file: fetched when the record changed after our text's date
// and after the file was last fetched, and compared by the date it prints); and the amending acts published after our text's legal
// state. Published is the amending act's own promulgation, never the date its change takes
// effect: a change that takes effect years later may already be worked into our text. Only
// the amending acts of a year no earlier than our legal state's can be newer, so only theirs
// are asked for. The same for the window and the CLI; asynchronous.

#include "EliClient.h"
#include "EliDownload.h"
#include "EliRecords.h"

#include <QObject>

#include <atomic>
#include <thread>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace lexoria {

// A text the library holds, as the check needs it.
struct THeldText {
    std::string Document;               // UTF-8: a code's title, a journal entry's reference
    TEliPlace Base;                     // the act
    std::string Layout;                 // "U", "T", "O" of the version shown; empty when not known
    std::optional<TEliPlace> TextPlace; // a consolidated text's own address
    std::string LegalState;             // "YYYY-MM-DD": the version's legal state, when known
    std::string Date;                   // the date the file gives its text, when it gives one
    std::string File;                   // the PDF's name
};

// The library's imported texts, the acts they are of, each as the version shown; those whose
// act has no Journal address are passed over.
std::vector<THeldText> HeldTexts(const std::filesystem::path& library);
struct TEliTextState {
    std::string Layout, Eli, LegalState;
};
struct TEliAmendment {
    std::string Eli, Address, Title, Promulgation, InForceFrom; // empty where the record has none
};
struct TEliChecked {
    THeldText Held;
    TEliTextState Ours;
    std::optional<TEliTextState> Newer;
    std::vector<TEliAmendment> Amendments; // in the record's order
};

struct TEliCheckResult {
    bool Ok = false;
    bool Cancelled = false;
    std::string Message; // Polish, UTF-8: why it failed
    std::vector<TEliChecked> Acts;
};

class TEliCheck final : public QObject {
    Q_OBJECT
public:
    // downloads: where a U file fetched for its date is kept.
    TEliCheck(TEliClient& client, std::filesystem::path downloads, QObject* parent = nullptr);
    ~TEliCheck() override;

    void Start(std::vector<THeldText> acts);
    void Cancel();
    bool Running() const { return FRunning; }
    TEliCheckResult StartAndWait(std::vector<THeldText> acts);

    // The date a U file prints, read as the importer reads it; empty when cancelled.
    static std::string PrintedDate(const std::filesystem::path& pdf, std::function<bool()> cancelled = {});

signals:
    void Progress(int actsDone, int acts, int requests, qint64 bytes);
    void Finished(const lexoria::TEliCheckResult& result);

private:
    void NextAct();
    void Ask(const QString& path, std::function<void(const TEliReply&)> then);
    void AskRecord(const TEliPlace& act, std::function<void(std::optional<TEliRecord>)> then, bool missingIsGap = false);
    void Fail(std::string message, bool cancelled = false);
    void ActDone();

    TEliClient& FClient;
    std::filesystem::path FDownloads;
    std::vector<THeldText> FActs;
    std::size_t FIndex = 0;
    TEliCheckResult FResult;
    bool FRunning = false;
    int FGeneration = 0;
    int FRequests = 0;
    qint64 FBytes = 0;
    std::thread FReader; // reads a fetched U file's date, off this thread
    std::atomic<bool> FStopReading{false};
};

} // namespace lexoria

namespace lexoria {

// What an update downloads after a check: each act's newer text (a new version beside ours)
// and each amending act listed, as announced (a journal entry), unless the library holds it.
struct TEliUpdateItem {
    TEliPlace Act;
    EliLayout Layout = EliLayout::Automatic;
    std::string Asked; // the act as the user reads it, for messages
};
std::vector<TEliUpdateItem> UpdatePlan(const TEliCheckResult& checked, const std::vector<THeldText>& held);

struct TEliUpdateResult {
    bool Ok = false;
    bool Cancelled = false;
    std::string Message;
    std::vector<TEliDownloaded> Files; // in the plan's order
};

// The plan's files downloaded one after another; importing them is the caller's.
class TEliUpdate final : public QObject {
    Q_OBJECT
public:
    TEliUpdate(TEliClient& client, std::filesystem::path downloads, QObject* parent = nullptr);
    void Start(std::vector<TEliUpdateItem> plan);
    void Cancel();
    bool Running() const { return FRunning; }
    TEliUpdateResult StartAndWait(std::vector<TEliUpdateItem> plan);

    // Why an imported file is not what the update asked for it, or empty (the refusal the
    // importer asks of each file).
    static std::string WrongFile(const TImportedAct& act, const TEliUpdateResult& result);

signals:
    void Progress(int done, int files, int requests, qint64 bytes);
    void Finished(const lexoria::TEliUpdateResult& result);

private:
    void Next();

    TEliDownload FDownload;
    std::filesystem::path FDownloads;
    std::vector<TEliUpdateItem> FPlan;
    TEliUpdateResult FResult;
    bool FRunning = false;
    int FRequests = 0, FBaseRequests = 0;
    qint64 FBytes = 0, FBaseBytes = 0;
};

} // namespace lexoria
