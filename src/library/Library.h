#pragma once
// The library as the rest of the program sees it: opened once (its data folder, its
// dictionary, the codes catalogue), asked for documents by their identity. Underneath it the
// data library object does the reading and decoding exactly as before; this front only says
// which document is meant, whether the library holds it, and hands the decoded document over
// in one piece.

#include "DataFolder.h"
#include "DocumentId.h"
#include "Pliki.h"
#include "Versions.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lexoria {

struct TJournalAddress;

// A name a user typed or a script passed: does it name a journal entry (it ends in a number,
// "Dz.U.2005.12.345", "Dz. U. z 2005 r. Nr 12, poz. 345") rather than a code title? The data
// library's own rule, so that both read a name alike.
bool NamesJournal(std::string_view cp1250Name);

// One document as it was read: the decoded lines, the footnote lines, and the messages the
// library gave while reading it (Windows-1250), in order.
struct TOpenedDocument {
    TDocumentId Id;
    std::string Title; // Windows-1250: the code's title or the journal's reference
    TPlik Plik;
    TStringList FootnoteLines;
    std::vector<std::string> Messages;
    // How many of the first lines are the act's title (its kind, date and subject), as its
    // block says.
    std::size_t TitleLines = 0;
};

// An act that is not one of the codes, held as the journal entry it was first published as,
// with the title its availability file gives (Windows-1250: "Prawo upadłościowe").
struct TOtherAct {
    TDocumentId Id;
    std::string Title;
};

// The title an other act's availability file lists it by (Windows-1250), or empty for the
// file of an entry of the Journal.
std::string OtherActTitle(const std::filesystem::path& availabilityFile);
// The titles of many availability files, each as OtherActTitle gives it, in their order: a
// few threads read them when there are many (each is a file of its own to open, and a
// library of two thousand acts has as many of them to read at every search of the command
// line and every start of the window).
std::vector<std::string> OtherActTitles(const std::vector<std::filesystem::path>& availabilityFiles);

// How a code title given as a name is compared with the catalogue's titles.
enum class TitleMatch {
    Rule,   // as the data library's name rule compares: only ASCII letters change case
    AnyCase // every letter of the code page in any case
};

// Decodes one source file as the library would decode it once packed: packed alone in memory
// and its block decoded with that pack's dictionary, the library's messages going to sink.
// PackError when the source is not one the library can hold.
void DecodeSourceFile(const std::filesystem::path& file, MessageSink& sink, LineMode lines, TStringList& mainLines,
                      TStringList& footnoteLines, TPlik& plik);

class TLibrary {
public:
    // Reads the dictionary and the codes catalogue of a data folder. Messages of the library
    // that are not about one document (a wrong dictionary, a file that is not a volume) go to
    // sink as they come.
    TLibrary(std::filesystem::path dataFolder, std::filesystem::path dictionary, MessageSink& sink);
    // Reads only the dictionary; the data folder comes with Locate.
    TLibrary(std::filesystem::path dictionary, MessageSink& sink);
    // Finds the library by the program's rule (DataFolder.h) and reads its catalogue; a
    // library found elsewhere brings its own dictionary, which is read in place of the first.
    TLibraryLocation Locate(const std::filesystem::path& programFolder, const Environment& environment = {});
    ~TLibrary();
    TLibrary(const TLibrary&) = delete;
    TLibrary& operator=(const TLibrary&) = delete;

    // The data folder read from. For a library laid out in generations (Generations.h) that
    // is the generation's own folder, found once by Locate: the dictionary and every volume
    // come from one generation however often another program installs a new one.
    const std::filesystem::path& DataFolder() const { return FDataFolder; }
    // The data folder as it was found and as the user knows it (DIR/Lexoria/), and the
    // generation folder read from, empty for a library of plain folders.
    const std::filesystem::path& Place() const { return FPlace.empty() ? FDataFolder : FPlace; }
    const std::filesystem::path& Generation() const { return FGeneration; }
    const std::filesystem::path& DictionaryPath() const { return FDictionaryPath; }
    // Why the library Locate found is not read (Polish, UTF-8): its files do not match the
    // list its writer left (Manifest.h). Such a library holds nothing: its catalogue is empty
    // and no document of it opens. Empty when it is read.
    const std::string& Refusal() const { return FRefusal; }
    // The codes catalogue, as the code list shows it: the codes the codes volume holds, in its
    // order.
    const TStringList& Catalogue() const { return FCatalogue; }
    // The code of a catalogue entry, and the entry of a code (-1: none).
    std::optional<TDocumentId> CodeAt(int row) const;
    int RowOf(const TDocumentId& id) const;

