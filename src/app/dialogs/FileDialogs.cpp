/*
 * ChooseFile either calls a replaceable chooser kept in a function-local static or runs a real
 * QFileDialog. The real path remembers the folder of the last file chosen in another static and
 * starts there next time. SetFileChooser only swaps the first static.
 */
#include "app/dialogs/FileDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <utility>

namespace tarvex::app {
namespace {

// The chooser starts empty, which selects the real dialog.
FileChooser& ChooserSeam() {
    static FileChooser chooser;
    return chooser;
}

QString& StartFolder() {
    static QString folder;
    return folder;
}

QString ChooseWithDialog(QWidget* parent, const FileRequest& request) {
    const QString folder = StartFolder().isEmpty() ? QDir::homePath() : StartFolder();
    QFileDialog dialog(parent, request.title, folder, request.filter);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // A save accepts any name, while an open accepts only an existing file.
    dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(request.defaultSuffix);
    if (request.save && !request.defaultName.isEmpty()) {
        dialog.selectFile(request.defaultName);
    }
    // A cancel, or an accept with no selection, answers an empty text and leaves the start folder
    // as it was.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    const QString chosen = dialog.selectedFiles().constFirst();
    // The folder is remembered only after a successful choice.
    StartFolder() = QFileInfo(chosen).absolutePath();
    return chosen;
}

}  // namespace

void SetFileChooser(FileChooser chooser) {
    ChooserSeam() = std::move(chooser);
}

QString ChooseFile(QWidget* parent, const FileRequest& request) {
    const FileChooser& seam = ChooserSeam();
    // An empty std::function tests false, so it falls back to the real dialog.
    return seam ? seam(parent, request) : ChooseWithDialog(parent, request);
}

}  // namespace tarvex::app
