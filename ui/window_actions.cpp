#include "ui/window_actions.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <utility>

#include "ui/hints.h"

namespace morvane {
namespace {

struct TActionSetup {
  QAction*& action;
  const char* name;
  QString caption;
  QString hint;
  QKeySequence shortcut = {};
  Qt::ShortcutContext context = Qt::WindowShortcut;
  QIcon icon = {};
};

QIcon ThemeIcon(const QWidget& window, const char* name, QStyle::StandardPixmap fallback) {
  return QIcon::fromTheme(QLatin1String(name), window.style()->standardIcon(fallback));
}

}  // namespace

TWindowActions CreateWindowActions(QWidget& window) {
  TWindowActions a;
  const TActionSetup setups[] = {
      {a.newImage, "FileNew1", QStringLiteral("&New"), QStringLiteral("New|Create a new file"),
       QKeySequence(Qt::CTRL | Qt::Key_N), Qt::WindowShortcut,
       ThemeIcon(window, "document-new", QStyle::SP_FileIcon)},
      {a.open, "FileOpen1", QStringLiteral("&Open"), QStringLiteral("Open|Open a file"),
       QKeySequence(Qt::CTRL | Qt::Key_O), Qt::WindowShortcut,
       ThemeIcon(window, "document-open", QStyle::SP_DirOpenIcon)},
      {a.save, "FileSave1", QStringLiteral("&Save"), QStringLiteral("Save|Сохранить образ HDD"),
       QKeySequence(Qt::CTRL | Qt::Key_S), Qt::WindowShortcut,
       ThemeIcon(window, "document-save", QStyle::SP_DialogSaveButton)},
      {a.saveAs, "FileSaveAs1", QStringLiteral("Save &As..."),
       QStringLiteral("Save As|Save current file with different name")},
      {a.exit, "FileExit1", QStringLiteral("E&xit"), QStringLiteral("Exit|Exit application")},
      {a.writeCard, "FileWriteCard1", QStringLiteral("Записать на карту..."),
       QStringLiteral("Записать на карту|Записать образ HDD на карту CF/SD")},
      {a.guide, "HelpContents1", QStringLiteral("Справка"),
       QStringLiteral("Справка|Краткое руководство по окну программы"), QKeySequence(Qt::Key_F1)},
      {a.about, "HelpAbout1", QStringLiteral("&About..."),
       QStringLiteral("About|Displays program information, version number, and copyright")},
      {a.insert, "N2", QStringLiteral("Вставить"), QStringLiteral("Вставить/Добавить"),
       QKeySequence(Qt::Key_Insert), Qt::WidgetShortcut},
      {a.remove, "N3", QStringLiteral("Удалить"), QStringLiteral("Удалить текущий"),
       QKeySequence(Qt::Key_Delete), Qt::WidgetShortcut},
      {a.moveUp, "MoveFddUp", QStringLiteral("Переместить вверх"),
       QStringLiteral("Вверх|Переместить образ FDD на строку выше"),
       QKeySequence(Qt::CTRL | Qt::Key_Up), Qt::WidgetShortcut},
      {a.moveDown, "MoveFddDown", QStringLiteral("Переместить вниз"),
       QStringLiteral("Вниз|Переместить образ FDD на строку ниже"),
       QKeySequence(Qt::CTRL | Qt::Key_Down), Qt::WidgetShortcut},
      {a.extract, "ExtractFloppy", QStringLiteral("Извлечь дискету..."),
       QStringLiteral("Извлечь дискету|Записать дискету из образа HDD в файл FDD")},
      {a.newCard, "NewCard", QStringLiteral("Новая карта..."),
       QStringLiteral("Новая карта|Создать MBR новой карты по её размеру и числу дискет")},
      {a.newFloppy, "NewFloppy", QStringLiteral("Новая дискета"),
       QStringLiteral("Новая дискета|Добавить в конец таблицы пустую дискету")},
      {a.putFiles, "PutFiles", QStringLiteral("Добавить файлы..."),
       QStringLiteral("Добавить файлы|Записать файлы на дискету")},
      {a.saveFiles, "SaveFiles", QStringLiteral("Сохранить файлы..."),
       QStringLiteral("Сохранить файлы|Записать выбранные файлы дискеты в папку")},
      {a.removeFiles, "RemoveFiles", QStringLiteral("Удалить файлы"),
       QStringLiteral("Удалить файлы|Удалить выбранные файлы с дискеты")},
  };
  for (const TActionSetup& setup : setups) {
    setup.action = new QAction(setup.icon, setup.caption, &window);
    setup.action->setObjectName(QLatin1String(setup.name));
    setup.action->setShortcut(setup.shortcut);
    setup.action->setShortcutContext(setup.context);
    SetHint(setup.action, setup.hint);
  }
#ifndef MORVANE_CARD_WRITING
  a.writeCard->setVisible(false);  // no card writing on this system
#endif
  return a;
}

TWindowMenus CreateWindowMenus(QMainWindow& window, const TWindowActions& actions) {
  QMenuBar* mainMenu = window.menuBar();
  mainMenu->setObjectName(QStringLiteral("MainMenu1"));
  mainMenu->setFont(QApplication::font("QMenuBar"));
  TWindowMenus menus;

  menus.file = mainMenu->addMenu(QStringLiteral("&File"));
  menus.file->setObjectName(QStringLiteral("File1"));
  SetHint(menus.file->menuAction(), QStringLiteral("File related commands"));
  menus.file->addActions(
      {actions.newImage, actions.open, actions.save, actions.saveAs, actions.writeCard});
  menus.file->addSeparator()->setObjectName(QStringLiteral("N1"));
  menus.file->addAction(actions.exit);

  menus.edit = mainMenu->addMenu(QStringLiteral("&Edit"));
  menus.edit->setObjectName(QStringLiteral("Edit1"));
  SetHint(menus.edit->menuAction(), QStringLiteral("Edit commands"));

  menus.help = mainMenu->addMenu(QStringLiteral("&Help"));
  menus.help->setObjectName(QStringLiteral("Help1"));
  SetHint(menus.help->menuAction(), QStringLiteral("Help topics"));
  menus.help->addActions({actions.guide, actions.about});

  menus.grid = new QMenu(&window);
  menus.grid->setObjectName(QStringLiteral("TabMenu"));
  menus.grid->addActions({actions.insert, actions.remove});
  menus.grid->addSeparator();
  menus.grid->addActions({actions.moveUp, actions.moveDown});
  menus.grid->addSeparator();
  menus.grid->addActions({actions.extract, actions.newCard, actions.newFloppy});
  return menus;
}

QToolBar* CreateToolBar(QWidget& clientArea, const TWindowActions& actions) {
  auto* toolBar = new QToolBar(&clientArea);
  toolBar->setObjectName(QStringLiteral("ToolBar1"));
  toolBar->setMovable(false);
  toolBar->setFloatable(false);
  toolBar->setIconSize(QSize(16, 16));
  toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  toolBar->setContentsMargins(5, 0, 0, 0);
  const std::pair<QAction*, const char*> buttons[] = {{actions.newImage, "ToolButton9"},
                                                      {actions.open, "ToolButton1"},
                                                      {actions.save, "ToolButton2"}};
  for (const auto& [action, name] : buttons) {
    toolBar->addAction(action);
    QWidget* button = toolBar->widgetForAction(action);
    button->setObjectName(QLatin1String(name));
    button->setFocusPolicy(Qt::NoFocus);
    SetHint(button, FullHint(*action).value_or(QString()));
  }
  toolBar->addSeparator()->setObjectName(QStringLiteral("ToolButton3"));
  return toolBar;
}

}  // namespace morvane
