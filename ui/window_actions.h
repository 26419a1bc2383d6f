#pragma once

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;
class QWidget;

namespace morvane {

// The main window's commands as actions, each with its fixed object name,
// caption, hint and keys. The window connects them to its slots and turns
// them on and off; the menus and the tool bar show them.
struct TWindowActions {
  // File and Help; their keys act anywhere in the window.
  QAction* newImage = nullptr;   // "FileNew1"
  QAction* open = nullptr;       // "FileOpen1"
  QAction* save = nullptr;       // "FileSave1"
  QAction* saveAs = nullptr;     // "FileSaveAs1"
  QAction* writeCard = nullptr;  // "FileWriteCard1", "Write to card..."
  QAction* exit = nullptr;       // "FileExit1"
  QAction* guide = nullptr;      // "HelpContents1", "Help"
  QAction* about = nullptr;      // "HelpAbout1"
  // The language of the window, checkable, one checked: "Русский" and
  // "English", each named in its own language.
  QAction* russian = nullptr;  // "LanguageRussian"
  QAction* english = nullptr;  // "LanguageEnglish"
  // The grid's popup menu. The keys of the first four act only while the
  // grid has the focus; elsewhere Insert and Delete keep their usual meaning.
  QAction* insert = nullptr;     // "N2", "Insert"
  QAction* remove = nullptr;     // "N3", "Remove"
  QAction* moveUp = nullptr;     // "MoveFddUp", "Move up"
  QAction* moveDown = nullptr;   // "MoveFddDown", "Move down"
  QAction* extract = nullptr;    // "ExtractFloppy", "Extract floppy..."
  QAction* newCard = nullptr;    // "NewCard", "New card...", on the MBR row
  QAction* newFloppy = nullptr;  // "NewFloppy", "New floppy", on the closing row
  // The file list's popup menu.
  QAction* putFiles = nullptr;     // "PutFiles", "Add files..."
  QAction* saveFiles = nullptr;    // "SaveFiles", "Save files..."
  QAction* removeFiles = nullptr;  // "RemoveFiles", "Remove files"
};

// The actions, owned by the window. Where the system has no card writing,
// "Write to card..." is hidden.
TWindowActions CreateWindowActions(QWidget& window);
// Sets the actions' captions and hints in the current language, and checks
// the current language's entry.
void RetranslateWindowActions(const TWindowActions& actions);

// The menus that show the actions.
struct TWindowMenus {
  QMenu* file = nullptr;  // "File1"
  QMenu* edit = nullptr;  // "Edit1", empty
  QMenu* help = nullptr;  // "Help1"
  QMenu* grid = nullptr;  // "TabMenu", the grid's popup menu
};

// The menu bar's File, Edit and Help menus and the grid's popup menu.
TWindowMenus CreateWindowMenus(QMainWindow& window, const TWindowActions& actions);
void RetranslateWindowMenus(const TWindowMenus& menus);

// The tool bar at the top of the client area: New, Open and Save, their
// buttons taking no focus.
QToolBar* CreateToolBar(QWidget& clientArea, const TWindowActions& actions);
// The tool buttons' hints follow their actions'.
void RetranslateToolBar(const QToolBar& toolBar, const TWindowActions& actions);

}  // namespace morvane
