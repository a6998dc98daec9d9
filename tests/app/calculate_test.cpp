/*
 * These tests type calibration rows and two peak heights into the real main window, then compare
 * the result labels and the status bar with known answers. A table row holds C1, H1, C2, H2, with
 * the grid's rows counted from 1 and its columns from 0. A calculation starts either from the
 * button or from choosing the straight or broken line in the menu, which recalculates by itself. A
 * test builds its own App, but within a test the table, heights, mode and last results carry over
 * from step to step, so the order of the steps matters.
 */
#include "calculate.h"

#include "app_fixture.h"
#include "gridfile.h"
#include "numbertext.h"

// The four rows fit H1 = 10·C1 + 2·C2 and H2 = C1 + 5·C2 exactly, so both methods must agree.
// Heights 26 and 17 give 2 and 3, since 20 + 6 = 26 and 2 + 15 = 17. Heights 40 and 9 give 182/48
// = 3.79 and 50/48 = 1.04. Their ratio C2/C1 is about 0.27, below the table's range of 0.5 to 3,
// so the result is shown together with a warning.
TEST(Calculate, WorkedExamplesTypedIn) {
    App app;
    app.Start();
    app.TypeTable(ExactRows());
    EXPECT_EQ(app.Row(4), "1|16|3|16");
    struct {
        const char *h1, *h2;
        bool straight;
        const char *c1, *c2, *status;
    } cases[] = {
        {"26", "17", true, "= 2.00", "= 3.00", ""},
        {"26", "17", false, "= 2.00", "= 3.00", ""},
        {"40", "9", true, "= 3.79", "= 1.04",
         "  Отношение концентраций выходит за границы калибровки!"},
        {"40,0", "9.0", false, "= 3.79", "= 1.04",
         "  Отношение концентраций выходит за границы калибровки!"},
    };
    // The button is not pressed here: triggering the menu action is what calculates the newly
    // typed heights. The two modes exclude each other, so both check marks are tested.
    for (auto& c : cases) {
        app.Heights(c.h1, c.h2);
        if (c.straight)
            app.form->Ui().straightItem.Action()->trigger();
        else
            app.form->Ui().brokenItem.Action()->trigger();
        EXPECT_EQ(app.form->Ui().straightItem.Checked(), c.straight);
        EXPECT_EQ(app.form->Ui().brokenItem.Checked(), !c.straight);
        EXPECT_EQ(app.L3(), c.c1) << c.h1 << " straight " << c.straight;
        EXPECT_EQ(app.L4(), c.c2) << c.h1 << " straight " << c.straight;
        EXPECT_EQ(app.Status(), c.status);
    }
    // Raising one height from 16 to 17 bends the data and separates the methods. The broken line
    // still answers 2 and 3, because that mixture lies between rows 2 and 3, which did not change:
    // 12 + 14 = 26 and 6 + 11 = 17. A least-squares line through H1/C1 = 11, 12, 14, 17 at C2/C1 =
    // 0.5, 1, 2, 3 is about 9.64 + 2.37x, and with H2/C1 = 1 + 5x it gives 1.96 and 3.01.
    app.TypeCell(1, 4, "17");
    app.Heights("26", "17");
    app.form->Ui().straightItem.Action()->trigger();
    EXPECT_EQ(app.L3(), "= 1.96");
    EXPECT_EQ(app.L4(), "= 3.01");
    app.form->Ui().brokenItem.Action()->trigger();
    EXPECT_EQ(app.L3(), "= 2.00");
    EXPECT_EQ(app.L4(), "= 3.00");
}

