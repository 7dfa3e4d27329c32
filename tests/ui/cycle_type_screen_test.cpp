// The cycle types screen: the two grids keep one selection, and only a
// changed selection or a click on the names grid recomputes the edits.
#include <QApplication>
#include <QTest>

#include "live_mark_support.h"
#include "test_support.h"
#include "ui/main_window.h"
#include "ui/screens/cycle_type_screen.h"

namespace tavrino::test {

class CycleTypeScreenTest : public QObject {
    Q_OBJECT

private:
    // What the screen shows: address and setup line.
    QStringList Outputs() const
    {
        return {m_screen->EditTaktart->text(), m_screen->EditERzeileTaktart->text()};
    }

    // Fills both edits with values that no row produces. If they are still there after an action,
    // that action did not recompute the edits.
    void TypeIntoEdits()
    {
        m_screen->EditTaktart->setText(QStringLiteral("eigene Adresse"));
        m_screen->EditERzeileTaktart->setText(QStringLiteral("9"));
    }

    // Declared before the form because members are destroyed in reverse order: the form is built
    // on this clipboard and must go first.
    FakeClipboard m_clipboard;
    std::unique_ptr<TForm1> m_form;
    // Belongs to the form. It is taken anew in init() and must not be used between cleanup() and
    // the next init().
    CycleTypeScreen* m_screen = nullptr;

    // Cycle types 1, 4 and 8.
    static inline const std::vector<const char*> kSetBits{"90.0", "90.3", "90.7"};
    // Columns of StringGrid9. StringGrid8 has its names in column 0.
    static constexpr int kAusCol = 0;
    static constexpr int kEinCol = 1;

private slots:
    // Qt Test runs this before each test function and again for each data row, so no selection,
    // edit text or copied text carries over.
    void init()
    {
        m_clipboard = FakeClipboard();
        m_form = std::make_unique<TForm1>(m_clipboard);
        m_form->show();
        // Visibility checks, mouse events and grabbed images need a window that is really on the
        // screen.
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        m_screen = m_form->CycleTypes;
        Click(m_form->Selection.ButtonTaktart);
    }

    // Runs after a failed test as well, so the next init() does not meet an old window.
    void cleanup()
    {
        m_form.reset();
    }

    void firstOpeningFillsTheGridsAndShowsTypeOne()
    {
        QVERIFY(m_screen->GroupBoxTaktarten->isVisible());
        QVERIFY(!m_form->Selection.GroupHauptauswahl->isVisible());
        QCOMPARE(m_form->State().SetupLineBase, 1051);
        QCOMPARE(Outputs(), (QStringList{QStringLiteral("DB59.DBX90.0"), QStringLiteral("1051")}));
        // Cells() takes the column first and the row second, the reverse of ClickCell(), which
        // takes the row first.
        for (int r = 0; r < 8; ++r) {
            QCOMPARE(m_screen->StringGrid8->Cells(0, r), QStringLiteral("%1. Taktart").arg(r + 1));
            QCOMPARE(m_screen->StringGrid9->Cells(0, r), QStringLiteral("Aus"));
            QCOMPARE(m_screen->StringGrid9->Cells(1, r), QStringLiteral("Ein"));
        }
        QVERIFY(m_screen->Image4->isVisible());
        QVERIFY(!m_screen->ImageEinschalt->isVisible());
    }

    // The row names count cycle types from 1 or give the grid row from 0: "2. Taktart" is row 1,
    // while "Ein of row 3" is row 3.
    void clickedRowGivesAddressAndSetupLine_data()
    {
        QTest::addColumn<bool>("onNames"); // StringGrid8, else StringGrid9
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("line");
        QTest::newRow("2. Taktart") << true << 1 << 0 << QStringLiteral("DB59.DBX90.1")
                                    << QStringLiteral("1052");
        QTest::newRow("Ein of row 3")
            << false << 3 << 1 << QStringLiteral("DB59.DBX90.3") << QStringLiteral("1054");
        QTest::newRow("Aus of row 5")
            << false << 5 << 0 << QStringLiteral("DB59.DBX90.5") << QStringLiteral("1056");
        // The last row gives 1051 + 7 = 1058. The label beside that row reads 58, and that shorter
        // number must not end up in the edit.
        QTest::newRow("8. Taktart, not 58")
            << true << 7 << 0 << QStringLiteral("DB59.DBX90.7") << QStringLiteral("1058");
    }

