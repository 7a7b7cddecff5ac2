#pragma once
// The reader's bookmarks in the window: "Dodaj zakładkę" (Ctrl+D), the menu "Zakładki" that
// lists them (a click goes there) and the manager that renames, reorders and deletes them.
// The window says what the provision in view is and goes where a bookmark leads; this keeps
// the list and its file. A bookmark of a document the library no longer holds stays, greyed.

#include "Bookmarks.h"

#include <QDialog>
#include <QObject>
#include <QStringList>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QListWidget;
class QMenu;
class QPushButton;

namespace lexoria {

// The manager: the bookmarks in their order, renamed in place; nothing changes until "OK".
class TBookmarksDialog final : public QDialog {
public:
    TBookmarksDialog(const std::vector<TBookmark>& bookmarks, const std::function<bool(const std::string&)>& held,
                     QWidget* parent);
    std::vector<TBookmark> Bookmarks() const;
    QListWidget* List() const { return FList; }

private:
    void Move(int by);
    void Rename();
    void Remove();
    void UpdateButtons();

    std::vector<TBookmark> FBookmarks; // as given; the list's items keep their index
    QListWidget* FList;
    QPushButton *FUp, *FDown, *FRename, *FRemove;
};

class TBookmarksMenu final : public QObject {
    Q_OBJECT
public:
    // held: whether the library holds a document of that title or reference (UTF-8).
    TBookmarksMenu(QWidget* window, std::function<bool(const std::string&)> held);

    // Reads the bookmarks kept in file, which later changes are saved to; what was skipped
    // or set aside, for the status bar. Without a file the bookmarks last for this run.
    QStringList Load(std::filesystem::path file);
    const std::vector<TBookmark>& Bookmarks() const { return FBookmarks; }

    QMenu* Menu() const { return FMenu; }
    QAction* AddAction() const { return FAdd; }
    QAction* ManageAction() const { return FManage; }

    // Adds a bookmark (one of the same place already kept is not added twice) and saves.
    void Add(const TBookmark& bookmark);
    // Opens the manager; its changes are saved when it is closed with "OK".
    void Manage();

signals:
    void AddRequested(); // "Dodaj zakładkę": the window makes the bookmark of what is in view
    void Go(const lexoria::TBookmark& bookmark);
    void Note(const QString& text);

private:
    void Rebuild();
    bool Save(); // false, with a note, when the file could not be written

    QWidget* FWindow;
    std::function<bool(const std::string&)> FHeld;
    std::filesystem::path FFile;
    std::vector<TBookmark> FBookmarks;
    QMenu* FMenu;
    QAction *FAdd, *FManage;
};

} // namespace lexoria
