/*
 * Builds the main window's commands as QAction objects, then the menus and the tool bar that show
 * those same objects. CreateWindowActions has to come first, because the other functions use its
 * pointers without a null test. Captions and hints stay apart from construction: objects start
 * without text, and each Create function calls its Retranslate counterpart near its end to fill it
 * in. After a language change the same Retranslate functions run again on the existing objects,
 * the actions before the tool bar, whose hints are copied from them.
 */
#include "ui/window_actions.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QIcon>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStyle>
#include <QToolBar>
#include <utility>

#include "texts/catalog.h"
#include "ui/hints.h"
#include "ui/qt_text.h"

namespace morvane {
namespace {

// One row of construction data. The action member is a reference to a field of the struct being
// filled, so a row must not outlive that struct. Members left out of a row take the defaults:
// {a.saveAs, "FileSaveAs1"} gets no key, the window context and a null icon.
struct TActionSetup {
  QAction*& action;
  const char* name;
  QKeySequence shortcut = {};
  Qt::ShortcutContext context = Qt::WindowShortcut;
  QIcon icon = {};
};

// Each action's caption and hint, catalog texts.
struct TActionTexts {
  // A pointer to member, not to an action, so one constant table serves whichever TWindowActions
  // is passed in.
  QAction* TWindowActions::*action;
  const char* caption;
  const char* hint;
};

// An action created without a row here keeps its empty caption. The two language actions have none
// on purpose, since their names stay the same in either language.
constexpr TActionTexts kActionTexts[] = {
    {&TWindowActions::newImage, TrNoop("&New"), TrNoop("New|Create a new file")},
    {&TWindowActions::open, TrNoop("&Open"), TrNoop("Open|Open a file")},
    {&TWindowActions::save, TrNoop("&Save"), TrNoop("Save|Save the HDD image")},
    {&TWindowActions::saveAs, TrNoop("Save &As..."),
     TrNoop("Save As|Save current file with different name")},
    {&TWindowActions::exit, TrNoop("E&xit"), TrNoop("Exit|Exit application")},
    {&TWindowActions::writeCard, TrNoop("Write to card..."),
     TrNoop("Write to card|Write the HDD image to a CF/SD card")},
    {&TWindowActions::guide, TrNoop("Help"), TrNoop("Help|A short guide to the program's window")},
    {&TWindowActions::about, TrNoop("&About..."),
     TrNoop("About|Displays program information, version number, and copyright")},
    {&TWindowActions::insert, TrNoop("Insert"), TrNoop("Insert/Add")},
    {&TWindowActions::remove, TrNoop("Remove"), TrNoop("Remove the current one")},
    {&TWindowActions::moveUp, TrNoop("Move up"), TrNoop("Up|Move the FDD image one row up")},
    {&TWindowActions::moveDown, TrNoop("Move down"),
     TrNoop("Down|Move the FDD image one row down")},
    {&TWindowActions::extract, TrNoop("Extract floppy..."),
     TrNoop("Extract floppy|Write a floppy of the HDD image into an FDD file")},
    {&TWindowActions::newCard, TrNoop("New card..."),
     TrNoop("New card|Make the MBR of a new card from its size and diskette count")},
    {&TWindowActions::newFloppy, TrNoop("New floppy"),
     TrNoop("New floppy|Add an empty floppy at the end of the table")},
    {&TWindowActions::putFiles, TrNoop("Add files..."),
     TrNoop("Add files|Write files to the floppy")},
    {&TWindowActions::saveFiles, TrNoop("Save files..."),
     TrNoop("Save files|Write the selected files of the floppy into a folder")},
    {&TWindowActions::removeFiles, TrNoop("Remove files"),
     TrNoop("Remove files|Remove the selected files from the floppy")},
};

// The style's standard icon is used where the icon theme has no entry of that name, as on systems
// without icon themes.
QIcon ThemeIcon(const QWidget& window, const char* name, QStyle::StandardPixmap fallback) {
  return QIcon::fromTheme(QLatin1String(name), window.style()->standardIcon(fallback));
}

}  // namespace

TWindowActions CreateWindowActions(QWidget& window) {
  TWindowActions a;
  // The rows bind to the fields of a, so the loop below fills a itself.
  const TActionSetup setups[] = {
      {a.newImage, "FileNew1", QKeySequence(Qt::CTRL | Qt::Key_N), Qt::WindowShortcut,
       ThemeIcon(window, "document-new", QStyle::SP_FileIcon)},
      {a.open, "FileOpen1", QKeySequence(Qt::CTRL | Qt::Key_O), Qt::WindowShortcut,
       ThemeIcon(window, "document-open", QStyle::SP_DirOpenIcon)},
      {a.save, "FileSave1", QKeySequence(Qt::CTRL | Qt::Key_S), Qt::WindowShortcut,
       ThemeIcon(window, "document-save", QStyle::SP_DialogSaveButton)},
      {a.saveAs, "FileSaveAs1"},
      {a.exit, "FileExit1"},
      {a.writeCard, "FileWriteCard1"},
      {a.guide, "HelpContents1", QKeySequence(Qt::Key_F1)},
      {a.about, "HelpAbout1"},
      {a.insert, "N2", QKeySequence(Qt::Key_Insert), Qt::WidgetShortcut},
      {a.remove, "N3", QKeySequence(Qt::Key_Delete), Qt::WidgetShortcut},
      {a.moveUp, "MoveFddUp", QKeySequence(Qt::CTRL | Qt::Key_Up), Qt::WidgetShortcut},
      {a.moveDown, "MoveFddDown", QKeySequence(Qt::CTRL | Qt::Key_Down), Qt::WidgetShortcut},
      {a.extract, "ExtractFloppy"},
      {a.newCard, "NewCard"},
      {a.newFloppy, "NewFloppy"},
      {a.putFiles, "PutFiles"},
      {a.saveFiles, "SaveFiles"},
      {a.removeFiles, "RemoveFiles"},
  };
  for (const TActionSetup& setup : setups) {
    // The window as parent owns the action. The text stays empty until RetranslateWindowActions.
    setup.action = new QAction(setup.icon, QString(), &window);
    setup.action->setObjectName(QLatin1String(setup.name));
    setup.action->setShortcut(setup.shortcut);
    // With Qt::WidgetShortcut the key works only while a widget the action was added to has the
    // focus. Having the window as parent is not enough, so the grid must get these actions through
    // its own addActions.
    setup.action->setShortcutContext(setup.context);
  }
#ifndef MORVANE_CARD_WRITING
  // The action still exists, so code that uses the pointer needs no special case.
  a.writeCard->setVisible(false);  // no card writing on this system
#endif
  // The languages, each named in its own words, one of them checked.
  auto* languages = new QActionGroup(&window);
  // Checking one language unchecks the other, so RetranslateWindowActions sets just the current
  // one.
  languages->setExclusive(true);
  const std::pair<QAction*&, std::pair<const char*, const char*>> choices[] = {
      {a.russian, {"LanguageRussian", "Русский"}}, {a.english, {"LanguageEnglish", "English"}}};
  // The const covers the pair, not the pointer its reference member refers to, so the assignment
  // below reaches a.russian and a.english.
  for (const auto& [action, nameAndCaption] : choices) {
    // An action whose parent is a QActionGroup joins that group, and the window owns it through
    // the group.
    action = new QAction(QString::fromUtf8(nameAndCaption.second), languages);
    action->setObjectName(QLatin1String(nameAndCaption.first));
    action->setCheckable(true);
  }
  // The language travels with the action as an int, to be read back with data().
  a.russian->setData(static_cast<int>(TLanguage::kRussian));
  a.english->setData(static_cast<int>(TLanguage::kEnglish));
  // Must follow the creation of both sets of actions, as it goes through their pointers.
  RetranslateWindowActions(a);
  return a;
}

// Safe to repeat: it replaces texts and creates nothing. setChecked emits toggled but not
// triggered, so choosing the entry here does not look like a user's click.
void RetranslateWindowActions(const TWindowActions& actions) {
  for (const TActionTexts& texts : kActionTexts) {
    QAction* action = actions.*texts.action;
    action->setText(QtText(Tr(texts.caption)));
    SetHint(action, QtText(Tr(texts.hint)));
  }
  (CurrentLanguage() == TLanguage::kRussian ? actions.russian : actions.english)->setChecked(true);
}

TWindowMenus CreateWindowMenus(QMainWindow& window, const TWindowActions& actions) {
  // menuBar() creates the bar on the first call, and the window owns it.
  QMenuBar* mainMenu = window.menuBar();
  mainMenu->setObjectName(QStringLiteral("MainMenu1"));
  mainMenu->setFont(QApplication::font("QMenuBar"));
  TWindowMenus menus;

  menus.file = mainMenu->addMenu(QString());
  menus.file->setObjectName(QStringLiteral("File1"));
  menus.file->addActions(
      {actions.newImage, actions.open, actions.save, actions.saveAs, actions.writeCard});
  menus.file->addSeparator()->setObjectName(QStringLiteral("N1"));
  menus.file->addAction(actions.exit);

  menus.edit = mainMenu->addMenu(QString());
  menus.edit->setObjectName(QStringLiteral("Edit1"));

  menus.help = mainMenu->addMenu(QString());
  menus.help->setObjectName(QStringLiteral("Help1"));
  menus.help->addActions({actions.guide, actions.about});
  menus.help->addSeparator();
  menus.help->addActions({actions.russian, actions.english});

  // This menu is not in the menu bar, so it takes the window as its parent and needs no title.
  menus.grid = new QMenu(&window);
  menus.grid->setObjectName(QStringLiteral("TabMenu"));
  // The grid holds these same objects for their keys, so disabling one greys its entry and stops
  // its key together.
  menus.grid->addActions({actions.insert, actions.remove});
  menus.grid->addSeparator();
  menus.grid->addActions({actions.moveUp, actions.moveDown});
  menus.grid->addSeparator();
  menus.grid->addActions({actions.extract, actions.newCard, actions.newFloppy});
  RetranslateWindowMenus(menus);
  return menus;
}

void RetranslateWindowMenus(const TWindowMenus& menus) {
  const std::pair<QMenu*, std::pair<const char*, const char*>> texts[] = {
      {menus.file, {TrNoop("&File"), TrNoop("File related commands")}},
      {menus.edit, {TrNoop("&Edit"), TrNoop("Edit commands")}},
      {menus.help, {TrNoop("&Help"), TrNoop("Help topics")}}};
  for (const auto& [menu, captionAndHint] : texts) {
    menu->setTitle(QtText(Tr(captionAndHint.first)));
    // The menu bar shows a menu through its menuAction, so the hint belongs there and not on the
    // QMenu.
    SetHint(menu->menuAction(), QtText(Tr(captionAndHint.second)));
  }
}

// Copies hints from the actions, so RetranslateWindowActions must have run first in the new
// language.
void RetranslateToolBar(const QToolBar& toolBar, const TWindowActions& actions) {
  for (QAction* action : {actions.newImage, actions.open, actions.save}) {
    // widgetForAction gives null for an action that is not on this bar, which is then skipped.
    if (QWidget* button = toolBar.widgetForAction(action)) {
      SetHint(button, FullHint(*action).value_or(QString()));
    }
  }
}

QToolBar* CreateToolBar(QWidget& clientArea, const TWindowActions& actions) {
  // A plain child of the client area, not a tool bar of the main window's own layout, so
  // TWindowControls::Place sets its position and width.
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
    // addAction makes the button, which is why widgetForAction on the next line needs no null
    // test.
    toolBar->addAction(action);
    QWidget* button = toolBar->widgetForAction(action);
    button->setObjectName(QLatin1String(name));
    // A click leaves the focus where it was, for example in the grid, whose keys depend on it.
    button->setFocusPolicy(Qt::NoFocus);
  }
  toolBar->addSeparator()->setObjectName(QStringLiteral("ToolButton3"));
  // Comes after the loop because the hints go on the buttons made there.
  RetranslateToolBar(*toolBar, actions);
  return toolBar;
}

}  // namespace morvane
