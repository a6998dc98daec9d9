/*
 * Checks a text field that filters typed characters by a set given to Init, first by calling
 * KeyPress directly and then by typing into a shown, focused field. Further tests cover
 * select-all, the stale-results callback and the registration list.
 */
#include "filterededit.h"

#include <gtest/gtest.h>

#include <QTest>

#include "gui_helpers.h"
#include "numberread.h"

TEST(HeightField, FilterByItsSet) {
    struct {
        char key;
        bool passes;
    } cases[] = {{'0', true},  {'9', true},  {'e', true}, {'-', true}, {'+', true},
                 {'.', true},  {',', true},  {8, true},   {13, true},  {'E', false},
                 {' ', false}, {'a', false}, {9, false},  {27, false}, {22, false}};
    TFilteredEdit field(nullptr);
    field.Init(kNumberChars);
    TFilteredEdit open(nullptr);
    for (auto& c : cases) {
        // KeyPress takes the character by reference and sets a refused one to 0, so each field
        // gets its own copy and c.key stays as the expected value.
        char k = c.key;
        field.KeyPress(k);
        EXPECT_EQ(k != 0, c.passes) << int(c.key);
        char all = c.key;
        open.KeyPress(all);  // the default set, one blank, takes every key
        EXPECT_EQ(all, c.key);
    }
}

TEST(HeightField, TypedTextIsFilteredProgramTextIsNot) {
    QWidget w;
    auto* f = new THeightEdit(&w);
    f->SetMaxLength(20);
    f->Init(kNumberChars);
    w.show();
    f->setFocus();
    // The a, E, blank and Ж are dropped one by one and the rest is kept, which leaves 123,5e-1.
    TypeText(f, "1a2E3 Ж,5e-1");
    EXPECT_EQ(f->text(), "123,5e-1");
    // Eight characters are already there, so only twelve of these twenty sevens fit.
    TypeText(f, QString(20, '7'));
    EXPECT_EQ(f->text().size(), 20);  // a 21st character is refused
    f->SetText("abc");
    EXPECT_EQ(f->text(), "abc");
}

// Ctrl+A selects the text, as in any field: what is typed next replaces it.
TEST(HeightField, CtrlASelectsAll) {
    QWidget w;
    auto* f = new THeightEdit(&w);
    f->Init(kNumberChars);
    w.show();
    f->setFocus();
    TypeText(f, "106");
    // Without the selection the 5 would be added to the old text, giving 1065.
    Press(f, Qt::Key_A, Qt::ControlModifier);
    TypeText(f, "5");
    EXPECT_EQ(f->text(), "5");
}

TEST(HeightField, AClickMarksResultsStaleTypingDoesNot) {
    QWidget w;
    auto* f = new THeightEdit(&w);
    w.show();
    int stale = 0;
    f->OnStale = [&] { ++stale; };
    f->setFocus();
    TypeText(f, "12");
    EXPECT_EQ(stale, 0);
    QTest::mouseClick(f, Qt::LeftButton);
    EXPECT_EQ(stale, 1);
}

TEST(HeightField, RegisteredOnPageMy) {
    FilteredEdit::Register();
    // back() on an empty list is undefined, so the test stops here if nothing was registered.
    ASSERT_FALSE(FilteredEdit::Registered().empty());
    EXPECT_EQ(FilteredEdit::Registered().back().first, "My");
    EXPECT_EQ(FilteredEdit::Registered().back().second, "TFilteredEdit");
}
