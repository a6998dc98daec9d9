// The main window's questions about its table's file, each a box of its own: Qt's message box,
// which grows with a file's name and a time where the program's own two-line box would clip.
#pragma once

#include <QString>

#include "opentable.h"

class QWidget;

// Another program wrote the data file since this window read or wrote it.
enum class OnDisk { Replace, AnotherName, Cancel };
OnDisk AskChangedOnDisk(QWidget* parent, const QString& name);

// «Сохранить изменения в t9.dbp?» with «Да», «Нет» and «Отмена».
OpenTable::Choice AskSaveChanges(QWidget* parent, const QString& question);

// Unsaved changes found: «Восстановить» or «Не восстанавливать»; true to restore them.
bool AskRestore(QWidget* parent, const OpenTable::Found& found);
