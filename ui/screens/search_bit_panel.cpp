/*
 * Looks up a typed bit of data block 59 and shows its purpose, with a lamp for its live state. The
 * button and the Return key both run ButtonStartSearchBitClick, which stores the identified bit,
 * reports it to the host and refreshes the lamp. Every change of the text discards that bit again,
 * so result and lamp do not outlive the input they belong to.
 */
#include "search_bit_panel.h"

#include "core/bit_address.h"
#include "core/bit_lookup.h"
#include "ui/widgets/form_builder.h"
#include "ui/widgets/push_button.h"

namespace tavrino {

SearchBitPanel::SearchBitPanel(QWidget* client, ScreenHost& host) : QObject(client), m_host(host)
{
    // Takes the same rectangle as the output boxes of the setup and fault screens, so only one of
    // them can be seen at a time.
    GroupBoxSearchBit = MakeGroupBox(client, "GroupBoxSearchBit",
                                     QStringLiteral("Unbekanntes Bit identifizieren"), {8, 344, 513, 121});
    QWidget* box = GroupBoxSearchBit;
    const QFont large = SizedFont(19);

    // A little wider than the 89 pixels of the old font, so the substitute
    // face shows the whole prefix.
    auto* prefix = Placed(new QLabel(QStringLiteral("DB59.DBX"), box), "Label21", {8, 26, 95, 24});
    prefix->setFont(large);
    EditSearchBit = Placed(new QLineEdit(box), "EditSearchBit", {104, 22, 121, 32});
    EditSearchBit->setFont(large);
    ButtonStartSearchBit =
        Placed(new PushButton(QStringLiteral("Suchen"), box), "ButtonStartSearchBit", {236, 21, 84, 33});
    ButtonStartSearchBit->setFont(SizedFont(13));
    QWidget::setTabOrder(EditSearchBit, ButtonStartSearchBit);

    auto* result = MakeGroupBox(box, "GroupBox3", QStringLiteral("Suchergebnis:"), {16, 62, 307, 50});
    result->setFont(BoldFont());
    LabelSuch = MakeLabel(result, "LabelSuch", QStringLiteral("-"), 10, 22);
    IdentifiedBitLamp = Named(new LiveLamp(box), "IdentifiedBitLamp");
    // The button starts 11 pixels after the edit ends (104 + 121 = 225, then 236), so the lamp
    // goes to the right of the button.
    PlaceMark(*IdentifiedBitLamp, *EditSearchBit, BesideRight(*ButtonStartSearchBit));

    ConnectHandler(m_host, ButtonStartSearchBit, &QPushButton::clicked, this,
                   &SearchBitPanel::ButtonStartSearchBitClick);
    // textChanged also fires on setText, not just on typing; ButtonStartSearchBitClick has to
    // allow for that.
    ConnectHandler(m_host, EditSearchBit, &QLineEdit::textChanged, this,
                   &SearchBitPanel::EditSearchBitChange);
    ConnectHandler(m_host, EditSearchBit, &QLineEdit::returnPressed, this,
                   &SearchBitPanel::EditSearchBitKeyPress);
}

std::vector<QWidget*> SearchBitPanel::Groups() const
{
    return {GroupBoxSearchBit};
}

void SearchBitPanel::ShowLive(const LiveValues* live)
{
    if (m_identified) {
        IdentifiedBitLamp->ShowBit(live, *m_identified);
    } else {
        IdentifiedBitLamp->SetState(std::nullopt);
    }
}

// Leaves the last text and result in place.
void SearchBitPanel::ButtonSearchBitClick()
{
    GroupBoxSearchBit->show();
    EditSearchBit->setFocus(Qt::OtherFocusReason);
}

void SearchBitPanel::ButtonStartSearchBitClick()
{
    const QString typed = EditSearchBit->text();
    const BitLookupResult result = IdentifyBit(typed.toStdString());
    const QString normalised = QString::fromStdString(result.normalisedText);
    // Written only when a bare byte number was completed with ".0"; the write
    // resets the result label like typing does, before the result is shown.
    if (normalised != typed) {
        EditSearchBit->setText(normalised);
    }
    LabelSuch->setText(QString::fromStdString(result.resultText));
    LabelSuch->adjustSize();
    // Must follow the setText above, whose change handler clears m_identified. Byte and bit are
    // used only when the input was not rejected.
    m_identified = result.rejected ? std::nullopt : std::optional(Bit(result.byte, result.bit));
    m_host.ReadLiveAlso(m_identified);
    ShowLive(m_host.Live());
    EditSearchBit->setFocus(Qt::OtherFocusReason);
}

void SearchBitPanel::EditSearchBitChange()
{
    LabelSuch->setText(QStringLiteral("-"));
    // No layout manages the label, so it must be resized to each new text or a long result would
    // be cut off.
    LabelSuch->adjustSize();
    m_identified.reset();
    m_host.ReadLiveAlso(std::nullopt);
    ShowLive(m_host.Live());
}

void SearchBitPanel::EditSearchBitKeyPress()
{
    ButtonStartSearchBitClick();
}

} // namespace tavrino
