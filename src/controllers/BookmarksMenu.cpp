/*
 * Keeps an ordered list of bookmarks, shows it as a menu and lets a dialog edit a copy of it.
 * Changes are made to the list in memory first; Save() then rebuilds the menu and writes the file,
 * if Load() gave one. The dialog's rows carry indexes into its own copy, so reordering and
 * deleting touch the rows, and Bookmarks() puts the result together in row order. Going to a
 * bookmark and making a new one are left to whoever listens to the signals.
 */
#include "BookmarksMenu.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace lexoria {

namespace {

QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }

// Shared by the dialog's tooltip and the menu's status tip, so both give the same reason for a
// greyed entry.
QString GoneTip(const TBookmark& b) { return QStringLiteral("Nie ma w bibliotece: %1").arg(Q(b.Document)); }

} // namespace

// Held is called during construction alone, so the reference need not outlive it.
TBookmarksDialog::TBookmarksDialog(const std::vector<TBookmark>& bookmarks,
                                   const std::function<bool(const std::string&)>& held, QWidget* parent)
    : QDialog(parent), FBookmarks(bookmarks)
{
    setWindowTitle(QStringLiteral("Zakładki"));
    setObjectName(QStringLiteral("fZakladki"));
    FList = new QListWidget(this);
    FList->setObjectName(QStringLiteral("lbZakladki"));
    FList->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::DoubleClicked);
    // The rows are filled before itemChanged is connected, so setting their data and flags does
    // not run the rename handler.
    for (std::size_t i = 0; i < FBookmarks.size(); ++i) {
        auto* item = new QListWidgetItem(Q(FBookmarks[i].Name), FList);
        // The index travels with the item when it moves. With three bookmarks, moving the last up
        // one row leaves the rows holding 0, 2, 1.
        item->setData(Qt::UserRole, int(i));
        // List items are not editable by default; without this flag neither F2, a double click nor
        // the rename button would open an editor.
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        // Greyed by colour, not disabled, so a bookmark whose document is gone can still be
        // renamed, moved or removed.
        if (!held(FBookmarks[i].Document)) {
            item->setForeground(palette().brush(QPalette::Disabled, QPalette::Text));
            item->setToolTip(GoneTip(FBookmarks[i]));
        }
    }
    // A name cleared in place keeps the old one; a long one is cut to what the file holds.
    connect(FList, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        TBookmark& b = FBookmarks[std::size_t(item->data(Qt::UserRole).toInt())];
        // Trims the ends and folds inner runs of white space before cutting, so "  Art.   5 "
        // becomes "Art. 5" and a name of spaces counts as empty.
        QString name = item->text().simplified().left(int(MaxBookmarkNameChars));
        if (name.isEmpty()) name = Q(b.Name);
        b.Name = name.toStdString();
        if (item->text() != name) {
            // Writing the corrected name back would emit itemChanged again and re-enter this
            // handler.
            const QSignalBlocker quiet(FList);
            item->setText(name);
        }
    });

    FUp = new QPushButton(QStringLiteral("W &górę"), this);
    FDown = new QPushButton(QStringLiteral("W &dół"), this);
    FRename = new QPushButton(QStringLiteral("Zmień &nazwę"), this);
    FRemove = new QPushButton(QStringLiteral("&Usuń"), this);
    connect(FUp, &QPushButton::clicked, this, [this] { Move(-1); });
    connect(FDown, &QPushButton::clicked, this, [this] { Move(1); });
    connect(FRename, &QPushButton::clicked, this, [this] { Rename(); });
    connect(FRemove, &QPushButton::clicked, this, [this] { Remove(); });
    connect(FList, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {FUp, FDown, FRename, FRemove}) buttons->addWidget(b);
    buttons->addStretch();
    auto* row = new QHBoxLayout;
    row->addWidget(FList, 1);
    row->addLayout(buttons);
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    box->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    box->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Anuluj"));
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    if (FBookmarks.empty()) layout->addWidget(new QLabel(QStringLiteral("Nie ma zakładek. Dodaje je Ctrl+D."), this));
    layout->addLayout(row);
    layout->addWidget(box);
    resize(480, 320);
    if (FList->count()) FList->setCurrentRow(0);
    UpdateButtons();
}