    void clickedRowGivesAddressAndSetupLine()
    {
        QFETCH(bool, onNames);
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(QString, address);
        QFETCH(QString, line);
        ClickCell(onNames ? m_screen->StringGrid8 : m_screen->StringGrid9, row, col);
        QCOMPARE(Outputs(), (QStringList{address, line}));
        // Both rows are checked whichever grid was clicked, because the other grid has to follow.
        QCOMPARE(m_screen->StringGrid8->row(), row);
        QCOMPARE(m_screen->StringGrid9->row(), row);
        QCOMPARE(m_screen->StringGrid9->col(), col); // a click on a name keeps the column
    }

    // Works on from one selection: row 0 to 2 in the names grid, then back to 1 in the other. The
    // Up key only lands on row 1 if StringGrid9 had really followed to row 2.
    void keyboardMovesBothGrids()
    {
        m_screen->StringGrid8->setFocus();
        QTest::keyClick(m_screen->StringGrid8, Qt::Key_Down);
        QTest::keyClick(m_screen->StringGrid8, Qt::Key_Down);
        QCOMPARE(m_screen->StringGrid9->row(), 2);
        QCOMPARE(Outputs(), (QStringList{QStringLiteral("DB59.DBX90.2"), QStringLiteral("1053")}));

        m_screen->StringGrid9->setFocus();
        QTest::keyClick(m_screen->StringGrid9, Qt::Key_Up);
        QCOMPARE(m_screen->StringGrid8->row(), 1);
        QCOMPARE(Outputs(), (QStringList{QStringLiteral("DB59.DBX90.1"), QStringLiteral("1052")}));

        // Moving between "Aus" and "Ein" stays on the cycle type.
        TypeIntoEdits();
        // Only the column changes here, from 0 to 1. The row stays 1, so the foreign texts must
        // survive.
        QTest::keyClick(m_screen->StringGrid9, Qt::Key_Right);
        QCOMPARE(m_screen->StringGrid9->col(), 1);
        QCOMPARE(Outputs(), (QStringList{QStringLiteral("eigene Adresse"), QStringLiteral("9")}));
    }

    // Row 4 is selected throughout. The two clicks on StringGrid9 change its column only and leave
    // the edits alone; the click on the names grid recomputes them although its selection does not
    // change.
    void onlyTheNamesGridRecomputesTheSelectedRow()
    {
        ClickCell(m_screen->StringGrid8, 4, 0);
        TypeIntoEdits();
        ClickCell(m_screen->StringGrid9, 4, 1);
        ClickCell(m_screen->StringGrid9, 4, 0);
        QCOMPARE(Outputs(), (QStringList{QStringLiteral("eigene Adresse"), QStringLiteral("9")}));
        ClickCell(m_screen->StringGrid8, 4, 0);
        QCOMPARE(Outputs(), (QStringList{QStringLiteral("DB59.DBX90.4"), QStringLiteral("1055")}));
    }

    // The setup line base is shared state in the main window: the status screen sets it to 51, and
    // opening the cycle types must bring back 1051 without touching the selection or the edits.
    void reopeningKeepsSelectionAndEditsAndRestoresTheLineBase()
    {
        ClickCell(m_screen->StringGrid9, 6, 1);
        TypeIntoEdits();
        // The buttons that open the screens lie in the main selection, so each change of screen
        // goes through it.
        m_form->Haupt->trigger();
        Click(m_form->Selection.ButtonStatus);
        QCOMPARE(m_form->State().SetupLineBase, 51);
        m_form->Haupt->trigger();
        Click(m_form->Selection.ButtonTaktart);

        QCOMPARE(m_form->State().SetupLineBase, 1051);
        QCOMPARE(m_screen->StringGrid8->row(), 6);
        QCOMPARE(m_screen->StringGrid9->row(), 6);
        QCOMPARE(m_screen->StringGrid9->col(), 1);
        QCOMPARE(Outputs(), (QStringList{QStringLiteral("eigene Adresse"), QStringLiteral("9")}));
        // The kept edits do not show which base is in use, so a recompute is forced: 1051 + 6 =
        // 1057, whereas a base left at 51 would give 57.
        ClickCell(m_screen->StringGrid8, 6, 0);
        QCOMPARE(Outputs(), (QStringList{QStringLiteral("DB59.DBX90.6"), QStringLiteral("1057")}));
    }

