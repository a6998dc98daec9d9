/*
 * Checks the modal question box through Ask, which installs a handler, calls AskQuestion and
 * returns its answer. While the box is open the handler copies its layout and texts into a Seen
 * and then clicks a button or closes it, so the tests compare plain values after the box has gone.
 */
#include "questionbox.h"

#include <gtest/gtest.h>

#include <QTest>

#include "gui_helpers.h"

namespace {
struct Seen {
    int height = 0, buttonTop = 0, b1Left = 0;
    bool b2Visible = false, line2Visible = false;
    std::string line1, line2, caption;
};

// Asks, looks at the box, then answers it: 1 or 2 clicks that button, 0 closes the box.
int Ask(const char* text, const char* caption, const char* buttons, int answer, Seen* seen) {
    // The handler must be set before AskQuestion opens the box. It captures by copy, but seen is a
    // pointer, so the caller's Seen has to outlive the call.
    OnNextModal([=](QWidget* w) {
        auto* box = dynamic_cast<QuestionBox*>(w);
        // ASSERT_NE needs a function that returns void: it is allowed in this lambda, not in Ask
        // itself, and leaves only the lambda.
        ASSERT_NE(box, nullptr);
        *seen = {box->Client()->height(),
                 box->Ui().first->y(),
                 box->Ui().first->x(),
                 box->Ui().second->isVisible(),
                 box->Ui().line2->isVisible(),
                 box->Ui().line1->Caption().str(),
                 box->Ui().line2->Caption().str(),
                 box->Caption().str()};
        Press(box, Qt::Key_Escape);  // Escape does not close it
        EXPECT_TRUE(box->isVisible());
        if (answer == 1)
            QTest::mouseClick(box->Ui().first, Qt::LeftButton);
        else if (answer == 2)
            QTest::mouseClick(box->Ui().second, Qt::LeftButton);
        else
            box->close();
    });
    return AskQuestion(Ansi(text), Ansi(caption), Ansi(buttons));
}
}  // namespace

// A second text line adds 20 pixels to the height and moves the buttons down as much: 77 and 44
// become 97 and 64. A lone button stands at 95, the first of two at 40.
TEST(MessageBox, FourLayouts) {
    struct {
        const char *text, *buttons;
        int height, top, left;
        bool two, line2;
    } cases[] = {
        {"a|b", "Да|Нет", 97, 64, 40, true, true},
        {"Сохранить результаты ?", "Да|Нет", 77, 44, 40, true, false},
        {"a|b", "Ok", 97, 64, 95, false, true},
        {"Ошибка калибровки !", "Ok", 77, 44, 95, false, false},
    };
    for (auto& c : cases) {
        Seen s;
        Ask(c.text, "", c.buttons, 1, &s);
        EXPECT_EQ(s.height, c.height) << c.text << " " << c.buttons;
        EXPECT_EQ(s.buttonTop, c.top) << c.text << " " << c.buttons;
        EXPECT_EQ(s.b1Left, c.left) << c.text << " " << c.buttons;
        EXPECT_EQ(s.b2Visible, c.two);
        EXPECT_EQ(s.line2Visible, c.line2);
    }
}

TEST(MessageBox, AnswersAndTexts) {
    Seen s;
    EXPECT_EQ(Ask("one|two|three", "Сообщение", "Да|Нет", 1, &s), 1);
    EXPECT_EQ(s.line1, "one");
    // The third part of the text shows up in neither line.
    EXPECT_EQ(s.line2, "two");
    // The caption went in through Ansi, so the expected text is converted the same way before the
    // bytes are compared.
    EXPECT_EQ(s.caption, Ansi("Сообщение").str());
    EXPECT_EQ(Ask("q", "", "Да|Нет", 2, &s), 2);
    EXPECT_EQ(s.caption, "");
    EXPECT_EQ(Ask("q", "", "Да|Нет", 0, &s), 0);  // closed with its close box
    EXPECT_EQ(Ask("", "", "Ok", 1, &s), 1);
    EXPECT_EQ(s.line1, "");
    EXPECT_FALSE(s.line2Visible);
    // Closed boxes still waiting for a deferred delete would be found by the loop below.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget* w : QApplication::topLevelWidgets())  // every box freed once closed
        EXPECT_EQ(dynamic_cast<QuestionBox*>(w), nullptr);
}