// Follows the order in which input is refused: too few rows, then an unusable calibration, then
// the heights. A refusal writes its message and leaves the previous results on the labels.
TEST(Calculate, EveryRefusalKeepsTheResults) {
    App app;
    app.Start();
    app.Heights("26", "17");
    app.Calculate();
    EXPECT_EQ(app.Status(), "  Слишком мало данных для калибровки!");
    // One row is still too few. TypeTable writes from row 1 and clears nothing below, so later
    // calls overwrite these rows.
    app.TypeTable({{"1", "10", "2", "5"}});
    app.Calculate();
    EXPECT_EQ(app.Status(), "  Слишком мало данных для калибровки!");
    // Two rows pass the count, but C2/C1 is 2 in both, so they give no slope to fit. This is a
    // different refusal from having too few rows.
    app.TypeTable({{"1", "10", "2", "5"}, {"1", "12", "2", "7"}});  // one ratio only
    app.Heights("", "");
    app.Calculate();
    EXPECT_EQ(app.Status(), "  Ошибки в калибровке!");  // before the heights are read

    app.TypeTable(ExactRows());
    app.Heights("26", "17");
    app.Calculate();
    ASSERT_EQ(app.L3(), "= 2.00");
    // The cases are an empty field, zero, an exponent without digits, a value too small to count
    // as nonzero, and one too large for a double. The good calculation just before provides the
    // 2.00 and 3.00 that must survive each of them.
    for (auto [h1, h2] : {std::pair<QString, QString>{"", "17"},
                          {"0", "17"},
                          {"e5", "17"},
                          {"26", "1e-40"},
                          {"1e999", "17"}}) {
        app.Heights(h1, h2);
        app.Calculate();
        EXPECT_EQ(app.Status(), "  Ошибочная высота пика!") << h1.toStdString();
        EXPECT_EQ(app.L3(), "= 2.00");
        EXPECT_EQ(app.L4(), "= 3.00");
    }
    app.Heights("26e", "17");  // a trailing e without digits is not read, and that is said
    app.Calculate();
    EXPECT_EQ(app.Status(), "  H1: прочитано 26, «e» не учтено.");
    EXPECT_EQ(app.L3(), "= 2.00");
    // Every answer of the broken line for these heights has a negative concentration.
    app.Heights("26", "17");
    app.form->ChooseBrokenLine();
    ASSERT_EQ(app.L3(), "= 2.00");
    // A negative height is not refused as a height; the calculation itself fails. All rows lie on
    // the same two lines, so every segment gives C1 = (5·(-5) - 2·17)/48, about -1.23.
    app.Heights("-5", "17");
    app.Calculate();
    EXPECT_EQ(app.Status(), "  Ошибки в калибровке!");
    EXPECT_EQ(app.L3(), "= 2.00");
    EXPECT_EQ(app.L4(), "= 3.00");
}

// Noisy mixtures measured again: each row's heights lie on the broken line at its own
// concentrations, and on the first segment extended below the range with C2 below zero too.
TEST(Calculate, AMixtureMeasuredAgainGivesItsOwnConcentrations) {
    // The ini file names the table, so the window opens it at startup. The check of row 9 makes
    // sure that all nine rows arrived before anything is calculated from them.
    App app;
    app.Start({{"nine.dbp", DataBytes({"6,55 330,553 10,5 148,916", "12,32 601,203 12,06 163,576",
                                       "6,17 313,66 19,02 265,051", "12,84 608,933 13,01 176,344",
                                       "4,6 222,645 6,25 86,525", "1,07 52,817 3,25 48,376",
                                       "12,93 594,449 4,77 66,144", "5,36 279,957 17,22 245,31",
                                       "18,06 886,127 7,4 98,555"})},
               {"virdn.ini", "nine.dbp"}});
    ASSERT_EQ(app.Row(9), "18,06|886,127|7,4|98,555");
    app.form->ChooseBrokenLine();
    // These are the heights of rows 2, 4 and 5, so the expected values are those rows' own
    // concentrations. The empty status also rules out a range warning or a message about two
    // solutions.
    const struct {
        const char *h1, *h2, *c1, *c2;
    } rows[] = {{"601,203", "163,576", "= 12.32", "= 12.06"},
                {"608,933", "176,344", "= 12.84", "= 13.01"},
                {"222,645", "86,525", "= 4.60", "= 6.25"}};
    for (const auto& r : rows) {
        app.Heights(r.h1, r.h2);
        app.Calculate();
        EXPECT_EQ(app.L3(), r.c1) << r.h1;
        EXPECT_EQ(app.L4(), r.c2) << r.h1;
        EXPECT_EQ(app.Status(), "") << r.h1;
    }
}

