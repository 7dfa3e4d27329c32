// The workpiece counters screen: each line copies its address alone; and
// opening it hides whichever screen was open.
#include <QTest>

#include "test_support.h"
#include "ui/main_window.h"
#include "ui/screens/cycle_type_screen.h"
#include "ui/screens/workpiece_counter_screen.h"
#include "ui/screens/workpiece_status_screen.h"

namespace tavrino::test {

class WorkpieceCounterScreenTest : public QObject {
    Q_OBJECT

private:
    FakeClipboard m_clipboard;
    std::unique_ptr<TForm1> m_form;
    WorkpieceCounterScreen* m_screen = nullptr;

private slots:
    void init()
    {
        m_clipboard = FakeClipboard();
        m_form = std::make_unique<TForm1>(m_clipboard);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_form.get()));
        m_screen = m_form->WorkpieceCounters;
    }

    void cleanup()
    {
        m_form.reset();
    }

    void openingHidesTheOpenScreenAndKeepsTheLineBase()
    {
        QWidget* const boxes[] = {m_form->CycleTypes->GroupBoxTaktarten,
                                  m_form->WorkpieceStatus->GroupBoxStatus,
                                  m_screen->GroupBoxWerkstueckzaehler};
        for (QWidget* box : boxes) {
            QVERIFY2(!box->isVisible(), qPrintable(box->objectName()));
        }
        const std::pair<QPushButton*, int> others[] = {{m_form->Selection.ButtonTaktart, 1051},
                                                       {m_form->Selection.ButtonStatus, 51}};
        for (const auto& [button, lineBase] : others) {
            m_form->Haupt->trigger();
            Click(button);
            m_form->Haupt->trigger();
            Click(m_form->Selection.ButtonWerkstueckzaehler);
            QCOMPARE(m_form->State().SetupLineBase, lineBase);
            QVERIFY(m_screen->GroupBoxWerkstueckzaehler->isVisible());
            QVERIFY(!boxes[0]->isVisible());
            QVERIFY(!boxes[1]->isVisible());
        }
        // Straight from another screen, without the main selection between.
        m_form->CycleTypes->ButtonTaktartClick();
        m_screen->ButtonWerkstueckzaehlerClick();
        QVERIFY(!boxes[0]->isVisible());
        QVERIFY(m_screen->GroupBoxWerkstueckzaehler->isVisible());
    }

    void doubleClickCopiesTheAddressAlone_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("copied");
        const auto row = [](const char* name, const char* caption, const char* copied) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromUtf8(caption)
                                << QString::fromLatin1(copied);
        };
        row("LabelGesamtzaehler", "Gesamtzähler Werkstücke:   DB59.DBD1006", "DB59.DBD1006");
        row("Label18", "Gesamtzähler NIO:               DB59.DBW1010", "DB59.DBW1010");
        row("Label19", "Tageszähler gesamt:            DB59.DBW1012", "DB59.DBW1012");
        row("Label20", "Tageszähler NIO                  DB59.DBW1014", "DB59.DBW1014");
        row("Label22", "Rücksetzen Gesamtzähler:    DB59.DBX58.0", "DB59.DBX58.0");
        row("Label23", "Rücksetzen Tageszähler:      DB59.DBX58.1", "DB59.DBX58.1");
        row("Label24", "Rücksetzen Schichtzähler:    DB59.DBX58.2", "DB59.DBX58.2");
    }

    void doubleClickCopiesTheAddressAlone()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, copied);
        Click(m_form->Selection.ButtonWerkstueckzaehler);
        auto* label = m_screen->GroupBoxWerkstueckzaehler->findChild<QLabel*>(name);
        QVERIFY(label);
        QCOMPARE(label->text(), caption);
        QVERIFY(label->font().bold());
        // The caption fits inside the group box.
        QVERIFY(label->geometry().right() < m_screen->GroupBoxWerkstueckzaehler->width());
        Click(label);
        QVERIFY(m_clipboard.texts.isEmpty());
        DoubleClick(label);
        QCOMPARE(m_clipboard.texts, QStringList{copied});
        QCOMPARE(m_form->State().ClipboardText, copied);
    }

    // A line's live mark: a counter's value, a reset lamp's "1" or "0", "-"
    // when hidden.
    QString Mark(std::size_t line) const
    {
        const LiveValueLabel* value = m_screen->CounterValues[line];
        const LiveLamp* lamp = m_screen->ResetLamps[line];
        if ((value == nullptr) == (lamp == nullptr)) {
            return QStringLiteral("two marks or none");
        }
        if (value != nullptr) {
            return value->isHidden() ? QStringLiteral("-") : value->text();
        }
        if (lamp->isHidden() == lamp->State().has_value()) {
            return QStringLiteral("?");
        }
        return !lamp->State()   ? QStringLiteral("-")
               : *lamp->State() ? QStringLiteral("1")
                                : QStringLiteral("0");
    }

    QStringList Marks() const
    {
        QStringList marks;
        for (std::size_t line = 0; line < m_screen->CounterLabels.size(); ++line) {
            marks << Mark(line);
        }
        return marks;
    }

    void countersAndResetBitsLive()
    {
        Click(m_form->Selection.ButtonWerkstueckzaehler);
        std::vector<std::uint8_t> bytes = PanelBytes({{58, 0}, {58, 2}});
        // DBD1006 16#00012345, DBW1010 16#FFFF, DBW1012 7, DBW1014 0.
        for (const auto& [byte, value] :
             {std::pair{1007, 0x01}, {1008, 0x23}, {1009, 0x45}, {1010, 0xFF}, {1011, 0xFF}, {1013, 0x07}}) {
            bytes[static_cast<std::size_t>(byte)] = static_cast<std::uint8_t>(value);
        }
        m_form->SetLiveValues(bytes);
        QCOMPARE(Marks(), (QStringList{QStringLiteral("74565"), QStringLiteral("65535"), QStringLiteral("7"),
                                       QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("0"),
                                       QStringLiteral("1")}));
        for (std::size_t line = 0; line < m_screen->CounterLabels.size(); ++line) {
            VerifyMarkPlace(m_screen->CounterValues[line] != nullptr
                                ? static_cast<const QWidget*>(m_screen->CounterValues[line])
                                : m_screen->ResetLamps[line]);
        }

        // A short block: what it does not reach shows nothing.
        bytes.resize(1012);
        m_form->SetLiveValues(bytes);
        QCOMPARE(Marks(), (QStringList{QStringLiteral("74565"), QStringLiteral("65535"), QStringLiteral("-"),
                                       QStringLiteral("-"), QStringLiteral("1"), QStringLiteral("0"),
                                       QStringLiteral("1")}));

        m_form->SetLiveValues(std::nullopt);
        QCOMPARE(Marks(), QStringList(7, QStringLiteral("-")));
    }

    void headingDoesNothing()
    {
        Click(m_form->Selection.ButtonWerkstueckzaehler);
        QCOMPARE(m_screen->Label36->text(), QStringLiteral("(An die KST:)"));
        QVERIFY(m_screen->Label36->font().underline());
        QVERIFY(!m_screen->Label36->font().bold());
        DoubleClick(m_screen->Label36);
        QVERIFY(m_clipboard.texts.isEmpty());
    }
};

} // namespace tavrino::test

QTEST_MAIN(tavrino::test::WorkpieceCounterScreenTest)
#include "workpiece_counter_screen_test.moc"
