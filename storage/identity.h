#pragma once
// The application's identity for Qt: name "NYM Control", organisation
// "Morvane", the project version. With it QStandardPaths' AppDataLocation is
// the data folder (docs/data-files.md), and the desktop matches the window to
// nym-control.desktop.
namespace nym {

// Sets name, organisation and version; callable before the QApplication exists.
void SetApplicationIdentity();
// Sets what needs the application object (the desktop file name).
void SetGuiIdentity();

}  // namespace nym
