// The workpiece status screen: the field grid holds the selection, the names
// grid follows its row, and every opening shows the current cell again.
#include <QApplication>
#include <QTest>

#include "live_mark_support.h"
#include "test_support.h"
#include "ui/main_window.h"
#include "ui/screens/workpiece_status_screen.h"

namespace tavrino::test {

class WorkpieceStatusScreenTest : public QObject {
    Q_OBJECT

private:
    // What the screen shows: OK address, present address, setup line and
    // which pair the bar marks.
    QStringList Outputs() const
    {
        return {m_screen->EditStatusIO->text(), m_screen->EditStatusVorh->text(),
                m_screen->EditERstatus->text(),
                m_screen->Image7->isVisibleTo(m_screen->GroupBoxStatus) ? QStringLiteral("right")
                                                                        : QStringLiteral("left")};
    }

    static QStringList Shown(const char* ok, const char* present, int line, const char* bar)
    {
        return {QString::fromLatin1(ok), QString::fromLatin1(present), QString::number(line),
                QString::fromLatin1(bar)};
    }

    void TypeIntoEdits()
    {
        m_screen->EditStatusIO->setText(QStringLiteral("a"));
        m_screen->EditStatusVorh->setText(QStringLiteral("b"));
        m_screen->EditERstatus->setText(QStringLiteral("c"));
    }

    QStringList Typed() const
    {
        return {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), Outputs().last()};
    }

    // The lamps of the OK and the present bit.
    QStringList Lamps() const
    {
        return {Lamp(m_screen->LampStatusIO), Lamp(m_screen->LampStatusVorh)};
    }

    // The rows filled in each field column: nio, io, n. vorh, vorh.
    QList<QList<int>> FilledFields() const
    {
        QList<QList<int>> fields;
        for (int c = 0; c < 4; ++c) {
            fields << FilledRows(m_screen->StringGrid10, c);
        }
        return fields;
    }

    FakeClipboard m_clipboard;
    std::unique_ptr<TForm1> m_form;
    WorkpieceStatusScreen* m_screen = nullptr;

    // Workpiece 1 OK, workpiece 6 present, workpiece 16 OK.
    static inline const std::vector<const char*> kSetBits{"294.1", "295.2", "297.7"};
    static inline const QList<QList<int>> kSetFields{{}, {0, 15}, {}, {5}};

private slots:
    void init()
    {
        m_clipboard = FakeClipboard();
        m_form = std::make_unique<TForm1>(m_clipboard);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        m_screen = m_form->WorkpieceStatus;
        Click(m_form->Selection.ButtonStatus);
    }

    void cleanup()
    {
        m_form.reset();
    }

    void firstOpeningFillsTheGridsAndShowsWorkpieceOne()
    {
        QVERIFY(m_screen->GroupBoxStatus->isVisible());
        QVERIFY(!m_form->Selection.GroupHauptauswahl->isVisible());
        QCOMPARE(m_form->State().SetupLineBase, 51);
        QCOMPARE(Outputs(), Shown("DB59.DBX294.1", "DB59.DBX294.0", 51, "left"));
        for (int r : {0, 15}) {
            QCOMPARE(m_screen->StringGrid10->Cells(0, r), QStringLiteral("   nio"));
            QCOMPARE(m_screen->StringGrid10->Cells(1, r), QStringLiteral("   io"));
            QCOMPARE(m_screen->StringGrid10->Cells(2, r), QStringLiteral("  n. vorh"));
            QCOMPARE(m_screen->StringGrid10->Cells(3, r), QStringLiteral("    vorh."));
        }
        QCOMPARE(m_screen->StringGrid11->Cells(0, 0), QStringLiteral("Werkstück 1"));
        QCOMPARE(m_screen->StringGrid11->Cells(0, 15), QStringLiteral("Werkstück 16"));
        QVERIFY(m_screen->Image6->isVisible());
        QVERIFY(m_screen->Image5->isVisible());
        QVERIFY(!m_screen->ImageStatus->isVisible());
    }

