#pragma once
// Noticing that another program wrote the library the window reads: the folders that hold it
// (and the user's own library folder, whose library wins once it is there) are watched, and
// a change that makes another library or another generation of it current is reported once
// the writes have settled. A window then reads the library anew, whole: a library of
// generations (Generations.h) is read from one generation until then, so the text shown never
// mixes an old dictionary with new volumes.

#include <QObject>
#include <QTimer>

#include <filesystem>

class QFileSystemWatcher;

namespace lexoria {

class TLibraryWatch final : public QObject {
    Q_OBJECT
public:
    explicit TLibraryWatch(QObject* parent);

    // The library now read: its data folder as found (DIR/Lexoria/) and the generation read
    // from (empty for plain folders); what counts as a change is measured against these.
    void Watch(const std::filesystem::path& place, const std::filesystem::path& generation);

signals:
    void Changed();

private:
    void Check();

    QFileSystemWatcher* FWatcher;
    QTimer FSettle;
    std::filesystem::path FFolder, FGeneration;
    bool FUserLibrary = false;
};

} // namespace lexoria
