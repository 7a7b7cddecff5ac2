/*
 * Writes small volume files into a temporary folder and loads documents from them, to pin down
 * what a load changes and what it leaves alone. A load parses the name, reads the volume's
 * directory into the catalogue, picks a record and decodes its block into Plik. The tests stop it
 * at different stages and compare the lists, the messages and the exceptions with what stood there
 * before. The last test covers how the data folder is found.
 */
#include "DataFolder.h"
#include "DecodeHelpers.h"

using namespace lexoria;
using namespace lexoria::test;

namespace {

// A one-line block whose text is the given dictionary word.
Bytes OneWordBlock(std::uint32_t word)
{
    BlockBuilder b;
    b.BeginLine();
    b.Word(word);
    b.EndLine();
    return WriteBlock(b.Finish());
}

// The dictionary holds four words, so OneWordBlock(n) decodes to the name of n, and the text that
// comes back tells which record was opened.
class Volumes : public ::testing::Test {
protected:
    Volumes() : FLib({"zero", "one", "two", "three"}) {}

    void Write(const std::string& file, const Bytes& bytes) { WriteFile(FDir / file, bytes); }

    // Calls LoadDocument with lists that start with a marker entry, so that what stays
    // unchanged can be seen.
    void Load(const std::string& name, bool readBlock = true)
    {
        // Messages are cleared first, so a test sees just those of its latest load.
        FLib.Sink().Messages.clear();
        // Appending an empty path gives the folder a trailing separator.
        FLib.Pliki().LoadDocument(FDir.Path() / "", name, Main, Footnotes, Plik, LineMode::Collect,
                                  readBlock ? BlockRead::Block : BlockRead::CatalogueOnly, Catalogue);
    }

    // Needs a line with at least one run in Plik, which is why callers assert the size first.
    std::string FirstText() const { return std::string(Plik[0][0].Text); }