    void doubleClickOnRowFiveCopiesItsAddress_data()
    {
        QTest::addColumn<bool>("onNames");
        QTest::addColumn<int>("col");
        QTest::newRow("StringGrid8") << true << 0;
        QTest::newRow("StringGrid9, Ein") << false << 1;
    }

    void doubleClickOnRowFiveCopiesItsAddress()
    {
        QFETCH(bool, onNames);
        QFETCH(int, col);
        // Right after the first opening: the first click selects row 5.
        DoubleClickCell(onNames ? m_screen->StringGrid8 : m_screen->StringGrid9, 5, col);
        // Comparing the whole list, not just the last entry, also proves that the double-click
        // copied exactly once.
        QCOMPARE(m_clipboard.texts, QStringList{QStringLiteral("DB59.DBX90.5")});
    }

    // Row 4 puts 1055 into the line edit. The address edit is overwritten before its double-click
    // to show that the text it holds is copied, not the address of the selected row.
    void editsAndLabelCopy()
    {
        ClickCell(m_screen->StringGrid8, 4, 0);
        DoubleClick(m_screen->EditERzeileTaktart);
        QCOMPARE(m_clipboard.Last(), QStringLiteral("1055"));
        DoubleClick(m_screen->Label34);
        QCOMPARE(m_clipboard.Last(), QStringLiteral("DB59.DBW79"));
        m_screen->EditTaktart->setText(QStringLiteral("eigene Adresse"));
        DoubleClick(m_screen->EditTaktart);
        QCOMPARE(m_clipboard.Last(), QStringLiteral("eigene Adresse"));
    }

    // The values are read while the screen is closed and stay while the
    // selection changes: the "Ein" cell of every cycle type whose bit is 1 is
    // filled, and the lamp shows the selected type's bit.
    void liveMarks_data()
    {
        QTest::addColumn<bool>("onNames"); // StringGrid8, else StringGrid9
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("lamp");
        // The lamp follows the row's own bit: row 3 is bit 90.3, which is set, and row 4 is bit
        // 90.4, which is not. The clicked column makes no difference.
        QTest::newRow("4. Taktart") << true << 3 << 0 << kLampLit;
        QTest::newRow("5. Taktart") << true << 4 << 0 << kLampDark;
        QTest::newRow("Ein of row 8") << false << 7 << kEinCol << kLampLit;
        QTest::newRow("Aus of row 2") << false << 1 << kAusCol << kLampDark;
    }

    void liveMarks()
    {
        QFETCH(bool, onNames);
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(QString, lamp);
        // Taken before any values arrive, as the look that both grids must return to at the end.
        const QVariantList offline = CellColours(m_screen->StringGrid8) + CellColours(m_screen->StringGrid9);
        m_form->Haupt->trigger();
        m_form->SetLiveValues(Db59With(kSetBits));
        Click(m_form->Selection.ButtonTaktart);
        ClickCell(onNames ? m_screen->StringGrid8 : m_screen->StringGrid9, row, col);
        QCOMPARE(FilledRows(m_screen->StringGrid9, kEinCol), (QList<int>{0, 3, 7}));
        // A bit that is 0 does not fill "Aus" instead; that column and the names stay unfilled.
        QCOMPARE(FilledRows(m_screen->StringGrid9, kAusCol), QList<int>{});
        QCOMPARE(FilledRows(m_screen->StringGrid8, 0), QList<int>{});
        QCOMPARE(Lamp(m_screen->LampTaktart), lamp);

        // A read with all bits 0 is not the same as no values: here the lamp is dark, after
        // std::nullopt it is hidden.
        m_form->SetLiveValues(Db59With({}));
        QCOMPARE(FilledRows(m_screen->StringGrid9, kEinCol), QList<int>{});
        QCOMPARE(Lamp(m_screen->LampTaktart), kLampDark);

        // Fills the cells again first, so that the change to no values has marks to remove.
        m_form->SetLiveValues(Db59With(kSetBits));
        m_form->SetLiveValues(std::nullopt);
        QCOMPARE(CellColours(m_screen->StringGrid8) + CellColours(m_screen->StringGrid9), offline);
        QCOMPARE(Lamp(m_screen->LampTaktart), kLampHidden);
    }

