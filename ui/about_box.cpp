/*
 * Lays out a small box of fixed size with a sunken panel, text labels and one OK button, placed by
 * pixel coordinates. The constructor builds the parts that carry no translated text and then calls
 * Retranslate, which makes the labels and can be called again after a change of language. The key
 * and show handlers alter what QDialog does by default with Escape and with the first position.
 */
#include "ui/about_box.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "texts/catalog.h"
#include "ui/placement.h"
#include "ui/qt_text.h"

namespace morvane {
namespace {

// With a wrapWidth the label gets that width and as much height as its text needs; with 0 it takes
// the size of its text on one line. The label is a child of parent, which owns it.
QLabel* AddLabel(QWidget* parent, const char* name, const QString& text, int left, int top,
                 int wrapWidth = 0) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  if (wrapWidth > 0) {
    // A wrapped label keeps its width and grows in height; it widens only
    // when one of its words would not fit in a line of its own.
    const QFontMetrics metrics(label->font());
    // Wrapping breaks at spaces, so the longest word sets the least width. With a wrapWidth of 62,
    // a word 70 pixels wide makes the label 71 wide.
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      wrapWidth = std::max(wrapWidth, metrics.horizontalAdvance(word) + 1);
    }
    label->setWordWrap(true);
    label->setGeometry(left, top, wrapWidth, label->heightForWidth(wrapWidth));
  } else {
    label->adjustSize();
    label->move(left, top);
  }
  return label;
}

}  // namespace

// CustomizeWindowHint drops the window hints Qt would add by itself, which leaves the title, the
// system menu and the close button listed here.
TAboutBox::TAboutBox(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("AboutBox"));
  QFont boxFont = font();
  boxFont.setPixelSize(11);
  // Set before any child exists; the labels inherit this font, and AddLabel measures their words
  // with it.
  setFont(boxFont);
  setFixedSize(298, 218);

  auto* panel = panel_ = new QFrame(this);
  panel->setObjectName(QStringLiteral("Panel1"));
  panel->setFrameShape(QFrame::Panel);
  panel->setFrameShadow(QFrame::Sunken);
  panel->setGeometry(8, 8, 281, 161);

  // The program's picture: the area stays empty.
  auto* icon = new QLabel(panel);
  icon->setObjectName(QStringLiteral("ProgramIcon"));
  icon->setGeometry(8, 8, 65, 57);

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("OKButton"));
  ok->setGeometry(120, 178, 65, 33);
  ok->setDefault(true);
  ok->setFocus();
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  // Has to come after panel_ is set, because the labels are created inside the panel.
  Retranslate();
}

void TAboutBox::Retranslate() {
  setWindowTitle(QtText(Tr("About")));
  // The labels are laid out again for their new texts.
  for (QLabel* label : labels_) delete label;
  labels_ = {
      AddLabel(panel_, "ProductName",
               QtText(Fill(Tr("Product Name: Morvane for {1}"), {"Вектор-06Ц"})), 88, 8, 158),
      AddLabel(panel_, "Version", QtText(Tr("Version 0.4 27.09.2018")), 88, 48, 62),
      AddLabel(panel_, "Copyright", QtText(Tr("Copyright")), 8, 80),
      AddLabel(panel_, "Comments",
               QtText(Tr("Comments: A version for testing the main functions of making an HDD "
                         "disk image.")),
               8, 104, 241),
  };
  // Qt leaves a child hidden when it is created in a parent already on screen, so without this a
  // change of language in an open box would leave it without text.
  for (QLabel* label : labels_) label->show();
}

// QDialog would answer a plain Escape with reject() and close. Other keys are passed on, among
// them Enter, which presses the default button.
void TAboutBox::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    event->accept();  // no cancel button: Escape leaves the box open
    return;
  }
  QDialog::keyPressEvent(event);
}

void TAboutBox::showEvent(QShowEvent* event) {
  // placed_ belongs to the box, so it lasts from one showing to the next and the position the user
  // chose can be kept.
  CentreOnFirstShow(*this, *event, placed_, TCentreOn::kScreen);
  QDialog::showEvent(event);
}

}  // namespace morvane
