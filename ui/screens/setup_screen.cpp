/*
 * Shows the movements of one function group at a time and derives the addresses and the setup line
 * for the selected group, function and side. Both setup screens share these widgets; Open loads
 * the bases and the column offset that tell them apart, then runs the group handler. Group,
 * function and side live in the grids' current cells, and the click handlers keep the grids and
 * radio buttons in step by setting each other's rows, which ends once the rows agree. Every
 * selection change passes through ShowEndPositionAndArrow, which stores the bit offset that
 * ShowLive reads later.
 */
#include "setup_screen.h"

#include "ui/widgets/form_builder.h"

namespace tavrino {
namespace {

constexpr int kRowsTop = 40;

} // namespace

// The table is kept by reference and must outlive this screen. BuildLiveMarks places its marks
// beside the edits of BuildOutput and so has to run after it; the handlers are connected once
// everything exists.
SetupScreen::SetupScreen(QWidget* client, AppState& state, ScreenHost& host, const StringGrid& dataER)
    : QObject(client), m_state(state), m_host(host), m_dataER(dataER)
{
    BuildSelection(client);
    BuildOutput(client);
    BuildDebug(client);
    BuildLiveMarks();
    ConnectHandlers();
}

void SetupScreen::BuildSelection(QWidget* client)
{
    // The form's own caption; every opening replaces it.
    GroupEinrichtBild1 =
        MakeGroupBox(client, "GroupEinrichtBild1", QStringLiteral("Einrichtbild1"), {8, 9, 513, 329});
    QWidget* box = GroupEinrichtBild1;
    MakeLabel(box, "Label1", QStringLiteral("Gruppe:"), 3, 22);
    MakeLabel(box, "Label10", QStringLiteral("Fkt.-Gruppe"), 48, 24);
    MakeLabel(box, "Label2", QStringLiteral("Bewegung:"), 198, 22);
    MakeLabel(box, "Label3", QStringLiteral("Zust. ' - '"), 365, 22);
    MakeLabel(box, "Label4", QStringLiteral("Zust. ' + '"), 430, 22);

    // Groups count from 1 in names and captions but from 0 in the array and the grid: RadioButton1
    // is index 0 and lies at kRowsTop.
    for (int k = 1; k <= kFunctionGroups; ++k) {
        auto* radio = new RadioButton(QString::number(k), box);
        radio->setObjectName(QStringLiteral("RadioButton%1").arg(k));
        radio->setGeometry(8, kRowsTop + kGridRowPitch * (k - 1), 41, 17);
        RadioButtons[static_cast<std::size_t>(k - 1)] = radio;
    }
    // Checked before ConnectHandlers runs, so this does not start the group chain.
    RadioButtons[0]->setChecked(true);

    // One row count, pitch and height for all three grids keeps their rows level. A row means a
    // group in StringGrid1 and a function in the other two.
    const auto makeGrid = [box](const char* name, int cols, const QRect& geometry) {
        auto* grid = Placed(new StringGrid(cols, kFunctionsPerGroup, box), name, geometry);
        grid->setRowPitch(kGridRowPitch);
        return grid;
    };
    StringGrid1 = makeGrid("StringGrid1", 1, {44, kRowsTop, 68, 259});
    StringGrid2 = makeGrid("StringGrid2", 1, {117, kRowsTop, 229, 259});
    StringGrid2->setColPitch(0, 226);
    StringGrid3 = makeGrid("StringGrid3", 2, {351, kRowsTop, 133, 259});
    AllowLiveCells(StringGrid3);
}

void SetupScreen::BuildOutput(QWidget* client)
{
    GroupBoxAusgabe1 =
        MakeGroupBox(client, "GroupBoxAusgabe1", QStringLiteral("Ausgabe"), {8, 344, 513, 121});
    QWidget* box = GroupBoxAusgabe1;

    MakeLabel(box, "Label11", QStringLiteral("Zeiger Gruppe"), 55, 12, true);
    EditZeigerGruppe = Placed(new DblClickEdit(box), "EditZeigerGruppe", {54, 28, 116, 21});
    Placed(new Picture(QStringLiteral(":/pictures/zeiger_gruppe.svg"), box), "ImageZeigerGruppe",
           {54, 52, 117, 40});
    // Created after the picture it marks and therefore stacked above it; the other two marks below
    // rely on the same order.
    ImageZeigerGruppe1 = Placed(new Picture(QStringLiteral(":/pictures/zeiger_gruppe_marke.svg"), box),
                                "ImageZeigerGruppe1", {60, 60, 12, 12});

    MakeLabel(box, "Label9", QStringLiteral("Pfeile Freigaben"), 218, 12, true);
    EditPfeile = Placed(new DblClickEdit(box), "EditPfeile", {218, 28, 117, 21});
    EditPfeile->setReadOnly(true);
    Placed(new Picture(QStringLiteral(":/pictures/pfeile.svg"), box), "Image1", {219, 52, 116, 40});
    ImagePfeile = Placed(new Picture(QStringLiteral(":/pictures/pfeile_marke.svg"), box), "ImagePfeile",
                         {270, 69, 17, 13});

    MakeLabel(box, "Label7", QStringLiteral("Endlage -/+"), 376, 12, true);
    EditAusgabe1 = Placed(new DblClickEdit(box), "EditAusgabe1", {376, 28, 113, 21});
    EditAusgabe1->setReadOnly(true);
    EditAusgabe1->setFont(BoldFont());
    Placed(new Picture(QStringLiteral(":/pictures/endlage.svg"), box), "Image2", {376, 52, 114, 41});
    ImageEndlage = Placed(new Picture(QStringLiteral(":/pictures/endlage_marke.svg"), box), "ImageEndlage",
                          {387, 57, 94, 13});

    Label17 = MakeLabel<DblClickLabel>(box, "Label17", QString::fromUtf8(kSetupLineCaption), 7, 99, true);
    EditERzeile = Placed(new DblClickEdit(box), "EditERzeile", {298, 96, 36, 21});
}

void SetupScreen::BuildDebug(QWidget* client)
{
    // Lies over the lower part of the output box (400 to 465 within 344 to 465), stays hidden and
    // is not listed in Groups. The handlers still write its labels.
    GroupBox1 = MakeGroupBox(client, "GroupBox1", QStringLiteral("Debug"), {8, 400, 513, 65});
    QWidget* box = GroupBox1;
    MakeLabel(box, "Label5", QStringLiteral("Gruppe:"), 8, 20);
    MakeLabel(box, "LabelGruppe", QStringLiteral("-"), 60, 20);
    MakeLabel(box, "Label6", QStringLiteral("Funktion:"), 100, 20);
    LabelFunktion = MakeLabel(box, "LabelFunktion", QStringLiteral("-"), 152, 20);
    MakeLabel(box, "Label8", QStringLiteral("Endlagen-Offset:"), 200, 20);
    LabelEndlage = MakeLabel(box, "LabelEndlage", QStringLiteral("-"), 290, 20);
    MakeLabel(box, "LabelDB59", QStringLiteral("-"), 340, 20, true);
    GroupBox1->hide();
}

void SetupScreen::BuildLiveMarks()
{
    const auto lampBeside = [](const char* name, QWidget* field) {
        auto* lamp = Named(new LiveLamp(field->parentWidget()), name);
        // The lamp shares the field's parent, so both use the same coordinates and are hidden
        // together.
        PlaceMark(*lamp, *field, BesideRight(*field));
        return lamp;
    };
    GroupPointerLamp = lampBeside("GroupPointerLamp", EditZeigerGruppe);
    ReleaseArrowLamp = lampBeside("ReleaseArrowLamp", EditPfeile);
    EndPositionLamp = lampBeside("EndPositionLamp", EditAusgabe1);
    // Wide enough for "16#FFFF", inside the box.
    SetupLineWordValue = Named(new LiveValueLabel(GroupBoxAusgabe1), "SetupLineWordValue");
    SetupLineWordValue->resize(80, EditERzeile->height());
    PlaceMark(*SetupLineWordValue, *EditERzeile, BesideRight(*EditERzeile));
}

void SetupScreen::ConnectHandlers()
{
    // The lambda copies k, so each button passes its own number, counted from 1.
    for (int k = 1; k <= kFunctionGroups; ++k) {
        ConnectHandler(m_host, RadioButtons[static_cast<std::size_t>(k - 1)], &RadioButton::Click, this,
                       [this, k] { RadioButtonClick(k); });
    }
    ConnectHandler(m_host, StringGrid1, &StringGrid::Click, this, &SetupScreen::StringGrid1Click);
    ConnectHandler(m_host, StringGrid2, &StringGrid::Click, this, &SetupScreen::StringGrid2Click);
    ConnectHandler(m_host, StringGrid3, &StringGrid::Click, this, &SetupScreen::StringGrid3Click);
    ConnectHandler(m_host, StringGrid1, &StringGrid::DblClick, this, &SetupScreen::StringGrid1DblClick);
    ConnectHandler(m_host, StringGrid3, &StringGrid::DblClick, this, &SetupScreen::StringGrid3DblClick);
    ConnectHandler(m_host, EditZeigerGruppe, &DblClickEdit::DblClick, this,
                   &SetupScreen::EditZeigerGruppeDblClick);
    ConnectHandler(m_host, EditAusgabe1, &DblClickEdit::DblClick, this, &SetupScreen::EditAusgabe1DblClick);
    ConnectHandler(m_host, EditPfeile, &DblClickEdit::DblClick, this, &SetupScreen::EditPfeileDblClick);
    ConnectHandler(m_host, EditERzeile, &DblClickEdit::DblClick, this, &SetupScreen::EditERzeileDblClick);
    ConnectHandler(m_host, Label17, &DblClickLabel::DblClick, this, [this] { m_host.Label17DblClick(); });
}

std::vector<QWidget*> SetupScreen::Groups() const
{
    return {GroupEinrichtBild1, GroupBoxAusgabe1};
}

std::vector<BlinkingPicture> SetupScreen::BlinkingPictures() const
{
    using Phase = BlinkingPicture::Phase;
    // The end position mark takes the other phase than the two remaining marks.
    return {{ImagePfeile, Phase::A}, {ImageEndlage, Phase::B}, {ImageZeigerGruppe1, Phase::A}};
}

// Open fills both edits again through StringGrid1Click. The group pointer and setup line edits
// keep their text.
void SetupScreen::AllGroupsHidden()
{
    EditAusgabe1->clear();
    EditPfeile->clear();
}

void SetupScreen::ShowLive(const LiveValues* live)
{
    // The same bases and offsets as the address fields, so that the marks
    // follow whichever setup screen is open.
    EndPositionLamp->ShowBit(live, AddBits(m_state.EndPositionBase, m_currentBitOffset));
    ReleaseArrowLamp->ShowBit(live, AddBits(m_state.ReleaseArrowBase, m_currentBitOffset));
    GroupPointerLamp->ShowBit(
        live, AddBits(m_state.GroupPointerBase, GroupPointerOffset(m_groupColumnOffset, m_currentGroup)));

    std::optional<QString> setupLine;
    if (live != nullptr && live->Holds(kSetupLineWord)) {
        const std::uint32_t word = live->Value(kSetupLineWord);
        const std::optional<int> line = BcdValue(word);
        // A valid BCD word shows as a decimal number: 0x0123 gives "123". A word with a digit
        // above 9 shows as hex, padded to four digits: 0x001A gives "16#001A".
        setupLine = line ? QString::number(*line)
                         : QStringLiteral("16#%1").arg(word, 4, 16, QLatin1Char('0')).toUpper();
    }
    SetupLineWordValue->SetValue(setupLine);

    // Covers every function of the current group, not just the selected one. Side 0 is the left
    // column, "-", and side 1 the right one, "+".
    for (int function = 0; function < kFunctionsPerGroup; ++function) {
        for (int side = 0; side < 2; ++side) {
            const s7::DataAddress endPosition =
                AddBits(m_state.EndPositionBase, SetupBitOffset(m_currentGroup, function, side));
            // Without live values the cells are cleared, so marks from an earlier reading do not
            // remain.
            FillLiveCell(*StringGrid3, function, side, live != nullptr && live->IsSet(endPosition));
        }
    }
}

void SetupScreen::ButtonEinrichtBild1Click()
{
    Open(kSetupScreen1);
}

void SetupScreen::ButtonEinrichtBild2Click()
{
    Open(kSetupScreen2);
}

void SetupScreen::Open(const SetupScreenConfig& config)
{
    // Comes first because it hides the boxes that are shown again below. The bases and the column
    // offset must then be set before any handler runs, since the handlers compute from them.
    m_host.HideAllGroups();
    m_state.EndPositionBase = config.endPositionBase;
    m_state.ReleaseArrowBase = config.releaseArrowBase;
    m_groupColumnOffset = config.groupColumnOffset;
    m_state.SetupLineBase = config.setupLineBase;
    // Holds the line of the first group and function until StringGrid1Click writes it again at its
    // end.
    EditERzeile->setText(QString::number(SetupScreenLine(config.setupLineBase, 0, 0)));
    GroupEinrichtBild1->setTitle(QString::fromUtf8(config.caption));
    GroupEinrichtBild1->show();
    GroupBoxAusgabe1->show();
    // The group grid still stands on the group of the last visit here.
    FillMovementTexts();
    // Marking the first group runs the group chain only when another group
    // was marked; the direct call below runs it in any case.
    RadioButtons[0]->setChecked(true);
    // Reads row 0 in either case: the radio button's chain has moved the grid there, or it already
    // stood there.
    StringGrid1Click();
    StringGrid2->setRow(0);
    StringGrid3->setRow(0);
}

void SetupScreen::RadioButtonClick(int number)
{
    // Button 5 selects row 4. A changed row runs StringGrid1Click, which does the remaining work.
    StringGrid1->setRow(number - 1);
}

void SetupScreen::StringGrid1Click()
{
    // Stored before anything else, because the nested handlers below compute their addresses from
    // m_currentGroup.
    m_currentGroup = StringGrid1->row();
    const int group = m_currentGroup;
    // The grid has kFunctionsPerGroup rows but the array kFunctionGroups buttons, so the row is
    // checked before it is used as an index. Marking the button may call RadioButtonClick, which
    // finds the row already set and stops.
    if (group >= 0 && group < kFunctionGroups) {
        RadioButtons[static_cast<std::size_t>(group)]->setChecked(true);
    }
    // Each of these may run the function and side handlers nested; the steps
    // after them overwrite whatever those wrote.
    StringGrid2->setRow(0);
    StringGrid3->setRow(0);
    // A new group always starts at its first function on the "-" side.
    StringGrid3->setCol(0);
    // Needed even when the sets above changed nothing, since the group alone already changes the
    // bit offset.
    ShowEndPositionAndArrow();
    FillMovementTexts();
    EditZeigerGruppe->setText(
        Text(GroupPointerAddress(m_state.GroupPointerBase, m_groupColumnOffset, group)));
    ShowSetupLine();
}

void SetupScreen::StringGrid2Click()
{
    LabelFunktion->setText(QString::number(StringGrid2->row()));
    // Has to come before the two calls below, because both read the function from StringGrid3 and
    // not from this grid.
    StringGrid3->setRow(StringGrid2->row()); // keeps the side
    ShowEndPositionAndArrow();
    ShowSetupLine();
}

void SetupScreen::StringGrid3Click()
{
    LabelFunktion->setText(QString::number(StringGrid3->row()));
    // Runs StringGrid2Click, and so updates the setup line, exactly when the
    // function changes; the side alone does not change the setup line.
    StringGrid2->setRow(StringGrid3->row());
    // Example: going from function 2 "-" to function 6 "+", the set above runs StringGrid2Click
    // for row 6. It finds this grid on row 6 already and writes the setup line. When only the side
    // changes nothing runs nested, and this call alone brings the addresses up to date.
    ShowEndPositionAndArrow();
    // Must follow ShowEndPositionAndArrow, which computes the offset shown here.
    LabelEndlage->setText(QString::number(m_currentBitOffset));
}

void SetupScreen::StringGrid1DblClick()
{
    m_host.CopyToClipboard(EditZeigerGruppe->text());
}

// Copies the end position address. The release arrow address is copied only from its own edit.
void SetupScreen::StringGrid3DblClick()
{
    m_host.CopyToClipboard(EditAusgabe1->text());
}

void SetupScreen::EditZeigerGruppeDblClick()
{
    m_host.CopyToClipboard(EditZeigerGruppe->text());
}

void SetupScreen::EditAusgabe1DblClick()
{
    m_host.CopyToClipboard(EditAusgabe1->text());
}

void SetupScreen::EditPfeileDblClick()
{
    m_host.CopyToClipboard(EditPfeile->text());
}

void SetupScreen::EditERzeileDblClick()
{
    m_host.CopyToClipboard(EditERzeile->text());
}

void SetupScreen::FillMovementTexts()
{
    // Each column of the table holds the texts of one group and each row one function. The offset
    // selects the open screen's columns: if it were 16, row 2 would read column 18.
    const int column = m_groupColumnOffset + StringGrid1->row();
    for (int r = 0; r < m_dataER.rowCount(); ++r) {
        StringGrid2->setCell(0, r, m_dataER.Cells(column, r));
    }
}

void SetupScreen::ShowEndPositionAndArrow()
{
    // Computed first, because both addresses and the lamps in ShowLive use this one offset. Group,
    // row and column must already be final, or the fields and lamps would show the previous
    // selection.
    m_currentBitOffset = SetupBitOffset(m_currentGroup, StringGrid3->row(), StringGrid3->col());
    EditAusgabe1->setText(Text(EndPositionAddress(m_state.EndPositionBase, m_currentBitOffset)));
    EditPfeile->setText(Text(ReleaseArrowAddress(m_state.ReleaseArrowBase, m_currentBitOffset)));
    // Every change of group, function or side passes here.
    ShowLive(m_host.Live());
}

// The side does not enter the setup line. The base comes from the shared state, which the cycle
// type screen also writes, so Open sets it on each visit.
void SetupScreen::ShowSetupLine()
{
    EditERzeile->setText(
        QString::number(SetupScreenLine(m_state.SetupLineBase, m_currentGroup, StringGrid3->row())));
}

} // namespace tavrino