    // Needs a form of its own, since init() has already opened the screen in the shared one. This
    // form is never shown, so the opening handler is called directly. The lamp is lit because row
    // 0 is selected and bit 90.0 is set.
    void valuesReadBeforeTheFirstOpeningShowAtOnce()
    {
        FakeClipboard clipboard;
        TForm1 form(clipboard);
        form.SetLiveValues(Db59With(kSetBits));
        form.CycleTypes->ButtonTaktartClick();
        QCOMPARE(FilledRows(form.CycleTypes->StringGrid9, kEinCol), (QList<int>{0, 3, 7}));
        QCOMPARE(Lamp(form.CycleTypes->LampTaktart), kLampLit);
    }

    // Where the selected cell is filled, the fill stays inside and the
    // selection's colour at its edge; offline the grid is drawn as before.
    void selectedFilledCellShowsBoth()
    {
        StringGrid* grid = m_screen->StringGrid9;
        ClickCell(grid, 3, kEinCol);
        const QRect cell = grid->visualRect(grid->model()->index(3, kEinCol));
        // The edge point lies on the cell's leftmost pixel column, the inside point 5 pixels in
        // from its right side, both at half height.
        const QPoint edge(cell.left(), cell.center().y());
        const QPoint inside(cell.right() - 5, cell.center().y());
        const QImage offline = grid->viewport()->grab().toImage();
        // Makes sure that the selection's own colour differs from the fill; otherwise the
        // comparison below would prove nothing.
        QVERIFY(offline.pixelColor(inside) != kLiveSetColour);

        m_form->SetLiveValues(Db59With(kSetBits));
        const QImage online = grid->viewport()->grab().toImage();
        QCOMPARE(online.pixelColor(inside), kLiveSetColour);
        QCOMPARE(online.pixelColor(edge), offline.pixelColor(edge));
        // An unselected cell has no selection edge, so the fill reaches its very corner.
        const QRect unselected = grid->visualRect(grid->model()->index(0, kEinCol));
        QCOMPARE(online.pixelColor(unselected.topLeft()), kLiveSetColour);

        m_form->SetLiveValues(std::nullopt);
        QCOMPARE(grid->viewport()->grab().toImage(), offline);
    }

    // Row t has the label named Label26 + t with the text 51 + t, so the last one is Label33 and
    // reads 58.
    void rowLabelsStandBesideTheirRowsAndTabOrder()
    {
        QWidget* box = m_screen->GroupBoxTaktarten;
        for (int t = 0; t < 8; ++t) {
            const QLabel* label = m_screen->RowLabels[static_cast<std::size_t>(t)];
            QCOMPARE(label->objectName(), QStringLiteral("Label%1").arg(26 + t));
            QCOMPARE(label->text(), QString::number(51 + t));
            const QRect cell = m_screen->StringGrid8->visualRect(m_screen->StringGrid8->model()->index(t, 0));
            // visualRect() counts from the grid's viewport, the label's geometry from the group
            // box, so the cell is mapped into the box first. One pixel of difference is allowed
            // for rounding of the centres.
            const int cellCentre = m_screen->StringGrid8->viewport()->mapTo(box, cell.center()).y();
            QVERIFY2(qAbs(label->geometry().center().y() - cellCentre) <= 1, qPrintable(label->text()));
            QVERIFY(label->geometry().right() < m_screen->StringGrid8->x());
        }

        // Without an active window QApplication::focusWidget() can be null, and the lines below
        // dereference it.
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        m_screen->StringGrid9->setFocus();
        QStringList order{QApplication::focusWidget()->objectName()};
        for (int i = 0; i < 3; ++i) {
            // Tab has to leave a grid for the next control instead of moving on to its next cell.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(order, (QStringList{QStringLiteral("StringGrid9"), QStringLiteral("StringGrid8"),
                                     QStringLiteral("EditTaktart"), QStringLiteral("EditERzeileTaktart")}));
    }
};

} // namespace tavrino::test

// Supplies main() with a QApplication. The .moc include after it is needed because the Q_OBJECT
// class is defined in a .cpp file.
QTEST_MAIN(tavrino::test::CycleTypeScreenTest)
#include "cycle_type_screen_test.moc"
