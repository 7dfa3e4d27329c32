#include "workpiece_status_screen.h"

#include <array>

#include "core/screen_addresses.h"
#include "ui/widgets/form_builder.h"

namespace tavrino {
namespace {

constexpr int kFieldColPitch = 51;
constexpr int kGridsTop = 24;
constexpr int kNamesGridLeft = 28;
constexpr int kFieldsGridLeft = 285; // also the left edge of the pictures and edits under it
constexpr int kBottomLineTop = 424;

// The field texts; the leading blanks centre them roughly in their cells.
constexpr std::array<const char*, 4> kFieldTexts{"   nio", "   io", "  n. vorh", "    vorh."};
// The fields that a bit of 1 fills: "io" for the OK bit, "vorh." for the present bit.
constexpr int kOkCol = 1;
constexpr int kPresentCol = 3;

} // namespace

WorkpieceStatusScreen::WorkpieceStatusScreen(QWidget* client, AppState& state, ScreenHost& host)
    : QObject(client), m_state(state), m_host(host)
{
    GroupBoxStatus =
        MakeGroupBox(client, "GroupBoxStatus", QStringLiteral("Werkstückstatus"), {8, 8, 521, 457});
    QWidget* box = GroupBoxStatus;

    StringGrid11 = Placed(new StringGrid(1, kWorkpieceCount, box), "StringGrid11",
                          {kNamesGridLeft, kGridsTop, 253, 259});
    StringGrid11->setRowPitch(kGridRowPitch);
    StringGrid11->setColPitch(0, 250);
    StringGrid10 = Placed(new StringGrid(4, kWorkpieceCount, box), "StringGrid10",
                          {kFieldsGridLeft, kGridsTop, 207, 259});
    StringGrid10->setRowPitch(kGridRowPitch);
    for (int c = 0; c < 4; ++c) {
        StringGrid10->setColPitch(c, kFieldColPitch);
    }
    AllowLiveCells(StringGrid10);

    // The bar right under the field grid marks the selected pair.
    const QRect bar{kFieldsGridLeft, kGridsTop + 259 + 2, 225, 11};
    Image6 =
        Placed(new Picture(QStringLiteral(":/pictures/werkstueck_balken_links.svg"), box), "Image6", bar);
    Image6->setStretched(false);
    Image7 =
        Placed(new Picture(QStringLiteral(":/pictures/werkstueck_balken_rechts.svg"), box), "Image7", bar);
    Image7->setStretched(false);
    Image7->hide();

    const QRect statusLine{kFieldsGridLeft, 320, 215, 22};
    Image5 = Placed(new Picture(QStringLiteral(":/pictures/werkstueck_status_nio.svg"), box), "Image5",
                    statusLine);
    Image5->setStretched(false);
    ImageStatus = Placed(new Picture(QStringLiteral(":/pictures/werkstueck_status_io.svg"), box),
                         "ImageStatus", statusLine);
    ImageStatus->setStretched(false);
    ImageStatus->hide();

    // Each address under its pair of fields of the status line.
    EditStatusIO = Placed(new DblClickEdit(box), "EditStatusIO", {kFieldsGridLeft, 346, 108, 21});
    EditStatusIO->setFont(BoldFont());
    EditStatusVorh = Placed(new DblClickEdit(box), "EditStatusVorh", {kFieldsGridLeft + 110, 346, 105, 21});
    EditStatusVorh->setFont(BoldFont());
    // The two edits stand 2 pixels apart: each lamp on its edit's outer side.
    LampStatusIO = Named(LampBeside(EditStatusIO, Qt::LeftEdge), "LampStatusIO");
    LampStatusVorh = Named(LampBeside(EditStatusVorh), "LampStatusVorh");

    Label35 = MakeLabel<DblClickLabel>(box, "Label35", QString::fromUtf8(kSetupLineCaption), 7,
                                       kBottomLineTop + 3, true);
    EditERstatus = Placed(new DblClickEdit(box), "EditERstatus", {298, kBottomLineTop, 42, 21});

    QWidget::setTabOrder(StringGrid10, StringGrid11);
    QWidget::setTabOrder(StringGrid11, EditStatusIO);
    QWidget::setTabOrder(EditStatusIO, EditStatusVorh);
    QWidget::setTabOrder(EditStatusVorh, EditERstatus);

    ConnectHandlers();
}

void WorkpieceStatusScreen::ConnectHandlers()
{
    ConnectHandler(m_host, StringGrid10, &StringGrid::Click, this, &WorkpieceStatusScreen::StringGrid10Click);
    ConnectHandler(m_host, StringGrid11, &StringGrid::Click, this, &WorkpieceStatusScreen::StringGrid11Click);
    ConnectHandler(m_host, StringGrid10, &StringGrid::DblClick, this,
                   &WorkpieceStatusScreen::StringGrid10DblClick);
    ConnectHandler(m_host, EditStatusIO, &DblClickEdit::DblClick, this,
                   &WorkpieceStatusScreen::EditStatusIODblClick);
    ConnectHandler(m_host, EditStatusVorh, &DblClickEdit::DblClick, this,
                   &WorkpieceStatusScreen::EditStatusVorhDblClick);
    ConnectHandler(m_host, EditERstatus, &DblClickEdit::DblClick, this,
                   &WorkpieceStatusScreen::EditERstatusDblClick);
    ConnectHandler(m_host, Label35, &DblClickLabel::DblClick, this, [this] { m_host.Label17DblClick(); });
}

std::vector<QWidget*> WorkpieceStatusScreen::Groups() const
{
    return {GroupBoxStatus};
}

std::vector<BlinkingPicture> WorkpieceStatusScreen::BlinkingPictures() const
{
    return {{ImageStatus, BlinkingPicture::Phase::A}};
}

void WorkpieceStatusScreen::ButtonStatusClick()
{
    m_host.HideAllGroups();
    m_state.SetupLineBase = kWorkpieceSetupLineBase;
    GroupBoxStatus->show();
    for (int c = 0; c < StringGrid10->columnCount(); ++c) {
        for (int r = 0; r < kWorkpieceCount; ++r) {
            StringGrid10->setCell(c, r, QString::fromUtf8(kFieldTexts[static_cast<std::size_t>(c)]));
        }
    }
    for (int r = 0; r < kWorkpieceCount; ++r) {
        StringGrid11->setCell(0, r, Text(WorkpieceName(r)));
    }
    // Every opening shows the outputs of the cell the last visit left.
    StringGrid10Click();
}

void WorkpieceStatusScreen::StringGrid10Click()
{
    // Runs StringGrid11Click only when the rows differ; its own set of this
    // grid's row then finds them equal.
    StringGrid11->setRow(StringGrid10->row());
    const int workpiece = StringGrid10->row();
    EditStatusIO->setText(Text(WorkpieceOkAddress(workpiece, m_state.WorkpieceStatusBase)));
    EditStatusVorh->setText(Text(WorkpiecePresentAddress(workpiece, m_state.WorkpieceStatusBase)));
    const int column = StringGrid10->col();
    Image7->setVisible(WorkpiecePairFlag(column) == 1);
    EditERstatus->setText(QString::number(WorkpieceSetupLine(m_state.SetupLineBase, workpiece, column)));
    ShowLive(m_host.Live());
}

void WorkpieceStatusScreen::ShowLive(const LiveValues* live)
{
    const auto ok = [this, live](int workpiece) {
        return LiveBit(live, AddBits(m_state.WorkpieceStatusBase, WorkpieceOkOffset(workpiece)));
    };
    const auto present = [this, live](int workpiece) {
        return LiveBit(live, AddBits(m_state.WorkpieceStatusBase, WorkpiecePresentOffset(workpiece)));
    };
    for (int w = 0; w < kWorkpieceCount; ++w) {
        SetLiveCell(StringGrid10->item(w, kOkCol), ok(w).value_or(false));
        SetLiveCell(StringGrid10->item(w, kPresentCol), present(w).value_or(false));
    }
    LampStatusIO->SetState(ok(StringGrid10->row()));
    LampStatusVorh->SetState(present(StringGrid10->row()));
}

void WorkpieceStatusScreen::StringGrid11Click()
{
    // Keeps the field column; a click on the row already selected
    // recomputes nothing.
    StringGrid10->setRow(StringGrid11->row());
}

void WorkpieceStatusScreen::StringGrid10DblClick()
{
    // The OK pair copies the OK bit, the present pair the present bit.
    const DblClickEdit* edit = WorkpiecePairFlag(StringGrid10->col()) == 0 ? EditStatusIO : EditStatusVorh;
    m_host.CopyToClipboard(edit->text());
}

void WorkpieceStatusScreen::EditStatusIODblClick()
{
    m_host.CopyToClipboard(EditStatusIO->text());
}

void WorkpieceStatusScreen::EditStatusVorhDblClick()
{
    m_host.CopyToClipboard(EditStatusVorh->text());
}

void WorkpieceStatusScreen::EditERstatusDblClick()
{
    m_host.CopyToClipboard(EditERstatus->text());
}

} // namespace tavrino
