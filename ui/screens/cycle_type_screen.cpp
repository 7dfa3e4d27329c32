/*
 * Presents the cycle types in two side-by-side grids that act as one list and derives a bit
 * address and a setup line number from the selected row. A click in either grid moves the other to
 * the same row, and StringGrid8Click then rewrites both edits and the live marks. The bases come
 * from the shared AppState, so ButtonTaktartClick must set the setup line base before any row is
 * picked. Live values arrive through ShowLive, which the host's stored values also feed after each
 * selection and opening.
 */
#include "cycle_type_screen.h"

#include "ui/widgets/form_builder.h"

namespace tavrino {
namespace {

// Both grids and the row labels are placed from this top edge, so their rows stay level.
constexpr int kGridsTop = 24;
constexpr int kCycleTypeGridLeft = 40;
constexpr int kAusEinGridLeft = 248;
constexpr int kBottomLineTop = 298;

} // namespace

CycleTypeScreen::CycleTypeScreen(QWidget* client, AppState& state, ScreenHost& host)
    : QObject(client), m_state(state), m_host(host)
{
    GroupBoxTaktarten =
        MakeGroupBox(client, "GroupBoxTaktarten", QStringLiteral("Taktarten"), {8, 8, 513, 329});
    QWidget* box = GroupBoxTaktarten;

    StringGrid8 = Placed(new StringGrid(1, kCycleTypeCount, box), "StringGrid8",
                         {kCycleTypeGridLeft, kGridsTop, 204, 131});
    StringGrid8->setRowPitch(kGridRowPitch);
    StringGrid8->setColPitch(0, 201);
    StringGrid9 = Placed(new StringGrid(2, kCycleTypeCount, box), "StringGrid9",
                         {kAusEinGridLeft, kGridsTop, 105, 131});
    StringGrid9->setRowPitch(kGridRowPitch);
    StringGrid9->setColPitch(0, 51);
    StringGrid9->setColPitch(1, 51);
    AllowLiveCells(StringGrid9);

    // The row labels show the panel's line numbers, each level with its row.
    for (int t = 0; t < kCycleTypeCount; ++t) {
        // Names and captions count up together: t = 0 gives Label26 with "51", t = 7 gives Label33
        // with "58".
        const QByteArray name = "Label" + QByteArray::number(26 + t);
        QLabel* label = MakeLabel(box, name.constData(), QString::number(51 + t), 16, 0);
        const int rowTop = kGridsTop + StringGrid8->frameWidth() + kGridRowPitch * t;
        // The pitch includes one pixel of grid line, which is left out when centring. The label is
        // moved only now because its own height is needed for that.
        label->move(label->x(), rowTop + (kGridRowPitch - 1 - label->height()) / 2);
        RowLabels[static_cast<std::size_t>(t)] = label;
    }

    Image4 = Placed(new Picture(QStringLiteral(":/pictures/taktart_aus.svg"), box), "Image4",
                    {kAusEinGridLeft, 163, 105, 33});
    Image4->setStretched(false);
    // Has the same rectangle as Image4. Qt stacks later siblings on top, so it covers Image4
    // whenever it is shown.
    ImageEinschalt = Placed(new Picture(QStringLiteral(":/pictures/taktart_ein.svg"), box), "ImageEinschalt",
                            {kAusEinGridLeft, 163, 105, 33});
    ImageEinschalt->setStretched(false);
    ImageEinschalt->hide();

    // Filled for type 0 here because opening the screen does not rewrite the edits; the next write
    // comes from StringGrid8Click.
    EditTaktart = Placed(new DblClickEdit(Text(CycleTypeAddress(0)), box), "EditTaktart",
                         {kAusEinGridLeft, 204, 107, 21});
    EditTaktart->setFont(BoldFont());
    LampTaktart = Named(LampBeside(EditTaktart), "LampTaktart");

    Label34 = MakeLabel<DblClickLabel>(box, "Label34", QString::fromUtf8(kSetupLineCaption), 7,
                                       kBottomLineTop + 3, true);
    EditERzeileTaktart =
        Placed(new DblClickEdit(QString::number(CycleTypeSetupLine(kCycleTypeSetupLineBase, 0)), box),
               "EditERzeileTaktart", {298, kBottomLineTop, 35, 21});

    // Each call puts the second widget after the first, so the pairs must follow the chain from
    // front to back.
    QWidget::setTabOrder(StringGrid9, StringGrid8);
    QWidget::setTabOrder(StringGrid8, EditTaktart);
    QWidget::setTabOrder(EditTaktart, EditERzeileTaktart);

    // Connected last, so that a handler finds every widget it uses already built.
    ConnectHandlers();
}

void CycleTypeScreen::ConnectHandlers()
{
    ConnectHandler(m_host, StringGrid8, &StringGrid::Click, this, &CycleTypeScreen::StringGrid8Click);
    ConnectHandler(m_host, StringGrid9, &StringGrid::Click, this, &CycleTypeScreen::StringGrid9Click);
    ConnectHandler(m_host, StringGrid8, &StringGrid::DblClick, this, &CycleTypeScreen::StringGrid8DblClick);
    ConnectHandler(m_host, StringGrid9, &StringGrid::DblClick, this, &CycleTypeScreen::StringGrid9DblClick);
    ConnectHandler(m_host, EditTaktart, &DblClickEdit::DblClick, this, &CycleTypeScreen::EditTaktartDblClick);
    ConnectHandler(m_host, EditERzeileTaktart, &DblClickEdit::DblClick, this,
                   &CycleTypeScreen::EditERzeileTaktartDblClick);
    ConnectHandler(m_host, Label34, &DblClickLabel::DblClick, this, [this] { m_host.Label17DblClick(); });
}

std::vector<QWidget*> CycleTypeScreen::Groups() const
{
    return {GroupBoxTaktarten};
}

std::vector<BlinkingPicture> CycleTypeScreen::BlinkingPictures() const
{
    return {{ImageEinschalt, BlinkingPicture::Phase::A}};
}

void CycleTypeScreen::ButtonTaktartClick()
{
    m_host.HideAllGroups();
    // SetupScreen writes the same state member when it opens. Without this line a later row click
    // would compute the setup line from that screen's base.
    m_state.SetupLineBase = kCycleTypeSetupLineBase;
    GroupBoxTaktarten->show();
    for (int r = 0; r < kCycleTypeCount; ++r) {
        StringGrid9->setCell(0, r, QStringLiteral("Aus"));
    }
    for (int r = 0; r < kCycleTypeCount; ++r) {
        StringGrid9->setCell(1, r, QStringLiteral("Ein"));
    }
    for (int r = 0; r < kCycleTypeCount; ++r) {
        StringGrid8->setCell(0, r, Text(CycleTypeName(r)));
    }
    // The selection and the edits stay as the last visit left them.
    ShowLive(m_host.Live());
}

void CycleTypeScreen::StringGrid8Click()
{
    // Runs StringGrid9Click only when the rows differ; its own set of this
    // grid's row then finds them equal.
    StringGrid9->setRow(StringGrid8->row());
    // Example: with row 2 selected, a click on row 5 of StringGrid9 sets row 5 here, which runs
    // this handler once and writes the values for type 5.
    const int type = StringGrid8->row();
    EditTaktart->setText(Text(CycleTypeAddress(type, m_state.CycleTypeBase)));
    EditERzeileTaktart->setText(QString::number(CycleTypeSetupLine(m_state.SetupLineBase, type)));
    ShowLive(m_host.Live());
}

void CycleTypeScreen::ShowLive(const LiveValues* live)
{
    constexpr int kEinCol = 1;
    for (int t = 0; t < kCycleTypeCount; ++t) {
        // A bit without a live value leaves the cell unfilled, just like a bit that is 0.
        SetLiveCell(StringGrid9->item(t, kEinCol),
                    LiveBit(live, AddBits(m_state.CycleTypeBase, t)).value_or(false));
    }
    // The lamp gets the optional itself, so a missing value stays distinct from 0.
    LampTaktart->SetState(LiveBit(live, AddBits(m_state.CycleTypeBase, StringGrid8->row())));
}

void CycleTypeScreen::StringGrid9Click()
{
    // The column, "Aus" or "Ein", makes no difference; a click on the row
    // already selected recomputes nothing.
    StringGrid8->setRow(StringGrid9->row());
}

void CycleTypeScreen::StringGrid8DblClick()
{
    m_host.CopyToClipboard(EditTaktart->text());
}

// Copies the bit address, as in the other grid, and not the "Aus" or "Ein" of the cell.
void CycleTypeScreen::StringGrid9DblClick()
{
    m_host.CopyToClipboard(EditTaktart->text());
}

void CycleTypeScreen::EditTaktartDblClick()
{
    m_host.CopyToClipboard(EditTaktart->text());
}

void CycleTypeScreen::EditERzeileTaktartDblClick()
{
    m_host.CopyToClipboard(EditERzeileTaktart->text());
}

} // namespace tavrino
