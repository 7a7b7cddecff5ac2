// A damaged library in the window: start, open every code, click every marker, follow every
// journal link, search. Whatever the damage, the window keeps working, nothing crashes and
// nothing is written into the data folder; structural damage ends with a message.
#include "TextFixtures.h"
#include "Fixtures.h"
#include "Folding.h"
#include "LexoriaApplication.h"
#include "MainWindowFixture.h"
#include "Packer.h"
#include "Przypis.h"

#include <QApplication>
#include <QLineEdit>
#include <QStatusBar>

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <random>

using namespace lexoria;
namespace fs = std::filesystem;

using test::Cp;

namespace {


// Two codes with footnotes that cite a journal entry the library holds, and one it does not.
void WriteLibrary(const fs::path& dir)
{
    // The [*] markers and the "* " lines after @footnotes match in number: two in kc.txt, one in
    // kk.txt. The intact case counts tabs and footnote windows from these, so a change here must
    // be carried over there.
    std::vector<TSourceFile> sources = {
        {"kc.txt", {Cp("@name Kodeks cywilny"), "USTAWA", Cp("Art. 1. Kodeks reguluje stosunki cywilnoprawne.[*]"),
                    Cp("Art. 2. Zasiedzenie nieruchomości następuje po latach.[*]"), "@footnotes",
                    "* Zmieniony przez art. 1 ustawy (Dz.U.2005.12.345).", "* Zmieniony przez ustawę (Dz. U. 1996. 24. 110)."}},
        {"kk.txt", {Cp("@name Kodeks karny"), Cp("Art. 1. Przestępstwem jest czyn zabroniony.[*]"), "@footnotes",
                    "* W brzmieniu ustalonym przez ustawę (Dz.U.2005.12.345)."}},
        {"dz.txt", {"@name Dz.U.2005.12.345", "USTAWA", Cp("Art. 1. W ustawie Kodeks cywilny wprowadza się zmiany.")}},
    };
    const TPackedLibrary lib = Pack(sources);
    fs::create_directories(dir / "Lexoria" / "Dzienniki Ustaw");
    // The dictionary lies in the root and the volumes below Lexoria. The damage cases reach the
    // files by these same paths.
    test::WriteFile(dir / "Zuvadaruv.sko", lib.Dictionary);
    for (const auto& [name, bytes] : lib.Volumes) test::WriteFile(dir / "Lexoria" / name, bytes);
    for (const auto& name : lib.Availability) test::WriteFile(dir / "Lexoria" / "Dzienniki Ustaw" / name, {});
}

// Every file under a folder with its bytes: what must not change.
std::map<std::string, std::string> Snapshot(const fs::path& dir)
{
    std::map<std::string, std::string> files;
    // Errors go into ec instead of being thrown, so a folder that cannot be read gives an empty
    // map and the test goes on.
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, fs::directory_options::skip_permission_denied, ec), end; !ec && it != end;
         it.increment(ec)) {
        // A folder gets a marker in place of bytes, so an empty folder that appears, or a file
        // that turns into a folder, shows as a difference.
        std::string bytes = it->is_directory(ec) ? "<folder>" : "";
        if (it->is_regular_file(ec)) {
            std::ifstream in(it->path(), std::ios::binary);
            bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        // Paths are kept relative to dir, and the map sorts them, so two snapshots compare equal
        // whatever order the file system lists them in.
        files[fs::relative(it->path(), dir).string()] = bytes;
    }
    return files;
}