    TempDir FDir;
    Library FLib;
    TStringList Main{"main"}, Footnotes{"foot"}, Catalogue{"old catalogue"};
    TPlik Plik;
};

TEST_F(Volumes, TheCodesVolumeListsOneTitlePerRecord)
{
    std::vector<TVolumeRecord> records;
    // Record i holds word i % 4, so "Kodeks karny", record 3, must read "three".
    for (std::uint16_t i = 0; i < 15; ++i) records.push_back({i, i, 0, OneWordBlock(i % 4)});
    // Neither this record nor the next has a title: 13 and 12 differ, and 15 is past the table.
    // Both must still take a place in the catalogue as empty strings, so that its positions match
    // the directory.
    records.push_back({13, 12, 0, OneWordBlock(0)});
    records.push_back({15, 15, 0, OneWordBlock(0)});
    Write("Lexoria.rdu", WriteVolume(records));

    Load("Kodeks cywilny", false);
    ASSERT_EQ(Catalogue.size(), 17u);
    EXPECT_EQ(Catalogue[0], "Kodeks cywilny");
    EXPECT_EQ(Catalogue[14], "Ordynacja podatkowa");
    EXPECT_EQ(Catalogue[15], "");
    EXPECT_EQ(Catalogue[16], "");
    EXPECT_TRUE(Plik.empty()) << "the catalogue alone decodes nothing";
    EXPECT_EQ(Main, TStringList{"main"});
    EXPECT_EQ(FLib.Pliki().Directory().size(), 17u);

    Load("Kodeks karny");
    ASSERT_EQ(Plik.size(), 1u);
    EXPECT_EQ(FirstText(), "three");
    // A decoded block replaces the marker entry: the line goes to Plik and Main comes back empty.
    EXPECT_TRUE(Main.empty());
    EXPECT_TRUE(FLib.Sink().Messages.empty());
}

TEST_F(Volumes, JournalEntriesAreFoundByNumberPositionAndKind)
{
    // The kind 1 record comes first on purpose: a search by number and position alone would open
    // it and read "three".
    Write("2005.rdu", WriteVolume({{12, 345, 1, OneWordBlock(3)},
                                   {12, 345, 0, OneWordBlock(1)},
                                   {12, 345, 0, OneWordBlock(2)},
                                   {7, 8, 1, OneWordBlock(0)}}));
    Load("Dz.U.2005.12.345");
    EXPECT_EQ(Catalogue, (TStringList{"Dz.U.2005.12.345", "Dz.U.2005.12.345", "Dz.U.2005.12.345", "Dz.U.2005.7.8"}));
    ASSERT_EQ(Plik.size(), 1u);
    EXPECT_EQ(FirstText(), "one") << "the first record of kind 0 wins";

    // Kind 1 cannot be opened: the message, a fresh catalogue, and the rest unchanged.
    TPlik before = Plik;
    // The load above has already changed these lists, so the markers are put back before the
    // failing one.
    Main = {"main"};
    Catalogue = {"x"};
    Load("Dz. U. 2005. 7. 8");
    // The message repeats the name as it was typed, spaces included, not in its compact form.
    EXPECT_EQ(FLib.Sink().Messages, (std::vector<std::string>{"Nie ma: Dz. U. 2005. 7. 8"}));
    EXPECT_EQ(Catalogue.size(), 4u);
    EXPECT_TRUE(Plik.SameAs(before));
    EXPECT_EQ(Main, TStringList{"main"});
    EXPECT_TRUE(FLib.Pliki().WorkBufferEmpty());
}

TEST_F(Volumes, TheLastBlockRunsToTheDirectory)
{
    // With a single record there is no next entry whose offset could mark the end of the block.
    Write("1997.rdu", WriteVolume({{88, 553, 0, OneWordBlock(2)}}));
    Load("Dz.U.1997.88.553");
    ASSERT_EQ(Plik.size(), 1u);
    EXPECT_EQ(FirstText(), "two");
}

TEST_F(Volumes, AMissingVolumeChangesNothing)
{
    // No 1999.rdu was written. A volume that is absent is passed over without a message or an
    // exception.
    Load("Dz.U.1999.1.1");
    EXPECT_EQ(Catalogue, TStringList{"old catalogue"});
    EXPECT_EQ(Main, TStringList{"main"});
    EXPECT_TRUE(FLib.Sink().Messages.empty());
}

TEST_F(Volumes, AWrongMagicKeepsThePreviousCatalogue)
{
    Write("2005.rdu", WriteVolume({{12, 345, 0, OneWordBlock(1)}}));
    // A good volume is read first, so that there is a catalogue and a directory to keep.
    Load("Dz.U.2005.12.345", false);
    Bytes bad = WriteVolume({{1, 1, 0, OneWordBlock(1)}});
    // Changes the third byte of the magic "RDU".
    bad[2] = std::byte{'V'};
    Write("2006.rdu", bad);
    Load("Dz.U.2006.1.1");
    EXPECT_EQ(FLib.Sink().Messages, (std::vector<std::string>{"To nie jest plik rocznika Dziennika Ustaw."}));
    EXPECT_EQ(Catalogue, TStringList{"Dz.U.2005.12.345"});
    EXPECT_EQ(FLib.Pliki().Directory().size(), 1u);
    EXPECT_EQ(FLib.Pliki().Directory()[0].Position, 345);
}

TEST_F(Volumes, DamagedVolumesAreErrorsOfThePlatformAndLeaveTheDocumentAlone)
{
    struct Case {
        const char* Name;
        Bytes File;
        bool CatalogueRefilled;
    };
    // A directory entry takes 13 bytes and starts with an 8-byte offset, so two entries fill the
    // last 26 bytes of the file. After the swap the first entry points at the later block and the
    // second at the earlier one.
    Bytes outOfOrder = WriteVolume({{1, 1, 0, OneWordBlock(1)}, {2, 2, 0, OneWordBlock(2)}});
    // Swap the two offsets of the directory.
    const std::size_t dir = outOfOrder.size() - 26;
    std::swap_ranges(outOfOrder.begin() + dir, outOfOrder.begin() + dir + 8, outOfOrder.begin() + dir + 13);

    Bytes pastEnd = WriteVolume({{1, 1, 0, OneWordBlock(1)}});
    pastEnd[pastEnd.size() - 13] = std::byte{0x7F}; // offset far beyond the file

    Bytes hugeDirectory = WriteVolume({{1, 1, 0, OneWordBlock(1)}});
    // These header bytes make the directory larger than the file, so reading fails before the
    // catalogue is touched.
    hugeDirectory[4] = std::byte{0xFF};
    hugeDirectory[5] = std::byte{0xFF};

    const Bytes headerOnly = ToBytes("RDU");

    for (const Case& c : {Case{"out of order", outOfOrder, true}, Case{"past end", pastEnd, true},
                          Case{"huge directory", hugeDirectory, false},
                          Case{"header only", headerOnly, false}}) {
        Write("2001.rdu", c.File);
        Catalogue = {"old"};
        Main = {"main"};
        EXPECT_THROW(Load("Dz.U.2001.1.1"), ReadError) << c.Name;
        // True when the catalogue no longer is the single entry "old". The size is tested first,
        // so an empty list counts as changed and is not indexed.
        EXPECT_EQ(Catalogue.size() != 1 || Catalogue[0] != "old", c.CatalogueRefilled) << c.Name;
        EXPECT_EQ(Main, TStringList{"main"}) << c.Name;
        EXPECT_TRUE(Plik.empty()) << c.Name;
        EXPECT_TRUE(FLib.Pliki().WorkBufferEmpty()) << c.Name;
    }
}

TEST_F(Volumes, AVolumeThatCannotBeOpenedIsAnErrorOfThePlatform)
{
    // A folder with the volume's name exists but cannot be read as a file, which is told apart
    // from a volume that is absent.
    std::filesystem::create_directory(FDir / "2002.rdu");
    EXPECT_THROW(Load("Dz.U.2002.1.1"), FileOpenError);
    EXPECT_EQ(Catalogue, TStringList{"old catalogue"});
}

TEST_F(Volumes, ANumberThatDoesNotConvertStopsTheCall)
{
    // The volume is there, so the exception can come only from the empty number in the name.
    Write("2005.rdu", WriteVolume({{12, 345, 0, OneWordBlock(1)}}));
    EXPECT_THROW(Load("Dz.U.2005..345"), ConvertError);
    EXPECT_EQ(Catalogue, TStringList{"old catalogue"});
}

TEST(DataFolder, TheParentFolderIsUsedWhenTheProgramFolderHasNoCodes)
{
    TempDir top;
    // The program folder is left empty, so the codes can be found only beside it, in the folder
    // above.
    const auto program = top.Path() / "bin";
    std::filesystem::create_directories(program);
    std::filesystem::create_directories(top / "Lexoria");
    WriteFile(top.Path() / "Lexoria" / "Lexoria.rdu", WriteVolume({{0, 0, 0, OneWordBlock(0)}}));
    CollectingSink sink;
    TPliki pliki(sink);
    TStringList catalogue;
    EXPECT_EQ(ResolveDataFolder(pliki, program, catalogue), top.Path() / "Lexoria" / "");
    EXPECT_EQ(catalogue, TStringList{"Kodeks cywilny"});

    // A trailing separator does not count as a level, so both spellings of /a/b give "/a/". The
    // results keep their own separator, which matters because paths with and without one compare
    // unequal. The root has no parent and gives an empty path.
    EXPECT_EQ(ParentFolder("/a/b/"), std::filesystem::path("/a/"));
    EXPECT_EQ(ParentFolder("/a/b"), std::filesystem::path("/a/"));
    EXPECT_EQ(ParentFolder("/"), std::filesystem::path());
}

} // namespace
