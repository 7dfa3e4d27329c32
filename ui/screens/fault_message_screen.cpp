#include "fault_message_screen.h"

#include "core/screen_addresses.h"
#include "ui/widgets/form_builder.h"

namespace tavrino {
namespace {

constexpr int kRowsTop = 24;
// The number column is 35 wide and the text column 350, each with its grid
// line. The grid is as wide as both and its frame, so that the numbers never
// scroll out of view and all sixteen rows show without scroll bars.
constexpr int kNumberColPitch = 36;
constexpr int kTextColPitch = 351;
constexpr int kGridWidth = 389;

// "001-016" for block 0: the first and last number of the block.
QString BlockCaption(int first, int last)
{
    return QStringLiteral("%1-%2").arg(first, 3, 10, QLatin1Char('0')).arg(last, 3, 10, QLatin1Char('0'));
}

} // namespace

FaultMessageScreen::FaultMessageScreen(QWidget* client, AppState& state, ScreenHost& host,
                                       const StringGrid& dataStMe)
    : QObject(client), m_state(state), m_host(host), m_dataStMe(dataStMe)
{
    BuildSelection(client);
    BuildOutput(client);
    ConnectHandlers();
}

void FaultMessageScreen::BuildSelection(QWidget* client)
{
    // The form's own caption; every opening replaces it.
    GroupBoxStMe = MakeGroupBox(client, "GroupBoxStMe", QStringLiteral("Störtexte"), {8, 8, 513, 329});
    QWidget* box = GroupBoxStMe;

    for (int b = 0; b < kBlocks; ++b) {
        const int first = kRowsPerBlock * b + 1;
        auto* radio = new RadioButton(BlockCaption(first, first + kRowsPerBlock - 1), box);
        radio->setObjectName(QStringLiteral("RadioButton%1").arg(17 + b));
        radio->setGeometry(16, kRowsTop + kGridRowPitch * b, 80, 17);
        RadioButtons[static_cast<std::size_t>(b)] = radio;
    }
    RadioButtons[0]->setChecked(true);

    StringGrid4 =
        Placed(new StringGrid(2, kRowsPerBlock, box), "StringGrid4", {106, kRowsTop, kGridWidth, 259});
    StringGrid4->setRowPitch(kGridRowPitch);
    StringGrid4->setColPitch(0, kNumberColPitch);
    StringGrid4->setFixedCols(1);
    StringGrid4->setColPitch(1, kTextColPitch);

    // The extended ranges are not offered: the check box stays greyed and
    // its range buttons are never shown. It is wider than the old 124 pixels
    // so that the substitute face shows the whole caption.
    CheckBoxErweitert = Placed(new QCheckBox(QStringLiteral("Erweiterte Meldungen"), box),
                               "CheckBoxErweitert", {16, 296, 140, 17});
    CheckBoxErweitert->setEnabled(false);
    GroupBoxErweitert = MakeGroupBox(box, "GroupBoxErweitert", QString(), {183, 284, 226, 38});
    const std::array<const char*, 3> ranges{"001-256", "257-512", "513-768"};
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        auto* radio = new RadioButton(QString::fromLatin1(ranges[i]), GroupBoxErweitert);
        radio->setObjectName(QStringLiteral("RadioButton%1").arg(33 + static_cast<int>(i)));
        radio->setGeometry(8 + 72 * static_cast<int>(i), 14, 70, 17);
        RangeButtons[i] = radio;
    }
    RangeButtons[0]->setChecked(true);
    GroupBoxErweitert->hide();
}

void FaultMessageScreen::BuildOutput(QWidget* client)
{
    GroupBoxAusgabeStMe =
        MakeGroupBox(client, "GroupBoxAusgabeStMe", QStringLiteral("Ausgabe"), {8, 344, 513, 121});
    QWidget* box = GroupBoxAusgabeStMe;

    EditStMe = Placed(new DblClickEdit(box), "EditStMe", {7, 13, 121, 21});
    EditStMe->setFont(BoldFont());
    LampStMe = Named(LampBeside(EditStMe), "LampStMe");
    Placed(new Picture(QStringLiteral(":/pictures/textzeilen.svg"), box), "ImageSt", {7, 40, 413, 73});
    ImageSt1 = Placed(new Picture(QStringLiteral(":/pictures/stoerungstext.svg"), box), "ImageSt1",
                      {23, 46, 142, 14});
    ImageMeldung = Placed(new Picture(QStringLiteral(":/pictures/meldungstext.svg"), box), "ImageMeldung",
                          {23, 62, 252, 13});
    ImageMeldung->hide();
}