// The error reaches the test through the application's exception hook, which App fills into
// errors. The labels must show no number after it, and correcting the cell must be enough for the
// next calculation to succeed.
TEST(Calculate, AFloatingPointErrorIsShownAndTheWindowGoesOn) {
    App app;
    app.Start();
    app.TypeTable(ExactRows());
    app.TypeCell(1, 2, "0");  // a zero height: the worst deviation divides by it
    app.Heights("26", "17");
    app.Calculate();
    // Stops the test here if nothing was reported, because the next line reads the first element.
    ASSERT_EQ(app.errors.size(), 1u);
    EXPECT_EQ(app.errors[0], "Floating point division by zero");
    EXPECT_EQ(app.L3(), "= ???");
    EXPECT_EQ(app.Status(), "");
    app.TypeCell(1, 2, "12");
    app.Calculate();
    EXPECT_EQ(app.L3(), "= 2.00");
}

// Heights sets the focus from code and sends keys, so a real mouse click is needed to exercise
// this path.
TEST(Calculate, ClickingAHeightFieldMarksResultsStale) {
    App app;
    app.Start();
    app.TypeTable(ExactRows());
    app.Heights("26", "17");
    app.Calculate();
    ASSERT_EQ(app.L3(), "= 2.00");
    QTest::mouseClick(app.form->H2Edit(), Qt::LeftButton);
    EXPECT_EQ(app.L3(), "= ???");
    EXPECT_EQ(app.L4(), "= ???");
}

// The advice box is modal and holds up the trigger call until it closes, so each answer is queued
// before the action is triggered. Answer 1 takes the straight line, 2 the broken line, and 0
// closes the box.
TEST(Advice, TextChoiceAndRecalculation) {
    App app;
    app.Start();
    std::string l1, l2, cap;
    // With an empty table the box reports a calibration error instead of giving advice, and has no
    // caption.
    app.Answer(1, &l1, &l2, &cap);
    app.form->Ui().adviceItem.Action()->trigger();
    EXPECT_EQ(l1, "Ошибка калибровки !");
    EXPECT_EQ(cap, "");
    EXPECT_TRUE(app.form->Ui().straightItem.Checked());

    app.TypeTable(SkewedRows());
    app.Heights("26", "17");
    // The 2.8% fits the third row: at C2/C1 = 2 the fitted line gives H1/C1 of about 14.39 where
    // 14 was measured, and 0.39/14 is 2.8%.
    app.Answer(2, &l1, &l2, &cap);
    app.form->Ui().adviceItem.Action()->trigger();
    EXPECT_EQ(l1, "Режим расчета 'Прямая линия' даст");
    EXPECT_EQ(l2, " ошибку в  2.8%.");
    EXPECT_EQ(cap, "Совет");
    EXPECT_TRUE(app.form->Ui().brokenItem.Checked());
    EXPECT_FALSE(app.form->Ui().straightItem.Checked());
    EXPECT_EQ(app.L3(), "= 2.00");  // recalculated with the broken line

    app.Answer(0);
    app.form->Ui().adviceItem.Action()->trigger();
    EXPECT_TRUE(app.form->Ui().brokenItem.Checked());  // closed without a choice: nothing changes
    EXPECT_EQ(app.L3(), "= 2.00");

    // With 16 back in the cell the rows are exactly linear again, so the predicted error is zero
    // and the straight line gives the same 2.00.
    app.TypeCell(1, 4, "16");
    app.Answer(1, &l1, &l2);
    app.form->Ui().adviceItem.Action()->trigger();
    EXPECT_EQ(l2, " ошибку в  0.0%.");
    EXPECT_TRUE(app.form->Ui().straightItem.Checked());
    EXPECT_EQ(app.L3(), "= 2.00");

    // The components swapped: the worst error is the second component's own.
    app.TypeTable({{"1", "7", "2", "22"},
                   {"1", "6", "1", "12"},
                   {"2", "11", "1", "14"},
                   {"3", "16", "1", "17"}});
    // These are the skewed rows with the two components' columns exchanged, so the percentage must
    // come out the same.
    app.Answer(1, &l1, &l2);
    app.form->Ui().adviceItem.Action()->trigger();
    EXPECT_EQ(l2, " ошибку в  2.8%.");
}