std::string Read(const fs::path& p)
{
    // A file that cannot be opened reads as an empty string; no error is raised.
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void Write(const fs::path& p, const std::string& bytes)
{
    // The old content is dropped first, so writing half a volume really leaves a shorter file.
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Clicks every link of a viewer where a user sees it.
void ClickEveryLink(TRichView* viewer)
{
    const TRVDocument& doc = viewer->Document();
    // Count and visibility are asked again on each pass, because a click can bring another tab
    // forward and hide this viewer. The walk then stops, as a user could no longer click there.
    for (std::size_t i = 0; i < doc.ItemCount() && viewer->isVisible(); ++i) {
        // A negative jump number means plain text, not a link.
        if (doc.JumpNumber(doc.Item(i)) < 0) continue;
        const QRect rect = viewer->ItemRect(i);
        viewer->ScrollToY(rect.top());
        // ItemRect is in document coordinates while the click needs viewport ones. The scroll
        // position is read back because the view cannot scroll past its end: for an item centred
        // at 910 in a view that stops at 700, the click lands at 210.
        QTest::mouseClick(viewer->viewport(), Qt::LeftButton, {}, rect.center() - QPoint(0, viewer->ScrollY()));
        // Opening a journal from a footnote is a queued request, so it takes effect only once
        // events run.
        QApplication::processEvents();
    }
}

struct Damage {
    const char* Name;
    bool Structural; // must end with a message or an error on screen
    // Runs on the finished library, before the window is built on it.
    std::function<void(const fs::path& dir)> Apply;
};

class DamagedLibrary : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedLibrary, TheWindowSurvivesAndWritesNothingThere)
{
    const Damage& damage = GetParam();
    test::TempDir dir, cache;
    WriteLibrary(dir.Path());
    damage.Apply(dir.Path());
    // Taken after the damage is done, so only what the window itself changes can make the final
    // comparison fail.
    const auto before = Snapshot(dir / "Lexoria");
    // Set before the window exists, so that the search index goes into this test's own folder.
    qputenv("XDG_CACHE_HOME", QByteArray::fromStdString(cache.Path().string()));
    auto dlg = std::make_shared<test::ScriptedDialogs>();
    {
        // The window lives in an inner scope and is destroyed before the second snapshot, which
        // therefore also covers whatever happens on closing.
        TfLexoria window(dir.Path(), dlg);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Kept now, since the clicks below can replace the status bar text.
        const QString startMessage = window.statusBar()->currentMessage();
        auto* codes = window.findChild<TUserListBox*>("clbSpisKodeksow");
        for (int row = 0; row < codes->count(); ++row) {
            QTest::mouseClick(codes->viewport(), Qt::LeftButton, {}, codes->CheckBoxRect(row).center());
            QApplication::processEvents();
        }
        // Every tab in turn (journals opened on the way included): every marker, then every
        // link of the footnote windows it opened.
        auto* tabs = window.findChild<TPageExtControl*>("pcTablica");
        // The count is read anew each time because journals opened on the way add tabs; the limit
        // of 8 keeps the walk finite.
        for (int t = 0; tabs && t < tabs->count() && t < 8; ++t) {
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(t).center());
            QApplication::processEvents();
            if (auto* viewer = tabs->currentWidget() ? tabs->currentWidget()->findChild<TRichView*>() : nullptr)
                ClickEveryLink(viewer);
            // Footnote windows are hidden along with their document, so the visible ones belong to
            // the tab in front.
            for (TfPrzypis* footnote : window.findChildren<TfPrzypis*>())
                if (footnote->isVisible())
                    for (TRichView* viewer : footnote->findChildren<TRichView*>()) ClickEveryLink(viewer);
            QApplication::processEvents();
        }
        auto* search = window.findChild<QLineEdit*>("eSzukajWBibliotece");
        QTest::keyClicks(search, "ustawa");
        QTest::keyClick(search, Qt::Key_Return);
        // The index is built in the background, so the test waits for it before it judges the
        // window.
        window.WaitForIndex();
        QApplication::processEvents();
        // Still working: the menus answer and the window is there.
        EXPECT_TRUE(window.isVisible());
        QTest::keyClick(&window, Qt::Key_F3);
        if (damage.Structural) {
            // One of three signs is enough: a message box, a question, or a status bar text at
            // start that says the library is damaged.
            EXPECT_TRUE(!dlg->Messages.empty() || !dlg->LastQuestion.isEmpty() || startMessage.contains("uszkodzony"))
                << damage.Name;
        }
        // Made a std::string because comparing two char pointers would compare addresses, not
        // text.
        if (std::string(damage.Name) == "intact") {
            // The walk reaches everything: both codes, the journal from a footnote link.
            auto* tabs = window.findChild<TPageExtControl*>("pcTablica");
            ASSERT_NE(tabs, nullptr);
            // Two codes and the one journal the library holds make three tabs; a second link to
            // that journal adds none.
            EXPECT_EQ(tabs->count(), 3);
            EXPECT_GE(window.FootnoteWindows().size(), 3u);
            EXPECT_TRUE(dlg->Messages.empty());
            // A whole use: find, save as HTML and as PDF, elsewhere; the data folder stays
            // byte for byte as it was (checked below).
            QTest::keyClicks(window.findChild<QLineEdit*>("eSzukaj"), "ustaw");
            test::TempDir out;
            // The path has no extension here, yet kc.html is expected below, so saving has to add
            // it. The PDF path is given in full.
            dlg->Save = TSaveChoice{QString::fromStdString((out / "kc").string()), 1};
            window.Zapisz1Click();
            dlg->Pdf = QString::fromStdString((out / "kc.pdf").string());
            window.ZapiszPdfClick();
            EXPECT_TRUE(fs::exists(out / "kc.html") && fs::exists(out / "kc.pdf"));
            EXPECT_TRUE(dlg->Messages.empty());
        }
    }
    EXPECT_EQ(Snapshot(dir / "Lexoria"), before) << "the data folder changed";
    qunsetenv("XDG_CACHE_HOME");
    // Gives the owner access again after the unreadable case, so the folder can be listed and
    // removed.
    for (const fs::path& p : {dir / "Lexoria"}) fs::permissions(p, fs::perms::owner_all, fs::perm_options::add);
}