    // The document a name means, when the library holds it: a title of the catalogue, a
    // Journal address in any of its written forms (JournalAddress.h) of an entry the library
    // holds or of a code, or the title of an other act.
    std::optional<TDocumentId> Resolve(std::string_view cp1250Name, TitleMatch match = TitleMatch::AnyCase) const;
    // The document held under an address: the code first published there, or the journal
    // entry; an older address without its issue finds the entry of that year and position.
    // Else the document whose opening lines name the address as its own: its consolidated
    // text ("Opracowano na podstawie: t.j. Dz. U. z 2025 r. poz. 1071, 1172": the first
    // position after "t.j.") or a line that is an address alone ("Dz. U. 1964 Nr 16 poz. 93").
    std::optional<TDocumentId> ResolveAddress(const TJournalAddress& address) const;
    // The document a reference names by its kind, date and title ("ustawy z dnia 26 października
    // 1982 r. o wychowaniu w trzeźwości …", "… 1964 r. – Kodeks cywilny"): date is the date as
    // written ("26 października 1982"), after the text that follows its "r."; the document whose
    // title block gives that date and whose title that text begins with. Windows-1250.
    std::optional<TDocumentId> ActCited(std::string_view date, std::string_view after) const;
    bool Holds(const TDocumentId& id) const;
    // The acts held beside the codes: the journal entries whose file gives a title, in the
    // order of their titles (letters before case, as the list shows them). Read once.
    const std::vector<TOtherAct>& OtherActs() const;
    // The title a held journal entry's file gives; empty for the others (a code, an entry
    // known only by its reference).
    std::string ActTitle(const TDocumentId& id) const;
    // The catalogue's title of a code, the reference of a journal entry.
    std::string Title(const TDocumentId& id) const;
    // Windows-1250: a journal entry's title as it is cited ("Ustawa z dnia … o zmianie …"),
    // which its availability file holds for the lists that name the entries held; empty
    // when the file holds none (libraries packed before kept it empty).
    std::string EntryTitle(const TDocumentId& id) const;
    // The file whose presence says that the library holds a journal entry.
    std::filesystem::path JournalFile(const TDocumentId& id) const;

    // Reads and decodes a document, as the browser shows it (collect mode).
    TOpenedDocument Open(const TDocumentId& id);
    // The same of one version of it (Versions.h): "" or the version shown is the document as
    // above; another is read from its source, packed in memory and decoded exactly as the
    // library decodes the shown one. NoVersionError for a version the act does not have.
    TOpenedDocument Open(const TDocumentId& id, const std::string& version);
    // The source file of a version that is not the one shown; empty for "" and for the one
    // shown (the packed document is that one). NoVersionError for a version the act lacks.
    std::filesystem::path VersionFile(const TDocumentId& id, const std::string& version) const;
    // The versions of a document the user imported, newest first; none for a document with no
    // imported text (the sample's text is no version). Read from the folder each time: an
    // import may have come in between.
    std::vector<TVersionInfo> Versions(const TDocumentId& id) const;
    // The library folder that holds the sources and versions beside the data folder read: the
    // generation read, else the data folder's parent.
    std::filesystem::path LibraryFolder() const;

    // The data library object underneath, for the operations that need it whole (the search
    // index, the CLI's dump).
    TPliki& Pliki() { return *FPliki; }

private:
    class Sink;
    std::filesystem::path FDataFolder;
    std::filesystem::path FPlace, FGeneration;
    std::filesystem::path FDictionaryPath;
    std::unique_ptr<Sink> FSink;
    std::unique_ptr<TPliki> FPliki;
    TStringList FCatalogue;
    std::string FRefusal;
    // The addresses documents name as their own and the dates and titles of their title blocks,
    // read from their opening lines the first time they are asked for.
    struct TNamedAddress;
    struct TTitled;
    struct TOpenings;
    mutable std::shared_ptr<const TOpenings> FOpenings;
    const TOpenings& Openings() const;
    mutable std::optional<std::vector<TOtherAct>> FOtherActs;
    // Each act's versions, read from its sources the first time they are asked for: a
    // library's generation never changes, and the window asks at every tab it opens.
    mutable std::map<std::string, TActVersions> FVersions;
    const TActVersions& VersionsOf(const TDocumentId& id) const;
};

} // namespace lexoria