std::vector<TBookmark> TBookmarksDialog::Bookmarks() const
{
    std::vector<TBookmark> out;
    // Goes by the rows, not by FBookmarks: a removed bookmark is still in the vector but has no
    // row pointing to it.
    for (int i = 0; i < FList->count(); ++i) out.push_back(FBookmarks[std::size_t(FList->item(i)->data(Qt::UserRole).toInt())]);
    return out;
}

void TBookmarksDialog::Move(int by)
{
    const int row = FList->currentRow(), to = row + by;
    // Nothing selected, or already at the end it would move past.
    if (row < 0 || to < 0 || to >= FList->count()) return;
    // Taking the item out and putting the same one back keeps its index, name and greying. The
    // target still fits the shortened list: of three rows, moving row 1 down takes it out, leaves
    // two and inserts at 2, the end.
    QListWidgetItem* item = FList->takeItem(row);
    FList->insertItem(to, item);
    // Taking the item out moved the selection elsewhere. Selecting it again also fires
    // currentRowChanged, which refreshes the buttons.
    FList->setCurrentRow(to);
    FList->setFocus();
}

void TBookmarksDialog::Rename()
{
    // This just opens the editor in place; the itemChanged handler in the constructor stores the
    // new name.
    if (QListWidgetItem* item = FList->currentItem()) FList->editItem(item);
}

void TBookmarksDialog::Remove()
{
    const int row = FList->currentRow();
    if (row < 0) return;
    // takeItem() hands ownership to the caller, hence the delete. The entry in FBookmarks stays,
    // since erasing it would shift the indexes the other rows hold.
    delete FList->takeItem(row);
    // The row that moves up becomes current, or the new last one. Removing row 2 of three selects
    // row 1.
    if (FList->count()) FList->setCurrentRow(std::min(row, FList->count() - 1));
    // The row number can stay the same while the count falls: removing row 1 of three leaves row 1
    // current, now the last, so the down button must go grey.
    UpdateButtons();
    FList->setFocus();
}

void TBookmarksDialog::UpdateButtons()
{
    // The row is -1 when nothing is current, as in an empty list, and all four buttons are then
    // disabled.
    const int row = FList->currentRow();
    FUp->setEnabled(row > 0);
    FDown->setEnabled(row >= 0 && row + 1 < FList->count());
    FRename->setEnabled(row >= 0);
    FRemove->setEnabled(row >= 0);
}

TBookmarksMenu::TBookmarksMenu(QWidget* window, std::function<bool(const std::string&)> held)
    : QObject(window), FWindow(window), FHeld(std::move(held))
{
    FMenu = new QMenu(QStringLiteral("&Zakładki"), window);
    FMenu->setObjectName(QStringLiteral("Zakladki1"));
    FAdd = new QAction(QIcon(QStringLiteral(":/icons/bookmark.svg")), QStringLiteral("&Dodaj zakładkę"), this);
    FAdd->setObjectName(QStringLiteral("DodajZakladke1"));
    FAdd->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    FAdd->setToolTip(QStringLiteral("Dodaj zakładkę (Ctrl+D)"));
    FAdd->setStatusTip(QStringLiteral("Zakładka na przepisie u góry widoku"));
    connect(FAdd, &QAction::triggered, this, &TBookmarksMenu::AddRequested);
    FManage = new QAction(QStringLiteral("&Zarządzaj zakładkami…"), this);
    FManage->setObjectName(QStringLiteral("ZarzadzajZakladkami1"));
    connect(FManage, &QAction::triggered, this, &TBookmarksMenu::Manage);
    // The items are made when the menu opens, so a document imported or gone meanwhile
    // shows as it is now.
    connect(FMenu, &QMenu::aboutToShow, this, &TBookmarksMenu::Rebuild);
    // Gives the menu its fixed actions before it is first opened.
    Rebuild();
}

