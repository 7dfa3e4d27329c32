// The identify-bit panel, by mouse and by keyboard.
#include <QTest>

#include "test_support.h"
#include "ui/main_window.h"
#include "ui/screens/search_bit_panel.h"
#include "ui/screens/setup_screen.h"

namespace tavrino::test {

class SearchBitPanelTest : public QObject {
    Q_OBJECT

private:
    FakeClipboard m_clipboard;
    std::unique_ptr<TForm1> m_form;
    SearchBitPanel* m_panel = nullptr;

    void Type(const QString& text)
    {
        QTest::keyClicks(m_panel->EditSearchBit, text);
    }

private slots:
    void init()
    {
        m_form = std::make_unique<TForm1>(m_clipboard);
        m_form->show();
        QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
        m_panel = m_form->SearchBit;
        Click(m_form->Selection.ButtonSearchBit);
    }

    void cleanup()
    {
        m_form.reset();
    }

    void opensBelowTheMainSelectionWithTheCaretInTheEdit()
    {
        QVERIFY(m_panel->GroupBoxSearchBit->isVisible());
        QVERIFY(m_form->Selection.GroupHauptauswahl->isVisible());
        QVERIFY(m_panel->EditSearchBit->hasFocus());
        QCOMPARE(m_panel->LabelSuch->text(), QStringLiteral("-"));
    }

    void enterCompletesAWholeByte()
    {
        Type(QStringLiteral("89"));
        QTest::keyClick(m_panel->EditSearchBit, Qt::Key_Return);
        QCOMPARE(m_panel->EditSearchBit->text(), QStringLiteral("89.0"));
        QCOMPARE(m_panel->LabelSuch->text(), QStringLiteral("HBF-Statusanzeige: Teilbearbeitung"));

        // Any further change resets the result at once.
        Type(QStringLiteral("1"));
        QCOMPARE(m_panel->LabelSuch->text(), QStringLiteral("-"));
    }

    void rejectedInputStaysForCorrection()
    {
        Type(QStringLiteral("12.8"));
        Click(m_panel->ButtonStartSearchBit);
        QCOMPARE(m_panel->LabelSuch->text(), QStringLiteral("Fehleingabe (Bits nur von 0...7)"));
        QCOMPARE(m_panel->EditSearchBit->text(), QStringLiteral("12.8"));
        QVERIFY(m_panel->EditSearchBit->hasFocus());

        m_panel->EditSearchBit->clear();
        Click(m_panel->ButtonStartSearchBit);
        QCOMPARE(m_panel->LabelSuch->text(), QStringLiteral("Fehleingabe! (xxx.x)"));
        QCOMPARE(m_panel->EditSearchBit->text(), QString());

        QTest::keyClick(m_panel->EditSearchBit, Qt::Key_Backspace); // no change, no reset
        QCOMPARE(m_panel->LabelSuch->text(), QStringLiteral("Fehleingabe! (xxx.x)"));
    }

    void reopeningShowsTheLastTextAndResult()
    {
        Type(QStringLiteral("88.5"));
        QTest::keyClick(m_panel->EditSearchBit, Qt::Key_Enter);
        QCOMPARE(m_panel->LabelSuch->text(), QStringLiteral("HBF-Statusanzeige: Störung"));

        Click(m_form->Selection.ButtonEinrichtBild1);
        QVERIFY(!m_panel->GroupBoxSearchBit->isVisible());
        m_form->Haupt->trigger();
        QVERIFY(!m_panel->GroupBoxSearchBit->isVisible());
        Click(m_form->Selection.ButtonSearchBit);
        QCOMPARE(m_panel->EditSearchBit->text(), QStringLiteral("88.5"));
        QCOMPARE(m_panel->LabelSuch->text(), QStringLiteral("HBF-Statusanzeige: Störung"));
    }

    QString Lamp() const
    {
        return LampText(m_panel->IdentifiedBitLamp);
    }

    void identifiedBitIsShownLive()
    {
        const std::vector<std::uint8_t> on = PanelBytes({{88, 5}});
        m_form->SetLiveValues(on);
        QCOMPARE(Lamp(), QStringLiteral("-")); // nothing identified yet
        Type(QStringLiteral("88.5"));
        QTest::keyClick(m_panel->EditSearchBit, Qt::Key_Return);
        QCOMPARE(Lamp(), QStringLiteral("1"));
        VerifyMarkPlace(m_panel->IdentifiedBitLamp);
        // Every read refreshes it while it stays identified.
        m_form->SetLiveValues(PanelBytes({{88, 4}}));
        QCOMPARE(Lamp(), QStringLiteral("0"));
        m_form->SetLiveValues(std::nullopt);
        QCOMPARE(Lamp(), QStringLiteral("-"));
        m_form->SetLiveValues(on);
        QCOMPARE(Lamp(), QStringLiteral("1"));

        const struct {
            const char* typed;
            const char* lamp;
        } cases[] = {
            {"", "-"},       // cleared
            {"12.8", "-"},   // rejected
            {"4344.0", "-"}, // beyond the bytes read
            {"89", "0"},     // completed to 89.0
            {"88.5", "1"},
        };
        for (const auto& [typed, lamp] : cases) {
            m_panel->EditSearchBit->clear();
            Type(QString::fromLatin1(typed));
            QCOMPARE(Lamp(), QStringLiteral("-")); // typing takes the result away
            Click(m_panel->ButtonStartSearchBit);
            QCOMPARE(Lamp(), QString::fromLatin1(lamp));
        }
        m_panel->EditSearchBit->clear();
        QCOMPARE(Lamp(), QStringLiteral("-"));
    }

    void worksByKeyboardAlone()
    {
        m_form->Haupt->trigger();
        m_form->Selection.ButtonSearchBit->setFocus();
        QTest::keyClick(m_form->Selection.ButtonSearchBit, Qt::Key_Space);
        QVERIFY(m_panel->EditSearchBit->hasFocus());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("087.4"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(m_panel->LabelSuch->text(), QStringLiteral("Bewegung (+) ausgelöst (grosser Pfeil)"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), m_panel->ButtonStartSearchBit);
    }
};

} // namespace tavrino::test

QTEST_MAIN(tavrino::test::SearchBitPanelTest)
#include "search_bit_panel_test.moc"
