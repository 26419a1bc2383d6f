/*
 * Builds a dialog that shows the built-in guide as HTML, with a button that closes it. The
 * constructor does all the work, and Text gives back what the browser shows, without its markup.
 */
#include "ui/help_guide.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "texts/catalog.h"
#include "ui/qt_text.h"

namespace morvane {

THelpGuide::THelpGuide(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("HelpGuide"));
  setWindowTitle(QtText(Tr("Help")));
  auto* layout = new QVBoxLayout(this);
  browser_ = new QTextBrowser(this);
  browser_->setObjectName(QStringLiteral("GuideText"));
  browser_->setOpenExternalLinks(false);
  // The language is read once, here, so a dialog already built keeps its guide when the language
  // changes; Russian has its own guide and every other language gets the English one.
  QFile guide{QString::fromLatin1(
      CurrentLanguage() == TLanguage::kRussian ? kGuideResource : kEnglishGuideResource)};
  // The guide is built into the program: only a broken build lacks it.
  if (guide.open(QIODevice::ReadOnly)) {
    browser_->setHtml(QString::fromUtf8(guide.readAll()));
  } else {
    browser_->setPlainText(QtText(Tr("The guide is not found in the program.")));
  }
  layout->addWidget(browser_);
  auto* buttons = new QDialogButtonBox(this);
  QPushButton* close = buttons->addButton(QtText(Tr("Close")), QDialogButtonBox::RejectRole);
  close->setObjectName(QStringLiteral("CloseButton"));
  // A button with the reject role makes the box emit rejected, so Close ends the dialog the same
  // way as Escape.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  resize(560, 520);
}

QString THelpGuide::Text() const {
  return browser_->toPlainText();
}

}  // namespace morvane
