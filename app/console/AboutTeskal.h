// AboutTeskal.h - TAboutTeskal, the about box of the scripting language.
#pragma once

#include <QDialog>

class QLabel;

// The language's version, as its about box shows it.
extern const char *const VersionTeskal;

class TAboutTeskal : public QDialog {
  Q_OBJECT
public:
  explicit TAboutTeskal(QWidget *Padre = nullptr);
  QLabel *ProductName;
};
