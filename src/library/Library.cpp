#include "Library.h"

#include <fstream>

#include "DataFolder.h"
#include "Errors.h"
#include "Folding.h"
#include "Generations.h"
#include "Packer.h"
#include "JournalAddress.h"
#include "Manifest.h"
#include "References.h"
#include "TextCase.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <cstdio>
#include <fstream>
#include <system_error>
#include <thread>

namespace lexoria {

// The data library gives its messages to one sink for its whole life. While a document is
// being opened they belong to that document; otherwise they go to the owner's sink.
class TLibrary::Sink final : public MessageSink {
public:
    explicit Sink(MessageSink& outer) : FOuter(outer) {}
    void ShowMessage(const std::string& text) override
    {
        if (Collecting)
            Collecting->push_back(text);
        else
            FOuter.ShowMessage(text);
    }
    std::vector<std::string>* Collecting = nullptr;

private:
    MessageSink& FOuter;
};

std::string TDocumentId::JournalName() const
{
    return "Dz.U." + std::to_string(Year) + "." + std::to_string(Number) + "." + std::to_string(Position);
}

bool NamesJournal(std::string_view name)
{
    // The name rule: a name whose digits end it (a last piece after the final full stop) is a
    // reference; anything else is a code title.
    bool piece = false;
    for (char c : name) {
        if (c >= '0' && c <= '9')
            piece = true;
        else if (c == '.')
            piece = false;
    }
    return piece;
}

TLibrary::TLibrary(std::filesystem::path dataFolder, std::filesystem::path dictionary, MessageSink& sink)
    : FDataFolder(std::move(dataFolder)), FDictionaryPath(std::move(dictionary)), FSink(std::make_unique<Sink>(sink)),
      FPliki(std::make_unique<TPliki>(*FSink))
{
    FPliki->LoadDictionary(FDictionaryPath);
    TStringList mainLines, footnoteLines;
    TPlik plik;
    FPliki->LoadDocument(FDataFolder, CatalogueProbe, mainLines, footnoteLines, plik, LineMode::Collect,
                         BlockRead::CatalogueOnly, FCatalogue);
}

TLibrary::TLibrary(std::filesystem::path dictionary, MessageSink& sink)
    : FDictionaryPath(std::move(dictionary)), FSink(std::make_unique<Sink>(sink)), FPliki(std::make_unique<TPliki>(*FSink))
{
    FPliki->LoadDictionary(FDictionaryPath);
}

TLibrary::~TLibrary() = default;

TLibraryLocation TLibrary::Locate(const std::filesystem::path& programFolder, const Environment& environment)
{
    const TLibraryLocation where = LocateLibrary(*FPliki, programFolder, FCatalogue, environment);
    FOpenings.reset(); // another library names other addresses
    FDataFolder = FPlace = where.DataFolder;
    std::filesystem::path dictionary = where.Dictionary;
    FGeneration.clear();
    // A library of generations is read from the generation the pointer names now, the data
    // folder and the dictionary alike.
    const std::filesystem::path folder = ParentFolder(where.DataFolder);
    if (where.Found && !folder.empty() &&
        where.Dictionary.lexically_normal() == (folder / DictionaryFileName).lexically_normal())
        if (const std::filesystem::path generation = CurrentGeneration(folder); !generation.empty()) {
            FGeneration = generation;
            FDataFolder = generation / DataFolderName / "";
            dictionary = generation / DictionaryFileName;
        }
    // Checked before its dictionary is read: a library that does not match its list says so
    // once, naming the file, instead of what its damaged files would make of the text.
    FRefusal.clear();
    if (where.Found)
        FRefusal = CheckLibraryFiles(FDataFolder, dictionary, FPlace, where.Dictionary);
    if (!FRefusal.empty()) {
        FCatalogue.clear();
        return where;
    }
    if (where.Found && dictionary != FDictionaryPath) {
        // A dictionary is loaded once into a data library object (its heading index only
        // grows): the library found elsewhere gets an object of its own.
        FDictionaryPath = dictionary;
        FPliki = std::make_unique<TPliki>(*FSink);
        FPliki->LoadDictionary(FDictionaryPath);
    }
    FOtherActs.reset();
    if (!FGeneration.empty()) {
        // The catalogue too, from the generation read (another may have come in between).
        TStringList mainLines, footnoteLines;
        TPlik plik;
        FCatalogue.clear();
        FPliki->LoadDocument(FDataFolder, CatalogueProbe, mainLines, footnoteLines, plik, LineMode::Collect,
                             BlockRead::CatalogueOnly, FCatalogue);
    }
    return where;
}

namespace {

// The code a title names: its index in the code table, or -1.
int CodeOfTitle(std::string_view title)
{
    for (std::size_t i = 0; i < CodeTable.size(); ++i)
        if (CodeTable[i].Title == title) return int(i);
    return -1;
}

} // namespace

std::optional<TDocumentId> TLibrary::CodeAt(int row) const
{
    if (row < 0 || std::size_t(row) >= FCatalogue.size()) return std::nullopt;
    const int code = CodeOfTitle(FCatalogue[std::size_t(row)]);
    if (code < 0) return std::nullopt;
    return TDocumentId::ForCode(code);
}

int TLibrary::RowOf(const TDocumentId& id) const
{
    if (!id.IsCode() || std::size_t(id.Code) >= CodeTable.size()) return -1;
    for (std::size_t i = 0; i < FCatalogue.size(); ++i)
        if (FCatalogue[i] == CodeTable[std::size_t(id.Code)].Title) return int(i);
    return -1;
}

struct TLibrary::TNamedAddress {
    TJournalAddress Address;
    TDocumentId Document;
};

struct TLibrary::TTitled {
    std::string Date;  // "23 kwietnia 1964": folded, single spaces
    std::string Title; // "kodeks cywilny", "o wychowaniu w trzezwosci …": folded, single spaces
    TDocumentId Document;
};

struct TLibrary::TOpenings {
    std::vector<TNamedAddress> Addresses;
    std::vector<TTitled> Titles;
};

namespace {

// How far into a document its own addresses may stand: its title block, its journal line and
// the side box come before its first article.
constexpr std::size_t OpeningLines = 40;

bool IsArticle(const TWiersz& line)
{
    return !line.empty() && (line[0].Kind == KindArt || line[0].Kind == KindArtUpper);
}

// "t.j." in any case, at the start of a word: where what follows it begins, or npos.
std::size_t AfterTj(std::string_view text, std::size_t from)
{
    for (std::size_t i = from; i + 4 <= text.size(); ++i) {
        if (i > 0 && IsWordByte(std::uint8_t(text[i - 1]))) continue;
        if (FoldChar(text[i]) == 't' && text[i + 1] == '.' && FoldChar(text[i + 2]) == 'j' && text[i + 3] == '.') {
            std::size_t k = i + 4;
            while (k < text.size() && (text[k] == ' ' || text[k] == '\xA0')) ++k;
            return k;
        }
    }
    return std::string_view::npos;
}

// In a notice that announces a consolidated text ("… ogłasza się … jednolity tekst ustawy z
// dnia … – Kodeks cywilny (Dz. U. z 2025 r. poz. 1071), …"), the address of the text it was
// made from: the first citation after "jednolity tekst"; nothing when the line has none.
std::optional<TJournalAddress> AnnouncedFrom(std::string_view text)
{
    const std::string folded = Fold(text);
    const std::size_t announced = folded.find("jednolity tekst");
    if (announced == std::string::npos) return std::nullopt;
    for (std::size_t at = folded.find("dz.", announced); at != std::string::npos; at = folded.find("dz.", at + 3)) {
        const std::vector<TCitedPosition> cited = ReadJournalCitation(text, at);
        if (!cited.empty()) return cited.front().Address;
    }
    return std::nullopt;
}

// The addresses a document's opening lines name as its own.
void OwnAddresses(const TPlik& plik, std::vector<TJournalAddress>& out)
{
    for (std::size_t l = 0; l < plik.size() && l < OpeningLines; ++l) {
        const TWiersz line = plik[l];
        if (IsArticle(line)) break;
        std::string text;
        for (const TTekst run : line) text.append(run.Text);
        if (const std::optional<TJournalAddress> alone = ParseJournalAddress(text)) {
            out.push_back(*alone);
            continue;
        }
        for (std::size_t at = AfterTj(text, 0); at != std::string_view::npos; at = AfterTj(text, at)) {
            const std::vector<TCitedPosition> cited = ReadJournalCitation(text, at);
            if (!cited.empty()) out.push_back(cited.front().Address);
        }
        if (const std::optional<TJournalAddress> from = AnnouncedFrom(text)) out.push_back(*from);
    }
}

// Folded, each run of spaces (and of the dashes that may stand before a title) one space, none
// at the ends: how dates and titles compare.
std::string Squeezed(std::string_view cp1250)
{
    std::string out;
    for (char c : cp1250) {
        const bool space = c == ' ' || c == '\xA0' || c == '\t';
        if (space) {
            if (!out.empty() && out.back() != ' ') out.push_back(' ');
        } else {
            out.push_back(FoldChar(c));
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// The date and the title of a document's title block (its kind, "z dnia 23 kwietnia 1964 r.",
// the title): both empty when the block says no date.
std::pair<std::string, std::string> DateAndTitle(const TPlik& plik, std::size_t titleLines)
{
    std::string date, title;
    for (std::size_t l = 0; l < titleLines && l < plik.size(); ++l) {
        std::string text;
        for (const TTekst run : plik[l]) text.append(run.Text);
        if (date.empty()) {
            const std::string folded = Squeezed(text);
            if (folded.starts_with("z dnia ") && folded.ends_with(" r.")) date = folded.substr(7, folded.size() - 10);
            continue;
        }
        if (!title.empty()) title.push_back(' ');
        title += Squeezed(text);
    }
    // A footnote's mark or a full stop after the title is not the title.
    while (!title.empty() && !IsWordByte(std::uint8_t(title.back()))) title.pop_back();
    return {date, title};
}

} // namespace

const TLibrary::TOpenings& TLibrary::Openings() const
{
    if (FOpenings) return *FOpenings;
    auto openings = std::make_shared<TOpenings>();
    std::vector<TDocumentId> documents;
    for (std::size_t row = 0; row < FCatalogue.size(); ++row)
        if (const std::optional<TDocumentId> code = CodeAt(int(row))) documents.push_back(*code);
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(FDataFolder / "Dzienniki Ustaw", ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string file = it->path().filename().string();
        if (!file.ends_with(".txt")) continue;
        const std::optional<TJournalAddress> a = ParseJournalAddress(file.substr(0, file.size() - 4));
        if (a && a->NumberKnown()) documents.push_back(TDocumentId::ForJournal(a->Year, a->Number, a->Position));
    }
    std::sort(documents.begin(), documents.end());
    // What reading them says (a damaged entry) is not the user's business now: the document
    // says it when it is opened.
    std::vector<std::string> silenced;
    struct Collect {
        Sink& S;
        ~Collect() { S.Collecting = nullptr; }
    } collect{*FSink};
    FSink->Collecting = &silenced;
    for (const TDocumentId& id : documents) {
        if (!Holds(id)) continue;
        std::vector<TJournalAddress> own;
        try {
            TStringList mainLines, footnoteLines, catalogue;
            TPlik plik;
            FPliki->LoadDocument(FDataFolder, id.IsCode() ? Title(id) : id.JournalName(), mainLines, footnoteLines, plik,
                                 LineMode::Collect, BlockRead::Block, catalogue);
            OwnAddresses(plik, own);
            auto [date, title] = DateAndTitle(plik, plik.size() > mainLines.size() ? plik.size() - mainLines.size() : 0);
            if (!date.empty() && !title.empty()) openings->Titles.push_back({std::move(date), std::move(title), id});
        } catch (const std::exception&) {
            continue; // a document that cannot be read names nothing
        }
        for (const TJournalAddress& a : own) openings->Addresses.push_back({a, id});
    }
    FOpenings = std::move(openings);
    return *FOpenings;
}

std::optional<TDocumentId> TLibrary::ActCited(std::string_view date, std::string_view after) const
{
    const std::string day = Squeezed(date);
    std::string rest = Squeezed(after.substr(0, 400));
    // "– Kodeks cywilny": the dash that introduces a title that is a name.
    for (const char dash : {'\x96', '\x97', '-'})
        if (rest.size() > 1 && rest[0] == dash && rest[1] == ' ') rest.erase(0, 2);
    const TTitled* best = nullptr;
    for (const TTitled& t : Openings().Titles)
        if (t.Date == day && rest.starts_with(t.Title) &&
            (rest.size() == t.Title.size() || !IsWordByte(std::uint8_t(rest[t.Title.size()]))) &&
            (!best || t.Title.size() > best->Title.size()))
            best = &t;
    if (!best) return std::nullopt;
    return best->Document;
}

std::optional<TDocumentId> TLibrary::ResolveAddress(const TJournalAddress& address) const
{
    // A code answers to the address it was first published under.
    for (std::size_t code = 0; code < CodeAddresses.size(); ++code) {
        const TJournalAddress& own = CodeAddresses[code];
        if (own.Year == address.Year && own.Position == address.Position &&
            (!address.NumberKnown() || own.Number == address.Number)) {
            const TDocumentId id = TDocumentId::ForCode(int(code));
            if (Holds(id)) return id;
        }
    }
    const auto named = [&]() -> std::optional<TDocumentId> {
        for (const TNamedAddress& n : Openings().Addresses)
            if (n.Address.Year == address.Year && n.Address.Position == address.Position &&
                (!address.NumberKnown() || !n.Address.NumberKnown() || n.Address.Number == address.Number))
                return n.Document;
        return std::nullopt;
    };
    if (address.NumberKnown()) {
        const TDocumentId id = TDocumentId::ForJournal(address.Year, address.Number, address.Position);
        if (Holds(id)) return id;
        return named();
    }
    // An older entry named without its issue ("DU/1964/93"): the one of that year and
    // position the library holds, whatever its issue.
    std::error_code ec;
    const std::string head = "Dz.U." + std::to_string(address.Year) + ".";
    const std::string tail = "." + std::to_string(address.Position) + ".txt";
    std::optional<TDocumentId> found;
    for (auto it = std::filesystem::directory_iterator(FDataFolder / "Dzienniki Ustaw", ec);
         !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string file = it->path().filename().string();
        if (file.size() <= head.size() + tail.size() || !file.starts_with(head) || !file.ends_with(tail)) continue;
        const std::string_view number = std::string_view(file).substr(head.size(), file.size() - head.size() - tail.size());
        if (number.empty() || number.size() > 4 || number.find_first_not_of("0123456789") != std::string_view::npos) continue;
        const TDocumentId id = TDocumentId::ForJournal(address.Year, std::stoi(std::string(number)), address.Position);
        if (Holds(id) && (!found || id < *found)) found = id;
    }
    return found ? found : named();
}

std::optional<TDocumentId> TLibrary::Resolve(std::string_view name, TitleMatch match) const
{
    // Every written form of a Journal address means the same entry.
    if (const std::optional<TJournalAddress> address = ParseJournalAddress(name)) return ResolveAddress(*address);
    if (NamesJournal(name)) {
        TNumerPozycjaDZU ref;
        try {
            ParseReference(name, ref);
        } catch (const ConvertError&) {
            return std::nullopt;
        }
        if (ref.Volume.empty() || ref.Volume.size() > 4) return std::nullopt;
        const TDocumentId id = TDocumentId::ForJournal(std::stoi(ref.Volume), ref.Number, ref.Position);
        if (Holds(id)) return id;
        return std::nullopt;
    }
    for (std::size_t row = 0; row < FCatalogue.size(); ++row) {
        const std::string& title = FCatalogue[row];
        const int code = CodeOfTitle(title);
        if (code < 0) continue;
        bool same;
        if (match == TitleMatch::AnyCase) {
            same = LowerCase(title) == LowerCase(name);
        } else {
            // The forms the name rule knows: the title in ASCII case, its capitals, its small letters.
            const TCodeTitle& forms = CodeTable[std::size_t(code)];
            same = AsciiUpper(name) == AsciiUpper(title) || (!forms.Upper.empty() && AsciiUpper(name) == forms.Upper) ||
                   (!forms.Lower.empty() && AsciiLower(name) == forms.Lower);
        }
        if (same) return TDocumentId::ForCode(code);
    }
    const std::string folded = Fold(name);
    for (const TOtherAct& act : OtherActs())
        if (Fold(act.Title) == folded) return act.Id;
    return std::nullopt;
}

namespace {

// The title an other act's availability file lists it by: its second line (the first is the
// title the entry is cited by), when the file is small enough to be one of ours; empty for
// the files of journal entries, which hold one line or none.
std::string ListTitleInFile(const std::filesystem::path& file)
{
    // One read of at most a byte more than such a file may hold: a library of hundreds of
    // acts reads them all as the window starts, and every search of the command line. A
    // stream would add a buffer and a look at the file's size to each.
    const int in = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return {};
    char bytes[4097];
    std::size_t size = 0;
    while (size < sizeof bytes) {
        const ssize_t got = ::read(in, bytes + size, sizeof bytes - size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        size += std::size_t(got);
    }
    ::close(in);
    if (size == 0 || size > 4096) return {};
    const std::string_view text(bytes, size);
    const std::size_t first = text.find('\n');
    if (first == std::string_view::npos || first + 1 == text.size()) return {};
    std::string_view line = text.substr(first + 1);
    line = line.substr(0, line.find('\n'));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return std::string(line);
}

} // namespace

std::string OtherActTitle(const std::filesystem::path& file) { return ListTitleInFile(file); }

std::vector<std::string> OtherActTitles(const std::vector<std::filesystem::path>& files)
{
    std::vector<std::string> titles(files.size());
    const auto read = [&](std::size_t from, std::size_t step) {
        for (std::size_t i = from; i < files.size(); i += step) titles[i] = ListTitleInFile(files[i]);
    };
    // Below a few hundred files a thread costs more than it saves.
    const std::size_t threads = files.size() < 256 ? 1 : std::min<std::size_t>(4, std::max(1u, std::thread::hardware_concurrency()));
    std::vector<std::thread> helpers;
    try {
        for (std::size_t t = 1; t < threads; ++t) helpers.emplace_back(read, t, threads);
    } catch (const std::system_error&) {
        // No thread to be had: this one reads what the missing ones would have.
        for (std::size_t t = helpers.size() + 1; t < threads; ++t) read(t, threads);
    }
    read(0, threads);
    for (std::thread& h : helpers) h.join();
    return titles;
}

const std::vector<TOtherAct>& TLibrary::OtherActs() const
{
    if (FOtherActs) return *FOtherActs;
    FOtherActs.emplace();
    std::vector<TDocumentId> ids;
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(FDataFolder / "Dzienniki Ustaw", ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".txt") continue;
        const std::string name = it->path().stem().string();
        if (!NamesJournal(name)) continue;
        TNumerPozycjaDZU ref;
        try {
            ParseReference(name, ref);
        } catch (const ConvertError&) {
            continue;
        }
        if (ref.Volume.empty() || ref.Volume.size() > 4) continue;
        const TDocumentId id = TDocumentId::ForJournal(std::stoi(ref.Volume), ref.Number, ref.Position);
        if (id.JournalName() != name) continue; // only the names the library writes
        ids.push_back(id);
        files.push_back(it->path());
    }
    std::vector<std::string> titles = OtherActTitles(files);
    for (std::size_t i = 0; i < ids.size(); ++i)
        if (!titles[i].empty()) FOtherActs->push_back({ids[i], std::move(titles[i])});
    // Each title folded once, not at every comparison.
    std::vector<std::pair<std::string, std::size_t>> keys;
    keys.reserve(FOtherActs->size());
    for (std::size_t i = 0; i < FOtherActs->size(); ++i) keys.emplace_back(Fold((*FOtherActs)[i].Title), i);
    std::sort(keys.begin(), keys.end(), [&](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : (*FOtherActs)[a.second].Id < (*FOtherActs)[b.second].Id;
    });
    std::vector<TOtherAct> sorted;
    sorted.reserve(keys.size());
    for (const auto& key : keys) sorted.push_back(std::move((*FOtherActs)[key.second]));
    *FOtherActs = std::move(sorted);
    return *FOtherActs;
}

std::string TLibrary::ActTitle(const TDocumentId& id) const
{
    for (const TOtherAct& act : OtherActs())
        if (act.Id == id) return act.Title;
    return {};
}

std::filesystem::path TLibrary::JournalFile(const TDocumentId& id) const
{
    return FDataFolder / "Dzienniki Ustaw" / (id.JournalName() + ".txt");
}

std::string TLibrary::EntryTitle(const TDocumentId& id) const
{
    if (!id.IsJournal()) return {};
    // One line; a title is far shorter than this, so a larger file is not one of ours.
    std::ifstream in(JournalFile(id), std::ios::binary);
    std::string title(2048, '\0');
    in.read(title.data(), std::streamsize(title.size()));
    title.resize(std::size_t(in.gcount()));
    if (title.size() == 2048) return {};
    if (const std::size_t end = title.find_first_of("\r\n\0"); end != std::string::npos) title.resize(end);
    return title;
}

bool TLibrary::Holds(const TDocumentId& id) const
{
    if (!FRefusal.empty()) return false;
    if (id.IsCode()) return RowOf(id) >= 0;
    if (!id.IsJournal()) return false;
    // A folder or anything else in place of the entry's file is not an entry the library holds.
    std::error_code ec;
    return std::filesystem::is_regular_file(JournalFile(id), ec);
}

std::string TLibrary::Title(const TDocumentId& id) const
{
    if (id.IsCode()) return std::size_t(id.Code) < CodeTable.size() ? std::string(CodeTable[std::size_t(id.Code)].Title) : std::string();
    return id.JournalName();
}

TOpenedDocument TLibrary::Open(const TDocumentId& id)
{
    TOpenedDocument doc;
    doc.Id = id;
    doc.Title = Title(id);
    struct Collect {
        Sink& S;
        ~Collect() { S.Collecting = nullptr; }
    } collect{*FSink};
    FSink->Collecting = &doc.Messages;
    TStringList mainLines, catalogue;
    // A code is loaded under its title in the code table, which the name rule maps to exactly
    // its index.
    FPliki->LoadDocument(FDataFolder, id.IsCode() ? doc.Title : id.JournalName(), mainLines, doc.FootnoteLines, doc.Plik, LineMode::Collect, BlockRead::Block,
                         catalogue);
    // Every line after the title gets a main line of its own.
    doc.TitleLines = doc.Plik.size() > mainLines.size() ? doc.Plik.size() - mainLines.size() : 0;
    return doc;
}

std::filesystem::path TLibrary::LibraryFolder() const
{
    return FGeneration.empty() ? ParentFolder(FDataFolder) : FGeneration;
}

namespace {

// The name a document's source is written under (UTF-8): a code's title, an entry's reference.
std::string SourceNameOf(const TLibrary& library, const TDocumentId& id)
{
    return id.IsCode() ? Cp1250ToUtf8(library.Title(id)) : id.JournalName();
}

} // namespace

const TActVersions& TLibrary::VersionsOf(const TDocumentId& id) const
{
    static const TActVersions none;
    if (!Holds(id)) return none;
    const std::string name = SourceNameOf(*this, id);
    auto found = FVersions.find(name);
    if (found == FVersions.end()) found = FVersions.emplace(name, ActVersions(LibraryFolder(), name)).first;
    return found->second;
}

std::vector<TVersionInfo> TLibrary::Versions(const TDocumentId& id) const { return VersionsOf(id).Versions; }

std::filesystem::path TLibrary::VersionFile(const TDocumentId& id, const std::string& version) const
{
    if (version.empty()) return {};
    const TActVersions& act = VersionsOf(id);
    for (std::size_t i = 0; i < act.Versions.size(); ++i)
        if (act.Versions[i].Id == version) return act.Versions[i].Shown ? std::filesystem::path() : act.Files[i];
    throw NoVersionError(version);
}

void DecodeSourceFile(const std::filesystem::path& file, MessageSink& sink, LineMode lines, TStringList& mainLines,
                      TStringList& footnoteLines, TPlik& plik)
{
    // Packed as an import packs it, and decoded as the packer checks what it wrote.
    const TPackedLibrary packed = Pack({ReadSourceFile(file)});
    TPliki pliki(sink);
    pliki.LoadDictionaryFrom(packed.Dictionary);
    if (packed.Blocks.empty()) return;
    pliki.SetWorkBuffer(packed.Blocks.begin()->second);
    pliki.DecodeBlock(mainLines, footnoteLines, lines, plik);
}

TOpenedDocument TLibrary::Open(const TDocumentId& id, const std::string& version)
{
    const std::filesystem::path file = VersionFile(id, version);
    if (file.empty()) return Open(id);
    TOpenedDocument doc;
    doc.Id = id;
    doc.Title = Title(id);
    struct Collect {
        Sink& S;
        ~Collect() { S.Collecting = nullptr; }
    } collect{*FSink};
    FSink->Collecting = &doc.Messages;
    TStringList mainLines;
    DecodeSourceFile(file, *FSink, LineMode::Collect, mainLines, doc.FootnoteLines, doc.Plik);
    doc.TitleLines = doc.Plik.size() > mainLines.size() ? doc.Plik.size() - mainLines.size() : 0;
    return doc;
}

} // namespace lexoria