// Calibrations on which fixed rounds of substitution had not settled, or ran away, or gave
// numbers for a system with no solution.
TEST(Calculate, ExactSolutionsAndTheUnsolvableTable) {
    // The first two cases have C1 up to 49 times C2. In the third, H1 = 2·C1 + 5·C2 and H2 = 4·C1
    // + 3·C2, so each height depends more on the other component; 9.5 and 8.5 give 1 and 1.5. In
    // the fourth, H1 and H2 are both 4·C1 + 2·C2, so the unequal heights 7 and 6.9 have no
    // solution.
    struct {
        std::vector<std::vector<QString>> rows;
        const char *h1, *h2, *c1, *c2, *status;
    } cases[] = {
        {{{"98", "984", "2", "108"},
          {"95", "960", "5", "120"},
          {"90", "920", "10", "140"},
          {"80", "840", "20", "180"}},
         "984",
         "108",
         "= 98.00",
         "= 2.00",
         ""},
        {{{"98", "984", "2", "108"},
          {"95", "960", "5", "120"},
          {"90", "920", "10", "140"},
          {"80", "840", "20", "180"}},
         "960",
         "120",
         "= 95.00",
         "= 5.00",
         ""},
        {{{"1", "4.5", "0.5", "5.5"},
          {"1", "7", "1", "7"},
          {"1", "12", "2", "10"},
          {"1", "17", "3", "13"}},
         "9.5",
         "8.5",
         "= 1.00",
         "= 1.50",
         ""},
        {{{"1", "5", "0.5", "5"}, {"1", "6", "1", "6"}, {"1", "8", "2", "8"}},
         "7",
         "6.9",
         "= ???",
         "= ???",
         "  Ошибки в калибровке!"},
    };
    // A new window for each case keeps rows of a longer table from staying below a shorter one,
    // and lets the unsolvable case start without earlier results.
    for (auto& c : cases) {
        App app;
        app.Start();
        app.TypeTable(c.rows);
        app.Heights(c.h1, c.h2);
        for (QAction* method :
             {app.form->Ui().straightItem.Action(), app.form->Ui().brokenItem.Action()}) {
            method->trigger();
            SCOPED_TRACE(std::string(c.h1) + (method == app.form->Ui().straightItem.Action()
                                                  ? " straight"
                                                  : " broken"));
            EXPECT_EQ(app.L3(), c.c1);
            EXPECT_EQ(app.L4(), c.c2);
            EXPECT_EQ(app.Status(), c.status);
        }
    }
}

// A height not above the smallest normal float is refused as zero; one just above it is a height.
TEST(Calculate, HeightsAtTheZeroBound) {
    // The values differ by about 1e-46, less than the spacing of floats at this size (about
    // 1.4e-45), so the bound separates them only if they are compared in higher precision than
    // float. The sign does not matter.
    App app;
    app.Start();
    app.TypeTable(ExactRows());
    struct {
        const char* h;
        bool refused;
    } cases[] = {{"1.17549435e-38", true},
                 {"-1.17549435e-38", true},
                 {"1.17549434e-38", true},
                 {"1.17549436e-38", false},
                 {"-1.17549436e-38", false}};
    // Only the height refusal is compared, because an accepted tiny height may still end in
    // another message, such as a range warning. Each value is tried in both fields.
    for (auto& c : cases) {
        for (int which : {1, 2}) {
            app.Heights(which == 1 ? c.h : "26", which == 2 ? c.h : "17");
            app.Calculate();
            EXPECT_EQ(app.Status() == "  Ошибочная высота пика!", c.refused)
                << c.h << " as H" << which;
        }
    }
}

