#include "ui/source_warnings_box.h"

#include "table/command_texts.h"
#include "texts/catalog.h"
#include "ui/qt_text.h"

namespace morvane {

TSourceWarningsBox::TSourceWarningsBox(const QString& question, QWidget* parent)
    : TScreenBox(QMessageBox::NoIcon, QtText(Tr(kWarningCaption)), question,
                 QMessageBox::Yes | QMessageBox::No, parent) {
  setObjectName(QStringLiteral("SourceWarningsQuestion"));
  setDefaultButton(QMessageBox::Yes);
  // The list names files: it is plain text, never markup.
  setTextFormat(Qt::PlainText);
}

}  // namespace morvane
