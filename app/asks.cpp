/*
 * Puts the main window's file questions in modal message boxes and turns the button pressed into a
 * plain answer. Each function builds its box, blocks in exec() and then compares clickedButton()
 * with the buttons it added; acting on the answer, such as writing or deleting a file, is left to
 * the caller.
 */
#include "asks.h"

#include <QMessageBox>
#include <QPushButton>

OnDisk AskChangedOnDisk(QWidget* parent, const QString& name) {
    QMessageBox box(
        QMessageBox::Warning, "Сообщение",
        "Файл " + name + " изменен другой программой после того, как его открыли здесь.",
        QMessageBox::NoButton, parent);
    box.setInformativeText(
        "Заменить его таблицей из этого окна? Изменения другой программы "
        "будут потеряны.");
    QPushButton* replace = box.addButton("Заменить", QMessageBox::DestructiveRole);
    QPushButton* another = box.addButton("Сохранить под другим именем…", QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton("Отменить", QMessageBox::RejectRole);
    // Enter alone must not overwrite the other program's changes, so the default is the button
    // that writes nothing.
    box.setDefaultButton(cancel);
    box.exec();
    if (box.clickedButton() == replace) return OnDisk::Replace;
    // Escape lands here as Cancel: Qt takes the only button with RejectRole as the escape button.
    return box.clickedButton() == another ? OnDisk::AnotherName : OnDisk::Cancel;
}

OpenTable::Choice AskSaveChanges(QWidget* parent, const QString& question) {
    QMessageBox box(QMessageBox::Question, "Сообщение", question, QMessageBox::NoButton, parent);
    box.setInformativeText("Иначе изменения таблицы будут потеряны.");
    QPushButton* yes = box.addButton("Да", QMessageBox::YesRole);
    QPushButton* no = box.addButton("Нет", QMessageBox::NoRole);
    QPushButton* cancel = box.addButton("Отмена", QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == yes) return OpenTable::Choice::Save;
    // Whatever is neither yes nor no counts as Cancel, so changes are discarded only on an
    // explicit «Нет».
    return box.clickedButton() == no ? OpenTable::Choice::Discard : OpenTable::Choice::Cancel;
}

bool AskRestore(QWidget* parent, const OpenTable::Found& found) {
    // Asked before the window is shown: in the middle of the screen.
    QMessageBox box(QMessageBox::Question, "Сообщение", OpenTable::OfferText(found),
                    QMessageBox::NoButton, parent && parent->isVisible() ? parent : nullptr);
    box.setInformativeText(OpenTable::OfferQuestion());
    QPushButton* restore = box.addButton("Восстановить", QMessageBox::AcceptRole);
    box.addButton("Не восстанавливать", QMessageBox::RejectRole);
    box.setDefaultButton(restore);
    box.exec();
    // False also covers Escape, and MainWindow deletes the recovery file on false.
    return box.clickedButton() == restore;
}