void FlipBytes(const fs::path& file, unsigned seed)
{
    std::string bytes = Read(file);
    // A fixed seed makes mt19937 yield the same sequence on every run, so a failing case can be
    // repeated.
    std::mt19937 random(seed);
    // The mask runs from 1 to 255 and is never 0, so each step really changes the byte it hits.
    // The file must not be empty, as the position is taken modulo its size.
    for (int i = 0; i < 24; ++i) bytes[random() % bytes.size()] ^= char(1 + random() % 255);
    Write(file, bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedLibrary,
    ::testing::Values(
        Damage{"intact", false, [](const fs::path&) {}},
        Damage{"volume_cut_short", true,
               [](const fs::path& d) {
                   const std::string v = Read(d / "Lexoria" / "Lexoria.rdu");
                   Write(d / "Lexoria" / "Lexoria.rdu", v.substr(0, v.size() / 2));
               }},
        Damage{"directory_past_the_end", true,
               [](const fs::path& d) {
                   std::string v = Read(d / "Lexoria" / "Lexoria.rdu");
                   // The count is in bytes 4 and 5, low byte first. The casts matter where char is
                   // signed: byte 0xC8 would otherwise count as -56 instead of 200.
                   const std::size_t entries = std::uint8_t(v[4]) | std::size_t(std::uint8_t(v[5])) << 8;
                   // The volume ends in count + 1 records of 13 bytes, and this is where the first
                   // begins. With 3 entries it lies 52 bytes before the end.
                   const std::size_t record = v.size() - 13 * (entries + 1);
                   // Six bytes of 7F and two zeros, read low byte first, make a huge number that
                   // is still positive in 64 bits.
                   for (int k = 0; k < 8; ++k) v[record + std::size_t(k)] = k < 6 ? '\x7F' : '\0';
                   Write(d / "Lexoria" / "Lexoria.rdu", v);
               }},
        Damage{"dictionary_with_a_wild_count", true,
               [](const fs::path& d) {
                   std::string v = Read(d / "Zuvadaruv.sko");
                   // Together with the next line this makes bytes 4 to 7 read, low byte first, as
                   // 2147483647, the largest signed 32-bit number.
                   v[4] = v[5] = v[6] = '\xFF';
                   v[7] = '\x7F';
                   Write(d / "Zuvadaruv.sko", v);
               }},
        Damage{"bytes_flipped_seed_1", false, [](const fs::path& d) { FlipBytes(d / "Lexoria" / "Lexoria.rdu", 1); }},
        Damage{"bytes_flipped_seed_2", false, [](const fs::path& d) { FlipBytes(d / "Lexoria" / "Lexoria.rdu", 2); }},
        Damage{"bytes_flipped_seed_3", false, [](const fs::path& d) { FlipBytes(d / "Zuvadaruv.sko", 3); }},
        Damage{"availability_file_is_a_folder", true,
               [](const fs::path& d) {
                   const fs::path entry = d / "Lexoria" / "Dzienniki Ustaw" / "Dz.U.2005.12.345.txt";
                   // The file has to go first, as a folder cannot be created under a name already
                   // taken.
                   fs::remove(entry);
                   fs::create_directory(entry);
               }},
        Damage{"data_folder_unreadable", false,
               [](const fs::path& d) {
                   if (geteuid() == 0) GTEST_SKIP() << "root reads every folder";
                   fs::permissions(d / "Lexoria", fs::perms::none);
               }}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.Name); });

} // namespace

int main(int argc, char** argv)
{
    // Qt needs the application object before the first widget, so it is made before the tests run.
    LexoriaApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
