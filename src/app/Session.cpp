/*
 * Turns a settings file into a TSession and back through QSettings, both halves using the same key
 * names. Loading first vets the raw bytes, then reads key by key: trouble with the whole file sets
 * it aside and returns the defaults, trouble with one entry leaves that entry's default and adds a
 * note. Saving fills a temporary file and puts it in place only after QSettings has reported no
 * error. A key, or the way a value is spelt, has to change in both halves at once, or saved values
 * are skipped at the next start.
 */
#include "Session.h"

#include "DataFolder.h"
#include "Utf8.h"
#include "SafeWrite.h"
#include "SetAside.h"
#include "TRichView.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>

#include <cstdlib>

namespace fs = std::filesystem;

namespace lexoria {

namespace {

// A file this large is no settings file of ours: it is not read at all.
constexpr std::uintmax_t MaxSessionBytes = 1 << 20;

// Goes through UTF-16, so the result does not depend on the 8-bit encoding of the locale.
QString Native(const fs::path& p) { return QString::fromStdU16String(p.u16string()); }

// Leaves out untouched unless the value is accepted, so the caller's default survives. A missing
// key returns false silently; one that is no number or lies outside low..high, both ends allowed,
// also adds a note.
bool ReadInt(const QSettings& s, const QString& key, int low, int high, int& out, QStringList& notes)
{
    if (!s.contains(key)) return false;
    bool ok = false;
    const int v = s.value(key).toInt(&ok);
    if (!ok || v < low || v > high) {
        notes << QStringLiteral("pominięto ustawienie %1").arg(key);
        return false;
    }
    out = v;
    return true;
}

bool ReadBool(const QSettings& s, const QString& key, bool& out, QStringList& notes)
{
    if (!s.contains(key)) return false;
    const QString v = s.value(key).toString();
    // Only these two exact spellings count, the ones QSettings writes for a bool; "1" or "True" is
    // noted and skipped.
    if (v != QLatin1String("true") && v != QLatin1String("false")) {
        notes << QStringLiteral("pominięto ustawienie %1").arg(key);
        return false;
    }
    out = v == QLatin1String("true");
    return true;
}

// Whether the bytes read as a settings file at all: text in UTF-8, each line a [group], a
// key=value or a comment. Qt's reader takes any bytes and finds no keys in them, so a file
// that is not one would be overwritten at the next save instead of set aside.
bool ReadsAsSettings(const QByteArray& bytes)
{
    if (!IsValidUtf8(std::string_view(bytes.constData(), std::size_t(bytes.size())))) return false;
    for (const QByteArray& raw : bytes.split('\n')) {
        const QByteArray line = raw.trimmed();
        // Looks at the untrimmed line, because trimmed() would already have removed a form feed or
        // vertical tab at its ends.
        for (char c : raw)
            if (std::uint8_t(c) < 0x20 && c != '\t' && c != '\r') return false;
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#')) continue;
        // "[styles]" and "zoom=120" pass; "[styles" and a bare "zoom" make the whole file count as
        // damaged.
        if (line.startsWith('[') ? !line.endsWith(']') : !line.contains('=')) return false;
    }
    return true;
}

} // namespace

fs::path SessionFile()
{
    const fs::path config = XdgUserFolder("XDG_CONFIG_HOME", ".config");
    // An empty folder must stay empty: joined with the names it would give a path relative to the
    // current directory.
    return config.empty() ? fs::path() : config / "lexoria" / "lexoria.conf";
}

fs::path BookmarksFile()
{
    const fs::path folder = UserLibraryFolder();
    return folder.empty() ? fs::path() : folder / "bookmarks.json";
}

TSessionRead LoadSession(const fs::path& file)
{
    TSessionRead read;
    std::error_code ec;
    // An empty path, or one that cannot be queried, ends here too: defaults, Found false and no
    // note.
    if (!fs::exists(file, ec)) return read;
    // Shared exit for a file that cannot be used. It runs before any setting is read, so the
    // result holds defaults, Found false and the one note.
    const auto damaged = [&](const QString& why) {
        const fs::path aside = SetAsideDamaged(file).value_or(fs::path());
        read.Notes << QStringLiteral("Ustawienia %1 %2; odłożono je jako %3, użyto domyślnych.")
                          .arg(Native(file), why, Native(aside.filename()));
        return read;
    };
    // file_size returns the largest possible number on an error, so a file that cannot be measured
    // also fails the limit. Exactly 1048576 bytes still pass.
    if (!fs::is_regular_file(file, ec) || fs::file_size(file, ec) > MaxSessionBytes) return damaged(QStringLiteral("są uszkodzone"));
    {
        // The inner scope closes this handle before QSettings opens the same file.
        QFile raw(Native(file));
        if (!raw.open(QIODevice::ReadOnly) || !ReadsAsSettings(raw.read(qint64(MaxSessionBytes))))
            return damaged(QStringLiteral("są uszkodzone"));
    }
    QSettings s(Native(file), QSettings::IniFormat);
    if (s.status() != QSettings::NoError) return damaged(QStringLiteral("są uszkodzone"));
    // From here on the file is accepted: a bad entry is skipped with a note and the file is no
    // longer set aside.
    read.Found = true;
    TSession& session = read.Session;
    QStringList& notes = read.Notes;

    const int count = s.beginReadArray(QStringLiteral("documents"));
    // Entries past the 200th are ignored without a note; the highest index accepted for the active
    // document, 199, matches this limit.
    for (int i = 0; i < std::min(count, 200); ++i) {
        s.setArrayIndex(i);
        TSession::TOpen open;
        open.Document = s.value(QStringLiteral("document")).toString().toStdString();
        int line = 0;
        // The result is not needed: on a missing or bad value line is still 0 and the document
        // opens at its start.
        ReadInt(s, QStringLiteral("line"), 0, 10'000'000, line, notes);
        open.Line = line;
        // Written only for a version other than the act's default one.
        if (const QString version = s.value(QStringLiteral("version")).toString(); version.size() <= 100)
            open.Version = version.toStdString();
        // Counts UTF-8 bytes, while the version's limit of 100 counts UTF-16 units. A longer
        // version is dropped without a note and the document is kept with Version empty.
        if (open.Document.empty() || open.Document.size() > 200)
            notes << QStringLiteral("pominięto dokument nr %1").arg(i + 1);
        else
            session.Documents.push_back(open);
    }
    s.endArray();
    ReadInt(s, QStringLiteral("active"), -1, 199, session.Active, notes);

    if (s.childGroups().contains(QStringLiteral("styles"))) {
        TRVStyle styles = DocumentStyleTable();
        // The styles are taken all or none: one missing or bad value clears this, and
        // session.Styles stays unset. The &= still evaluates its right side after a failure, so
        // later bad numbers are noted as well.
        bool whole = true;
        s.beginGroup(QStringLiteral("styles"));
        int background = 0;
        whole &= ReadInt(s, QStringLiteral("background"), 0, 0xFFFFFF, background, notes);
        styles.Color = TColor(background);
        for (int i = 0; i < StyleCount; ++i) {
            TFontInfo& f = styles.TextStyles[std::size_t(i)];
            const QString at = QString::number(i) + QLatin1Char('/');
            const QString font = s.value(at + QStringLiteral("font")).toString();
            int size = 0, color = 0;
            // The word "system" keeps the colour DocumentStyleTable gave this style; otherwise a
            // number from 0 to 0xFFFFFF is required.
            const bool systemColour = s.value(at + QStringLiteral("color")).toString() == QLatin1String("system");
            whole &= !font.isEmpty() && font.size() < 100 && ReadInt(s, at + QStringLiteral("size"), 1, 1000, size, notes) &&
                     (systemColour || ReadInt(s, at + QStringLiteral("color"), 0, 0xFFFFFF, color, notes));
            f.FontName = font.toStdString();
            f.Size = size;
            if (!systemColour) f.Color = TColor(color);
        }
        s.endGroup();
        if (whole)
            session.Styles = styles;
        else
            notes << QStringLiteral("pominięto czcionki i kolory");
    }
    ReadInt(s, QStringLiteral("zoom"), TRVStyleTable::MinZoom, TRVStyleTable::MaxZoom, session.Zoom, notes);
    ReadBool(s, QStringLiteral("largeButtons"), session.LargeButtons, notes);
    ReadInt(s, QStringLiteral("buttonStyle"), 0, 2, session.ButtonStyle, notes);
    ReadBool(s, QStringLiteral("codeList"), session.CodeList, notes);
    ReadBool(s, QStringLiteral("contents"), session.Contents, notes);
    // Taken without a check; a missing key gives an empty array.
    session.Geometry = s.value(QStringLiteral("geometry")).toByteArray();
    return read;
}

bool SaveSession(const fs::path& file, const TSession& session, QString* reason)
{
    // A settings file kept as a link elsewhere stays a link: its target is written.
    const fs::path target = FollowLinks(file);
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    // Named with the process, so that the next start can tell a killed save's file.
    TReplacement out(target, ec, ".tmp-" + std::to_string(QCoreApplication::applicationPid()) + "-");
    if (ec) {
        if (reason) *reason = QStringLiteral("nie można zapisać %1: %2").arg(Native(target), QString::fromStdString(SystemReason(ec.value())));
        return false;
    }
    {
        // Written into the fresh empty file, so that nothing of the old one is merged in.
        QSettings s(Native(out.TemporaryPath()), QSettings::IniFormat);
        // Giving the size up front writes it even for an empty list, which then reads back as 0
        // documents.
        s.beginWriteArray(QStringLiteral("documents"), int(session.Documents.size()));
        for (std::size_t i = 0; i < session.Documents.size(); ++i) {
            s.setArrayIndex(int(i));
            s.setValue(QStringLiteral("document"), QString::fromStdString(session.Documents[i].Document));
            s.setValue(QStringLiteral("line"), session.Documents[i].Line);
            if (!session.Documents[i].Version.empty())
                s.setValue(QStringLiteral("version"), QString::fromStdString(session.Documents[i].Version));
        }
        s.endArray();
        s.setValue(QStringLiteral("active"), session.Active);
        // Unset styles write no group, and LoadSession then leaves Styles unset without a note.
        if (session.Styles) {
            s.beginGroup(QStringLiteral("styles"));
            // Only the low 24 bits are kept, since LoadSession refuses anything above 0xFFFFFF.
            s.setValue(QStringLiteral("background"), int(session.Styles->Color & 0xFFFFFF));
            for (int i = 0; i < StyleCount; ++i) {
                const TFontInfo& f = session.Styles->TextStyles[std::size_t(i)];
                const QString at = QString::number(i) + QLatin1Char('/');
                s.setValue(at + QStringLiteral("font"), QString::fromStdString(f.FontName));
                s.setValue(at + QStringLiteral("size"), f.Size);
                // Saved as a word, because the masked number would come back as a fixed colour.
                if (IsSystemColor(f.Color))
                    s.setValue(at + QStringLiteral("color"), QStringLiteral("system"));
                else
                    s.setValue(at + QStringLiteral("color"), int(f.Color & 0xFFFFFF));
            }
            s.endGroup();
        }
        s.setValue(QStringLiteral("zoom"), session.Zoom);
        s.setValue(QStringLiteral("largeButtons"), session.LargeButtons);
        s.setValue(QStringLiteral("buttonStyle"), session.ButtonStyle);
        s.setValue(QStringLiteral("codeList"), session.CodeList);
        s.setValue(QStringLiteral("contents"), session.Contents);
        s.setValue(QStringLiteral("geometry"), session.Geometry);
        // Forces the write now, so that status() tells of a failure while the target can still be
        // left alone.
        s.sync();
        if (s.status() != QSettings::NoError) {
            if (reason) *reason = QStringLiteral("nie można zapisać %1").arg(Native(target));
            return false;
        }
    }
    // Runs after the scope above has destroyed the QSettings object, so nothing writes to the
    // temporary file any more.
    if ((ec = out.Commit("session"))) {
        if (reason) *reason = QStringLiteral("nie można zapisać %1: %2").arg(Native(target), QString::fromStdString(SystemReason(ec.value())));
        return false;
    }
    return true;
}

} // namespace lexoria
