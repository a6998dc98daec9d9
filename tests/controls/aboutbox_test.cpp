/*
 * Opens the about box as a modal window, checks its size and texts, and sends it keys and a click
 * from a handler that has to be set before ShowModal. A separate box on the stack is used to
 * measure the labels.
 */
#include "aboutbox.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>

#include "gui_helpers.h"

TEST(AboutBox, ClosesOnEscapeOnlyAndFreesItself) {
    for (int round = 0; round < 2; ++round) {  // a second opening shows a new, identical box
        QPointer<AboutBox> box = new AboutBox(nullptr);
        EXPECT_EQ(box->Client()->size(), QSize(202, 105));
        EXPECT_TRUE(box->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(box->Ui().purpose[1]->Caption().str(), Ansi("взаимного влияния").str());
        EXPECT_EQ(box->Ui().version->Caption().str(), "ver.1.2");
        OnNextModal([box](QWidget*) {
            Press(box, Qt::Key_Return);
            Press(box, Qt::Key_Space);
            Press(box, Qt::Key_A);
            QTest::mouseClick(box, Qt::LeftButton);
            EXPECT_TRUE(box->isVisible());
            Press(box, Qt::Key_Escape);
        });
        box->ShowModal();
        // No event loop runs here to carry out a deferred delete, so it is delivered by hand; only
        // then does the QPointer turn null.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(box.isNull());
    }
}

TEST(AboutBox, EveryLabelFitsThePanel) {
    AboutBox box(nullptr);
    // QRect::right() is left + width - 1, so a label at 150 that is 51 wide just passes with 200.
    for (TLabel* l : {box.Ui().purpose[0], box.Ui().purpose[2], box.Ui().purpose[1],
                      box.Ui().contact[0], box.Ui().contact[1], box.Ui().version})
        EXPECT_LE(l->geometry().right(), 200) << l->text().toStdString();
}
