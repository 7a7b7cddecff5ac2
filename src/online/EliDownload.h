#pragma once
// Downloading an act's text from the database into the cache, the same for the window and the
// CLI: which of its files to take, the requests for it one after another (never two at once
// for one act), the file checked to be a whole PDF and written so that a cut-off download
// leaves no file behind. Importing it is the caller's: the importer with all its checks, and
// WrongAct to refuse a file that is some other act.

#include "EliClient.h"
#include "EliRecords.h"

#include <QObject>

#include <filesystem>
#include <optional>
#include <string>

namespace lexoria {

struct TImportedAct;

// Which of an act's texts: the most current one there is, or one layout.
enum class EliLayout { Automatic, U, T, O };

// "U", "T", "O" as the CLI and the window name them; none for anything else. Empty: automatic.
std::optional<EliLayout> ReadEliLayout(const std::string& letter);

// The text an act's record offers for a layout, and whose file it is: the Chancellery's U
// file of the base act; the T file of the newest consolidated text, by year and position
// whatever order the record gives them in (its own record is needed: `consolidated`); the O
// file of the act as announced. Automatic takes them in that order.
struct TEliChoice {
    TEliPlace From;
    TEliText Text;
};
// The newest of the record's consolidated texts, if it lists any that read.
std::optional<TEliPlace> NewestConsolidated(const TEliRecord& base);
std::optional<TEliText> TextOfType(const TEliRecord& record, const std::string& type);

struct TEliDownloaded {
    bool Ok = false;
    bool Cancelled = false;
    std::string Message;          // Polish, UTF-8: why it failed
    TEliPlace Base, From;         // the act asked for; the act whose file it is (its t.j.)
    std::string Type, FileName;   // "U", "D19640093Lj.pdf"
    std::string LegalStatusDate;  // a consolidated text's legal state, when its record gave one
    std::filesystem::path File;   // the downloaded file, in the downloads folder
};

// Where downloads are kept: the user's cache ($XDG_CACHE_HOME/lexoria/downloads); empty when
// no folder is known.
std::filesystem::path DownloadsFolder();

// Why an imported file is not the act that was asked for, or empty when it is: a database
// that served another act's file under this name would otherwise put the wrong text in the
// library. asked: the act as the user named it, for the message.
std::string WrongAct(const TImportedAct& act, const TEliDownloaded& download, const std::string& asked);

class TEliDownload final : public QObject {
    Q_OBJECT
public:
    // client: whose requests these are; Cancel ends all of the client's requests.
    explicit TEliDownload(TEliClient& client, QObject* parent = nullptr);

    // Asks for the act's record, chooses its text, downloads it into `downloads` (created).
    // asked: the act as the user named it, for messages. One download at a time.
    void Start(TEliPlace base, EliLayout layout, std::filesystem::path downloads, std::string asked);
    void Cancel();
    bool Running() const { return FRunning; }

    // Waits in a local event loop (the CLI has no window to keep responsive).
    TEliDownloaded StartAndWait(TEliPlace base, EliLayout layout, std::filesystem::path downloads, std::string asked);

signals:
    // requests: answered so far; bytes: of the answers so far, the running one's included.
    void Progress(int requests, qint64 bytes);
    void Finished(const lexoria::TEliDownloaded& result);

private:
    void AskRecord(const TEliPlace& act, std::function<void(const TEliRecord&)> then);
    void Chosen(const TEliChoice& choice);
    void Fetched(const TEliReply& file);
    void Fail(std::string message, bool cancelled = false);
    void Answered(qint64 bytes);

    TEliClient& FClient;
    bool FRunning = false;
    int FGeneration = 0; // a cancelled download's late answers are not its successor's
    TEliDownloaded FResult;
    EliLayout FLayout = EliLayout::Automatic;
    std::filesystem::path FDownloads;
    std::string FAsked;
    int FRequests = 0;
    qint64 FBytes = 0;
};

} // namespace lexoria