    void clickedCellGivesAddressesAndSetupLine_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("4, io") << 3 << 1 << Shown("DB59.DBX294.7", "DB59.DBX294.6", 57, "left");
        QTest::newRow("5, n. vorh") << 4 << 2 << Shown("DB59.DBX295.1", "DB59.DBX295.0", 60, "right");
        QTest::newRow("9, nio") << 8 << 0 << Shown("DB59.DBX296.1", "DB59.DBX296.0", 67, "left");
        QTest::newRow("16, vorh.") << 15 << 3 << Shown("DB59.DBX297.7", "DB59.DBX297.6", 82, "right");
    }

    void clickedCellGivesAddressesAndSetupLine()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(QStringList, shown);
        ClickCell(m_screen->StringGrid10, row, col);
        QCOMPARE(Outputs(), shown);
        QCOMPARE(m_screen->StringGrid11->row(), row);
    }

    void namesGridKeepsTheFieldColumn()
    {
        ClickCell(m_screen->StringGrid10, 0, 2);
        ClickCell(m_screen->StringGrid11, 4, 0);
        QCOMPARE(m_screen->StringGrid10->row(), 4);
        QCOMPARE(m_screen->StringGrid10->col(), 2);
        QCOMPARE(Outputs(), Shown("DB59.DBX295.1", "DB59.DBX295.0", 60, "right"));

        m_screen->StringGrid11->setFocus();
        QTest::keyClick(m_screen->StringGrid11, Qt::Key_Down);
        QCOMPARE(m_screen->StringGrid10->row(), 5);
        QCOMPARE(Outputs(), Shown("DB59.DBX295.3", "DB59.DBX295.2", 62, "right"));
    }

    void movingWithinARowChangesOnlyPairAndSetupLine()
    {
        ClickCell(m_screen->StringGrid10, 6, 1);
        QCOMPARE(Outputs(), Shown("DB59.DBX295.5", "DB59.DBX295.4", 63, "left"));
        m_screen->StringGrid10->setFocus();
        QTest::keyClick(m_screen->StringGrid10, Qt::Key_Right);
        QCOMPARE(Outputs(), Shown("DB59.DBX295.5", "DB59.DBX295.4", 64, "right"));
        QCOMPARE(m_screen->StringGrid11->row(), 6);
    }

    void onlyTheFieldGridRecomputesTheSelectedRow()
    {
        ClickCell(m_screen->StringGrid10, 8, 3);
        TypeIntoEdits();
        ClickCell(m_screen->StringGrid11, 8, 0);
        QCOMPARE(Outputs(), Typed());
        ClickCell(m_screen->StringGrid10, 8, 3);
        QCOMPARE(Outputs(), Shown("DB59.DBX296.1", "DB59.DBX296.0", 68, "right"));
    }

    void reopeningKeepsTheCellAndRecomputesTheEdits()
    {
        ClickCell(m_screen->StringGrid10, 15, 3);
        TypeIntoEdits();
        m_form->Haupt->trigger();
        Click(m_form->Selection.ButtonTaktart);
        QCOMPARE(m_form->State().SetupLineBase, 1051);
        m_form->Haupt->trigger();
        Click(m_form->Selection.ButtonStatus);

        QCOMPARE(m_form->State().SetupLineBase, 51);
        QCOMPARE(m_screen->StringGrid10->row(), 15);
        QCOMPARE(m_screen->StringGrid10->col(), 3);
        QCOMPARE(m_screen->StringGrid11->row(), 15);
        QCOMPARE(Outputs(), Shown("DB59.DBX297.7", "DB59.DBX297.6", 82, "right"));
    }

    void doubleClickCopiesTheBitOfThePair_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("copied");
        QTest::newRow("nio") << 0 << QStringLiteral("DB59.DBX296.7");
        QTest::newRow("io") << 1 << QStringLiteral("DB59.DBX296.7");
        QTest::newRow("n. vorh") << 2 << QStringLiteral("DB59.DBX296.6");
        QTest::newRow("vorh.") << 3 << QStringLiteral("DB59.DBX296.6");
    }

    void doubleClickCopiesTheBitOfThePair()
    {
        QFETCH(int, col);
        QFETCH(QString, copied);
        DoubleClickCell(m_screen->StringGrid10, 11, col);
        QCOMPARE(m_clipboard.texts, QStringList{copied});
    }

    void editsAndLabelCopy()
    {
        ClickCell(m_screen->StringGrid10, 2, 2);
        DoubleClick(m_screen->EditStatusIO);
        DoubleClick(m_screen->EditStatusVorh);
        DoubleClick(m_screen->EditERstatus);
        DoubleClick(m_screen->Label35);
        m_screen->EditStatusVorh->setText(QStringLiteral("eigene Adresse"));
        DoubleClick(m_screen->EditStatusVorh);
        DoubleClickCell(m_screen->StringGrid11, 3, 0); // selects only
        QCOMPARE(m_clipboard.texts,
                 (QStringList{QStringLiteral("DB59.DBX294.5"), QStringLiteral("DB59.DBX294.4"),
                              QStringLiteral("56"), QStringLiteral("DB59.DBW79"),
                              QStringLiteral("eigene Adresse")}));
    }

    // The values are read while the screen is closed and stay while the
    // selection changes: the "io" field of every workpiece whose OK bit is 1
    // and the "vorh." field where its present bit is 1 are filled, and the
    // lamps show the selected workpiece's bits.
    void liveMarks_data()
    {
        QTest::addColumn<bool>("onNames"); // StringGrid11, else StringGrid10
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<QStringList>("lamps");
        QTest::newRow("6, io") << false << 5 << 1 << QStringList{kLampDark, kLampLit};
        QTest::newRow("16, vorh.") << false << 15 << 3 << QStringList{kLampLit, kLampDark};
        QTest::newRow("9, nio") << false << 8 << 0 << QStringList{kLampDark, kLampDark};
        QTest::newRow("Werkstück 1") << true << 0 << 0 << QStringList{kLampLit, kLampDark};
    }

    void liveMarks()
    {
        QFETCH(bool, onNames);
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(QStringList, lamps);
        const QVariantList offline =
            CellColours(m_screen->StringGrid10) + CellColours(m_screen->StringGrid11);
        m_form->Haupt->trigger();
        m_form->SetLiveValues(Db59With(kSetBits));
        Click(m_form->Selection.ButtonStatus);
        ClickCell(onNames ? m_screen->StringGrid11 : m_screen->StringGrid10, row, col);
        QCOMPARE(FilledFields(), kSetFields);
        QCOMPARE(FilledRows(m_screen->StringGrid11, 0), QList<int>{});
        QCOMPARE(Lamps(), lamps);

        m_form->SetLiveValues(Db59With({}));
        QCOMPARE(FilledFields(), (QList<QList<int>>{{}, {}, {}, {}}));
        QCOMPARE(Lamps(), (QStringList{kLampDark, kLampDark}));

        m_form->SetLiveValues(Db59With(kSetBits));
        m_form->SetLiveValues(std::nullopt);
        QCOMPARE(CellColours(m_screen->StringGrid10) + CellColours(m_screen->StringGrid11), offline);
        QCOMPARE(Lamps(), (QStringList{kLampHidden, kLampHidden}));
    }

    void valuesReadBeforeTheFirstOpeningShowAtOnce()
    {
        FakeClipboard clipboard;
        TForm1 form(clipboard);
        form.SetLiveValues(Db59With(kSetBits));
        form.WorkpieceStatus->ButtonStatusClick();
        m_screen = form.WorkpieceStatus; // what the helpers read; init sets it again
        QCOMPARE(FilledFields(), kSetFields);
        QCOMPARE(Lamps(), (QStringList{kLampLit, kLampDark}));
    }

    void tabOrder()
    {
        m_form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        m_screen->StringGrid10->setFocus();
        QStringList order{QApplication::focusWidget()->objectName()};
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            order << QApplication::focusWidget()->objectName();
        }
        QCOMPARE(order, (QStringList{QStringLiteral("StringGrid10"), QStringLiteral("StringGrid11"),
                                     QStringLiteral("EditStatusIO"), QStringLiteral("EditStatusVorh"),
                                     QStringLiteral("EditERstatus")}));
    }
};

} // namespace tavrino::test

QTEST_MAIN(tavrino::test::WorkpieceStatusScreenTest)
#include "workpiece_status_screen_test.moc"