void FaultMessageScreen::ConnectHandlers()
{
    for (int b = 0; b < kBlocks; ++b) {
        ConnectHandler(m_host, RadioButtons[static_cast<std::size_t>(b)], &RadioButton::Click, this,
                       [this, b] { RadioButtonClick(b); });
    }
    ConnectHandler(m_host, StringGrid4, &StringGrid::Click, this, &FaultMessageScreen::StringGrid4Click);
    ConnectHandler(m_host, StringGrid4, &StringGrid::DblClick, this,
                   &FaultMessageScreen::StringGrid4DblClick);
    ConnectHandler(m_host, EditStMe, &DblClickEdit::DblClick, this, &FaultMessageScreen::EditStMeDblClick);
}

std::vector<QWidget*> FaultMessageScreen::Groups() const
{
    return {GroupBoxStMe, GroupBoxAusgabeStMe};
}

std::vector<BlinkingPicture> FaultMessageScreen::BlinkingPictures() const
{
    using Phase = BlinkingPicture::Phase;
    return {{ImageSt1, Phase::A, &m_state.FaultViewActive},
            {ImageMeldung, Phase::A, &m_state.MessageViewActive}};
}

void FaultMessageScreen::ButtonStoerungenClick()
{
    m_host.HideAllGroups();
    m_state.FaultViewActive = true;
    m_state.MessageViewActive = false;
    for (int b = kMessageBlocks; b < kBlocks; ++b) {
        RadioButtons[static_cast<std::size_t>(b)]->show();
    }
    GroupBoxAusgabeStMe->show();
    GroupBoxStMe->show();
    GroupBoxStMe->setTitle(QStringLiteral("Störungen"));
    // Runs the block handler only when another block was marked; it then
    // fills the list from the view shown before, which the steps below redo.
    RadioButtons[0]->setChecked(true);
    m_blockRowOffset = 0;
    m_textColumn = 0;
    StringGrid4->setRow(0);
    RadioButtonClick(0);
}

void FaultMessageScreen::ButtonMeldungenClick()
{
    m_host.HideAllGroups();
    m_state.FaultViewActive = false;
    m_state.MessageViewActive = true;
    for (int b = kMessageBlocks; b < kBlocks; ++b) {
        RadioButtons[static_cast<std::size_t>(b)]->hide();
    }
    GroupBoxAusgabeStMe->show();
    GroupBoxStMe->setTitle(QStringLiteral("Meldungen"));
    GroupBoxStMe->show();
    RadioButtons[0]->setChecked(true);
    m_blockRowOffset = 0;
    m_textColumn = 2;
    StringGrid4->setRow(0);
    RadioButtonClick(0);
}

void FaultMessageScreen::RadioButtonClick(int block)
{
    m_blockRowOffset = kRowsPerBlock * block;
    for (int r = 0; r < StringGrid4->rowCount(); ++r) {
        const int source = m_blockRowOffset + r;
        StringGrid4->setCell(0, r, m_dataStMe.Cells(m_textColumn, source));
        StringGrid4->setCell(1, r, m_dataStMe.Cells(m_textColumn + 1, source));
    }
    StringGrid4->setRow(0);
    StringGrid4Click();
}

void FaultMessageScreen::StringGrid4Click()
{
    const int index = m_blockRowOffset + StringGrid4->row();
    if (m_state.FaultViewActive) {
        EditStMe->setText(Text(FaultAddress(index, m_state.FaultBase)));
    }
    if (m_state.MessageViewActive) {
        EditStMe->setText(Text(MessageAddress(index, m_state.MessageBase)));
    }
    ShowLive(m_host.Live());
}

void FaultMessageScreen::ShowLive(const LiveValues* live)
{
    // Before a view is opened the list is empty and no mark was ever made.
    if (!m_state.FaultViewActive && !m_state.MessageViewActive) {
        return;
    }
    const s7::DataAddress& base = m_state.FaultViewActive ? m_state.FaultBase : m_state.MessageBase;
    for (int r = 0; r < kRowsPerBlock; ++r) {
        SetLiveCell(StringGrid4->item(r, 0),
                    LiveBit(live, AddBits(base, m_blockRowOffset + r)).value_or(false));
    }
    LampStMe->SetState(LiveBit(live, AddBits(base, m_blockRowOffset + StringGrid4->row())));
}

void FaultMessageScreen::StringGrid4DblClick()
{
    m_host.CopyToClipboard(EditStMe->text());
}

void FaultMessageScreen::EditStMeDblClick()
{
    m_host.CopyToClipboard(EditStMe->text());
}

} // namespace tavrino
