// AboutTeskal.cpp - the language's about box.
#include "console/AboutTeskal.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Shows the language's name followed by VersionTeskal in bold, larger type above a single OK
// button, whose signal accepts the dialog.
const char *const VersionTeskal = "1.08";

TAboutTeskal::TAboutTeskal(QWidget *Padre) : QDialog(Padre) {
  setWindowTitle(tr("Acerca de Teskal"));
  // Made without a parent: addWidget below places it in this dialog's layout, and the dialog then
  // owns and deletes it.
  ProductName = new QLabel(tr("Teskal versión"));
  ProductName->setObjectName("ProductName");
  ProductName->setText(ProductName->text() + " " + VersionTeskal);
  QFont F = ProductName->font();
  F.setBold(true);
  F.setPointSize(F.pointSize() + 4);
  ProductName->setFont(F);
  auto *B = new QDialogButtonBox(QDialogButtonBox::Ok);
  B->button(QDialogButtonBox::Ok)->setText("OK");
  connect(B, &QDialogButtonBox::accepted, this, &QDialog::accept);
  auto *L = new QVBoxLayout(this);
  L->addWidget(ProductName);
  L->addWidget(B);
}