// Each result with its expanded uncertainty beside it, cleared with the result.
TEST(Calculate, UncertaintyBesideTheResults) {
    // Four points less the two coefficients of a line leave two degrees of freedom, for which the
    // 95 % Student factor is 4.30. The same explanation is given as a tooltip and as the
    // accessible description.
    App app;
    app.Start();
    app.TypeTable(SkewedRows());
    app.Heights("26", "17");
    app.Calculate();
    EXPECT_EQ(app.L3(), "= 1.96");
    EXPECT_EQ(U(app.form->Ui().u1Result->Caption()), "± 0.35");
    EXPECT_EQ(U(app.form->Ui().u2Result->Caption()), "± 0.071");
    EXPECT_EQ(app.form->Ui().u1Result->toolTip().toStdString(), "95 %, t = 4.30, n = 4 точки");
    EXPECT_EQ(app.form->Ui().u2Result->accessibleDescription().toStdString(),
              "95 %, t = 4.30, n = 4 точки");
    app.form->Ui().brokenItem.Action()->trigger();  // the broken line: stale, then calculated
                                                    // again
    EXPECT_EQ(app.L3(), "= 2.00");
    EXPECT_EQ(U(app.form->Ui().u1Result->Caption()), "± 0.38");
    EXPECT_EQ(U(app.form->Ui().u2Result->Caption()), "± 0.076");
    QTest::mouseClick(app.form->H1Edit(), Qt::LeftButton);  // a click marks the results stale
    EXPECT_EQ(app.L3(), "= ???");
    EXPECT_EQ(U(app.form->Ui().u1Result->Caption()), "");
    app.Heights("0", "17");  // refused: nothing beside the labels
    app.Calculate();
    EXPECT_EQ(U(app.form->Ui().u2Result->Caption()), "");
}

// Two rows fix the line exactly, so the result is right (2.00) but no scatter is left to estimate
// an uncertainty from. The label shows a question mark and the tooltip says that three rows are
// needed.
TEST(Calculate, NoUncertaintyFromTwoRows) {
    App app;
    app.Start();
    app.TypeTable({{"2", "22", "1", "7"}, {"1", "14", "2", "11"}});
    app.Heights("26", "17");
    app.Calculate();
    EXPECT_EQ(app.L3(), "= 2.00");
    EXPECT_EQ(U(app.form->Ui().u1Result->Caption()), "± ?");
    EXPECT_NE(app.form->Ui().u1Result->toolTip().toStdString().find("нужны хотя бы три"),
              std::string::npos);
}

