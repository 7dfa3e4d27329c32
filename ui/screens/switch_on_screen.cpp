/*
 * Builds the widgets of one screen and keeps its three grids, address fields, setup line and live
 * lamps on the same condition. Opening the screen or choosing a group ends in RadioButtonClick,
 * which stores the group's offset, refills the grids from the hidden table and calls
 * StringGrid6Click. A click in the grids reaches StringGrid6Click through the row changes, and
 * there the outputs are computed. The group offset and SetupLineBase must be set before that
 * method runs, since it reads both.
 */
#include "switch_on_screen.h"

#include "core/screen_addresses.h"
#include "ui/widgets/form_builder.h"
#include "ui/widgets/picture.h"

namespace tavrino {
namespace {

// Shared by grids, radio buttons and row labels, so that they line up.
constexpr int kRowsTop = 40;

} // namespace

SwitchOnScreen::SwitchOnScreen(QWidget* client, AppState& state, ScreenHost& host, const StringGrid& dataEB)
    : QObject(client), m_state(state), m_host(host), m_dataEB(dataEB)
{
    // The handlers write to widgets of both boxes, so the connections come last. Until then,
    // setting a radio button or a row runs nothing here.
    BuildSelection(client);
    BuildOutput(client);
    ConnectHandlers();
}

void SwitchOnScreen::BuildSelection(QWidget* client)
{
    GroupBoxEinschalt =
        MakeGroupBox(client, "GroupBoxEinschalt", QStringLiteral("Einschaltbedingungen"), {8, 8, 513, 329});
    QWidget* box = GroupBoxEinschalt;
    MakeLabel(box, "Label12", QStringLiteral("Gruppe"), 3, 21);
    MakeLabel(box, "Label16", QStringLiteral("Nr."), 48, 21);
    MakeLabel(box, "Label13", QStringLiteral("Zust.'-'"), 96, 21);
    MakeLabel(box, "Label15", QStringLiteral("Bedingung"), 257, 21);
    MakeLabel(box, "Label14", QStringLiteral("Zust.'+'"), 432, 21);

    // Created first so that they come first in the tab order.
    const auto makeGrid = [box](const char* name, int colPitch, const QRect& geometry) {
        auto* grid = Placed(new StringGrid(1, kRowsPerGroup, box), name, geometry);
        grid->setRowPitch(kGridRowPitch);
        grid->setColPitch(0, colPitch);
        return grid;
    };
    StringGrid5 = makeGrid("StringGrid5", 91, {73, kRowsTop, 90, 259});
    StringGrid6 = makeGrid("StringGrid6", 226, {169, kRowsTop, 229, 259});
    StringGrid7 = makeGrid("StringGrid7", 91, {404, kRowsTop, 93, 259});
    // Only the two state grids get live cells; ShowLive leaves the middle grid alone.
    AllowLiveCells(StringGrid5);
    AllowLiveCells(StringGrid7);

    for (int g = 0; g < kGroups; ++g) {
        auto* radio = new RadioButton(QString::number(g + 1), box);
        radio->setObjectName(QStringLiteral("RadioButton%1").arg(36 + g));
        // The button stands level with grid row g but selects a whole group of sixteen, not that
        // row.
        radio->setGeometry(8, kRowsTop + kGridRowPitch * g, 33, 17);
        RadioButtons[static_cast<std::size_t>(g)] = radio;
    }
    RadioButtons[0]->setChecked(true);

    for (int r = 0; r < kRowsPerGroup; ++r) {
        // Kept in a variable because constData() points into it and must stay valid during the
        // call below.
        const QByteArray name = "LabelEB" + QByteArray::number(r + 1);
        auto* label =
            MakeLabel(box, name.constData(), QString::number(r + 1), 49, kRowsTop + 2 + kGridRowPitch * r);
        label->setFixedWidth(22); // room for the two digits of the third group
        RowLabels[static_cast<std::size_t>(r)] = label;
    }

    // Each call places its second widget after its first, so the pairs must follow the chain in
    // order.
    QWidget::setTabOrder(StringGrid5, StringGrid6);
    QWidget::setTabOrder(StringGrid6, StringGrid7);
    QWidget::setTabOrder(StringGrid7, RadioButtons[0]);
    QWidget::setTabOrder(RadioButtons[0], RadioButtons[1]);
    QWidget::setTabOrder(RadioButtons[1], RadioButtons[2]);
}

void SwitchOnScreen::BuildOutput(QWidget* client)
{
    GroupBoxAusgabeEinschalt =
        MakeGroupBox(client, "GroupBoxAusgabeEinschalt", QStringLiteral("Ausgabe"), {8, 344, 513, 121});
    QWidget* box = GroupBoxAusgabeEinschalt;

    Placed(new Picture(QStringLiteral(":/pictures/einschaltzeile.svg"), box), "Image3", {32, 24, 448, 37});
    // Each address stands under the panel field that it lights.
    EditEBli = Placed(new DblClickEdit(box), "EditEBli", {32, 71, 113, 21});
    EditEBli->setReadOnly(true);
    EditEBli->setFont(BoldFont());
    EditEBre = Placed(new DblClickEdit(box), "EditEBre", {367, 71, 114, 21});
    EditEBre->setReadOnly(true);
    EditEBre->setFont(BoldFont());
    LampEBli = Named(LampBeside(EditEBli), "LampEBli");
    LampEBre = Named(LampBeside(EditEBre), "LampEBre");
    Label25 = MakeLabel<DblClickLabel>(box, "Label25", QString::fromUtf8(kSetupLineCaption), 31, 99, true);
    EditERzeileEinschalt = Placed(new DblClickEdit(box), "EditERzeileEinschalt", {322, 96, 36, 21});

    QWidget::setTabOrder(EditEBli, EditEBre);
    QWidget::setTabOrder(EditEBre, EditERzeileEinschalt);
}

void SwitchOnScreen::ConnectHandlers()
{
    for (int g = 0; g < kGroups; ++g) {
        // The index is captured by value, and the handler counts groups from 1.
        ConnectHandler(m_host, RadioButtons[static_cast<std::size_t>(g)], &RadioButton::Click, this,
                       [this, g] { RadioButtonClick(g + 1); });
    }
    ConnectHandler(m_host, StringGrid5, &StringGrid::Click, this, &SwitchOnScreen::StringGrid5Click);
    ConnectHandler(m_host, StringGrid6, &StringGrid::Click, this, &SwitchOnScreen::StringGrid6Click);
    ConnectHandler(m_host, StringGrid7, &StringGrid::Click, this, &SwitchOnScreen::StringGrid7Click);
    ConnectHandler(m_host, StringGrid5, &StringGrid::DblClick, this, &SwitchOnScreen::StringGrid5DblClick);
    ConnectHandler(m_host, StringGrid7, &StringGrid::DblClick, this, &SwitchOnScreen::StringGrid7DblClick);
    ConnectHandler(m_host, EditEBli, &DblClickEdit::DblClick, this, &SwitchOnScreen::EditEBliDblClick);
    ConnectHandler(m_host, EditEBre, &DblClickEdit::DblClick, this, &SwitchOnScreen::EditEBreDblClick);
    ConnectHandler(m_host, EditERzeileEinschalt, &DblClickEdit::DblClick, this,
                   &SwitchOnScreen::EditERzeileEinschaltDblClick);
    ConnectHandler(m_host, Label25, &DblClickLabel::DblClick, this, [this] { m_host.Label17DblClick(); });
}

std::vector<QWidget*> SwitchOnScreen::Groups() const
{
    return {GroupBoxAusgabeEinschalt, GroupBoxEinschalt};
}

void SwitchOnScreen::ButtonEinschaltClick()
{
    m_host.HideAllGroups();
    // This base and the line number 1 are the values for group 1, which RadioButtonClick(1) sets
    // again below.
    m_state.SetupLineBase = 0;
    EditERzeileEinschalt->setText(QStringLiteral("1"));
    GroupBoxAusgabeEinschalt->show();
    GroupBoxEinschalt->show();
    // Runs the group handler only when another group was marked; the direct
    // call runs it in any case.
    RadioButtons[0]->setChecked(true);
    RadioButtonClick(1);
}

void SwitchOnScreen::RadioButtonClick(int group)
{
    // Groups 1, 2 and 3 give 0, 16 and 32. The last row of group 3 is thus index 32 + 15 = 47, and
    // the hidden table must reach that far.
    const int offset = kRowsPerGroup * (group - 1);
    // This offset and the setup-line base are stored before the row is moved, because the click
    // chain already computes addresses and the setup line from them.
    m_switchOnGroupOffset = offset;
    m_state.SetupLineBase = offset;
    EditERzeileEinschalt->setText(QString::number(offset + 1));
    // From another row this runs the alignment chain, which shows the first
    // condition of the new group before the lists below are refilled.
    StringGrid5->setRow(0);
    for (int r = 0; r < kRowsPerGroup; ++r) {
        RowLabels[static_cast<std::size_t>(r)]->setText(QString::number(offset + r + 1));
    }
    for (int r = 0; r < StringGrid5->rowCount(); ++r) {
        // Table columns 0, 1 and 2 go to the left, middle and right grid; the table row is the
        // condition's index.
        StringGrid5->setCell(0, r, m_dataEB.Cells(0, offset + r));
        StringGrid6->setCell(0, r, m_dataEB.Cells(1, offset + r));
        StringGrid7->setCell(0, r, m_dataEB.Cells(2, offset + r));
    }
    // Needed even after setRow(0): if row 0 was already selected, no handler ran and the outputs
    // would still belong to the previous group.
    StringGrid6Click();
}

void SwitchOnScreen::StringGrid6Click()
{
    const int row = StringGrid6->row();
    // Each set runs the other grid's handler only when its row changes, so
    // the chain stops as soon as all three grids share the row.
    StringGrid5->setRow(row);
    StringGrid7->setRow(row);
    // For example, row 4 of group 2 gives 16 + 4 = 20. The setup line takes the plain row instead,
    // as its base already holds the group offset.
    const int index = m_switchOnGroupOffset + row;
    EditEBli->setText(Text(SwitchOnMinusAddress(index, m_state.SwitchOnBase)));
    EditEBre->setText(Text(SwitchOnPlusAddress(index, m_state.SwitchOnBase)));
    EditERzeileEinschalt->setText(QString::number(SwitchOnSetupLine(m_state.SetupLineBase, row)));
    // The lamps follow the selected row and the cells the marked group, so both are redrawn
    // without waiting for new values.
    ShowLive(m_host.Live());
}

void SwitchOnScreen::ShowLive(const LiveValues* live)
{
    const auto minus = [this, live](int row) {
        return LiveBit(live, AddBits(m_state.SwitchOnBase, SwitchOnMinusOffset(m_switchOnGroupOffset + row)));
    };
    const auto plus = [this, live](int row) {
        return LiveBit(live, AddBits(m_state.SwitchOnBase, SwitchOnPlusOffset(m_switchOnGroupOffset + row)));
    };
    for (int r = 0; r < kRowsPerGroup; ++r) {
        // An unknown bit leaves the cell unmarked, just like a 0. item() takes the row first,
        // while setCell() takes the column first.
        SetLiveCell(StringGrid5->item(r, 0), minus(r).value_or(false));
        SetLiveCell(StringGrid7->item(r, 0), plus(r).value_or(false));
    }
    // The lamps get the optional itself, so an unknown bit reaches them as unknown and not as 0.
    LampEBli->SetState(minus(StringGrid6->row()));
    LampEBre->SetState(plus(StringGrid6->row()));
}

void SwitchOnScreen::StringGrid5Click()
{
    // Going from row 2 to row 7, this runs StringGrid6Click, which moves the right grid and
    // updates the outputs; the next line then finds row 7 already set.
    StringGrid6->setRow(StringGrid5->row());
    StringGrid7->setRow(StringGrid5->row());
}

void SwitchOnScreen::StringGrid7Click()
{
    // Reaches the outputs by way of StringGrid5Click, which moves the middle grid and so runs
    // StringGrid6Click.
    StringGrid5->setRow(StringGrid7->row());
    StringGrid6->setRow(StringGrid7->row());
}

void SwitchOnScreen::EditEBliDblClick()
{
    m_host.CopyToClipboard(EditEBli->text());
    // The one copy that the left status panel keeps showing.
    m_host.SetStatusPanelText(0, m_state.ClipboardText);
}

void SwitchOnScreen::StringGrid5DblClick()
{
    // Copies the address shown below, not the cell's text; the click handlers keep that field on
    // the selected row.
    m_host.CopyToClipboard(EditEBli->text());
}

void SwitchOnScreen::EditEBreDblClick()
{
    m_host.CopyToClipboard(EditEBre->text());
}

void SwitchOnScreen::StringGrid7DblClick()
{
    // The right-hand counterpart: the '+' address of the selected row.
    m_host.CopyToClipboard(EditEBre->text());
}

void SwitchOnScreen::EditERzeileEinschaltDblClick()
{
    // Unlike the address fields, this one is not made read-only in BuildOutput, so the copy takes
    // whatever text it holds at that moment.
    m_host.CopyToClipboard(EditERzeileEinschalt->text());
}

} // namespace tavrino
