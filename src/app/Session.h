#pragma once
// What the window keeps between runs, in $XDG_CONFIG_HOME/lexoria/lexoria.conf (an INI file
// of QSettings): the open documents in tab order with the line each was read at, the active
// one, the fonts and colours of the documents, their zoom, the size of the tabs' close buttons, the
// toolbar's style, which lists are shown, and the window's place and size. The file is
// written whole to a temporary file and renamed into place; a damaged one is set aside and
// the defaults used, an entry of the wrong kind skipped, never the program stopped.

#include "RVStyle.h"

#include <QByteArray>
#include <QStringList>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lexoria {

struct TSession {
    struct TOpen {
        std::string Document; // UTF-8: a code's title or a journal's reference
        std::int32_t Line = 0;
        std::string Version; // UTF-8: the act's version shown, when not its default one
    };
    std::vector<TOpen> Documents;
    int Active = -1;
    std::optional<TRVStyle> Styles; // fonts, sizes, colours and the documents' background
    int Zoom = 100;                 // per cent: the documents' text on the screen
    bool LargeButtons = false;
    int ButtonStyle = 1; // 0 pictures, 1 pictures and captions, 2 captions
    bool CodeList = true, Contents = true;
    QByteArray Geometry;
};

struct TSessionRead {
    TSession Session;
    bool Found = false;
    QStringList Notes; // for the status bar: what was skipped, what was set aside
};

// $XDG_CONFIG_HOME/lexoria/lexoria.conf (~/.config by default); empty when there is no home.
std::filesystem::path SessionFile();
// The user's bookmarks: bookmarks.json in their own library folder ($XDG_DATA_HOME/lexoria);
// empty when nothing says where that is.
std::filesystem::path BookmarksFile();
TSessionRead LoadSession(const std::filesystem::path& file);
// False (with the reason) when it could not be written; the old file then stays.
bool SaveSession(const std::filesystem::path& file, const TSession& session, QString* reason = nullptr);

} // namespace lexoria