// The table is read into numbers once per change, at the grid's one notice: after every kind of
// change, «Расчет» gives what the grid's table as it stands gives.
TEST(Calculate, EveryChangeOfTheTableIsWhatIsCalculated) {
    // The expected values are computed from the grid afresh, past whatever numbers the window
    // keeps, so a change the window failed to notice shows up as a difference. The changes run in
    // sequence, each on the table the previous one left.
    App app;
    app.Start({{"other.dbp", DataBytes({"1 10 2 5", "2 30 1 7", "1 12 1 6"})}});
    app.TypeTable(ExactRows());
    app.Heights("26", "17");
    TCalibGrid* grid = app.form->Grid();
    // The row commands take no row number and work on the grid's current row, so it is set just
    // before the call.
    const auto withRowSelected = [&](int row, void (MainWindow::*command)()) {
        grid->setFocus();
        QApplication::processEvents();
        grid->SetRow(row);
        (app.form->*command)();
    };
    const struct {
        const char* change;
        std::function<void()> make;
    } changes[] = {
        {"a cell typed", [&] { app.TypeCell(1, 4, "17"); }},
        {"a row left out", [&] { app.form->ToggleExcluded(2); }},
        {"the row taken back", [&] { app.form->ToggleExcluded(2); }},
        {"a row deleted", [&] { withRowSelected(1, &MainWindow::DeleteRow); }},
        {"a row inserted and typed",
         [&] {
             // The typed row is slightly off the exact lines (they would give 32 and 8, not 31 and
             // 9), so taking it into account changes the fit.
             withRowSelected(2, &MainWindow::InsertRow);
             const char* cells[] = {"3", "31", "1", "9"};
             for (int col = 0; col < 4; ++col) app.TypeCell(col, 2, cells[col]);
         }},
        {"a file loaded",
         [&] {
             // Both answers are prepared before the action, which opens its boxes one after
             // another: the table has unsaved changes, so a question comes up besides the file
             // dialog.
             app.AnswerBox("Нет");
             app.ChooseFile("other.dbp");
             app.form->Ui().loadItem.Action()->trigger();
         }},
        {"the table cleared",
         [&] {
             app.Answer(1);
             app.form->ClearTable();
             // The heights are typed again so that the refusal compared is about the empty table
             // and not about a missing height.
             app.Heights("26", "17");
         }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        c.make();
        app.Calculate();
        const std::string h1 = U(app.form->H1Edit()->Text()), h2 = U(app.form->H2Edit()->Text());
        // The heights and the mode are read back from the window, so both sides work from the same
        // input.
        const CalcOutcome want = Calculate(FitCalibration(TableOf(grid)), h1.c_str(), h2.c_str(),
                                           app.form->Ui().straightItem.Checked());
        // A refused calculation has no numbers to compare; the window must show the same refusal,
        // indented by two spaces.
        if (!want.ok) {
            EXPECT_EQ(app.Status(), "  " + want.refusal);
            continue;
        }
        EXPECT_EQ(app.L3(), "= " + ResultText(want.c1, kPointStyle));
        EXPECT_EQ(app.L4(), "= " + ResultText(want.c2, kPointStyle));
    }
}

// The main window writes its numbers with the decimal point: the results, the broken line's
// answers in the status bar and what a typed height's note says was read, with the heights
// typed and the table's cells stored with decimal commas.
TEST(Calculate, TheWindowsNumbersHaveItsDecimalPoint) {
    // The heights are those of row 2, whose own concentrations are 11.19 and 8.60. The broken line
    // also passes through them at 10.74 and 8.81; that pair goes to the labels and the status bar
    // lists both.
    App app;
    app.Start({{"virdn.ini", "t.dbp"},
               {"t.dbp", DataBytes({"17,89 690,813 2,66 94,264", "11,19 435,088 8,6 409,21",
                                    "1,9 83,709 4,49 212,491", "7,34 337,834 19,07 892,316",
                                    "13,93 566,239 11,17 517,47", "6,38 243,881 6,26 293,354",
                                    "6,22 257,263 7,36 354,014", "11,5 456,134 11,0 518,143",
                                    "7,96 326,851 9,8 469,828"})}});
    app.form->ChooseBrokenLine();
    app.Heights("435,088", "409,21");
    app.Calculate();
    EXPECT_EQ(app.L3(), "= 10.74");
    EXPECT_EQ(app.Status(), "  Ломаная линия дает два решения: 10.74 / 8.81 и 11.19 / 8.60");
    // Reading stops at the second comma: 409.21 is used and the rest is quoted as typed, comma
    // included. The note follows the message about two solutions and does not replace it.
    app.Heights("435,088", "409,21,5");
    app.Calculate();
    EXPECT_EQ(app.Status(),
              "  Ломаная линия дает два решения: 10.74 / 8.81 и 11.19 / 8.60 H2: прочитано "
              "409.21, «,5» не учтено.");
}
