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
  QAction* writeCard = nullptr;  // "FileWriteCard1", "Записать на карту..."
  QAction* exit = nullptr;       // "FileExit1"
  QAction* guide = nullptr;      // "HelpContents1", "Справка"
  QAction* about = nullptr;      // "HelpAbout1"
  // The grid's popup menu. The keys of the first four act only while the
  // grid has the focus; elsewhere Insert and Delete keep their usual meaning.
  QAction* insert = nullptr;     // "N2", "Вставить"
  QAction* remove = nullptr;     // "N3", "Удалить"
  QAction* moveUp = nullptr;     // "MoveFddUp", "Переместить вверх"
  QAction* moveDown = nullptr;   // "MoveFddDown", "Переместить вниз"
  QAction* extract = nullptr;    // "ExtractFloppy", "Извлечь дискету..."
  QAction* newCard = nullptr;    // "NewCard", "Новая карта...", on the MBR row
  QAction* newFloppy = nullptr;  // "NewFloppy", "Новая дискета", on the closing row
  // The file list's popup menu.
  QAction* putFiles = nullptr;     // "PutFiles", "Добавить файлы..."
  QAction* saveFiles = nullptr;    // "SaveFiles", "Сохранить файлы..."
  QAction* removeFiles = nullptr;  // "RemoveFiles", "Удалить файлы"
};

// The actions, owned by the window. Where the system has no card writing,
// "Записать на карту..." is hidden.
TWindowActions CreateWindowActions(QWidget& window);

// The menus that show the actions.
struct TWindowMenus {
  QMenu* file = nullptr;  // "File1"
  QMenu* edit = nullptr;  // "Edit1", empty
  QMenu* help = nullptr;  // "Help1"
  QMenu* grid = nullptr;  // "TabMenu", the grid's popup menu
};

// The menu bar's File, Edit and Help menus and the grid's popup menu.
TWindowMenus CreateWindowMenus(QMainWindow& window, const TWindowActions& actions);

// The tool bar at the top of the client area: New, Open and Save, their
// buttons taking no focus.
QToolBar* CreateToolBar(QWidget& clientArea, const TWindowActions& actions);

}  // namespace morvane