QStringList TBookmarksMenu::Load(std::filesystem::path file)
{
    // Kept before reading, since Save() writes to this path from now on.
    FFile = std::move(file);
    TBookmarksRead read = LoadBookmarks(FFile);
    FBookmarks = std::move(read.Bookmarks);
    QStringList notes;
    for (const std::string& n : read.Notes) notes << Q(n);
    Rebuild();
    return notes;
}

void TBookmarksMenu::Add(const TBookmark& bookmark)
{
    const auto same = std::find_if(FBookmarks.begin(), FBookmarks.end(), [&](const TBookmark& b) {
        return b.Document == bookmark.Document && b.Label == bookmark.Label && (!b.Label.empty() || b.Line == bookmark.Line);
    });
    if (same != FBookmarks.end()) {
        emit Note(QStringLiteral("Zakładka już jest: %1").arg(Q(same->Name)));
        return;
    }
    FBookmarks.push_back(bookmark);
    // On failure Save() has already emitted its own note, which a success note would contradict.
    if (Save()) emit Note(QStringLiteral("Dodano zakładkę: %1").arg(Q(bookmark.Name)));
}

void TBookmarksMenu::Manage()
{
    // The dialog works on a copy, so cancelling needs no undoing.
    TBookmarksDialog dialog(FBookmarks, FHeld, FWindow);
    if (dialog.exec() != QDialog::Accepted) return;
    std::vector<TBookmark> changed = dialog.Bookmarks();
    // Closing with "OK" but without a change does not write the file.
    if (changed == FBookmarks) return;
    FBookmarks = std::move(changed);
    Save();
}

void TBookmarksMenu::Rebuild()
{
    // Deletes the bookmark actions made for this menu last time. FAdd and FManage belong to this
    // object, so they survive and are put back.
    FMenu->clear();
    FMenu->addAction(FAdd);
    FMenu->addAction(FManage);
    if (FBookmarks.empty()) return;
    FMenu->addSeparator();
    for (std::size_t i = 0; i < FBookmarks.size(); ++i) {
        const TBookmark& b = FBookmarks[i];
        // The name as it is: an ampersand in it is no mnemonic.
        QAction* a = FMenu->addAction(Q(b.Name).replace(QLatin1Char('&'), QStringLiteral("&&")));
        // Asked anew at each rebuild, so the greying follows what the library holds now.
        if (FHeld(b.Document)) {
            // Document "Kodeks" with label "art. 5" gives "Kodeks, art. 5"; without a label the
            // comma goes too. A stored Version adds the remark that the newest one is opened.
            a->setStatusTip(Q(b.Document) + (b.Label.empty() ? QString() : QStringLiteral(", ") + Q(b.Label)) +
                            (b.Version.empty() ? QString() : QStringLiteral(" — zakładka z wcześniejszej wersji; otwiera najnowszą")));
            // The bookmark is captured by value: b refers into FBookmarks, which Add(), Manage()
            // and Load() may reallocate or replace while this action exists.
            connect(a, &QAction::triggered, this, [this, b] { emit Go(b); });
        } else {
            a->setEnabled(false);
            a->setStatusTip(GoneTip(b));
        }
    }
}

// The list in memory stays as the user made it when it cannot be saved; the note says why.
bool TBookmarksMenu::Save()
{
    // Done before writing, so the menu matches the list in memory even if the write fails.
    Rebuild();
    // Having no file counts as success, so Add() still confirms a bookmark that lasts for this
    // run.
    if (FFile.empty()) return true;
    try {
        SaveBookmarks(FFile, FBookmarks);
        return true;
    } catch (const std::exception& e) {
        // Turned into a note here, so callers need no handler of their own.
        emit Note(QStringLiteral("Nie zapisano zakładek: %1").arg(QString::fromUtf8(e.what())));
        return false;
    }
}

} // namespace lexoria
