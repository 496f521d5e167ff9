#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace tarvex::app {

// What a file dialog of the program is asked for: the macro files, the library and the profile
// files all open and save through it.
struct FileRequest {
    bool save = false;
    QString title;
    QString filter;         // "psf file(*.psf)"
    QString defaultSuffix;  // "psf"
    QString defaultName;    // a save's proposed file name, without a folder
};
// Answers the chosen file's full path, or an empty text when the user cancelled.
using FileChooser = std::function<QString(QWidget* parent, const FileRequest& request)>;

// Replaces the platform's file dialogs for every caller (static, like the modal seam);
// nullptr puts them back.
void SetFileChooser(FileChooser chooser);

// Asks the user for a file: the platform's dialog, or what SetFileChooser put in its place.
// The dialog opens in the folder of the file chosen last in this run, so that an export and the
// import that follows meet in one place, and in the home folder before that, where a user looks
// first (the program's working folder means nothing to him).
QString ChooseFile(QWidget* parent, const FileRequest& request);

}  // namespace tarvex::app
